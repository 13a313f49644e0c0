#pragma once
// What the scene needs of a loaded print file's preview: its extent, and for tool-path previews a
// way to draw the layers shown. The scene owns the preview it is given and deletes it when the
// preview mode ends.
#include <QMetaType>

#include <string>

#include "mesh/Geometry.h"

namespace graph {

// The slicing values a G-code file's header comments carry, shown beside its preview. A value the
// file does not give stays -1 (-1.0 for the two floats; the fill pattern stays empty).
struct GcodeInfo {
    int perimeterShells = -1;
    int topSolidLayers = -1;
    int bottomSolidLayers = -1;
    int basePrintSpeed = -1;
    int travelSpeed = -1;
    int rightExtruderTemperature = -1;
    int leftExtruderTemperature = -1;
    int platformTemperature = -1;
    float layerHeight = -1.0f;
    float fillDensity = -1.0f;  // a fraction: the file's percentage times 0.01
    std::string fillPattern;
};

class PrintPreview {
public:
    virtual ~PrintPreview() = default;
    // In millimetres; a preview without heights (resin slices) leaves its z range empty.
    virtual tvmesh::BBox boundingBox() const = 0;
    // Draws the layers shown with the given opacity. Colour extruder 0 gives every extruder its own
    // colours; 1 or 2 draws every path in that extruder's colours.
    virtual void render(float alpha, int colorExtruder) = 0;
};

// A loaded preview on its way to the scene.
struct GcodeId {
    // Kinds of preview.
    static constexpr int KIND_GCODE = 0;
    static constexpr int KIND_SLICES = 1;

    PrintPreview* object() const { return preview; }

    PrintPreview* preview = nullptr;
    int kind = KIND_GCODE;
    int extruderMode = 0;  // the copy mode the print file was made for
};

}  // namespace graph

Q_DECLARE_METATYPE(graph::GcodeId)
