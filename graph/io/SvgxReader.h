#pragma once
// Reads a resin (DLP) ".svgx" print file: a 28-byte header that points at the slicing engine's SVG
// output, whose print parameters give the layer height and exposure times and whose groups hold
// each layer's filled outlines.
#include <string>
#include <utility>
#include <vector>

class QDomDocument;

namespace graph {

struct SvgxPath {
    std::vector<std::pair<float, float>> points;  // x, y in mm
    // Point count at the end of each contour, cumulative; the last equals the number of points.
    std::vector<int> contourEnds;
};

struct SvgxLayer {
    float area = 0;  // the layer's "area" attribute, 0 without one
    std::vector<SvgxPath> paths;
};

struct SvgxData {
    float layerHeight = 0;  // mm
    float baseTime = 0;     // seconds of exposure of a normal layer
    int attachLayers = 0;   // bottom layers exposed with the attach time
    int buildInLayers = 8;  // layers over which the exposure falls from the attach to the base time
    float attachTime = 0;   // seconds
    std::vector<SvgxLayer> layers;
};

// 0 when read, -1 when the file cannot be opened or is not a well-formed svgx file. Prints nothing.
int readSvgxFile(const std::string& path, SvgxData& data);
bool readSvgxParams(const QDomDocument& doc, SvgxData& data);
bool readSvgxLayers(const QDomDocument& doc, SvgxData& data);
// The points of an SVG path's data: numbers in pairs, a new contour at each 'M'. Other command
// letters, commas and blanks only separate numbers.
void parseSvgPath(const char* pathData, SvgxPath& path);

}  // namespace graph
