// Caps of slice-contour layers without OpenGL: the tessellator's triangles cover the material and
// leave the holes open, whichever way the contours wind, and the work spread over threads reaches
// every layer once and brings a thread's failure back.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "SlcTestData.h"
#include "graph/SlcCaps.h"

using graph_test::squareContour;

namespace {

// The layer's cap points, as the triangles index them.
std::vector<tvmesh::Vec2> capPoints(const tvmesh::SlcLayer& layer) {
    // Contours are closed, with the last point equal to the first, so each is read from its second
    // point on. The order must match the tessellator's numbering, or the indices would name other
    // points.
    std::vector<tvmesh::Vec2> points;
    for (const tvmesh::Contour& c : layer)
        for (size_t k = 1; k < c.size(); ++k) points.push_back(c[k]);
    return points;
}

// The area the triangles cover; each counted positive, so overlaps would show.
double coveredArea(const tvmesh::SlcLayer& layer, const std::vector<uint32_t>& triangles) {
    const std::vector<tvmesh::Vec2> p = capPoints(layer);
    double area = 0;
    // Written as t + 2 < size because size - 2 would wrap around on an empty list.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const tvmesh::Vec2 &a = p[triangles[t]], &b = p[triangles[t + 1]], &c = p[triangles[t + 2]];
        // Half the cross product of two edges; the absolute value keeps triangles of opposite
        // winding from cancelling out.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

}  // namespace

TEST(SlcCaps, TrianglesCoverTheMaterialAndLeaveHolesOpen) {
    struct Row {
        const char* name;
        tvmesh::SlcLayer layer;
        size_t points;
        double area;  // mm^2
    };
    // The third argument of squareContour() is half the side, so 5 gives 100 and a hole of 2 takes
    // away 16, leaving 84. The island in a hole gives 100 - 36 + 4 = 68. A hole counts as a hole
    // whichever way it winds.
    const Row rows[] = {
        {"square", {squareContour(0, 0, 5)}, 4, 100},
        {"square with a clockwise hole", {squareContour(0, 0, 5), squareContour(0, 0, 2, true)}, 8, 84},
        {"square with a counter-clockwise hole", {squareContour(0, 0, 5), squareContour(0, 0, 2)}, 8, 84},
        {"two islands", {squareContour(-10, 0, 2), squareContour(10, 0, 1)}, 8, 20},
        {"an island in a hole", {squareContour(0, 0, 5), squareContour(0, 0, 3, true), squareContour(0, 0, 1)}, 12, 68},
        {"empty layer", {}, 0, 0},
    };
    std::vector<tvmesh::SlcLayer> layers;
    std::vector<float> z;
    for (const Row& row : rows) {
        layers.push_back(row.layer);
        z.push_back(0.2f * static_cast<float>(z.size()));
    }
    const std::vector<std::vector<uint32_t>> caps = graph::tessellateCaps(layers.data(), z.data(), layers.size());
    // Stops the test here on a mismatch, since the loop below indexes caps by layer.
    ASSERT_EQ(caps.size(), layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(graph::capPointCount(layers[i]), rows[i].points);
        EXPECT_EQ(caps[i].size() % 3, 0u);
        // Indices count from the layer's own first point, not from the start of the whole stack.
        for (uint32_t index : caps[i]) EXPECT_LT(index, rows[i].points);
        EXPECT_NEAR(coveredArea(layers[i], caps[i]), rows[i].area, 1e-3);
    }
}

TEST(SlcCaps, SpreadWorkReachesEveryIndexOnceAndRethrows) {
    for (size_t count : {0u, 1u, 7u, 1000u}) {
        SCOPED_TRACE(count);
        // Atomic because several threads may write; a plain int could lose a double visit.
        std::vector<std::atomic<int>> visits(count);
        graph::spreadOverThreads(count, [&](size_t i, size_t thread) {
            EXPECT_LT(thread, graph::spreadThreadCount(count));
            ++visits[i];
        });
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(visits[i].load(), 1) << i;
    }
    // An exception that escapes a std::thread's function ends the process, so a worker's failure
    // has to be caught there and thrown again in the caller.
    EXPECT_THROW(graph::spreadOverThreads(100,
                                          [](size_t i, size_t) {
                                              if (i == 57) throw std::runtime_error("layer 57");
                                          }),
                 std::runtime_error);
}
