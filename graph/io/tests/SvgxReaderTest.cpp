// The svgx reader: fixture files written from the published layout, headers, parameter and layer
// checks, hostile counts, and the path data walk with its known misreadings.
#include <gtest/gtest.h>

#include <cstring>

#include "graph/io/SvgxReader.h"
#include "testkit/TempDir.h"

using graph::SvgxData;
using graph::SvgxPath;
using testkit::dataFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

// Builds the 28 header bytes: the marker from byte 0, zero filling, and the body offset in bytes
// 24 to 27, lowest byte first. Offset 200 gives c8 00 00 00. The cast to unsigned makes the shifts
// well defined for the negative offset too: -5 gives fb ff ff ff. A marker must stay within 24
// bytes, or the offset overwrites its end.
std::string header(const char* marker, int32_t offset) {
    std::string h(28, '\0');
    std::memcpy(h.data(), marker, std::strlen(marker));
    for (int b = 0; b < 4; ++b) h[24 + b] = static_cast<char>((static_cast<uint32_t>(offset) >> (8 * b)) & 0xff);
    return h;
}

// An svgx file with the SVG at offset 200 (filler bytes stand for the preview images).
std::string svgx(const std::string& params, const std::string& groups, const char* marker = "DLP-II 1.0\n") {
    const std::string svg = "<svg>" + params + "<g>" + groups + "</g></svg>";
    // 28 header bytes and 172 filler bytes make the 200 given as offset, so changing one length
    // means changing the others.
    return header(marker, 200) + std::string(172, 'B') + svg;
}

// The tests below swap the layer count by searching for a 3 with its quotes, so that text must
// stay in here; attachtime's "30" does not match it.
const std::string kParams =
    "<printparams layerheight=\"0.1\" layercount=\"3\">"
    "<projectiontime basetime=\"8\" attachlayer=\"2\" attachtime=\"30\" buildinlayer=\"4\"/></printparams>";
const std::string kLayer = "<g area=\"12.5\"><path d=\"M 0 0 L 1 0 L 1 1 Z\"/></g>";

// Takes a std::string because the header holds zero bytes, which would end a C string early. The
// directory object outlives the read, as the result is computed before it is destroyed.
int read(const std::string& bytes, SvgxData& data) {
    TempDir dir;
    writeFile(dir.file("t.svgx"), bytes);
    return graph::readSvgxFile(dir.file("t.svgx"), data);
}

SvgxPath parse(const char* text) {
    SvgxPath p;
    graph::parseSvgPath(text, p);
    return p;
}

}  // namespace

TEST(SvgxReader, FixtureFiles) {
    SvgxData data;
    ASSERT_EQ(graph::readSvgxFile(dataFile("gcode/resin-ramp.svgx"), data), 0);
    EXPECT_FLOAT_EQ(data.layerHeight, 0.05f);
    EXPECT_FLOAT_EQ(data.baseTime, 8);
    EXPECT_EQ(data.attachLayers, 1);
    EXPECT_FLOAT_EQ(data.attachTime, 60);
    EXPECT_EQ(data.buildInLayers, 2);
    ASSERT_EQ(data.layers.size(), 3u);
    EXPECT_FLOAT_EQ(data.layers[0].area, 64);
    ASSERT_EQ(data.layers[0].paths.size(), 1u);
    EXPECT_EQ(data.layers[0].paths[0].points.size(), 8u);
    // Each end is the index one past a contour's last point, counted over the whole path: points 0
    // to 3 are the first contour, 4 to 7 the second.
    EXPECT_EQ(data.layers[0].paths[0].contourEnds, (std::vector<int>{4, 8}));
    ASSERT_EQ(data.layers[2].paths.size(), 2u);
    EXPECT_EQ(data.layers[2].paths[1].points[2], std::make_pair(0.0f, 3.5f));

    // A second object, so that nothing read from the first file can show up in this result.
    SvgxData defaults;
    ASSERT_EQ(graph::readSvgxFile(dataFile("gcode/resin-default-ramp.svgx"), defaults), 0);
    EXPECT_EQ(defaults.buildInLayers, 8);
}

TEST(SvgxReader, HeaderParametersAndLayers) {
    struct Row {
        const char* name;
        std::string bytes;
        int result;
    };
    const std::string three = kLayer + kLayer + kLayer;
    const std::string noTimes = "<printparams layerheight=\"0.1\" layercount=\"3\"/>";
    const std::string noCount =
        "<printparams layerheight=\"0.1\"><projectiontime basetime=\"8\" attachlayer=\"2\" "
        "attachtime=\"30\"/></printparams>";
    const std::string noBase =
        "<printparams layerheight=\"0.1\" layercount=\"3\"><projectiontime attachlayer=\"2\" "
        "attachtime=\"30\"/></printparams>";
    std::string negative = kParams;
    negative.replace(negative.find("\"3\""), 3, "\"-1\"");
    std::string huge = kParams;
    // 2000000000 still fits a signed 32-bit integer (limit 2147483647), so this row is about a
    // count that the groups do not match, not about a number that overflows.
    huge.replace(huge.find("\"3\""), 3, "\"2000000000\"");
    // The wrapping group counts as well, so three layers make four groups. The rows with offset 28
    // put the body straight after the header, and the 20-byte one ends before the offset field at
    // byte 24.
    const Row rows[] = {
        {"three layers in four groups", svgx(kParams, three), 0},
        {"two layers", svgx(kParams, kLayer + kLayer), -1},
        {"four layers", svgx(kParams, three + kLayer), -1},
        {"negative layer count", svgx(negative, ""), -1},
        {"layer count far above the groups", svgx(huge, three), -1},
        {"no projection times", svgx(noTimes, three), -1},
        {"no layer count", svgx(noCount, three), -1},
        {"no base time", svgx(noBase, three), -1},
        {"lower-case marker", svgx(kParams, three, "dlp-II 1.0\n"), -1},
        {"other marker", svgx(kParams, three, "xgcode 1.0\n"), -1},
        {"not XML", header("DLP-II 1.0\n", 28) + "<svg><g>", -1},
        {"shorter than the header", header("DLP-II 1.0\n", 28).substr(0, 20), -1},
        {"negative body offset", header("DLP-II 1.0\n", -5) + "<svg/>", -1},
        {"body offset past the end", header("DLP-II 1.0\n", 5000) + "<svg/>", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SvgxData data;
        EXPECT_EQ(read(row.bytes, data), row.result);
    }
    TempDir dir;
    SvgxData data;
    EXPECT_EQ(graph::readSvgxFile(dir.file("missing.svgx"), data), -1);
}

// Unlike the missing attributes above, which fail the read, these are present but hold words. The
// layer count stays a real 1 to match the single layer group.
TEST(SvgxReader, AttributesThatAreNoNumbersReadAsZero) {
    const std::string params =
        "<printparams layerheight=\"thin\" layercount=\"1\"><projectiontime basetime=\"x\" attachlayer=\"y\" "
        "attachtime=\"z\" buildinlayer=\"w\"/></printparams>";
    SvgxData data;
    ASSERT_EQ(read(svgx(params, "<g area=\"big\"><path/></g>"), data), 0);
    EXPECT_EQ(data.layerHeight, 0);
    EXPECT_EQ(data.baseTime, 0);
    EXPECT_EQ(data.attachLayers, 0);
    EXPECT_EQ(data.buildInLayers, 0);
    ASSERT_EQ(data.layers.size(), 1u);
    EXPECT_EQ(data.layers[0].area, 0);
    // A path without data is an empty path with the one end 0.
    ASSERT_EQ(data.layers[0].paths.size(), 1u);
    EXPECT_TRUE(data.layers[0].paths[0].points.empty());
    EXPECT_EQ(data.layers[0].paths[0].contourEnds, std::vector<int>{0});
}

TEST(SvgxReader, PathData) {
    using Points = std::vector<std::pair<float, float>>;
    struct Row {
        const char* name;
        const char* text;
        Points points;
        std::vector<int> ends;
    };
    // The last contour gets its end with or without a closing Z, and a final Z adds no second one:
    // the first row gives 3 and 6, the comma row just 4.
    const Row rows[] = {
        {"two contours",
         "M 0 0 L 10 0 L 10 10 Z M 2 2 L 3 2 L 3 3 Z",
         {{0, 0}, {10, 0}, {10, 10}, {2, 2}, {3, 2}, {3, 3}},
         {3, 6}},
        {"negative and fractional", "M-1.5 -2 L.5\t-0.25z", {{-1.5f, -2}, {0.5f, -0.25f}}, {2}},
        {"a comma makes y read 0", "M 1,2 L 3,4", {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, {4}},
        // 1e-5 reads whole, then its exponent text is taken as the next number.
        {"an exponent is misread", "M 1e-5 7", {{1e-5f, 0}, {-5, 7}}, {2}},
        {"empty", "", {}, {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SvgxPath p = parse(row.text);
        // Pairs of floats are compared exactly here, so an expected value must be the very float
        // that the text reads as, such as 1e-5f.
        EXPECT_EQ(p.points, row.points);
        EXPECT_EQ(p.contourEnds, row.ends);
    }
}
