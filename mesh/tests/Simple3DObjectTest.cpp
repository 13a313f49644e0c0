/*
 * Checks the generated cube, cylinder, sphere and torus against one table of expected counts,
 * boxes and volumes. Several tests walk the same rows, so a shape added there is also checked for
 * closed, consistent winding, for unit normals that agree with the corners, and by the external
 * admesh tool when it is installed. Two further tests pin the order of the cube's sides and the
 * vertex layout of the sphere.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MeshChecks.h"
#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"
#include "testkit/TempDir.h"

using namespace tvmesh;
using mesh_checks::admeshReport;
using mesh_checks::admeshValue;
using mesh_checks::expectClosedAndConsistent;
using mesh_checks::signedVolume;
using testkit::TempDir;

namespace {

struct Row {
    const char* name;
    // A function and not a finished mesh, so every test builds its own copy.
    std::function<MeshPtr()> make;
    size_t vertices, triangles;
    Vec3 min, max;
    // A negative value means no exact volume is given; the test then asks only for a positive one.
    double volume;  // of the faceted solid
};

const double kCylinder4 = 2.0 * 3 * 3 * 5;  // square of circumradius 3: side 3*sqrt(2), height 5

// With n segments a cylinder has 2n + 2 vertices and 4n triangles: 32 gives 66 and 128. A sphere
// of 8 by 6 has two poles and five rings of 8, so 42 vertices and 80 triangles. Counts that are
// too small are raised to 4.
std::vector<Row> rows() {
    return {
        {"cube 10", [] { return Simple3DObject::makeCube(10); }, 8, 12, {-5, -5, 0}, {5, 5, 10}, 1000},
        {"cylinder raised to 4 segments", [] { return Simple3DObject::makeCylinder(3, 5, 3); }, 10, 16,
         {-3, -3, 0}, {3, 3, 5}, kCylinder4},
        {"cylinder 32", [] { return Simple3DObject::makeCylinder(2, 7, 32); }, 66, 128, {-2, -2, 0}, {2, 2, 7},
         0.5 * 32 * 4 * std::sin(TWO_PI / 32) * 7},
        {"sphere 8x6", [] { return Simple3DObject::makeSphere(3, 8, 6); }, 42, 80, {-3, -3, -3}, {3, 3, 3}, -1},
        {"sphere raised to 4x4", [] { return Simple3DObject::makeSphere(1, 0, -2); }, 14, 24, {-1, -1, -1},
         {1, 1, 1}, -1},
        {"torus 16x32", [] { return Simple3DObject::makeTorus(10, 2, 16, 32); }, 512, 1024, {-12, -12, -2},
         {12, 12, 2}, -1},
    };
}

}  // namespace

TEST(Simple3DObject, CountsBoxesAndVolumes) {
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        const MeshPtr m = r.make();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->vertices.size(), r.vertices);
        EXPECT_EQ(m->triangleCount(), r.triangles);
        EXPECT_EQ(m->normals.size(), r.triangles);
        EXPECT_TRUE(m->name.empty());
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(m->bbox.min[a], r.min[a], 1e-5);
            EXPECT_NEAR(m->bbox.max[a], r.max[a], 1e-5);
        }
        if (r.volume > 0) {
            EXPECT_NEAR(signedVolume(*m), r.volume, 1e-3 * r.volume);
        }
        // A positive signed volume shows that the winding faces outward, also for the rows without
        // an exact value.
        EXPECT_GT(signedVolume(*m), 0.0);
        expectClosedAndConsistent(*m);
    }
}

TEST(Simple3DObject, NormalsAreUnitAndOutward) {
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        const MeshPtr m = r.make();
        for (size_t t = 0; t < m->triangleCount(); ++t) {
            const Triangle tri = m->triangle(t);
            Vec3 fromCorners = triangleNormal(tri.v[0], tri.v[1], tri.v[2]);
            fromCorners.normalize();
            // The stored normal must have length 1, and the dot product then limits its angle to
            // the recomputed one to about 0.8 degrees.
            EXPECT_NEAR(tri.normal.length(), 1.0f, 1e-5f) << t;
            // Cylinder sides share the normal of a segment's first triangle, which is the same plane.
            EXPECT_GT(tri.normal.dot(fromCorners), 0.9999f) << t;
        }
    }
}

TEST(Simple3DObject, CubeNormalsAreExactAxes) {
    const MeshPtr cube = Simple3DObject::makeCube(10);
    const Vec3 expected[] = {Vec3::NEG_UNIT_Y, Vec3::UNIT_Y, Vec3::NEG_UNIT_X,
                             Vec3::UNIT_X,     Vec3::UNIT_Z, Vec3::NEG_UNIT_Z};
    // Each side takes two consecutive triangles, so t / 2 picks the side: triangles 0 and 1 face
    // negative y, 10 and 11 negative z.
    for (size_t t = 0; t < 12; ++t) EXPECT_EQ(cube->normals[t], expected[t / 2]) << t;
}

TEST(Simple3DObject, SphereEquatorLiesAtZeroForEvenStacks) {
    const MeshPtr m = Simple3DObject::makeSphere(2, 8, 6);
    // Vertex 0 is the top pole and rings of 8 follow. Skipping two rings lands on vertices 17 to
    // 24, the middle one of five.
    for (uint32_t j = 0; j < 8; ++j) EXPECT_NEAR(m->vertices[1 + 2 * 8 + j].z, 0.0f, 1e-6f);
    EXPECT_EQ(m->vertices.front(), Vec3(0, 0, 2));
    EXPECT_EQ(m->vertices.back(), Vec3(0, 0, -2));
}

TEST(Simple3DObject, AdmeshFindsThemClosedAndOutward) {
    TempDir dir;
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        const std::string path = dir.file("shape.stl");
        ASSERT_EQ(saveMesh(path, {{r.make(), Mat4::IDENTITY}}, false), 0);
        const std::string report = admeshReport(path);
        // The skip ends the whole test at the first row, but a failed save has already been
        // reported by then.
        if (report.empty()) GTEST_SKIP() << "admesh is not installed";
        EXPECT_EQ(admeshValue(report, "Number of facets"), static_cast<double>(r.triangles));
        EXPECT_EQ(admeshValue(report, "Number of parts"), 1);
        EXPECT_EQ(admeshValue(report, "Total disconnected facets"), 0);
        EXPECT_EQ(admeshValue(report, "Backwards edges"), 0);
        EXPECT_EQ(admeshValue(report, "Facets reversed"), 0);
        EXPECT_EQ(admeshValue(report, "Normals fixed"), 0);
        EXPECT_GT(admeshValue(report, "Volume"), 0);
    }
}
