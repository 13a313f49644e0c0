// The GLU tessellator wrapper: polygons with holes become triangles that cover exactly the
// polygon's area with the winding of its outer contour, crossing contours are reported, an error
// does not outlive its run, and fans and strips become triangles of the same winding.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graph/edit/Tessellator.h"

namespace {

using graph::Tessellator;

struct Polygon {
    std::vector<double> xyz;
    std::vector<int32_t> boundaries;  // where each contour after the first begins

    void contour(std::initializer_list<std::pair<double, double>> points) {
        if (!xyz.empty()) boundaries.push_back(count());
        for (const auto& p : points) xyz.insert(xyz.end(), {p.first, p.second, 0.0});
    }
    int count() const { return static_cast<int>(xyz.size() / 3); }
};

// Signed area of each triangle, summed: positive when they wind counter-clockwise.
double signedArea(const Polygon& p, const std::vector<int32_t>& triangles) {
    double sum = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const double* a = &p.xyz[3 * triangles[t]];
        const double* b = &p.xyz[3 * triangles[t + 1]];
        const double* c = &p.xyz[3 * triangles[t + 2]];
        sum += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    }
    return sum;
}

// Every triangle on its own winds the same way as the sum.
bool allSameWinding(const Polygon& p, const std::vector<int32_t>& triangles, double sign) {
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        if (sign * signedArea(p, {triangles[t], triangles[t + 1], triangles[t + 2]}) <= 0) return false;
    return true;
}

struct AreaCase {
    const char* name;
    Polygon polygon;
    double area;  // signed: the outer contour's direction
};

void PrintTo(const AreaCase& row, std::ostream* out) { *out << row.name; }

std::vector<AreaCase> areaCases() {
    std::vector<AreaCase> cases;
    {
        AreaCase c{"square_ccw", {}, 100};
        c.polygon.contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        cases.push_back(c);
    }
    {
        AreaCase c{"square_cw", {}, -100};
        c.polygon.contour({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        cases.push_back(c);
    }
    {
        // Odd winding: the hole may run either way.
        AreaCase c{"square_with_hole_same_direction", {}, 100 - 16};
        c.polygon.contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        c.polygon.contour({{3, 3}, {7, 3}, {7, 7}, {3, 7}});
        cases.push_back(c);
    }
    {
        AreaCase c{"square_with_hole_opposite_direction", {}, 100 - 16};
        c.polygon.contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        c.polygon.contour({{3, 3}, {3, 7}, {7, 7}, {7, 3}});
        cases.push_back(c);
    }
    {
        AreaCase c{"l_shape", {}, 100 - 25};
        c.polygon.contour({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
        cases.push_back(c);
    }
    {
        // Two contours touching at one vertex need no new vertex.
        AreaCase c{"squares_touching_at_a_corner", {}, 2 * 25};
        c.polygon.contour({{0, 0}, {5, 0}, {5, 5}, {0, 5}});
        c.polygon.contour({{5, 5}, {10, 5}, {10, 10}, {5, 10}});
        cases.push_back(c);
    }
    return cases;
}

class TessellatorArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(TessellatorArea, TrianglesCoverThePolygonWithItsWinding) {
    const AreaCase& c = GetParam();
    Tessellator tess;
    std::vector<int32_t> triangles = {-7};  // results are appended
    EXPECT_FALSE(tess.tessellateToTriangles(c.polygon.xyz.data(), c.polygon.count(), c.polygon.boundaries, triangles));
    ASSERT_EQ(triangles.front(), -7);
    triangles.erase(triangles.begin());
    ASSERT_EQ(triangles.size() % 3, 0u);
    for (int32_t v : triangles) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, c.polygon.count());
    }
    EXPECT_NEAR(signedArea(c.polygon, triangles), c.area, 1e-9);
    EXPECT_TRUE(allSameWinding(c.polygon, triangles, c.area));
}

INSTANTIATE_TEST_SUITE_P(Polygons, TessellatorArea, ::testing::ValuesIn(areaCases()),
                         [](const ::testing::TestParamInfo<AreaCase>& info) { return info.param.name; });

TEST(Tessellator, RawListsCountTheirVertices) {
    // A convex polygon of many points: GLU delivers fans or strips, each headed by its count.
    Polygon p;
    std::vector<std::pair<double, double>> circle;
    for (int k = 0; k < 24; ++k) circle.emplace_back(std::cos(k * M_PI / 12), std::sin(k * M_PI / 12));
    for (const auto& q : circle) p.xyz.insert(p.xyz.end(), {q.first, q.second, 0.0});
    Tessellator tess;
    std::vector<int32_t> triangles, fans, strips;
    EXPECT_FALSE(tess.tessellate(p.xyz.data(), p.count(), {}, triangles, fans, strips));
    EXPECT_EQ(triangles.size() % 3, 0u);
    size_t covered = triangles.size() / 3;
    for (const std::vector<int32_t>* list : {&fans, &strips})
        for (size_t i = 0; i < list->size(); i += 1 + static_cast<size_t>((*list)[i])) {
            ASSERT_GE((*list)[i], 3);
            ASSERT_LE(i + 1 + static_cast<size_t>((*list)[i]), list->size());
            covered += static_cast<size_t>((*list)[i]) - 2;
        }
    EXPECT_EQ(covered, 22u);  // a polygon of n points needs n - 2 triangles
    std::vector<int32_t> all = triangles;
    Tessellator::appendAsTriangles(fans, strips, all);
    EXPECT_NEAR(signedArea(p, all), 24 * 0.5 * std::sin(M_PI / 12), 1e-9);
}

TEST(Tessellator, FansThenStripsBecomeTrianglesOfTheSameWinding) {
    enum { A = 10, B, C, D, E };
    std::vector<int32_t> triangles = {1, 2, 3};
    Tessellator::appendAsTriangles({5, A, B, C, D, E}, {5, A, B, C, D, E, 3, C, D, E}, triangles);
    EXPECT_EQ(triangles, (std::vector<int32_t>{1, 2, 3,                          //
                                               A, B, C, A, C, D, A, D, E,        // fan
                                               A, B, C, C, B, D, C, D, E,        // strip
                                               C, D, E}));
    // A count that runs past the end of its list stops the walk instead of reading beyond it.
    std::vector<int32_t> cut;
    Tessellator::appendAsTriangles({3, A, B, C, 9, A, B}, {}, cut);
    EXPECT_EQ(cut, (std::vector<int32_t>{A, B, C}));
}

TEST(Tessellator, CrossingContoursAreAnErrorThatDoesNotOutliveItsRun) {
    Tessellator tess;
    Polygon bowTie;
    bowTie.contour({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    Polygon overlapping;
    overlapping.contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    overlapping.contour({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    for (const Polygon* crossing : {&bowTie, &overlapping}) {
        std::vector<int32_t> triangles;
        EXPECT_TRUE(tess.tessellateToTriangles(crossing->xyz.data(), crossing->count(), crossing->boundaries,
                                               triangles));
        Polygon square;
        square.contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        std::vector<int32_t> next;
        // A second tessellator shares the process-wide state: it too starts clean.
        Tessellator other;
        EXPECT_FALSE(other.tessellateToTriangles(square.xyz.data(), square.count(), {}, next));
        EXPECT_NEAR(signedArea(square, next), 100, 1e-9);
    }
}

}  // namespace
