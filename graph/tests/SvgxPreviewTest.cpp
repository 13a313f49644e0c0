// The resin preview: print time from the exposure times with and without a ramp, resin amount,
// the outline box, and a fixture file loaded through its loader.
#include <gtest/gtest.h>

#include <memory>

#include "graph/SvgxPreview.h"
#include "graph/io/PreviewLoaders.h"
#include "testkit/TempDir.h"

using graph::SvgxData;
using graph::SvgxPreview;
using testkit::dataFile;

namespace {

SvgxData resin(int layers, int attach, float attachTime, float baseTime, int rampLayers) {
    SvgxData d;
    d.layerHeight = 0.05f;
    d.attachLayers = attach;
    d.attachTime = attachTime;
    d.baseTime = baseTime;
    d.buildInLayers = rampLayers;
    d.layers.resize(static_cast<size_t>(layers));
    return d;
}

}  // namespace

TEST(SvgxPreview, PrintTime) {
    struct Row {
        const char* name;
        SvgxData data;
        float minutes;
    };
    const Row rows[] = {
        // 1070 + 5 x 60 + 9 x 6.5 x 8 x 0.5 + 95 x 8 seconds.
        {"ramp shorter than the rest", resin(100, 5, 60, 8, 8), 39.4f},
        {"every layer attached", resin(3, 5, 60, 8, 8), (3 * 10.7f + 180) / 60},
        // 2 layers left over a ramp of 4: (2 + 1) x 13 x 2 x 0.5 + 2 x 8.
        {"ramp longer than the rest", resin(3, 1, 60, 8, 4), (32.1f + 60 + 39 + 16) / 60},
        {"no ramp", resin(10, 2, 60, 8, 0), (107 + 120 + 64) / 60.0f},
        {"negative ramp", resin(10, 2, 60, 8, -3), (107 + 120 + 64) / 60.0f},
        {"no layers", resin(0, 0, 60, 8, 8), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SvgxData data = row.data;
        const SvgxPreview preview("t.svgx", data);
        EXPECT_NEAR(preview.printTime(), row.minutes, 1e-4);
        EXPECT_EQ(preview.layerCount(), row.data.layers.size());
        EXPECT_EQ(preview.currentLayer(), 0u);
    }
}

TEST(SvgxPreview, ResinBoxAndLayers) {
    SvgxData data = resin(2, 1, 60, 8, 8);
    data.layers[0].area = 600;
    data.layers[1].area = 400;
    graph::parseSvgPath("M -3 1 L 7 1 L 7 4 Z", *data.layers[0].paths.emplace(data.layers[0].paths.end()));
    graph::parseSvgPath("M 0 -2 L 1 9 Z", *data.layers[1].paths.emplace(data.layers[1].paths.end()));
    SvgxPreview preview("t.svgx", data);
    EXPECT_FLOAT_EQ(preview.resinAmount(), 5.0f);  // 1000 x 0.1 x 0.05
    EXPECT_TRUE(data.layers.empty());              // taken over
    ASSERT_EQ(preview.layers().size(), 2u);
    const tvmesh::BBox box = preview.boundingBox();
    EXPECT_EQ(box.min.x, -3);
    EXPECT_EQ(box.max.x, 7);
    EXPECT_EQ(box.min.y, -2);
    EXPECT_EQ(box.max.y, 9);
    // No heights: the z range stays empty.
    EXPECT_EQ(box.min.z, tvmesh::BBox::EMPTY.min.z);
    EXPECT_EQ(box.max.z, tvmesh::BBox::EMPTY.max.z);
    preview.setCurrentLayer(77);
    EXPECT_EQ(preview.currentLayer(), 77u);

    SvgxData none = resin(1, 1, 60, 8, 8);
    EXPECT_TRUE(SvgxPreview("t.svgx", none).boundingBox().isEmpty());
}

TEST(SvgxPreview, LoadsFixtureWithProgress) {
    std::vector<unsigned> reports;
    std::unique_ptr<SvgxPreview> preview(graph::loadSvgxPreview(
        dataFile("gcode/resin-ramp.svgx"),
        [](unsigned p, void* u) { static_cast<std::vector<unsigned>*>(u)->push_back(p); }, &reports));
    ASSERT_TRUE(preview);
    EXPECT_EQ(reports, (std::vector<unsigned>{50, 100}));
    EXPECT_EQ(preview->layerCount(), 3u);
    EXPECT_FLOAT_EQ(preview->layerHeight(), 0.05f);
    // 3 x 10.7 + 60 + (2 + 1) x 26 x 2 x 0.5 + 2 x 8 seconds.
    EXPECT_NEAR(preview->printTime(), 186.1 / 60, 1e-4);
    EXPECT_NEAR(preview->resinAmount(), 264 * 0.1 * 0.05, 1e-5);
    EXPECT_EQ(preview->boundingBox().min.x, -5);
    EXPECT_EQ(preview->boundingBox().max.y, 10);
    EXPECT_EQ(graph::loadSvgxPreview(dataFile("gcode/prusa-box.gcode"), nullptr, nullptr), nullptr);
}
