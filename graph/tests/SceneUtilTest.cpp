/*
 * Checks the geometry helpers of SceneUtil.h with numbers small enough to work out by hand: matrix
 * conversion, boxes of transformed points, projection to the window, pick rays, planes and polygon
 * tests. The projection tests share one orthographic view in which window x, y equal world x, y,
 * so the expected window values can be read from the world coordinates. Projection and viewport
 * are passed as plain arrays, so no test here sets up an OpenGL context. The point-in-polygon
 * cases come from a table; the other tests stand alone.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "graph/SceneUtil.h"

using namespace graph;
using tvmesh::BBox;
using tvmesh::Mat3;
using tvmesh::Mat4;
using tvmesh::Vec2;
using tvmesh::Vec3;

namespace {

// An orthographic projection of x, y in [0, 100] onto a 100 x 100 viewport: window = world x, y.
struct OrthoView {
    // Column by column, as OpenGL stores it. For x = 30: 0.02 * 30 - 1 = -0.4, and (-0.4 + 1) / 2
    // * 100 = 30. Depth is -0.01 * z, so a higher z is nearer to the viewer.
    double projection[16] = {0.02, 0, 0, 0, 0, 0.02, 0, 0, 0, 0, -0.01, 0, -1, -1, 0, 1};
    int viewport[4] = {0, 0, 100, 100};
};

TEST(SceneUtil, GlMatrixRoundTripAndLayout) {
    Mat4 m = Mat4::translation({1, 2, 3}).mul(Mat4::fromMat3(Mat3::fromAxisAngle(Vec3::UNIT_Y, 0.3f)));
    // Mat4 is stored row by row, so index 12 is the first element of the bottom row and belongs at
    // index 3 in the OpenGL layout. A nonzero value there makes a missing transpose show.
    m.m[12] = 0.5f;
    double gl[16];
    toGlMatrix(m, gl);
    EXPECT_EQ(gl[12], 1.0);  // translation x lands in the fourth column
    EXPECT_EQ(gl[3], 0.5);
    const Mat4 back = toFloatMatrix(gl);
    // Exact comparison holds because widening a float to double and narrowing it again loses
    // nothing.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(back.m[i], m.m[i]);
}

TEST(SceneUtil, BoxesOfTransformedPoints) {
    EXPECT_TRUE(transformedPointsBox({}, Mat4::IDENTITY).isEmpty());
    // An empty box is inverted, with its minimum at FLT_MAX, so the first point merged into it
    // sets the bounds.
    EXPECT_EQ(transformedPointsBox({}, Mat4::IDENTITY).min.x, FLT_MAX);
    const Mat4 rot = Mat4::fromMat3(Mat3::fromAxisAngle(Vec3::UNIT_Z, tvmesh::PI / 4));
    const BBox pts = transformedPointsBox({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}, rot);
    EXPECT_NEAR(pts.max.x, tvmesh::INV_SQRT2, 1e-6);
    // The turned points reach only 0.707 because they are boxed after the rotation. Here the box
    // corners are turned instead, and (1, 1) lands 1.414 from the centre, so the result is twice
    // as wide.
    const BBox corners = transformBox(rot, {{-1, -1, 0}, {1, 1, 0}});
    EXPECT_NEAR(corners.max.x, 2 * tvmesh::INV_SQRT2, 1e-6);
}

TEST(SceneUtil, ProjectedMeshBoxOfMeshBelowFloorIsEmpty) {
    tvmesh::Mesh mesh;
    mesh.vertices = {{10, 10, -1}, {20, 10, -1}, {10, 20, -2}};
    mesh.indices = {0, 1, 2};
    const OrthoView v;
    const BBox box = projectedMeshBox(mesh, Mat4::IDENTITY, Mat4::IDENTITY, v.projection, v.viewport);
    EXPECT_EQ(box.min.x, FLT_MAX);
    EXPECT_EQ(box.max.y, -FLT_MAX);
    EXPECT_EQ(box.min.z, FLT_MAX);
}

TEST(SceneUtil, ProjectedMeshBoxClipsAtFloor) {
    // One vertex below the floor: the box holds the two upper vertices and the two crossings.
    tvmesh::Mesh mesh;
    // The edges to the low vertex run from z = 1 to z = -1 and cross the floor halfway, at (15,
    // 25) and (25, 25). Hence the largest y is 25, not the 40 of the clipped vertex.
    mesh.vertices = {{10, 10, 1}, {30, 10, 1}, {20, 40, -1}};
    mesh.indices = {0, 1, 2};
    const OrthoView v;
    const BBox box = projectedMeshBox(mesh, Mat4::IDENTITY, Mat4::IDENTITY, v.projection, v.viewport);
    EXPECT_NEAR(box.min.x, 10, 1e-3);
    EXPECT_NEAR(box.max.x, 30, 1e-3);
    EXPECT_NEAR(box.min.y, 10, 1e-3);
    EXPECT_NEAR(box.max.y, 25, 1e-3);
    // Two vertices below: only the top vertex and the crossings of its edges.
    mesh.vertices = {{10, 10, -1}, {30, 10, -1}, {20, 40, 1}};
    const BBox two = projectedMeshBox(mesh, Mat4::translation({0, 0, 0}), Mat4::IDENTITY, v.projection, v.viewport);
    // What remains is (20, 40) and the crossings (15, 25) and (25, 25), which gives x from 15 to
    // 25 and y from 25 to 40.
    EXPECT_NEAR(two.min.y, 25, 1e-3);
    EXPECT_NEAR(two.max.y, 40, 1e-3);
    EXPECT_NEAR(two.min.x, 15, 1e-3);
    EXPECT_NEAR(two.max.x, 25, 1e-3);
}

TEST(SceneUtil, ProjectBoxToScreen) {
    const OrthoView v;
    float mn[2], mx[2];
    EXPECT_EQ(projectBoxToScreen({{10, 20, 0}, {30, 50, 5}}, Mat4::translation({5, 0, 0}), v.projection,
                                 v.viewport, mn, mx),
              1);
    EXPECT_NEAR(mn[0], 15, 1e-3);
    EXPECT_NEAR(mx[0], 35, 1e-3);
    EXPECT_NEAR(mn[1], 20, 1e-3);
    EXPECT_NEAR(mx[1], 50, 1e-3);
}

TEST(SceneUtil, PickRayThroughWindowPoint) {
    OrthoView v;
    v.viewport[0] = 0;
    const float point[2] = {40.7f, 60.2f};  // truncated to whole pixels
    const tvmesh::Ray ray = makePickRay(point, Mat4::IDENTITY, v.viewport, v.projection);
    EXPECT_NEAR(ray.origin.x, 40, 1e-3);
    EXPECT_NEAR(ray.origin.y, 60, 1e-3);
    // Near depth -1 is z = 100 and far depth 1 is z = -100 in this view, so a ray from near to far
    // points down.
    EXPECT_NEAR(ray.direction.z, -1, 1e-5);
    EXPECT_NEAR(ray.direction.length(), 1, 1e-5);
}

TEST(SceneUtil, TransformRayAndZeroDirection) {
    const tvmesh::Ray ray{{1, 0, 0}, {0, 0, 2}};
    // The scale applies before the translation: (1, 0, 0) becomes (3, 0, 0), then (3, 5, 0). The
    // direction grows from length 2 to 6 and comes back as a unit vector, without the translation.
    const tvmesh::Ray moved = transformRay(ray, Mat4::translation({0, 5, 0}).mul(Mat4::scaling({3, 3, 3})));
    EXPECT_EQ(moved.origin, Vec3(3, 5, 0));
    EXPECT_NEAR(moved.direction.z, 1, 1e-6);
    // A zero direction has no length to divide by; it must stay zero rather than turn into NaN.
    const tvmesh::Ray still = transformRay({{1, 2, 3}, {0, 0, 0}}, Mat4::IDENTITY);
    EXPECT_EQ(still.direction, Vec3::ZERO);
}

TEST(SceneUtil, NormalMatrixKeepsRotationDropsTranslation) {
    const Mat3 r = Mat3::fromAxisAngle(Vec3::UNIT_X, 0.8f);
    const Mat3 n = normalMatrix(Mat4::translation({4, 5, 6}).mul(Mat4::fromMat3(r)));
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(n.m[i], r.m[i], 1e-6f);
    // Gram-Schmidt keeps the directions of the columns only, so a uniform scale leaves no trace.
    const Mat3 s = normalMatrix(Mat4::scaling({3, 3, 3}));
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(s.m[i], Mat3().m[i], 1e-6f);
}

TEST(SceneUtil, TransformPlaneIntoModelFrame) {
    const tvmesh::Plane cut = tvmesh::Plane::fromNormalPoint(Vec3::UNIT_Z, {0, 0, 10});
    // The matrix places the model in the world, so the plane goes through its inverse: world
    // height 10 is height 6 in a model raised by 4. With normal . p + d = 0 that makes d = -6.
    const tvmesh::Plane local = transformPlane(cut, Mat4::translation({0, 0, 4}));
    EXPECT_NEAR(local.normal.z, 1, 1e-6);
    EXPECT_NEAR(local.d, -6, 1e-5);
}

struct PolygonCase {
    const char* name;
    std::vector<Vec2> polygon;
    Vec2 point;
    bool inside;
};

// GoogleTest finds this overload by argument type and prints the row's name instead of its raw
// bytes.
void PrintTo(const PolygonCase& row, std::ostream* out) { *out << row.name; }

class PointInPolygon : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PointInPolygon, WindingRule) {
    EXPECT_EQ(pointInPolygon(GetParam().point, GetParam().polygon), GetParam().inside);
}

// The first point is repeated at the end, so the closing edge is part of the list.
const std::vector<Vec2> kSquare{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Cases, PointInPolygon,
    ::testing::Values(PolygonCase{"Inside", kSquare, {1, 1}, true}, PolygonCase{"Outside", kSquare, {3, 1}, false},
                      PolygonCase{"SinglePoint", {{0, 0}}, {0, 0}, false},
                      PolygonCase{"Empty", {}, {0, 0}, false},
                      // On the bottom edge: the upward edge includes its start, the downward edge
                      // excludes its end, so the bottom counts as inside and the top does not.
                      PolygonCase{"OnBottomEdge", kSquare, {1, 0}, true},
                      PolygonCase{"OnTopEdge", kSquare, {1, 2}, false},
                      PolygonCase{"OpenContourMissesClosingEdge", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 1}, true},
                      PolygonCase{"Clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}, {1, 1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneUtil, PolygonOrientation) {
    const std::vector<Vec2> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_FALSE(isPolygonClockwise(ccw));
    EXPECT_TRUE(isPolygonClockwise({ccw.rbegin(), ccw.rend()}));
    // Two points enclose no area, so there is no orientation to report and the answer is false.
    EXPECT_FALSE(isPolygonClockwise({{1, 0}, {0, 0}}));
}

}  // namespace
