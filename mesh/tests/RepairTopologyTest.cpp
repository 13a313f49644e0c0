/*
 * Builds small meshes from point and index lists, turns them into linked vertex, edge and face
 * nodes, and checks that those lists agree with each other. Most cases go through build, which
 * discards the printed log; the first calls createRepairData itself because it checks that log.
 * Boundary and crowded edges are read after a collect call, since each list describes the topology
 * at the time it was collected. Face ids equal positions in faceNodes, so expected ids follow from
 * the sorted input order.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "RepairTestUtil.h"

using namespace repair_test;
using namespace tvrepair;

namespace {

const std::vector<Vec3> kTetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Wound outward: each of the six edges occurs once in each direction, for example 0-2 in the first
// face and 2-0 in the last.
const std::vector<uint32_t> kTetraIdx = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};

// Six triangles go in and two are dropped. The largest corners of the others are 2, 3, 4 and 5,
// which gives the order (0, 1, 2), (0, 3, 2), (4, 0, 1), (5, 1, 3) before any turning.
TEST(RepairTopology, DropsRepeatedCornersAndOrdersFacesByTheirLargestCorner) {
    std::vector<Vec3> pts(6);
    // None of the four surviving triangles has its corners on one line, so repeated corners are
    // the one reason for a face to count as degenerate.
    for (int i = 0; i < 6; ++i) pts[i] = {static_cast<float>(i), static_cast<float>(i * i % 5), static_cast<float>(i % 2)};
    // (5, 1, 3) sorts as (1, 3, 5); (3, 3, 1) and (2, 2, 2) repeat a corner.
    const MeshArrays a = makeArrays(pts, {5, 1, 3, 3, 3, 1, 0, 1, 2, 2, 2, 2, 4, 0, 1, 0, 3, 2});
    std::string log;
    RepairDataPtr d;
    log = captured([&] { d = createRepairData(a); });
    ASSERT_TRUE(d);
    EXPECT_EQ(d->report, "del depulate face:0, degenerate face:2, toatal:2");
    EXPECT_NE(log.find("ModelRepairData::init --- facesize=4\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ModelRepairData::createTopology --- 1ModelRepairData::createTopology --- 2"
                       "ModelRepairData::createTopology --- 3ModelRepairData::createTopology --- 4"
                       "ModelRepairData::createTopology --- 5"),
              std::string::npos)
        << log;
    ASSERT_EQ(d->faceNodes.size(), 4u);
    // (0, 1, 2) runs along both of its neighbours' shared sides, so the orientation pass turns it.
    const std::vector<std::array<uint32_t, 3>> expected = {{0, 2, 1}, {0, 3, 2}, {4, 0, 1}, {5, 1, 3}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(d->faceNodes[i]->id, i);
        EXPECT_EQ((std::array<uint32_t, 3>{d->faceNodes[i]->corners[0], d->faceNodes[i]->corners[1],
                                           d->faceNodes[i]->corners[2]}),
                  expected[i]);
    }
}

// Two copies and one reversed copy of a triangle all stay, and the first counter of the report
// stays at 0.
TEST(RepairTopology, KeepsFacesWithTheSameCorners) {
    RepairDataPtr d = build(makeArrays(kTetra, {0, 1, 2, 2, 1, 0, 0, 1, 2}));
    EXPECT_EQ(d->faceNodes.size(), 3u);
    EXPECT_EQ(d->report, "del depulate face:0, degenerate face:0, toatal:0");
}

TEST(RepairTopology, ClosedTetrahedronHasSixTwoFaceEdges) {
    RepairDataPtr d = build(makeArrays(kTetra, kTetraIdx));
    ASSERT_EQ(d->faceNodes.size(), 4u);
    ASSERT_EQ(d->edgeNodes.size(), 6u);
    for (const RepairEdge* e : d->edgeNodes) EXPECT_EQ(e->faces.size(), 2u);
    for (const RepairVertex* v : d->vertexNodes) {
        EXPECT_EQ(v->edges.size(), 3u);
        EXPECT_EQ(v->faces.size(), 3u);
    }
    for (const RepairFace* f : d->faceNodes) {
        EXPECT_EQ(f->neighbours.size(), 3u);
        // Edge slot i joins corners i and i + 1, wrapping at the end, so slot 2 joins corners 2
        // and 0. Other tests rely on this to pick an edge by its slot.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(d->edge(f->edges[i]).joins(f->corners[i], f->corners[(i + 1) % 3]));
        EXPECT_NEAR(f->normal.length(), 1.0f, 1e-6f);
    }
    d->collectBoundaryEdges();
    EXPECT_TRUE(d->boundaryEdges.empty());
}

// All four faces share the edge 0-1, two running each way. Each face therefore has the three
// others as neighbours, and this is the single crowded edge.
TEST(RepairTopology, EdgeOfFourFacesListsThemAll) {
    const std::vector<Vec3> pts = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0.5f}, {0, 1, 0.5f}, {-1, 0, 0.5f}, {0, -1, 0.5f}};
    RepairDataPtr d = build(makeArrays(pts, {0, 1, 2, 0, 1, 3, 1, 0, 4, 1, 0, 5}));
    const RepairFace& f0 = d->face(0);
    const RepairEdge& shared = d->edge(f0.edges[0]);
    EXPECT_EQ(shared.faces.size(), 4u);
    for (const RepairFace* f : d->faceNodes) EXPECT_EQ(f->neighbours.size(), 3u);
    d->collectCrowdedEdges();
    EXPECT_EQ(d->crowdedEdges, std::vector<int>{static_cast<int>(shared.id)});
    EXPECT_TRUE(shared.flags & RepairEdge::CROWDED);
}

// Nodes are made per point and not per used corner, so vertex ids keep matching the input indices.
TEST(RepairTopology, UnusedVertexKeepsAnEmptyNode) {
    std::vector<Vec3> pts = kTetra;
    pts.push_back({9, 9, 9});
    RepairDataPtr d = build(makeArrays(pts, kTetraIdx));
    ASSERT_EQ(d->vertexNodes.size(), 5u);
    EXPECT_TRUE(d->vertex(4).edges.empty());
    EXPECT_TRUE(d->vertex(4).faces.empty());
}

TEST(RepairTopology, AccessByBadIdThrows) {
    RepairDataPtr d = build(makeArrays(kTetra, kTetraIdx));
    try {
        // The four faces have ids 0 to 3, so 4 is the first id past the end.
        d->face(4);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    EXPECT_THROW(d->edge(-1), std::out_of_range);
}

TEST(RepairMeasures, ValueFunctions) {
    Vec3 zero;
    EXPECT_EQ(snapNormalize(zero), 0.0f);
    EXPECT_EQ(zero, Vec3());
    Vec3 v{3, 0.00001f, 4};
    // The return value is the length before scaling, here 5. The tiny y becomes exactly 0, while x
    // becomes 3 / 5.
    EXPECT_FLOAT_EQ(snapNormalize(v), 5.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    // Input outside -1 to 1 is clamped first: -2 gives the angle for -1, which is pi, and 1.5
    // gives 0.
    EXPECT_FLOAT_EQ(clampedAcos(-2), static_cast<float>(4.0 * std::atan(1.0)));
    EXPECT_EQ(clampedAcos(1.5f), 0.0f);
    // The first two points span the x axis as an endless line, so x = 5 beyond the segment does
    // not matter; the sign of y decides.
    EXPECT_TRUE(sameSide({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 2, 0}));
    EXPECT_FALSE(sameSide({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, -2, 0}));
}

TEST(RepairMeasures, AnglesOfAFace) {
    // A right triangle: the right angle is at vertex 0, opposite the edge 1-2.
    RepairDataPtr d = build(makeArrays({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
    const RepairFace& f = d->face(0);
    EXPECT_NEAR(d->cornerCosine(f, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(d->cornerCosine(f, 1), std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(d->cornerCosine(f, 7), 0.0f);
    // Slot 1 is the edge 1-2, which leaves corner 0 opposite. An id that is no edge of the face
    // gives -1, as a corner outside the face gives a cosine of 0.
    EXPECT_EQ(d->oppositeCorner(f, f.edges[1]), 0);
    EXPECT_NEAR(d->oppositeCosine(f, f.edges[1]), 0.0f, 1e-6f);
    EXPECT_EQ(d->oppositeCorner(f, 99), -1);
    EXPECT_EQ(f.normal, Vec3(0, 0, 1));
    EXPECT_TRUE(d->isDangling(f, f.edges[0]));
}

TEST(RepairTopology, DetachAndAttachKeepTheListsInStep) {
    RepairDataPtr d = build(makeArrays(cubePoints(), cubeIndices()));
    const int victim = 5;
    RepairFace& f = d->face(victim);
    const std::array<uint32_t, 3> corners = {f.corners[0], f.corners[1], f.corners[2]};
    // The face is marked deleted before it is detached. Its node stays in faceNodes, which is why
    // the neighbour check below skips deleted faces.
    f.flags |= RepairFace::DELETED;
    d->detachFaces({victim});
    for (uint32_t e : f.edges) EXPECT_FALSE(containsId(d->edge(e).faces, victim));
    for (uint32_t c : corners) EXPECT_FALSE(containsId(d->vertex(c).faces, victim));
    for (const RepairFace* g : d->faceNodes) EXPECT_TRUE(g->isDeleted() || !containsId(g->neighbours, victim));
    d->collectBoundaryEdges();
    // Removing one triangle from the closed cube leaves its three sides with a single face each.
    EXPECT_EQ(d->boundaryEdges.size(), 3u);

    RepairFace& again = d->makeFace(corners[0], corners[1], corners[2]);
    // A new face goes at the end instead of reusing id 5: the cube has faces 0 to 11, so it gets
    // 12. Only attachFaces then links it to its edges and neighbours.
    EXPECT_EQ(again.id, 12u);
    d->attachFaces({12});
    d->collectBoundaryEdges();
    EXPECT_TRUE(d->boundaryEdges.empty());
    EXPECT_EQ(again.neighbours.size(), 3u);
    for (uint32_t e : again.edges) EXPECT_EQ(d->edge(e).faces.size(), 2u);
}

// An empty mesh still yields repair data, and building its lists reports success.
TEST(RepairTopology, DisplayListHookDrawsNothing) {
    RepairDataPtr d = build(makeArrays({}, {}));
    EXPECT_TRUE(d->buildTriangleLists());
}

}  // namespace
