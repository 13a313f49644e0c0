/*
 * Tests of Mesh itself: face normals, bounding box, dropping to the floor, the destroy callback,
 * copying, releasing arrays and point transforms. Most start from a unit cube whose normals and
 * box are already computed, then change it and look at the fields directly. The callback tests
 * share file-level counters.
 */
#include <gtest/gtest.h>

#include "mesh/Mesh.h"

using namespace tvmesh;

namespace {

// A unit cube, outward wound.
MeshPtr makeCube() {
    auto m = std::make_shared<Mesh>("cube");
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Two triangles per side, in the order bottom, top, y=0, x=1, y=1, x=0, which gives the 12
    // normals expected below.
    m->indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                  1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    m->computeFaceNormals();
    m->updateBBox();
    return m;
}

// The callback receives only the mesh, so it reports through these globals. A test must zero the
// count before it creates a mesh with the callback.
int g_destroyed = 0;
size_t g_verticesSeenAtDestroy = 0;
void onDestroy(Mesh* m) {
    ++g_destroyed;
    g_verticesSeenAtDestroy = m->vertices.size();
}

}  // namespace

TEST(Mesh, NormalsPointOutwardAndBoxFollows) {
    const MeshPtr m = makeCube();
    ASSERT_EQ(m->normals.size(), 12u);
    for (size_t i = 0; i < m->triangleCount(); ++i) {
        const Triangle t = m->triangle(i);
        // From the cube's centre to the triangle's centroid, which points outward on a convex
        // solid. Triangle 0-2-1 gives about (0.17, -0.17, -0.5), and its normal (0, 0, -1) makes
        // the dot product 0.5.
        const Vec3 outward = (t.v[0] + t.v[1] + t.v[2]) * (1.0f / 3) - Vec3(0.5f, 0.5f, 0.5f);
        EXPECT_GT(t.normal.dot(outward), 0.0f) << "triangle " << i;
        EXPECT_NEAR(t.normal.length(), 1.0f, 1e-6f);
    }
    EXPECT_EQ(m->bbox.min, Vec3::ZERO);
    EXPECT_EQ(m->bbox.max, Vec3::UNIT_SCALE);
    EXPECT_TRUE(m->isValid());
}

TEST(Mesh, DegenerateTriangleGetsZeroNormal) {
    Mesh m;
    // Three points on one line: the cross product is zero and has no direction to normalise.
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    m.indices = {0, 1, 2};
    m.computeFaceNormals();
    EXPECT_EQ(m.normals[0], Vec3::ZERO);
}

TEST(Mesh, EmptyBoxAndDropToFloor) {
    Mesh empty;
    empty.updateBBox();
    // With no vertices the box stays inverted, min at the largest float and max at its negative,
    // so it cannot be taken for a real box at the origin.
    EXPECT_EQ(empty.bbox.min.x, 3.4028235e38f);
    EXPECT_EQ(empty.bbox.max.x, -3.4028235e38f);
    EXPECT_FALSE(empty.isValid());

    const MeshPtr m = makeCube();
    for (Vec3& v : m->vertices) v.z = v.z * 10 + 5;  // z from 5 to 15
    m->updateBBox();
    m->dropToFloor();
    EXPECT_FLOAT_EQ(m->bbox.min.z, 0);
    EXPECT_FLOAT_EQ(m->bbox.max.z, 10);
    // Reads the vertices again, because a correct box alone would not show that the points moved
    // with it.
    float lowest = 1e9f;
    for (const Vec3& v : m->vertices) lowest = std::min(lowest, v.z);
    EXPECT_FLOAT_EQ(lowest, 0);
}

TEST(Mesh, DestroyCallbackRunsOnceWithFieldsIntact) {
    g_destroyed = 0;
    {
        MeshPtr m = makeCube();
        m->setDestroyCallback(onDestroy);
        MeshPtr second = m;
        // The second pointer still owns the mesh, so dropping the first must not run the callback.
        m.reset();
        EXPECT_EQ(g_destroyed, 0);
    }
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(g_verticesSeenAtDestroy, 8u);
}

TEST(Mesh, CopyNeverCarriesDisplayListsOrCallback) {
    g_destroyed = 0;
    {
        Mesh original = *makeCube();
        original.displayLists = {7, 8};
        original.setDestroyCallback(onDestroy);
        original.basePlane = Plane::fromNormalOffset(Vec3::NEG_UNIT_Z, 0);

        const Mesh copy(original);
        EXPECT_TRUE(copy.displayLists.empty());
        EXPECT_EQ(copy.destroyCallback, nullptr);
        EXPECT_EQ(copy.vertices, original.vertices);
        EXPECT_EQ(copy.basePlane.normal, Vec3::NEG_UNIT_Z);

        Mesh assigned;
        assigned.displayLists = {3};
        assigned = original;
        EXPECT_EQ(assigned.displayLists, std::vector<uint32_t>{3});  // its own, not the original's
        EXPECT_EQ(assigned.destroyCallback, nullptr);
        EXPECT_EQ(assigned.indices, original.indices);
    }
    EXPECT_EQ(g_destroyed, 1);  // only the original deletes its lists
}

TEST(Mesh, ReleaseArraysKeepsNameAndLists) {
    Mesh m = *makeCube();
    m.displayLists = {1};
    m.releaseArrays();
    EXPECT_TRUE(m.vertices.empty() && m.indices.empty() && m.normals.empty());
    // Zero capacity shows that the memory was given back, which clear() alone would not do.
    EXPECT_EQ(m.vertices.capacity(), 0u);
    EXPECT_EQ(m.name, "cube");
    EXPECT_EQ(m.displayLists.size(), 1u);
}

TEST(Mesh, TransformPointsDividesByW) {
    Mat4 m = Mat4::translation({1, 0, 0});
    // Element 15 makes w equal 2, so (1, 2, 4) moves to (2, 2, 4) and is halved to (1, 1, 2).
    m.m[15] = 2;
    const auto out = transformPoints({{1, 2, 4}}, m);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], Vec3(1, 1, 2));
}
