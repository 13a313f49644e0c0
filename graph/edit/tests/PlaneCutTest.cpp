// The split and the driver on small hand-made meshes: which side a vertex on the plane takes,
// welding of crossing points and of signed zeros, collapsed triangles, a plane that misses, the
// progress reports, and a source whose indices run past its vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "graph/edit/PlaneCut.h"

namespace {

using graph::CutSegments;
using tvmesh::Mesh;
using tvmesh::Vec3;

// Every directed edge of the mesh is matched by exactly one edge the other way.
::testing::AssertionResult closed(const Mesh& m) {
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t < m.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) ++edges[{m.indices[3 * t + k], m.indices[3 * t + (k + 1) % 3]}];
    for (const auto& [e, n] : edges) {
        const auto back = edges.find({e.second, e.first});
        if (n != 1 || back == edges.end() || back->second != 1)
            return ::testing::AssertionFailure() << "edge " << e.first << "-" << e.second << " used " << n << " times";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult welded(const Mesh& m) {
    std::set<std::tuple<float, float, float>> seen;
    for (const Vec3& p : m.vertices)
        if (!seen.insert({p.x, p.y, p.z}).second)
            return ::testing::AssertionFailure() << "two vertices at " << p.x << ", " << p.y << ", " << p.z;
    return ::testing::AssertionSuccess();
}

// A closed octahedron with its six corners on the axes at distance r.
Mesh octahedron(float r, float zero) {
    Mesh m;
    m.vertices = {{r, zero, zero}, {-r, zero, zero}, {zero, r, zero}, {zero, -r, zero}, {zero, zero, r}, {zero, zero, -r}};
    m.indices = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    m.computeFaceNormals();
    m.updateBBox();
    return m;
}

TEST(PlaneCut, VertexOnThePlaneIsPositiveAndAFaceInThePlaneGoesWhole) {
    Mesh source;
    source.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    source.indices = {0, 1, 2, 0, 3, 1};  // one triangle in the plane z = 0, one hanging below
    Mesh positive, negative;
    CutSegments segments;
    graph::splitByPlane(source, {0, 0, 0}, {0, 0, 2}, positive, negative, segments);
    EXPECT_EQ(positive.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(positive.vertices.size(), 3u);
    // The hanging triangle has two vertices on the plane: it lies wholly below, and its segment
    // runs along its top edge.
    ASSERT_EQ(segments.list.size(), 1u);
    EXPECT_EQ(segments.list[0].triangle, 1);
    EXPECT_EQ(segments.ofTriangle, (std::vector<int32_t>{-1, 0}));
    EXPECT_EQ(negative.triangleCount(), 1u);
}

TEST(PlaneCut, TrianglesSharingACrossedEdgeWeldItsPointOnEachSide) {
    Mesh source;
    source.vertices = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0.5f}};
    source.indices = {0, 1, 2, 1, 0, 3};  // the edge 0-1 crosses z = 0
    Mesh positive, negative;
    CutSegments segments;
    graph::splitByPlane(source, {0, 0, 0}, {0, 0, 1}, positive, negative, segments);
    ASSERT_EQ(segments.list.size(), 2u);
    // The end the first segment leaves by is the end the second comes in at, on both sides.
    EXPECT_EQ(segments.list[0].positiveB, segments.list[1].positiveA);
    EXPECT_EQ(segments.list[0].negativeB, segments.list[1].negativeA);
    EXPECT_EQ(positive.vertices[static_cast<size_t>(segments.list[0].positiveB)], Vec3(0, 0, 0));
    EXPECT_TRUE(welded(positive));
    EXPECT_TRUE(welded(negative));
    // Every split triangle keeps its winding: normals still face the source normals' way.
    source.computeFaceNormals();
    positive.computeFaceNormals();
    for (const Vec3& n : positive.normals) EXPECT_GT(std::fabs(n.y), 0.99f);
}

TEST(PlaneCut, SignedZerosWeldToOneVertex) {
    // The four corners in the plane x = 0 carry -0.0; the crossing points computed on the edges
    // from the corners at x = -10 come out as +0.0 at the same places.
    const Mesh source = octahedron(10, -0.0f);
    ASSERT_TRUE(std::signbit(source.vertices[2].x));
    Mesh positive, negative;
    graph::cutModelByPlane(ProgressRange(), source, {0, 0, 0}, {1, 0, 0}, positive, negative);
    for (const Mesh* half : {&positive, &negative}) {
        EXPECT_TRUE(welded(*half));
        EXPECT_TRUE(closed(*half));
        for (const Vec3& p : half->vertices)
            for (int a = 0; a < 3; ++a) EXPECT_FALSE(p[a] == 0 && std::signbit(p[a]));
    }
    EXPECT_EQ(positive.vertices.size(), 5u);
    EXPECT_EQ(negative.vertices.size(), 5u);
}

TEST(PlaneCut, TrianglesThatWeldingCollapsesAreLeftOut) {
    // Cut through four corners: every crossed face has a corner on the plane, so the split's
    // crossing points fall on corners and collapse triangles.
    const Mesh source = octahedron(10, 0.0f);
    Mesh positive, negative;
    graph::cutModelByPlane(ProgressRange(), source, {0, 0, 0}, {1, 0, 0}, positive, negative);
    for (const Mesh* half : {&positive, &negative}) {
        for (size_t t = 0; t < half->triangleCount(); ++t) {
            const uint32_t* v = &half->indices[3 * t];
            EXPECT_TRUE(v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) << "triangle " << t;
        }
        EXPECT_TRUE(closed(*half));
        // Four faces of the source and the two triangles of the square cap.
        EXPECT_EQ(half->triangleCount(), 6u);
    }
}

struct Reports {
    std::vector<unsigned> values;
    static void record(unsigned percent, void* user) { static_cast<Reports*>(user)->values.push_back(percent); }
};

TEST(PlaneCut, PlaneThatMissesLeavesOneHalfEmptyAndReportsAsUsual) {
    const Mesh source = octahedron(10, 0.0f);
    Mesh positive, negative;
    Reports reports;
    graph::cutModelByPlane(ProgressRange(&Reports::record, &reports, 10, 50), source, {0, 0, 20}, {0, 0, 1}, positive,
                           negative);
    EXPECT_FALSE(positive.isValid());
    EXPECT_TRUE(positive.indices.empty());
    EXPECT_TRUE(negative.isValid());
    EXPECT_EQ(negative.triangleCount(), 8u);
    EXPECT_TRUE(closed(negative));
    EXPECT_EQ(reports.values, (std::vector<unsigned>{22, 34, 42, 48, 50}));
    // 95 % of a whole range is 95, although 0.95f * 100 falls just short of it.
    reports.values.clear();
    graph::cutModelByPlane(ProgressRange(&Reports::record, &reports, 0, 100), source, {0, 0, 0}, {0, 0, 1}, positive,
                           negative);
    EXPECT_EQ(reports.values, (std::vector<unsigned>{30, 60, 80, 95, 100}));
}

TEST(PlaneCut, HalvesGetUnitNormalsAndBoxes) {
    const Mesh source = octahedron(10, 0.0f);
    Mesh positive, negative;
    graph::cutModelByPlane(ProgressRange(), source, {0, 0, 3}, {0, 0, 1}, positive, negative);
    ASSERT_EQ(positive.normals.size(), positive.triangleCount());
    for (const Vec3& n : positive.normals) EXPECT_NEAR(n.length(), 1.0f, 1e-5f);
    // The cap of the negative half faces up, along the plane normal.
    EXPECT_EQ(negative.normals.back(), Vec3(0, 0, 1));
    EXPECT_EQ(positive.bbox.min.z, 3.0f);
    EXPECT_EQ(positive.bbox.max.z, 10.0f);
    EXPECT_EQ(negative.bbox.max.z, 3.0f);
    EXPECT_TRUE(closed(positive));
    EXPECT_TRUE(closed(negative));
}

TEST(PlaneCut, IndicesPastTheVerticesAreRefused) {
    Mesh source = octahedron(10, 0.0f);
    source.indices[7] = 6;
    Mesh positive, negative;
    EXPECT_THROW(graph::cutModelByPlane(ProgressRange(), source, {0, 0, 0}, {0, 0, 1}, positive, negative),
                 std::runtime_error);
}

}  // namespace
