// The six relief shapes as solids: counts, closure, winding, sizes and which way the picture reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "ReliefTestUtil.h"
#include "graph/io/relief/ReliefMesh.h"
#include "mesh/MeshIo.h"
#include "mesh/tests/MeshChecks.h"

using namespace relief_test;
using graph::buildReliefMesh;
using tvmesh::Vec3;

namespace {

bool isCylinder(ReliefShape s) { return s == ReliefShape::Tube || s == ReliefShape::Canister || s == ReliefShape::Lamp; }

struct ShapeCase {
    const char* name;
    ReliefShape shape;
    std::function<QImage()> picture;
    std::function<void(ReliefParams&)> tweak;
    size_t vertices;
    size_t triangles;
    int segments;  // cylinders: points per ring less the seam point
};
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

void none(ReliefParams&) {}

class ReliefShapes : public testing::TestWithParam<ShapeCase> {
protected:
    tvmesh::MeshPtr build() const {
        const ShapeCase& c = GetParam();
        ReliefParams p = params(c.shape);
        c.tweak(p);
        return buildReliefMesh(c.picture(), p);
    }
};

// Counts follow the fitted picture (w by h) and, for the cylinders, the segments n of its rings:
// flat shapes w*h + 2w + 2h - 3 vertices and 2(w*h + 2w + 2h - 5) triangles; cylinders
// (h + 2)(n + 1) vertices, 2 more with a closed end, and 2n(h + 2) triangles; spheres
// 2((h - 1)w + 2) vertices and 4w(h - 1) triangles.
TEST_P(ReliefShapes, HasTheCountsOfItsGrid) {
    const tvmesh::MeshPtr m = build();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vertices.size(), GetParam().vertices);
    EXPECT_EQ(m->triangleCount(), GetParam().triangles);
    EXPECT_EQ(m->normals.size(), m->triangleCount());
    EXPECT_EQ(m->name, GetParam().shape == ReliefShape::Sphere ? "relief_sphere" : "");
}

TEST_P(ReliefShapes, IsClosedAndWoundAwayFromTheSolid) {
    const ShapeCase& c = GetParam();
    const tvmesh::MeshPtr m = build();
    ASSERT_TRUE(m);
    std::map<uint32_t, uint32_t> seams;
    if (isCylinder(c.shape)) {
        // Each ring's last point stands for its first: the rings close geometrically, not by index.
        const uint32_t ring = c.segments + 1;
        const uint32_t rings = uint32_t(m->triangleCount() / (2 * c.segments));
        for (uint32_t r = 0; r < rings; ++r) {
            seams[r * ring + c.segments] = r * ring;
            // The outer rings repeat their first point exactly; the two inner rings nearly.
            if (r + 2 < rings) {
                EXPECT_EQ(m->vertices[r * ring + c.segments], m->vertices[r * ring]) << "ring " << r;
            }
            EXPECT_LT((m->vertices[r * ring + c.segments] - m->vertices[r * ring]).length(), 1e-5f) << "ring " << r;
        }
    }
    EXPECT_TRUE(closedThroughVertices(*m, seams));
    if (c.shape == ReliefShape::Sphere) {
        // The inner surface (first half of the triangles) faces the centre, the outer one away.
        const size_t half = m->triangleCount() / 2;
        EXPECT_LT(signedVolume(*m, 0, half), 0.0);
        EXPECT_GT(signedVolume(*m, half), 0.0);
    } else {
        EXPECT_GT(signedVolume(*m), 0.0);
    }
    for (const Vec3& n : m->normals) ASSERT_NEAR(n.length(), 1.0f, 1e-4f);
}

QImage gradient40x30() { return gradientPicture(40, 30); }
QImage gradient400x300() { return gradientPicture(400, 300); }
QImage mark() { return fixture("mark.png"); }

INSTANTIATE_TEST_SUITE_P(
    Sizes, ReliefShapes,
    testing::Values(
        // 40 by 30 mm at 0.2 mm wants 200 by 150 samples: smaller pictures keep their pixels.
        ShapeCase{"PlaneGradient", ReliefShape::Plane, gradient40x30, none, 1337, 2670, 0},
        ShapeCase{"PlaneShrunk", ReliefShape::Plane, gradient400x300, none, 30697, 61390, 0},
        ShapeCase{"PlaneJpeg", ReliefShape::Plane, [] { return fixture("gradient.jpg"); }, none, 1337, 2670, 0},
        ShapeCase{"PlaneStripGrowsToTwoColumns", ReliefShape::Plane, [] { return fixture("strip.png"); }, none, 41, 78, 0},
        ShapeCase{"PlaneTwoRows", ReliefShape::Plane, [] { return gradientPicture(10, 2); }, none, 41, 78, 0},
        ShapeCase{"PlaneThreeByThree", ReliefShape::Plane, [] { return gradientPicture(3, 3); }, none, 18, 32, 0},
        ShapeCase{"PlaneOnePixel", ReliefShape::Plane, [] { return greyPicture(1, 1, 9); }, none, 9, 14, 0},
        ShapeCase{"SealMark", ReliefShape::Seal, mark, none, 24 * 16 + 48 + 32 - 3, 2 * (24 * 16 + 48 + 32 - 5), 0},
        ShapeCase{"SealShrunk", ReliefShape::Seal, gradient400x300, none, 30697, 61390, 0},
        ShapeCase{"SealTwoByTwo", ReliefShape::Seal, [] { return gradientPicture(2, 2); }, none, 9, 14, 0},
        ShapeCase{"SealThreeByThree", ReliefShape::Seal, [] { return gradientPicture(3, 3); }, none, 18, 32, 0},
        // Radius 10, height 20: n = trunc(20 * 3.14159 / 20 / (40 / 30) * 40) = 94.
        ShapeCase{"TubeGradient", ReliefShape::Tube, gradient40x30, none, 32 * 95, 2 * 94 * 32, 94},
        ShapeCase{"CanisterGradient", ReliefShape::Canister, gradient40x30, none, 32 * 95 + 2, 2 * 94 * 32, 94},
        ShapeCase{"LampGradient", ReliefShape::Lamp, gradient40x30, none, 32 * 95 + 2, 2 * 94 * 32, 94},
        // Shrunk by min(314 / 400, 100 / 300) to 133 by 100; n = trunc(3.14159 / 1.33 * 133) = 314.
        ShapeCase{"TubeShrunk", ReliefShape::Tube, gradient400x300, none, 102 * 315, 2 * 314 * 102, 314},
        // Radii 10 and 15: n = trunc(25 * 3.14159 / 20 / (24 / 16) * 24) = 62.
        ShapeCase{"LampCone", ReliefShape::Lamp, mark, [](ReliefParams& p) { p.topDiameter = 30; },
                  18 * 63 + 2, 2 * 62 * 18, 62},
        // Mode 0: w columns (at most trunc(2 pi R / 0.2)), w / 2 rows.
        ShapeCase{"SphereGradient", ReliefShape::Sphere, gradient40x30, none, 2 * (19 * 40 + 2), 4 * 40 * 19, 0},
        ShapeCase{"SphereWiderThanItsColumns", ReliefShape::Sphere, [] { return fixture("wide.png"); },
                  [](ReliefParams& p) { p.equatorialRadius = 5; }, 2 * (77 * 157 + 2), 4 * 157 * 77, 0},
        ShapeCase{"EllipsoidGradient", ReliefShape::Sphere, gradient40x30, [](ReliefParams& p) { p.ellipsoidMode = 2; },
                  2 * (29 * 40 + 2), 4 * 40 * 29, 0},
        ShapeCase{"SphereSmallest", ReliefShape::Sphere, [] { return gradientPicture(4, 4); }, none, 2 * (1 * 4 + 2),
                  4 * 4 * 1, 0}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(ReliefPlane, SpansItsSizeAndStandsOnTheFloor) {
    ReliefParams p = params(ReliefShape::Plane);
    p.darkerIsThicker = false;
    const tvmesh::MeshPtr white = buildReliefMesh(greyPicture(20, 10, 255), p);
    ASSERT_TRUE(white);
    EXPECT_FLOAT_EQ(white->bbox.min.x, -20);
    EXPECT_FLOAT_EQ(white->bbox.max.x, 20);
    EXPECT_FLOAT_EQ(white->bbox.min.y, -15);
    EXPECT_FLOAT_EQ(white->bbox.max.y, 15);
    EXPECT_FLOAT_EQ(white->bbox.min.z, 0);
    EXPECT_FLOAT_EQ(white->bbox.max.z, 3);  // base 1 + relief 2

    p.darkerIsThicker = true;
    EXPECT_FLOAT_EQ(buildReliefMesh(greyPicture(20, 10, 255), p)->bbox.max.z, 1);
    // One grey level g gives g / 255 of the relief depth, or (255 - g) / 255 when darker is thicker.
    EXPECT_NEAR(buildReliefMesh(greyPicture(20, 10, 51), p)->bbox.max.z, 1 + 2 * 204 / 255.0f, 1e-5f);
    p.darkerIsThicker = false;
    EXPECT_NEAR(buildReliefMesh(greyPicture(20, 10, 51), p)->bbox.max.z, 1 + 2 * 51 / 255.0f, 1e-5f);
}

TEST(ReliefPlane, NegativeReliefDepthSinksIntoThePlate) {
    ReliefParams p = params(ReliefShape::Plane);
    p.reliefDepth = -0.5f;
    const tvmesh::MeshPtr m = buildReliefMesh(greyPicture(20, 10, 0), p);
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->bbox.max.z, 0.5f);
}

// The mean position of the raised top vertices: the dark mark of the picture's top-left corner.
Vec3 markCentre(const tvmesh::Mesh& m, float above) {
    Vec3 sum;
    int n = 0;
    for (const Vec3& v : m.vertices)
        if (v.z > above) {
            sum += v;
            ++n;
        }
    EXPECT_GT(n, 0);
    return sum / static_cast<float>(n);
}

TEST(ReliefPlane, ReadsUprightFromAbove) {
    const tvmesh::MeshPtr m = buildReliefMesh(fixture("mark.png"), params(ReliefShape::Plane));
    ASSERT_TRUE(m);
    const Vec3 c = markCentre(*m, 2.0f);
    EXPECT_LT(c.x, -10);  // left
    EXPECT_GT(c.y, 7);    // away from the viewer: the picture's top
}

TEST(ReliefSeal, IsMirroredFromAboveAndSitsOnItsBlock) {
    for (const char* name : {"mark.png", "mark.jpg"}) {
        SCOPED_TRACE(name);
        const tvmesh::MeshPtr m = buildReliefMesh(fixture(name), params(ReliefShape::Seal));
        ASSERT_TRUE(m);
        const Vec3 c = markCentre(*m, 20.5f);
        EXPECT_LT(c.x, -10);
        EXPECT_LT(c.y, -7);  // the picture's top row lies at the front
        EXPECT_FLOAT_EQ(m->bbox.min.z, 0);
        EXPECT_NEAR(m->bbox.max.z, 21, 0.05f);  // block 20 + pattern 1
        EXPECT_FLOAT_EQ(m->bbox.max.x, 20);
        EXPECT_FLOAT_EQ(m->bbox.min.y, -15);
    }
}

// Radius of a vertex from the z axis.
float radial(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

TEST(ReliefCylinder, TubeStandsOnItsBaseRadius) {
    ReliefParams p = params(ReliefShape::Tube);
    p.darkerIsThicker = true;
    p.bottomDiameter = 30;
    const tvmesh::MeshPtr m = buildReliefMesh(greyPicture(40, 30, 255), p);  // no relief anywhere
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->bbox.min.z, 0);
    EXPECT_FLOAT_EQ(m->bbox.max.z, 20);
    EXPECT_NEAR(radial(m->vertices[0]), 15, 1e-4f);
    EXPECT_NEAR(m->vertices[0].x, -15, 1e-4f);  // point 0 on the -x axis
    // Rings grow towards the top radius by (r1 - r2) / h per row, stopping one row short.
    const int n = 117, h = 30;  // n = trunc(25 * 3.14159 / 20 / (40 / 30) * 40)
    const float dr = (10.0f - 15.0f) / h;
    EXPECT_NEAR(radial(m->vertices[(h - 1) * (n + 1)]), 15 + (h - 1) * dr, 1e-4f);
    // The bottom ring between the wall and ring A lies flat at z = 0 (no centre vertices).
    EXPECT_EQ(m->vertices.size(), size_t(h + 2) * (n + 1));
    EXPECT_FLOAT_EQ(m->vertices[h * (n + 1)].z, 0);
    EXPECT_NEAR(radial(m->vertices[h * (n + 1)]), 15 - 1, 1e-4f);
}

TEST(ReliefCylinder, CanisterFloorAndLampTop) {
    ReliefParams p = params(ReliefShape::Canister);
    const tvmesh::MeshPtr can = buildReliefMesh(greyPicture(40, 30, 255), p);
    ASSERT_TRUE(can);
    const size_t F = can->vertices.size() - 2;
    const double dz = 20.0 / 29;
    EXPECT_NEAR(can->vertices[F].z, std::trunc(2 / dz + 0.5) * dz, 1e-5);  // ne * dz
    EXPECT_FLOAT_EQ(can->vertices[F + 1].z, 0);
    EXPECT_FLOAT_EQ(can->vertices[30 * 95].z, 2);  // ring A at the bottom thickness

    // The Lamp stands on its closed top: its first ring has the top diameter.
    p = params(ReliefShape::Lamp);
    p.topDiameter = 30;
    p.bottomDiameter = 20;
    p.darkerIsThicker = true;
    const tvmesh::MeshPtr lamp = buildReliefMesh(greyPicture(24, 16, 255), p);
    ASSERT_TRUE(lamp);
    EXPECT_NEAR(radial(lamp->vertices[0]), 15, 1e-4f);
    EXPECT_FLOAT_EQ(lamp->vertices[0].z, 0);
}

TEST(ReliefCylinder, LampReadsTheTopRowReversedAtItsBase) {
    ReliefParams p = params(ReliefShape::Lamp);
    p.darkerIsThicker = false;
    const tvmesh::MeshPtr lamp = buildReliefMesh(gradient40x30(), p);
    const tvmesh::MeshPtr tube = buildReliefMesh(gradient40x30(), params(ReliefShape::Tube));
    ASSERT_TRUE(lamp && tube);
    // Gradient black to white: the Lamp's point 0 carries the last column (white, full relief).
    EXPECT_NEAR(radial(lamp->vertices[0]), 10 + 2, 1e-4f);
    EXPECT_NEAR(radial(lamp->vertices[39]), 10, 1e-4f);
}

TEST(ReliefCylinder, WideGapRampsDownAndBackUp) {
    // 40 picture columns on 94 segments: a gap of 54 segments, more than 30.
    ReliefParams p = params(ReliefShape::Tube);
    p.darkerIsThicker = false;
    const tvmesh::MeshPtr m = buildReliefMesh(gradient40x30(), p);  // last column white, first black
    ASSERT_TRUE(m);
    const float step = 2.0f / 15;
    EXPECT_NEAR(radial(m->vertices[39]), 12, 1e-4f);
    EXPECT_NEAR(radial(m->vertices[40]), 10 + 14 * step, 1e-4f);
    EXPECT_NEAR(radial(m->vertices[53]), 10 + 1 * step, 1e-4f);
    EXPECT_NEAR(radial(m->vertices[54]), 10, 1e-4f);
    EXPECT_NEAR(radial(m->vertices[93]), 10, 1e-4f);  // the first column's relief is 0

    // 80 columns on the same 94 segments: a gap of 14 carries the bare radius.
    const tvmesh::MeshPtr narrow = buildReliefMesh(gradientPicture(80, 30), p);
    ASSERT_TRUE(narrow);
    EXPECT_NEAR(radial(narrow->vertices[79]), 12, 1e-4f);
    EXPECT_NEAR(radial(narrow->vertices[80]), 10, 1e-4f);
    EXPECT_NEAR(radial(narrow->vertices[93]), 10, 1e-4f);
}

TEST(ReliefSphere, RestsOnTheFloorWithItsRadii) {
    ReliefParams p = params(ReliefShape::Sphere);
    p.equatorialRadius = 50;
    p.ellipsoidMode = 2;
    p.darkerIsThicker = true;
    // 400 columns at 0.785 mm round a 50 mm equator; 400 rows keep the aspect: polar radius 100.
    const tvmesh::MeshPtr m = buildReliefMesh(greyPicture(400, 400, 255), p);
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->bbox.min.z, 0);
    EXPECT_NEAR(m->bbox.size().z, 2 * (100 + 1), 0.01f);
    EXPECT_NEAR(m->bbox.max.x, 50 + 1, 0.01f);

    p.ellipsoidMode = 0;
    const tvmesh::MeshPtr round = buildReliefMesh(greyPicture(400, 400, 255), p);
    ASSERT_TRUE(round);
    EXPECT_NEAR(round->bbox.size().z, 2 * (50 + 1), 0.01f);
    EXPECT_EQ(round->triangleCount(), 4u * 400 * 199);
}

// The number in admesh's "Final" column of a statistics line; -1 if absent.
double finalValue(const std::string& report, const std::string& label) {
    const size_t at = report.find(label);
    if (at == std::string::npos) return -1;
    const size_t colon = report.find(':', at);
    char* end = nullptr;
    std::strtod(report.c_str() + colon + 1, &end);
    return std::strtod(end, nullptr);
}

TEST(ReliefCylinders, ExportAsStlThatAdmeshFindsClosed) {
    testkit::TempDir dir;
    for (ReliefShape shape : {ReliefShape::Tube, ReliefShape::Canister, ReliefShape::Lamp}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const tvmesh::MeshPtr m = buildReliefMesh(fixture("mark.png"), params(shape));
        ASSERT_TRUE(m);
        const std::string path = dir.file("cylinder.stl");
        ASSERT_EQ(tvmesh::saveMesh(path, {{m, tvmesh::Mat4()}}, true), 0);
        const std::string report = mesh_checks::admeshReport(path);
        if (report.empty()) GTEST_SKIP() << "admesh is not installed";
        // The seams of the inner rings are near, not equal: admesh's nearby check joins them.
        EXPECT_EQ(mesh_checks::admeshValue(report, "Backwards edges"), 0) << report;
        EXPECT_EQ(finalValue(report, "Total disconnected facets"), 0) << report;
    }
}

}  // namespace
