#include <gtest/gtest.h>

#include <cmath>

#include "RepairTestUtil.h"

using namespace repair_test;
using namespace tvrepair;

namespace {

// Faces around the edge from vertex 0 (0, 0, 0) to vertex 1 (0, 0, 1). Fin k is the face (0, 1, p)
// with p at the given angle and distance from the edge; a wing face (1, p, r) keeps it from
// dangling. Sorted by their largest corner, fin k gets face id 2k and its wing 2k + 1.
struct Fin {
    float angleDeg;
    float distance;
};

MeshArrays makeFins(const std::vector<Fin>& fins) {
    std::vector<Vec3> pts = {{0, 0, 0}, {0, 0, 1}};
    std::vector<uint32_t> idx;
    for (const Fin& f : fins) {
        const float a = f.angleDeg * tvmesh::DEG_TO_RAD, c = std::cos(a), s = std::sin(a);
        const auto p = static_cast<uint32_t>(pts.size());
        pts.push_back({f.distance * c, f.distance * s, 0.5f});
        pts.push_back({(f.distance + 1) * c, (f.distance + 1) * s, 1.5f});
        idx.insert(idx.end(), {0, 1, p, 1, p, p + 1});
    }
    return makeArrays(pts, idx);
}

int sharedEdge(const ModelRepairData& d) {
    for (const RepairEdge* e : d.edgeNodes)
        if (e->joins(0, 1) && !(e->flags & RepairEdge::SPLIT_COPY)) return static_cast<int>(e->id);
    return -1;
}

TEST(RepairSmallComponents, RemovesGroupsOfFewerThanTenFaces) {
    std::vector<Vec3> pts = cubePoints();
    const std::vector<Vec3> second = cubePoints({3, 0, 0});
    pts.insert(pts.end(), second.begin(), second.end());
    std::vector<uint32_t> idx = cubeIndices();
    const std::vector<uint32_t> secondIdx = cubeIndices(8);
    idx.insert(idx.end(), secondIdx.begin(), secondIdx.end());
    for (uint32_t i = 0; i < 11; ++i) pts.push_back({i * 0.5f, static_cast<float>(i % 2), 5});
    for (uint32_t i = 0; i < 9; ++i) idx.insert(idx.end(), {16 + i, 17 + i, 18 + i});

    RepairDataPtr d = build(makeArrays(pts, idx));
    EXPECT_EQ(d->removeSmallComponents(10), 9);
    EXPECT_EQ(d->report, "del isolate face:9");
    for (const RepairFace* f : d->faceNodes) {
        const bool loose = f->corners[0] >= 16;
        EXPECT_EQ(f->flags & (RepairFace::DELETED | RepairFace::SMALL_GROUP),
                  loose ? RepairFace::DELETED | RepairFace::SMALL_GROUP : 0u);
    }
    for (uint32_t v = 16; v < 27; ++v) EXPECT_TRUE(d->vertex(v).faces.empty());
}

struct GroupCase {
    const char* name;
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    int removed;
};

void PrintTo(const GroupCase& row, std::ostream* out) { *out << row.name; }

class RepairSmallGroups : public testing::TestWithParam<GroupCase> {};

TEST_P(RepairSmallGroups, Count) {
    RepairDataPtr d = build(makeArrays(GetParam().points, GetParam().indices));
    EXPECT_EQ(d->removeSmallComponents(10), GetParam().removed);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairSmallGroups,
                         testing::Values(GroupCase{"StrayTriangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 1},
                                         GroupCase{"TenFacesKept", cubePoints(), openCubeIndices(), 0},
                                         GroupCase{"TwelveFacesKept", cubePoints(), cubeIndices(), 0}),
                         [](const testing::TestParamInfo<GroupCase>& i) { return std::string(i.param.name); });

TEST(RepairCrowdedEdges, ThinsFiveFacesToThreeByWeight) {
    // The farthest fins have the narrowest angle opposite the edge and go first.
    RepairDataPtr d = build(makeFins({{0, 1}, {72, 2}, {144, 3}, {216, 1.5f}, {288, 2.5f}}));
    const int e = sharedEdge(*d);
    ASSERT_EQ(d->edge(e).faces.size(), 5u);
    EXPECT_EQ(d->repairCrowdedEdges(), 2);
    EXPECT_EQ(d->edge(e).faces, (IdList<2>{0, 2, 6}));
    EXPECT_EQ(liveFaces(*d), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 9}));
    for (int f : {0, 2, 6}) EXPECT_EQ(d->face(f).neighbours.size(), 3u) << f;
}

TEST(RepairTripleEdges, DeletesTheSharperOfTwoOverlappingFaces) {
    RepairDataPtr d = build(makeFins({{0, 1}, {0, 2}, {150, 1}}));
    const int e = sharedEdge(*d);
    EXPECT_EQ(d->repairTripleEdges(), 0);
    EXPECT_TRUE(d->face(2).isDeleted());
    EXPECT_EQ(d->edge(e).faces, (IdList<2>{0, 4}));
    for (const RepairEdge* ed : d->edgeNodes) EXPECT_FALSE(ed->flags & RepairEdge::SPLIT_COPY);
}

TEST(RepairTripleEdges, MovesTheOddFaceToASplitCopy) {
    // Fins 0 and 2 point most nearly apart and stay together; fin 1 moves.
    RepairDataPtr d = build(makeFins({{0, 1}, {150, 1}, {200, 1}}));
    const int e = sharedEdge(*d);
    const size_t edgesBefore = d->edgeNodes.size();
    EXPECT_EQ(d->repairTripleEdges(), 0);
    ASSERT_EQ(d->edgeNodes.size(), edgesBefore + 1);
    const RepairEdge& copy = *d->edgeNodes.back();
    EXPECT_TRUE(copy.flags & RepairEdge::SPLIT_COPY);
    EXPECT_TRUE(copy.joins(0, 1));
    EXPECT_EQ(copy.faces, (IdList<2>{2}));
    EXPECT_EQ(d->edge(e).faces, (IdList<2>{0, 4}));
    const RepairFace& moved = d->face(2);
    EXPECT_EQ(moved.edges[0], copy.id);
    EXPECT_FALSE(containsId(moved.neighbours, 0));
    EXPECT_FALSE(containsId(moved.neighbours, 4));
    EXPECT_FALSE(containsId(d->face(0).neighbours, 2));
    EXPECT_TRUE(containsId(d->vertex(0).edges, static_cast<int>(copy.id)));
    EXPECT_TRUE(containsId(d->vertex(1).edges, static_cast<int>(copy.id)));
    for (const RepairFace* f : d->faceNodes) EXPECT_FALSE(f->isDeleted());
}

TEST(RepairFoldedFaces, DeletesTheSharperOfTwoFacesFoldedFlat) {
    // Both faces lie in z = 0 on the same side of the edge 0-1.
    RepairDataPtr d = build(makeArrays({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 3, 0}}, {0, 1, 2, 0, 1, 3}));
    EXPECT_EQ(d->removeFoldedFaces(), 1);
    EXPECT_FALSE(d->face(0).isDeleted());
    EXPECT_TRUE(d->face(1).isDeleted());
    for (const RepairEdge* e : d->edgeNodes) EXPECT_FALSE(e->flags & RepairEdge::FOLDED);
    EXPECT_EQ(d->foldedEdges.size(), 1u);
}

struct SpikeCase {
    const char* name;
    Vec3 apex;
    int removed;
};

void PrintTo(const SpikeCase& row, std::ostream* out) { *out << row.name; }

class RepairSpikes : public testing::TestWithParam<SpikeCase> {};

TEST_P(RepairSpikes, ThinFaceOnOneEdgeGoes) {
    // A flat square (faces 0 and 1) with a third face hanging on its edge 1-2.
    RepairDataPtr d = build(makeArrays({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, GetParam().apex},
                                       {0, 1, 2, 0, 2, 3, 1, 4, 2}));
    EXPECT_EQ(d->removeSpikeFaces(), GetParam().removed);
    EXPECT_EQ(d->face(2).isDeleted(), GetParam().removed == 1);
    EXPECT_FALSE(d->face(0).isDeleted());
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairSpikes,
                         testing::Values(SpikeCase{"Narrow", {5, 0.5f, 0}, 1}, SpikeCase{"Wide", {1.5f, 0.5f, 0}, 0}),
                         [](const testing::TestParamInfo<SpikeCase>& i) { return std::string(i.param.name); });

// A flat 3 x 3 grid of squares in z = 0, every face wound upward except the flipped one.
MeshArrays flatGrid(int flipped) {
    std::vector<Vec3> pts;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pts.push_back({static_cast<float>(x), static_cast<float>(y), 0});
    std::vector<uint32_t> idx;
    int t = 0;
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 3; ++x) {
            const uint32_t a = y * 4 + x, b = a + 1, c = a + 5, e = a + 4;
            for (auto tri : {std::array<uint32_t, 3>{a, b, c}, std::array<uint32_t, 3>{a, c, e}}) {
                if (t++ == flipped) std::swap(tri[1], tri[2]);
                idx.insert(idx.end(), tri.begin(), tri.end());
            }
        }
    return makeArrays(pts, idx);
}

TEST(RepairOrientation, FaceAgainstAllItsNeighboursIsTurned) {
    const MeshArrays in = flatGrid(8);  // the first triangle of the middle square
    auto p = [&](size_t k) { const uint32_t v = in.indices[k]; return Vec3{in.vertexCoords[3 * v], in.vertexCoords[3 * v + 1], 0}; };
    ASSERT_LT((p(25) - p(24)).cross(p(26) - p(24)).z, 0.0f);
    RepairDataPtr d = build(in);
    for (const RepairFace* f : d->faceNodes) EXPECT_EQ(f->normal, Vec3(0, 0, 1)) << f->id;
    MeshArrays out;
    d->writeResult(out);
    EXPECT_EQ(out.indices.size(), 54u);
}

TEST(RepairOrientation, FaceWithOneNeighbourIsLeft) {
    RepairDataPtr d = build(makeArrays({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 3, 2}));
    EXPECT_EQ(d->face(0).normal, Vec3(0, 0, 1));
    EXPECT_EQ(d->face(1).normal, Vec3(0, 0, -1));
    d->fixOrientation();
    EXPECT_EQ(d->face(1).normal, Vec3(0, 0, -1));
}

// A fan of four faces around V over the square 0-1-2-3, V just outside the side 0-1: the face
// (V, 0, 1) is thin and folded over its two neighbours, as an ear cut in a hole can be.
struct FoldCase {
    const char* name;
    std::array<uint32_t, 3> thin;      // the thin face as given
    std::array<uint32_t, 3> expected;  // and as the orientation pass leaves it
};

void PrintTo(const FoldCase& row, std::ostream* out) { *out << row.name; }

class RepairOrientationFold : public testing::TestWithParam<FoldCase> {};

TEST_P(RepairOrientationFold, WindingFollowsTheNeighboursNotTheNormals) {
    const FoldCase& c = GetParam();
    const std::vector<Vec3> pts = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, -0.05f, 0}};
    std::vector<uint32_t> idx(c.thin.begin(), c.thin.end());
    idx.insert(idx.end(), {4, 1, 2, 4, 2, 3, 4, 3, 0});
    RepairDataPtr d = build(makeArrays(pts, idx));  // the topology's own orientation pass has run
    const RepairFace& thin = d->face(0);
    EXPECT_EQ(std::vector<uint32_t>(thin.corners, thin.corners + 3),
              std::vector<uint32_t>(c.expected.begin(), c.expected.end()));
    MeshArrays out;
    d->writeResult(out);
    EXPECT_EQ(out.indices.size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepairOrientationFold,
    testing::Values(FoldCase{"ConsistentButFoldedKeepsItsWinding", {4, 0, 1}, {4, 0, 1}},
                    FoldCase{"AgainstBothNeighboursIsTurned", {4, 1, 0}, {4, 0, 1}}),
    [](const testing::TestParamInfo<FoldCase>& i) { return std::string(i.param.name); });

}  // namespace
