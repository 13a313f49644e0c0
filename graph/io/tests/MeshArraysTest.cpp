// The conversions between a mesh and the repair's flat arrays.
#include <gtest/gtest.h>

#include "graph/io/MeshRepairDriver.h"

namespace {

using tvmesh::Vec3;
using tvrepair::MeshArrays;

// Six vertices at distinct places; vertex k lies at (k, 2k, 3k).
MeshArrays sixVertices(std::vector<uint32_t> indices) {
    MeshArrays a;
    for (int k = 0; k < 6; ++k) a.vertexCoords.insert(a.vertexCoords.end(), {float(k), 2.0f * k, 3.0f * k});
    // The x component of each normal is its triangle's number, so a normal that ends up at the
    // wrong triangle shows. The loop reads the size of the index list, so it must run before the
    // list is moved from.
    for (size_t t = 0; t < indices.size() / 3; ++t) a.faceNormals.insert(a.faceNormals.end(), {float(t), 0, 1});
    a.indices = std::move(indices);
    return a;
}

// Must follow the same formula as sixVertices, since the tests compare against it.
Vec3 vertex(int k) { return {float(k), 2.0f * k, 3.0f * k}; }

TEST(MeshArrays, MeshToArraysCopiesEverythingUnchanged) {
    tvmesh::Mesh m;
    m.vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    m.normals = {{0, 0, 1}};
    m.indices = {0, 2, 1};
    MeshArrays a;
    a.indices = {9, 9, 9, 9, 9, 9};  // replaced, not appended to
    graph::meshToArrays(m, a);
    EXPECT_EQ(a.vertexCoords, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(a.faceNormals, (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(a.indices, (std::vector<uint32_t>{0, 2, 1}));
}

TEST(MeshArrays, LastVertexNamedKeepsTheArraysAsTheyAre) {
    const MeshArrays a = sixVertices({0, 1, 5, 5, 1, 3});  // vertices 2 and 4 unused but kept
    tvmesh::Mesh m;
    ASSERT_TRUE(graph::arraysToMesh(m, a));
    ASSERT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.vertices[4], vertex(4));
    EXPECT_EQ(m.indices, a.indices);
    EXPECT_EQ(m.normals, (std::vector<Vec3>{{0, 0, 1}, {1, 0, 1}}));
}

// The highest index used is 4, so vertex 5 trails unused and the vertices are renumbered by first
// use: 3, 1, 4, 0 become 0, 1, 2, 3. Vertex 2, unused in the middle, goes as well.
TEST(MeshArrays, UnusedTrailingVerticesAreDroppedInFirstUseOrder) {
    const MeshArrays a = sixVertices({3, 1, 4, 4, 1, 0});  // 2 and 5 unused
    tvmesh::Mesh m;
    ASSERT_TRUE(graph::arraysToMesh(m, a));
    EXPECT_EQ(m.vertices, (std::vector<Vec3>{vertex(3), vertex(1), vertex(4), vertex(0)}));
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));  // shared vertices stay shared
    EXPECT_EQ(m.normals, (std::vector<Vec3>{{0, 0, 1}, {1, 0, 1}}));  // still aligned with the triangles
}

// Empty input is a valid mesh and not a refusal.
TEST(MeshArrays, EmptyArraysGiveAnEmptyMesh) {
    tvmesh::Mesh m;
    ASSERT_TRUE(graph::arraysToMesh(m, MeshArrays()));
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.indices.empty());
}

struct BadArrays {
    const char* name;
    MeshArrays arrays;
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BadArrays;
// failures then show the case name.
void PrintTo(const BadArrays& c, std::ostream* out) { *out << c.name; }

class MeshArraysRefused : public testing::TestWithParam<BadArrays> {};

TEST_P(MeshArraysRefused, LeaveTheMeshUntouched) {
    tvmesh::Mesh m;
    // A marker vertex, so that a conversion which writes before it has checked all the arrays is
    // caught.
    m.vertices = {{7, 7, 7}};
    EXPECT_FALSE(graph::arraysToMesh(m, GetParam().arrays));
    EXPECT_EQ(m.vertices, (std::vector<Vec3>{{7, 7, 7}}));
    EXPECT_TRUE(m.indices.empty());
    EXPECT_TRUE(m.normals.empty());
}

MeshArrays withIndices(std::vector<uint32_t> idx) { return sixVertices(std::move(idx)); }
MeshArrays strayCoordinate() {
    MeshArrays a = sixVertices({0, 1, 2});
    // Six vertices take 18 floats; the 19th belongs to no vertex.
    a.vertexCoords.push_back(1);
    return a;
}
MeshArrays missingNormal() {
    MeshArrays a = sixVertices({0, 1, 2, 2, 1, 3});
    // Two triangles need six floats, and three leave a normal for the first one only.
    a.faceNormals.resize(3);
    return a;
}
MeshArrays incompleteTriangle() {
    MeshArrays a = sixVertices({0, 1, 2});
    a.indices.push_back(3);
    // Indices and normal floats both number four, so comparing the two sizes finds nothing wrong;
    // only the division by three does.
    a.faceNormals.push_back(0);
    return a;
}

// With six vertices the valid indices are 0 to 5, so 6 is the first bad one. As a signed 32-bit
// number 4000000000 would be -294967296 and pass a plain "less than 6" test.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshArraysRefused,
    testing::Values(BadArrays{"IndexAtTheVertexCount", withIndices({0, 1, 6})},
                    BadArrays{"IndexFarBeyond", withIndices({0, 4000000000u, 1})},
                    BadArrays{"IndicesNotInThrees", incompleteTriangle()},
                    BadArrays{"CoordinatesNotInThrees", strayCoordinate()},
                    BadArrays{"NormalsNotOnePerTriangle", missingNormal()}),
    [](const testing::TestParamInfo<BadArrays>& info) { return std::string(info.param.name); });

}  // namespace
