// The G-code preview without OpenGL: bar placement and widths of path segments, the model and
// support runs of a layer, layers cut by height from files without markers, trimming, the machine
// box, the shown layers and the estimate's accessors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "graph/GcodePreview.h"
#include "graph/PreviewBars.h"
#include "graph/io/tests/Moves.h"
#include "mesh/Mat3.h"
#include "mesh/Mat4.h"

using graph::GcodeMove;
using graph::GcodePath;
using graph::GcodePreview;
using graph::MoveLayer;
using graph::MoveRun;
using graph::PathLayer;

namespace {

using graph_test::makeMove;

// A 10 mm square at height z, each side extruding 0.5 mm of filament, starting from total e.
std::vector<GcodeMove> square(float z, double& e) {
    std::vector<GcodeMove> m;
    const float corners[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        if (i > 0) e += 0.5;
        m.push_back(makeMove(corners[i][0], corners[i][1], z, e));
    }
    return m;
}

// Moves of a file without layer markers: a square at each height, joined by travel moves.
std::vector<MoveLayer> unmarked(const std::vector<float>& heights) {
    std::vector<GcodeMove> moves;
    double e = 0;
    for (float z : heights) {
        const std::vector<GcodeMove> s = square(z, e);
        moves.insert(moves.end(), s.begin(), s.end());
    }
    return {{MoveRun{0, moves}}};
}

size_t runsOf(const PathLayer& layer) { return layer.modelRuns().size(); }

float firstThickness(const PathLayer& layer) { return layer.modelRuns().front().thickness; }

}  // namespace

TEST(GcodePath, SegmentWidthsAndSkips) {
    struct Row {
        const char* name;
        GcodeMove from, to;
        float thickness;
        bool made, skip;
        float width;  // across the move; 0 when skipped
    };
    const Row rows[] = {
        {"10 mm pushing 0.5 mm", makeMove(0, 0, 0.2f, 0), makeMove(10, 0, 0.2f, 0.5), 0.2f, true, false,
         static_cast<float>(0.5 * graph::FILAMENT_SECTION / (10 * 0.2))},
        {"no thickness: 1.5 times as wide as high", makeMove(0, 0, 0.2f, 0), makeMove(1, 0, 0.2f, 1), 0, true, false,
         static_cast<float>(1.5 * std::sqrt(graph::FILAMENT_SECTION / 1.5))},
        {"travel", makeMove(0, 0, 0.2f, 1), makeMove(10, 0, 0.2f, 1), 0.2f, true, true, 0},
        {"retraction", makeMove(0, 0, 0.2f, 1), makeMove(10, 0, 0.2f, 0.5), 0.2f, true, true, 0},
        {"extruder change", makeMove(0, 0, 0.2f, 0, 2), makeMove(10, 0, 0.2f, 0.5, 1), 0.2f, true, true, 0},
        {"wider than ten lengths", makeMove(0, 0, 0.2f, 0), makeMove(0.1f, 0, 0.2f, 1), 0.2f, true, true, 0},
        {"same point", makeMove(0, 0, 0.2f, 0), makeMove(0.0005f, 0, 0.2f, 1), 0.2f, false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GcodePath path;
        EXPECT_EQ(GcodePath::makeSegment(path, row.from, row.to, row.thickness), row.made);
        EXPECT_EQ(path.skip, row.skip);
        if (row.made) {
            EXPECT_EQ(path.extruder, row.to.extruder);
        }
        if (row.skip) continue;
        const tvmesh::BBox box = GcodePath::boundingBox(path);
        EXPECT_NEAR(box.max.y - box.min.y, row.width, 1e-4);
        // The bar reaches half a width beyond both ends.
        EXPECT_NEAR(box.min.x, row.from.x - row.width / 2, 1e-4);
        EXPECT_NEAR(box.max.x, row.to.x + row.width / 2, 1e-4);
    }
    GcodePath path;
    ASSERT_TRUE(GcodePath::makeSegment(path, makeMove(0, 0, 0.2f, 0), makeMove(10, 0, 0.2f, 0.5), 0.2f));
    const tvmesh::BBox box = GcodePath::boundingBox(path);
    EXPECT_NEAR(box.max.x - box.min.x, 10.601, 1e-3);
    EXPECT_NEAR(box.min.z, 0.0, 1e-6);
    EXPECT_NEAR(box.max.z, 0.2, 1e-6);
}

TEST(GcodePath, BarsTurnWithTheMoveAndStayAbovePlatform) {
    GcodePath path;
    // Thicker than the height: the bar stops at the platform.
    ASSERT_TRUE(GcodePath::makeSegment(path, makeMove(5, 0, 0.2f, 0), makeMove(5, 10, 0.2f, 0.5), 0.3f));
    const tvmesh::BBox box = GcodePath::boundingBox(path);
    const float w = static_cast<float>(0.5 * graph::FILAMENT_SECTION / (10 * 0.3));
    EXPECT_NEAR(box.min.z, 0, 1e-6);
    EXPECT_NEAR(box.max.z, 0.2, 1e-6);
    EXPECT_NEAR(box.min.y, -w / 2, 1e-4);
    EXPECT_NEAR(box.max.y, 10 + w / 2, 1e-4);
    EXPECT_NEAR(box.max.x - box.min.x, w, 1e-4);
    // Above the platform the bar hangs a full thickness below the move.
    ASSERT_TRUE(GcodePath::makeSegment(path, makeMove(0, 0, 2, 0), makeMove(10, 0, 2, 0.5), 0.3f));
    EXPECT_NEAR(GcodePath::boundingBox(path).min.z, 1.7, 1e-5);
}

// A bar is placed by Translate x Rotate x Scale from half a width before the start to half a width
// beyond the end, the rotation turning x onto the move (also against x, where the rotation is taken
// another way), never below the platform; its corners span its box and its sides face outward.
TEST(GcodePath, BarsArePlacedAlongTheMoveAndFaceOutward) {
    struct Row {
        const char* name;
        GcodeMove from, to;
        float thickness;
    };
    const Row rows[] = {
        {"along x", makeMove(0, 0, 0.2f, 0), makeMove(10, 0, 0.2f, 0.5), 0.2f},
        {"against x", makeMove(10, 0, 0.4f, 0), makeMove(0, 0, 0.4f, 0.5), 0.2f},
        {"along y", makeMove(5, 0, 0.2f, 0), makeMove(5, 10, 0.2f, 0.5), 0.2f},
        {"diagonal", makeMove(0, 0, 0.2f, 0), makeMove(-7, 7, 0.2f, 0.5), 0.3f},
        {"climbing", makeMove(0, 0, 1, 0), makeMove(8, 3, 1.5f, 0.5), 0.2f},
        {"near the platform", makeMove(0, 0, 0.1f, 0), makeMove(0, -10, 0.1f, 0.5), 0.3f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GcodePath path;
        ASSERT_TRUE(GcodePath::makeSegment(path, row.from, row.to, row.thickness));
        ASSERT_FALSE(path.skip);
        const tvmesh::Vec3 a{row.from.x, row.from.y, row.from.z}, b{row.to.x, row.to.y, row.to.z};
        const float length = (b - a).length();
        const float width = static_cast<float>(0.5 * graph::FILAMENT_SECTION / (length * row.thickness));
        const tvmesh::Vec3 u = (b - a) / length, begin = a - u * (width / 2);
        const float low = begin.z - row.thickness < 0 && begin.z > 0 ? 0 : begin.z - row.thickness;
        const tvmesh::Mat4 placed = tvmesh::Mat4::translation({begin.x, begin.y, (begin.z + low) / 2})
                                        .mul(tvmesh::Mat4::fromMat3(tvmesh::Mat3::fromTwoVectors({1, 0, 0}, u)))
                                        .mul(tvmesh::Mat4::scaling({length + width, width, begin.z - low}));
        const std::array<float, 16> m = path.matrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[static_cast<size_t>(4 * c + r)], placed(r, c), 1e-5) << r << c;

        const std::array<graph::BarVertex, 8> corners = graph::barCorners(path);
        tvmesh::BBox box = tvmesh::BBox::EMPTY;
        tvmesh::Vec3 centre;
        for (const graph::BarVertex& c : corners) {
            const tvmesh::Vec3 p{c.position[0], c.position[1], c.position[2]};
            box.merge(p);
            centre += p / 8;
        }
        const tvmesh::BBox expected = GcodePath::boundingBox(path);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(box.min[i], expected.min[i], 1e-4);
            EXPECT_NEAR(box.max[i], expected.max[i], 1e-4);
        }
        const tvmesh::Vec3 along{m[0], m[1], m[2]};
        // The corners that end the four sides' triangles: -y, +y, +z, -z of the unit bar.
        for (int k : {2, 6, 3, 5}) {
            SCOPED_TRACE(k);
            const graph::BarVertex& c = corners[static_cast<size_t>(k)];
            const tvmesh::Vec3 n{c.normal[0], c.normal[1], c.normal[2]};
            const tvmesh::Vec3 out = tvmesh::Vec3{c.position[0], c.position[1], c.position[2]} - centre;
            EXPECT_NEAR(n.length(), 1, 1e-5);
            EXPECT_NEAR(n.dot(along), 0, 1e-4);
            EXPECT_GT(n.dot(out), 0);
        }
    }
    EXPECT_EQ(GcodePath().matrix(), (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST(PathLayer, RunsByPathKind) {
    MoveLayer layer = {
        MoveRun{0.2f,
                {makeMove(0, 0, 0.2f, 0), makeMove(10, 0, 0.2f, 0.5), makeMove(10, 10, 0.2f, 1, 2, 0),
                 makeMove(0, 10, 0.2f, 1.5, 2, 0), makeMove(0, 20, 0.2f, 2)}},
        MoveRun{0.1f, {}},
        MoveRun{0.1f, {makeMove(0, 0, 0.2f, 2), makeMove(5, 0, 0.2f, 2)}},
    };
    PathLayer path;
    path.build(layer);
    // A run without moves adds none; the others add one model and one support run each.
    ASSERT_EQ(path.modelRuns().size(), 2u);
    ASSERT_EQ(path.supportRuns().size(), 2u);
    // Moves between a model and a support point give no segment.
    EXPECT_EQ(path.modelRuns()[0].segments.size(), 1u);
    EXPECT_EQ(path.supportRuns()[0].segments.size(), 1u);
    EXPECT_FLOAT_EQ(path.supportRuns()[0].thickness, 0.2f);
    EXPECT_EQ(path.modelRuns()[1].segments.size(), 1u);
    EXPECT_TRUE(path.modelRuns()[1].segments[0].skip);
    EXPECT_TRUE(path.supportRuns()[1].segments.empty());
    EXPECT_FALSE(path.isTravelOnly());

    PathLayer travel;
    travel.build({MoveRun{0.2f, {makeMove(0, 0, 0.2f, 1), makeMove(9, 0, 0.2f, 1), makeMove(9, 9, 0.2f, 0.5)}}});
    EXPECT_TRUE(travel.isTravelOnly());
    EXPECT_TRUE(travel.boundingBox().isEmpty());
}

TEST(GcodePreview, UnmarkedFilesAreCutByHeight) {
    struct Row {
        const char* name;
        std::vector<float> heights;
        std::vector<size_t> runs;  // runs per layer
        std::vector<float> thickness;
    };
    const Row rows[] = {
        // The last slice goes in whole, its bars reaching down to the layer below.
        {"even layers", {0.2f, 0.4f, 0.6f}, {1, 1, 1}, {0.2f, 0.2f, 0}},
        {"a step above 1 mm drops that slice", {0.2f, 0.4f, 1.6f, 1.8f}, {1, 1, 1}, {0.2f, 0.2f, 0}},
        // A slice below the layer before it joins that layer.
        {"a lower slice joins the last layer", {0.2f, 0.4f, 0.3f, 0.6f, 0.8f}, {1, 2, 1, 1}, {0.2f, 0.2f, 0.3f, 0}},
        // The second layer differs from the third: it is taken into the first.
        {"first layer in two heights", {0.3f, 0.5f, 0.8f, 1.1f, 1.4f}, {2, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GcodePreview preview("t.gcode");
        preview.build(unmarked(row.heights), false, 0, 0, 0);
        ASSERT_EQ(preview.layerCount(), row.runs.size());
        for (size_t i = 0; i < row.runs.size(); ++i) {
            SCOPED_TRACE("layer " + std::to_string(i));
            EXPECT_EQ(runsOf(preview.layers()[i]), row.runs[i]);
            EXPECT_NEAR(firstThickness(preview.layers()[i]), row.thickness[i], 1e-5);
        }
        EXPECT_EQ(preview.shownLayers(), row.runs.size());
    }
}

TEST(GcodePreview, UnmarkedFileStartsBeforeTheFirstExtrusion) {
    // Travel at z 5 and z 0.2 before anything extrudes: the first layer starts at the move before
    // the first extruding one, so no travel layer is made of them.
    std::vector<GcodeMove> moves = {makeMove(0, 0, 5, 0), makeMove(0, 0, 0.2f, 0), makeMove(3, 3, 0.2f, 0)};
    double e = 0;
    for (float z : {0.2f, 0.4f}) {
        const std::vector<GcodeMove> s = square(z, e);
        moves.insert(moves.end(), s.begin(), s.end());
    }
    moves.push_back(makeMove(0, 0, 10, e));  // park move at the end
    GcodePreview preview("t.gcode");
    preview.build({{MoveRun{0, moves}}}, false, 0, 0, 0);
    ASSERT_EQ(preview.layerCount(), 2u);
    const tvmesh::BBox box = preview.boundingBox();
    EXPECT_NEAR(box.min.z, 0, 1e-5);
    EXPECT_NEAR(box.max.z, 0.4, 1e-5);
}

TEST(GcodePreview, TravelLayersAreTrimmedAtTheEndsOnly) {
    double e = 0;
    const std::vector<GcodeMove> a = square(0.2f, e), b = square(0.6f, e);
    const MoveLayer travel = {MoveRun{0.2f, {makeMove(0, 0, 0.4f, e), makeMove(5, 5, 0.4f, e)}}};
    const std::vector<MoveLayer> layers = {travel, {MoveRun{0.2f, a}}, {}, travel, {MoveRun{0.2f, b}}, travel};
    GcodePreview preview("t.gcode");
    preview.build(layers, false, 0, 0, 0);
    ASSERT_EQ(preview.layerCount(), 3u);  // the empty layer is skipped, the travel one between kept
    EXPECT_TRUE(preview.layers()[1].isTravelOnly());
    EXPECT_EQ(preview.shownLayers(), 3u);
}

TEST(GcodePreview, MachineBoxShownLayersAndEstimate) {
    double e = 0;
    const std::vector<MoveLayer> layers = {{MoveRun{0.2f, square(0.2f, e)}}, {MoveRun{0.2f, square(0.4f, e)}}};
    GcodePreview boxed("t.gcode", 100, 75, 150);
    boxed.build(layers, false, 12.5f, 3.0f, 1.5f);
    EXPECT_EQ(boxed.boundingBox().min, tvmesh::Vec3(-100, -75, 0));
    EXPECT_EQ(boxed.boundingBox().max, tvmesh::Vec3(100, 75, 150));
    EXPECT_FLOAT_EQ(boxed.printTime(), 12.5f);
    EXPECT_FLOAT_EQ(boxed.filament(1), 1.5f);
    EXPECT_FLOAT_EQ(boxed.filament(2), 3.0f);
    EXPECT_FLOAT_EQ(boxed.filament(0), 3.0f);

    struct Row {
        int set;
        uint64_t shown;
    };
    for (const Row& r : {Row{-5, 0}, Row{1, 1}, Row{2, 2}, Row{7, 2}, Row{0, 0}}) {
        SCOPED_TRACE(r.set);
        boxed.setShownLayers(r.set);
        EXPECT_EQ(boxed.shownLayers(), r.shown);
    }
    boxed.setToolChangeCount(-3);
    EXPECT_EQ(boxed.toolChangeCount(), 0u);

    GcodePreview planned("t.gcode");
    planned.build(layers, true, 99, 99, 99);
    EXPECT_NEAR(planned.filament(2), 0.004, 1e-6);
    EXPECT_GT(planned.printTime(), 0);
    EXPECT_LT(planned.printTime(), 1);
    EXPECT_NEAR(planned.boundingBox().max.z, 0.4, 1e-5);

    GcodePreview empty("t.gcode");
    empty.build({}, true, 0, 0, 0);
    EXPECT_EQ(empty.layerCount(), 0u);
    EXPECT_TRUE(empty.boundingBox().isEmpty());
    EXPECT_EQ(empty.printTime(), 0);
}
