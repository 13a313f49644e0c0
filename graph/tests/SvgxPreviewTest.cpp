// The resin preview: print time from the exposure times with and without a ramp, resin amount,
// the outline box, and a fixture file loaded through its loader.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graph/SvgxPreview.h"
#include "graph/edit/Tessellator.h"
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

// Area covered by a path's triangles, fans and strips, all as triangles.
double tessellatedArea(const SvgxPreview& preview, size_t layer, size_t path) {
    std::vector<int32_t> triangles = preview.triangles()[layer][path];
    graph::Tessellator::appendAsTriangles(preview.fans()[layer][path], preview.strips()[layer][path], triangles);
    const auto& points = preview.layers()[layer].paths[path].points;
    double area = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto& a = points[static_cast<size_t>(triangles[t])];
        const auto& b = points[static_cast<size_t>(triangles[t + 1])];
        const auto& c = points[static_cast<size_t>(triangles[t + 2])];
        area += std::abs((b.first - a.first) * (c.second - a.second) - (c.first - a.first) * (b.second - a.second)) / 2;
    }
    return area;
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

    // A layer whose one path has no points: nothing to box or to tessellate.
    SvgxData none = resin(1, 1, 60, 8, 8);
    graph::parseSvgPath("", *none.layers[0].paths.emplace(none.layers[0].paths.end()));
    const SvgxPreview empty("t.svgx", none);
    EXPECT_TRUE(empty.boundingBox().isEmpty());
    EXPECT_TRUE(empty.triangles()[0][0].empty());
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
    // Every outline tessellates: the square with its hole, the square, the square and the triangle.
    ASSERT_EQ(preview->triangles().size(), 3u);
    ASSERT_EQ(preview->triangles()[2].size(), 2u);
    EXPECT_NEAR(tessellatedArea(*preview, 0, 0), 64, 1e-6);
    EXPECT_NEAR(tessellatedArea(*preview, 1, 0), 100, 1e-6);
    EXPECT_NEAR(tessellatedArea(*preview, 2, 0), 100, 1e-6);
    EXPECT_NEAR(tessellatedArea(*preview, 2, 1), 42.5, 1e-6);
    EXPECT_EQ(graph::loadSvgxPreview(dataFile("gcode/prusa-box.gcode"), nullptr, nullptr), nullptr);
}
