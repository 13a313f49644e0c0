/*
 * Checks the path from support parameters and points to placed meshes. SupportData holds unit
 * shapes of height 1, and a placement matrix stretches one of them between two neighbouring points
 * of a structure; the contact flags and the height of the last point decide which shape each
 * segment gets. Some tests use a local SupportData, while those going through SupportGenerator
 * share the instances behind it, which outlive a single test. Tests that depend on particular
 * shared shapes therefore initialize or reset them first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/tests/MeshChecks.h"
#include "support/ModelSliceData.h"
#include "support/SupportData.h"
#include "support/SupportGenerator.h"
#include "support/SupportGeneratorImpl.h"

using namespace support;
using tvmesh::Mat4;
using tvmesh::MeshInstance;
using tvmesh::MeshPtr;
using tvmesh::Vec3;

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Points run from the top down, as the generator expects; fields not set here keep their defaults.
SupportStructure structureOf(std::vector<Vec3> points, bool topContact, bool bottomFoot) {
    SupportStructure s;
    s.points = std::move(points);
    s.topContact = topContact;
    s.bottomFoot = bottomFoot;
    return s;
}

SupportParams treeParams() {
    SupportParams p;
    p.type = 0;
    return p;
}

}  // namespace

TEST(SupportData, RoundShapesAreClosedFrustaOfTheirRadii) {
    SupportData data;
    // After the type come the radii of post, tip, ball and foot, then the number of segments. The
    // tip narrows from 1.0 to 0.3 and the foot widens from 1.0 to 1.8, so both match the post
    // where they join it.
    data.initialize(0, 1.0f, 0.3f, 0.4f, 1.8f, 16);
    EXPECT_NEAR(data.angleStep, 2 * kPi / 16, 1e-6);
    struct Row {
        UnitShape shape;
        const char* name;
        float top, bottom;
    };
    for (const Row& r : {Row{ShapeTip, "FrustumConeTip", 0.3f, 1.0f}, Row{ShapeCylinder, "Cylinder", 1.0f, 1.0f},
                         Row{ShapeBase, "FrustumConeBase", 1.0f, 1.8f}}) {
        const MeshPtr m = data.shape(r.shape);
        ASSERT_TRUE(m) << r.name;
        EXPECT_EQ(m->name, r.name);
        // Two rings of 16 and two cap centres make 34 vertices; 16 triangles for each cap and 32
        // for the side make 64.
        EXPECT_EQ(m->vertices.size(), 34u);
        EXPECT_EQ(m->triangleCount(), 64u);
        ASSERT_EQ(m->normals.size(), 64u);
        mesh_checks::expectClosedAndConsistent(*m);
        // Vertex 0 is the top centre and 1 to 16 the top ring, so the bottom centre is 17 and the
        // bottom ring starts at 18.
        expectNear(m->vertices[1], {r.top, 0, 1});
        expectNear(m->vertices[18], {r.bottom, 0, 0});
        // A 16-gon frustum: h/3 (A1 + A2 + sqrt(A1 A2)) with A = 8 r^2 sin(2 pi / 16).
        const double k = 8 * std::sin(2 * kPi / 16);
        const double a1 = k * r.top * r.top, a2 = k * r.bottom * r.bottom;
        // For the cylinder both areas are 8 * sin(22.5 degrees) = 3.061, which is also its volume.
        // A positive sign further shows that the triangles face outwards.
        EXPECT_NEAR(mesh_checks::signedVolume(*m), (a1 + a2 + std::sqrt(a1 * a2)) / 3, 1e-4);
        for (size_t t = 0; t < m->triangleCount(); ++t) EXPECT_NEAR(m->normals[t].length(), 1.0f, 1e-5f);
        EXPECT_EQ(m->bbox.max.z, 1.0f);
    }
    const MeshPtr ball = data.shape(ShapeBall);
    ASSERT_TRUE(ball);
    EXPECT_NEAR(ball->bbox.max.z, 0.4f, 1e-6f);
    EXPECT_NEAR(ball->bbox.min.z, -0.4f, 1e-6f);
    // The cuboid is not among the round shapes and stays empty until setCuboidSize is called.
    EXPECT_FALSE(data.shape(ShapeCuboid));
}

TEST(SupportData, RebuildsOnlyWhenSizesChangeBeyondTolerance) {
    SupportData data;
    data.initialize(0, 1.0f, 0.3f, 0.4f, 1.8f, 16);
    const MeshPtr tip = data.shape(ShapeTip);
    // A change of 0.0005 is within tolerance, so the same mesh object is kept, yet the type is
    // still taken over.
    data.initialize(2, 1.0005f, 0.3f, 0.4f, 1.8f, 16);
    EXPECT_EQ(data.shape(ShapeTip), tip);
    EXPECT_EQ(data.type, 2);
    // A different segment count forces a rebuild even when the radii are the same.
    data.initialize(0, 1.0f, 0.3f, 0.4f, 1.8f, 12);
    EXPECT_NE(data.shape(ShapeTip), tip);
    // The old shape lives on where it is still used.
    EXPECT_EQ(tip->vertices.size(), 34u);
}

TEST(SupportData, SegmentCountsAreHeldToThreeUpTo256) {
    SupportData data;
    // Zero and negative requests rise to 3, the fewest that enclose an area, and 100000 falls to
    // 256. The vertex count 2n + 2 shows that the mesh uses the held value: 8 vertices for 3
    // segments, 514 for 256.
    for (const auto& [asked, held] : {std::pair{0, 3}, {-5, 3}, {3, 3}, {256, 256}, {100000, 256}}) {
        data.initialize(0, 1.0f, 0.3f, 0.4f, 1.8f, asked);
        EXPECT_EQ(data.segments, held) << asked;
        EXPECT_EQ(data.shape(ShapeCylinder)->vertices.size(), 2u * held + 2) << asked;
    }
}

TEST(SupportData, CuboidAndReset) {
    SupportData data;
    data.initialize(0, 1.0f, 0.3f, 0.4f, 1.8f, 16);
    // Takes the half width, so 0.5 gives a cuboid of 1 x 1 x 1 and volume 1. It also switches the
    // type to 1.
    data.setCuboidSize(0.5f);
    EXPECT_EQ(data.type, 1);
    const MeshPtr cuboid = data.shape(ShapeCuboid);
    ASSERT_TRUE(cuboid);
    EXPECT_EQ(cuboid->name, "Cuboid");
    mesh_checks::expectClosedAndConsistent(*cuboid);
    EXPECT_NEAR(mesh_checks::signedVolume(*cuboid), 1.0, 1e-6);
    for (size_t t = 0; t < 12; ++t) {
        const tvmesh::Triangle tri = cuboid->triangle(t);
        // Recomputes the normal from the corner order, so a stored normal that disagrees with the
        // winding is caught.
        expectNear(tri.normal, [&] {
            Vec3 n = tvmesh::triangleNormal(tri.v[0], tri.v[1], tri.v[2]);
            n.normalize();
            return n;
        }());
    }
    // 0.0008 more is still within tolerance, so the cuboid is not rebuilt.
    data.setCuboidSize(0.5008f);
    EXPECT_EQ(data.shape(ShapeCuboid), cuboid);

    data.reset();
    for (int s = 0; s < 5; ++s) EXPECT_FALSE(data.shape(UnitShape(s)));
    EXPECT_EQ(data.segments, 0);
    EXPECT_EQ(data.cuboidHalfWidth, 0.0f);
    EXPECT_EQ(data.ballRadius, 0.4f);  // kept, as is the type
    EXPECT_EQ(data.type, 1);
    // Same sizes as at the start: reset must also make the cache forget that it was built, or this
    // call would find nothing changed and leave the shapes empty.
    data.initialize(0, 1.0f, 0.3f, 0.4f, 1.8f, 16);
    EXPECT_TRUE(data.shape(ShapeBall));
}

TEST(SupportShapes, PlacementMapsUnitShapeBetweenItsPoints) {
    const Vec3 upper{3, 4, 10}, lower{1, 1, 2};
    // Only the z axis is changed: unit z runs along upper - lower = (2, 3, 8), starting at lower.
    // The result is a shear, so cross sections stay horizontal.
    const Mat4 m = SupportGeneratorImpl::placementMatrix(upper, lower, false);
    expectNear(m.transformPoint({0, 0, 0}), lower);
    expectNear(m.transformPoint({0, 0, 1}), upper);
    expectNear(m.transformPoint({0.5f, 0, 0}), {1.5f, 1, 2});  // sections keep their size
    // The flipped placement starts at upper and runs down. Negating y together with z keeps the
    // determinant positive, so the triangles still face outwards.
    const Mat4 f = SupportGeneratorImpl::placementMatrix(upper, lower, true);
    expectNear(f.transformPoint({0, 0, 0}), upper);
    expectNear(f.transformPoint({0, 0, 1}), lower);
    expectNear(f.transformPoint({0, 0.5f, 0}), {3, 3.5f, 10});  // turned over about x
    // Points at one height give a flat but finite placement.
    const Mat4 flat = SupportGeneratorImpl::placementMatrix({1, 0, 5}, {0, 0, 5}, false);
    // Element 10 is the z extent. It is held at 1e-6 instead of 0, so the matrix does not become
    // singular, while element 2 keeps the sideways run of 1.
    EXPECT_FLOAT_EQ(flat.m[10], 1e-6f);
    EXPECT_FLOAT_EQ(flat.m[2], 1.0f);
    EXPECT_TRUE(std::isfinite(flat.m[2]));
}

TEST(SupportShapes, LineSupportIsOneCuboidFromBottomToTop) {
    SupportParams p;
    p.type = 1;
    p.postDiameter = 1.0f;
    std::vector<MeshInstance> out;
    SupportGenerator().buildMeshes(out, structureOf({{0, 0, 5}, {0, 0, 0}}, false, false), p);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].mesh->name, "Cuboid");
    const Mat4& m = out[0].matrix;
    // A post diameter of 1.0 gives a half width of 0.5, so the opposite corners checked here land
    // at z = 0 and z = 5 with x and y unchanged.
    expectNear(m.transformPoint({0.5f, -0.5f, 0}), {0.5f, -0.5f, 0});
    expectNear(m.transformPoint({-0.5f, 0.5f, 1}), {-0.5f, 0.5f, 5});
}

// A structure of n points gives n - 1 segments, so shapes has one name fewer than there are
// points.
struct TreeCase {
    const char* name;
    std::vector<Vec3> points;
    bool top, foot;
    std::vector<const char*> shapes;  // mesh names, top down
    bool lastFlipped;
};

// Lets gtest print the row by name instead of dumping its bytes.
void PrintTo(const TreeCase& row, std::ostream* out) { *out << row.name; }

class TreeShapes : public testing::TestWithParam<TreeCase> {};

TEST_P(TreeShapes, SegmentShapesFollowTheFlags) {
    std::vector<MeshInstance> out;
    const TreeCase& c = GetParam();
    SupportGenerator().buildMeshes(out, structureOf(c.points, c.top, c.foot), treeParams());
    ASSERT_EQ(out.size(), c.shapes.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].mesh->name, c.shapes[i]) << i;
        // A flipped segment runs downwards, so its z extent is negative. Its upper end is then at
        // unit z = 0 rather than 1, which the two transforms below allow for.
        const bool flipped = out[i].matrix.m[10] < 0;
        EXPECT_EQ(flipped, c.lastFlipped && i + 1 == out.size()) << i;
        // Each segment spans its two points.
        const Vec3 a = out[i].matrix.transformPoint({0, 0, flipped ? 0.0f : 1.0f});
        const Vec3 b = out[i].matrix.transformPoint({0, 0, flipped ? 1.0f : 0.0f});
        expectNear(a, c.points[i]);
        expectNear(b, c.points[i + 1]);
    }
}

// A top contact turns the first segment into a tip. A foot turns the last one into a base when it
// ends at z = 0, or into an upside-down tip when it ends higher, as at z = 2. With a single
// segment and both flags set the tip wins, and a lone point gives no mesh.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeShapes,
    testing::Values(
        TreeCase{"TooShort", {{0, 0, 5}}, true, true, {}, false},
        TreeCase{"Column", {{0, 0, 5}, {0, 0, 0}}, false, false, {"Cylinder"}, false},
        TreeCase{"TipOnly", {{0, 0, 5}, {0, 0, 0}}, true, true, {"FrustumConeTip"}, false},
        TreeCase{"FootOnPlatform", {{0, 0, 5}, {0, 0, 0}}, false, true, {"FrustumConeBase"}, false},
        TreeCase{"FootOnModel", {{0, 0, 5}, {0, 0, 2}}, false, true, {"FrustumConeTip"}, true},
        TreeCase{"TreeOnPlatform",
                 {{0, 0, 9}, {1, 0, 7}, {1, 0, 3}, {1, 0, 0}},
                 true,
                 true,
                 {"FrustumConeTip", "Cylinder", "FrustumConeBase"},
                 false},
        TreeCase{"TreeOnModel",
                 {{0, 0, 9}, {1, 0, 7}, {1, 0, 3}, {1, 0, 2}},
                 true,
                 true,
                 {"FrustumConeTip", "Cylinder", "FrustumConeTip"},
                 true},
        TreeCase{"HangingColumn", {{0, 0, 9}, {0, 0, 6}, {0, 0, 3}}, false, false, {"Cylinder", "Cylinder"}, false}),
    [](const testing::TestParamInfo<TreeCase>& i) { return std::string(i.param.name); });

TEST(SupportShapes, BallsComeFirstAndShiftTheEnds) {
    SupportParams p = treeParams();
    p.sphereEnds = true;
    p.sphereDiameter = 1.0f;
    p.tipDiameter = 0.6f;
    const SupportStructure s = structureOf({{0, 0, 9}, {0, 0, 6}, {0, 0, 4}, {0, 0, 2}}, true, true);
    const SupportData& data = SupportData::instance();
    // shapeMeshes is called directly here and takes its shapes from data, so they must be built
    // first. The tip and ball radii 0.3 and 0.5 are half the diameters set above.
    SupportData::instance().initialize(0, 1.0f, 0.3f, 0.5f, 1.8f, 16);
    const std::vector<MeshInstance> out = SupportGeneratorImpl::shapeMeshes(data, s, p, Vec3::NEG_UNIT_Z);
    // Two balls followed by three segments.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].mesh, data.shape(ShapeBall));
    EXPECT_EQ(out[1].mesh, data.shape(ShapeBall));
    expectNear(out[0].matrix.transformPoint({0, 0, 0}), {0, 0, 9});
    expectNear(out[1].matrix.transformPoint({0, 0, 0}), {0, 0, 2});
    // o = sqrt(1 - 0.36) / 4 = 0.2: the top moves 0.2 down, the bottom 0.2 up.
    expectNear(out[2].matrix.transformPoint({0, 0, 1}), {0, 0, 8.8f});
    // The whole top segment moves, not just its contact end: its lower point goes from 6 to 5.8 as
    // well.
    expectNear(out[2].matrix.transformPoint({0, 0, 0}), {0, 0, 5.8f});
    expectNear(out[4].matrix.transformPoint({0, 0, 1}), {0, 0, 2.2f});  // the flipped foot tip ends there
    // The foot segment is flipped, so unit z = 0 is its upper end, raised from 4 to 4.2.
    expectNear(out[4].matrix.transformPoint({0, 0, 0}), {0, 0, 4.2f});
}

TEST(SupportShapes, WithoutBallsThePointsAreUsedUnchanged) {
    SupportParams p = treeParams();
    p.sphereEnds = false;
    std::vector<MeshInstance> out;
    SupportGenerator().buildMeshes(out, structureOf({{0, 0, 9}, {0, 0, 4}, {0, 0, 2}}, true, true), p);
    ASSERT_EQ(out.size(), 2u);
    expectNear(out[0].matrix.transformPoint({0, 0, 1}), {0, 0, 9});
    // The foot ends at z = 2 on the model, so it is a flipped tip and unit z = 1 is its lower end.
    expectNear(out[1].matrix.transformPoint({0, 0, 1}), {0, 0, 2});
}

// Each call uses a temporary generator, so what reset clears must live in the shared instances and
// not in the generator itself.
TEST(SupportGenerator, ResetEmptiesBothCachesAndIsHarmlessTwice) {
    SupportGenerator().reset();
    SupportGenerator().reset();
    std::vector<MeshInstance> out;
    SupportGenerator().buildMeshes(out, structureOf({{0, 0, 5}, {0, 0, 0}}, false, false), treeParams());
    ASSERT_TRUE(SupportData::instance().shape(ShapeCylinder));
    // Puts something into the slice cache, so that finding it empty after the reset proves it was
    // cleared.
    ModelSliceData::instance().layerSlices.resize(3);
    SupportGenerator().reset();
    EXPECT_FALSE(SupportData::instance().shape(ShapeCylinder));
    EXPECT_TRUE(ModelSliceData::instance().layerSlices.empty());
    // Instances made before keep their shapes.
    EXPECT_EQ(out[0].mesh->name, "Cylinder");
}

// Pins the defaults because other tests build on them: the sampling tests count points from a
// spacing of 3.6 and layers from a height of 0.2. Lengths are in millimetres.
TEST(SupportParams, DefaultsAreThoseOfAFreshRecord) {
    const SupportParams p;
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.overhangAngle, 45.0f);
    EXPECT_EQ(p.pointSpacing, 3.6f);
    EXPECT_EQ(p.layerHeight, 0.2f);
    EXPECT_TRUE(p.areaSampling);
    EXPECT_TRUE(p.touchPlatformOnly);
    EXPECT_FALSE(p.mergeBranches);
    EXPECT_FALSE(p.sphereEnds);
    EXPECT_FALSE(p.belowBottomOnly);
    EXPECT_EQ(p.zOffset, 0.1f);
    EXPECT_EQ(p.postDiameter, 2.0f);
    EXPECT_EQ(p.tipDiameter, 0.6f);
    EXPECT_EQ(p.sphereDiameter, 0.8f);
    EXPECT_EQ(p.baseDiameter, 3.6f);
    EXPECT_EQ(p.segments, 16);
    EXPECT_EQ(p.tipLayers, 3);
    EXPECT_EQ(p.baseLayers, 2);
    EXPECT_EQ(p.liftHeight, 0.0f);
}
