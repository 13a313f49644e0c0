#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <set>

#include "RepairTestUtil.h"
#include "mesh/repair/BoundaryGraph.h"
#include "mesh/repair/HoleFiller.h"

using namespace repair_test;
using namespace tvrepair;

namespace {

// A closed box of n x n squares on top and bottom (z = 1 and z = 0), every face wound outward,
// with the top squares listed in `holes` (x + n * y) left out.
MeshArrays gridBox(uint32_t n, const std::set<uint32_t>& holes = {}) {
    std::vector<Vec3> pts;
    for (int z = 0; z < 2; ++z)
        for (uint32_t y = 0; y <= n; ++y)
            for (uint32_t x = 0; x <= n; ++x) pts.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    const uint32_t layer = (n + 1) * (n + 1);
    auto at = [&](uint32_t x, uint32_t y, uint32_t z) { return z * layer + y * (n + 1) + x; };
    std::vector<uint32_t> idx;
    const Vec3 centre{n / 2.0f, n / 2.0f, 0.5f};
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 nrm = (pts[b] - pts[a]).cross(pts[c] - pts[a]);
        if (nrm.dot((pts[a] + pts[b] + pts[c]) / 3.0f - centre) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    };
    for (uint32_t z = 0; z < 2; ++z)
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                if (z == 1 && holes.count(x + n * y)) continue;
                add(at(x, y, z), at(x + 1, y, z), at(x + 1, y + 1, z));
                add(at(x, y, z), at(x + 1, y + 1, z), at(x, y + 1, z));
            }
    std::vector<std::pair<uint32_t, uint32_t>> rim;  // perimeter as (x, y), in order
    for (uint32_t i = 0; i < n; ++i) rim.push_back({i, 0});
    for (uint32_t i = 0; i < n; ++i) rim.push_back({n, i});
    for (uint32_t i = n; i > 0; --i) rim.push_back({i, n});
    for (uint32_t i = n; i > 0; --i) rim.push_back({0, i});
    for (size_t k = 0; k < rim.size(); ++k) {
        const auto [x0, y0] = rim[k];
        const auto [x1, y1] = rim[(k + 1) % rim.size()];
        add(at(x0, y0, 0), at(x1, y1, 0), at(x1, y1, 1));
        add(at(x0, y0, 0), at(x1, y1, 1), at(x0, y0, 1));
    }
    return makeArrays(pts, idx);
}

TEST(RepairSmallHoles, ClosesAMissingTriangleForEveryNumbering) {
    std::array<uint32_t, 3> perm = {0, 1, 2};
    do {
        // Cube without its face (4, 6, 7); the three corners renumbered among themselves.
        const std::array<uint32_t, 3> corners = {4, 6, 7};
        std::vector<Vec3> base = cubePoints(), pts = base;
        std::vector<uint32_t> idx = cubeIndices();
        idx.erase(idx.begin() + 9, idx.begin() + 12);
        auto renumber = [&](uint32_t v) {
            for (int k = 0; k < 3; ++k)
                if (v == corners[k]) return corners[perm[k]];
            return v;
        };
        for (uint32_t v = 0; v < 8; ++v) pts[renumber(v)] = base[v];
        for (uint32_t& i : idx) i = renumber(i);
        RepairDataPtr d = build(makeArrays(pts, idx));
        int loops = -1;
        captured([&] { loops = d->fillSmallHoles(); });
        EXPECT_EQ(loops, 0);
        EXPECT_TRUE(d->holes.empty());
        MeshArrays out;
        d->writeResult(out);
        EXPECT_EQ(out.indices.size(), 36u);
        EXPECT_TRUE(closedAndConsistent(out.indices));
        EXPECT_NEAR(signedVolume(out), 1.0, 1e-6);
    } while (std::next_permutation(perm.begin(), perm.end()));
}

TEST(RepairSmallHoles, ListsASquareHoleAsOneLoop) {
    RepairDataPtr d = build(makeArrays(cubePoints(), openCubeIndices()));
    EXPECT_EQ(d->fillSmallHoles(), 1);
    ASSERT_EQ(d->holes.size(), 1u);
    std::vector<int> loop = d->holes[0];
    ASSERT_EQ(loop.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_GE(d->boundaryEdgeFrom(loop[i], loop[(i + 1) % 4]), 0);
    std::sort(loop.begin(), loop.end());
    EXPECT_EQ(loop, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(d->faceNodes.size(), 10u);
}

TEST(RepairSmallHoles, TwoHolesInTheOrderOfTheirVertices) {
    std::vector<uint32_t> idx = openCubeIndices(8);
    const std::vector<uint32_t> first = openCubeIndices();
    idx.insert(idx.end(), first.begin(), first.end());
    std::vector<Vec3> pts = cubePoints();
    const std::vector<Vec3> second = cubePoints({3, 0, 0});
    pts.insert(pts.end(), second.begin(), second.end());
    RepairDataPtr d = build(makeArrays(pts, idx));
    EXPECT_EQ(d->fillSmallHoles(), 2);
    ASSERT_EQ(d->holes.size(), 2u);
    for (int v : d->holes[0]) EXPECT_LT(v, 8);
    for (int v : d->holes[1]) EXPECT_GE(v, 8);
}

TEST(RepairSmallHoles, ClosedMeshHasNothingToDo) {
    RepairDataPtr d = build(makeArrays(cubePoints(), cubeIndices()));
    EXPECT_EQ(d->fillSmallHoles(), 0);
    EXPECT_EQ(d->faceNodes.size(), 12u);
}

TEST(RepairHoleRings, SquareHoleIsCutIntoTwoEars) {
    RepairDataPtr d = build(makeArrays(cubePoints(), openCubeIndices()));
    captured([&] { d->fillSmallHoles(); });
    ASSERT_EQ(d->holes.size(), 1u);
    const std::vector<int> l = d->holes[0];
    int left = -1;
    const std::string log = captured([&] { left = d->fillHole(); });
    EXPECT_EQ(left, 0);
    // All four corners cost a right angle and the last one goes first; of the three left, the two
    // at 45 degrees tie and the later one goes.
    auto cornerSet = [&](int f) {
        std::set<int> s;
        for (uint32_t c : d->face(f).corners) s.insert(static_cast<int>(c));
        return s;
    };
    EXPECT_EQ(cornerSet(10), (std::set<int>{l[2], l[3], l[0]}));
    EXPECT_EQ(cornerSet(11), (std::set<int>{l[1], l[2], l[0]}));
    MeshArrays out;
    d->writeResult(out);
    EXPECT_TRUE(closedAndConsistent(out.indices));
    EXPECT_EQ(log.find("ModelRepairData::fillHole --- 0\n"), 0u) << log;
    EXPECT_NE(log.find("find hole edge num = 4\nhole num = 1\nModelRepairData::fillHole ---1\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("ModelRepairData::fillHole --- 1\n"), std::string::npos) << log;
    EXPECT_EQ(d->faceNodes.size(), 12u);
}

// An ear over the open top of the cube: its sides along the rim run against the walls, and a face
// across its third side (the rim of another hole, as where holes touch) runs the same way as that
// side. The two rim sides outvote it, whichever side comes first.
TEST(RepairHoleRings, EarFollowsItsRimAgainstAThirdSide) {
    RepairDataPtr d = build(makeArrays(cubePoints(), openCubeIndices()));
    const int other = static_cast<int>(d->makeFace(6, 4, 0).id);
    for (const auto& corners : {std::array<uint32_t, 3>{4, 5, 6}, std::array<uint32_t, 3>{6, 4, 5}}) {
        RepairFace& ear = d->makeFace(corners[0], corners[1], corners[2]);
        const int slot = ear.cornerSlot(6);  // the side from 6 to 4
        int known[3] = {-1, -1, -1};
        known[slot] = other;
        d->orientNewFace(ear, known);
        EXPECT_TRUE(ear.runsFrom(4, 5) && ear.runsFrom(5, 6)) << corners[0];
    }
}

TEST(RepairHoleRings, NothingLeftAfterTheSmallHoles) {
    std::vector<uint32_t> idx = cubeIndices();
    idx.erase(idx.begin() + 9, idx.begin() + 12);
    RepairDataPtr d = build(makeArrays(cubePoints(), idx));
    captured([&] { d->fillSmallHoles(); });
    int left = -1;
    const std::string log = captured([&] { left = d->fillHole(); });
    EXPECT_EQ(left, 0);
    EXPECT_EQ(log, "ModelRepairData::fillHole --- 0\nhole num = 0\n");
}

// An L-shaped hole of three squares in a flat top: the ear at its one reflex corner would lie over
// the faces around it, so the filling must go round it.
TEST(RepairHoleRings, ConcaveFlatHoleIsFilledWithoutOverlap) {
    const MeshArrays in = gridBox(4, {5, 6, 9});
    MeshArrays out;
    captured([&] {
        RepairDataPtr d = createRepairData(in);
        ASSERT_EQ(repairMesh(d, out, nullptr, nullptr), 0);
    });
    EXPECT_EQ(out.indices.size(), in.indices.size() + 18);
    EXPECT_TRUE(closedAndConsistent(out.indices));
    double topArea = 0;
    for (size_t t = 0; t < out.indices.size(); t += 3) {
        auto p = [&](int k) {
            const uint32_t v = out.indices[t + k];
            return Vec3{out.vertexCoords[3 * v], out.vertexCoords[3 * v + 1], out.vertexCoords[3 * v + 2]};
        };
        if (p(0).z == 1 && p(1).z == 1 && p(2).z == 1) topArea += (p(1) - p(0)).cross(p(2) - p(0)).z / 2.0;
    }
    EXPECT_NEAR(topArea, 16.0, 1e-5);
    EXPECT_NEAR(signedVolume(out), 16.0, 1e-4);
}

// The reflex corner of the L-shaped hole: its ear lies over the faces beside it, in whichever
// direction the ring runs.
TEST(RepairHoleRings, EarOverAFlatNeighbourCostsTwoPiMore) {
    const float pi = static_cast<float>(4.0 * std::atan(1.0));
    RepairDataPtr d = build(gridBox(4, {5, 6, 9}));
    ASSERT_EQ(d->fillSmallHoles(), 1);
    const uint32_t reflex = 25 + 2 * 5 + 2;  // (2, 2, 1)
    std::vector<int> loop = d->holes[0];
    for (int direction = 0; direction < 2; ++direction) {
        HoleFiller filler(*d);
        captured([&] { filler.buildRings({loop}); });
        ASSERT_EQ(filler.rings.size(), 1u);
        const HoleRing& ring = *filler.rings[0];
        int found = 0;
        for (int n = ring.first; n >= 0; n = ring.nodes[static_cast<size_t>(n)].next) {
            if (ring.entry(n).vertex != static_cast<int>(reflex)) continue;
            ++found;
            EXPECT_FLOAT_EQ(filler.earCost(ring, n, ring.predecessor(n), ring.successor(n)), 2.5f * pi) << direction;
        }
        EXPECT_EQ(found, 1);
        std::reverse(loop.begin(), loop.end());
    }
}

struct EarCase {
    const char* name;
    std::vector<Vec3> ring;  // A, N, B
    float cost;
};

void PrintTo(const EarCase& row, std::ostream* out) { *out << row.name; }

class RepairEarCost : public testing::TestWithParam<EarCase> {};

TEST_P(RepairEarCost, Value) {
    const float pi = static_cast<float>(4.0 * std::atan(1.0));
    std::vector<Vec3> pts = cubePoints();
    pts.insert(pts.end(), GetParam().ring.begin(), GetParam().ring.end());
    RepairDataPtr d = build(makeArrays(pts, cubeIndices()));
    HoleFiller filler(*d);
    HoleRing ring;
    for (int v = 8; v < 11; ++v) ring.append({v, 0, 0});
    const float expected = GetParam().cost < 0 ? FLT_MAX : GetParam().cost * pi;
    EXPECT_FLOAT_EQ(filler.earCost(ring, 1, 0, 2), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepairEarCost,
    testing::Values(EarCase{"NeighboursCoincide", {{1, 0, 5}, {0, 0, 5}, {1, 0, 5}}, -1},
                    EarCase{"Straight", {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}}, 5},
                    EarCase{"Sharp", {{10, 0, 5}, {0, 0, 5}, {10, 0.001f, 5}}, 0}),
    [](const testing::TestParamInfo<EarCase>& i) { return std::string(i.param.name); });

TEST(RepairHoleRings, RingOfImpossibleEarsIsLeft) {
    std::vector<Vec3> pts = cubePoints();
    for (int k = 0; k < 3; ++k) pts.push_back({7, 7, 7});
    RepairDataPtr d = build(makeArrays(pts, cubeIndices()));
    HoleFiller filler(*d);
    filler.rings.push_back(std::make_unique<HoleRing>());
    for (int v = 8; v < 11; ++v) filler.rings.back()->append({v, 0, 0});
    int closed = -1;
    const std::string log = captured([&] { closed = filler.fillRings(); });
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(log, "hole num = 1\nModelRepairData::fillHole ---0\n");
    EXPECT_EQ(filler.rings.back()->count, 3);
    EXPECT_TRUE(filler.newFaces.empty());
}

// Nodes labelled 10, 11, ...; edges with no face known to the graph, or, when directed, whose face
// runs from the second node to the first, as along the rim of a hole walked from first to second.
BoundaryGraph graphOf(int nodes, const std::vector<std::pair<uint32_t, uint32_t>>& edges, bool directed = false) {
    BoundaryGraph g(nodes, nullptr);
    for (int i = 0; i < nodes; ++i) g.addNode(static_cast<uint32_t>(10 + i));
    for (size_t e = 0; e < edges.size(); ++e) {
        g.addLink(edges[e].first, edges[e].second, 0, static_cast<uint32_t>(e));
        g.addLink(edges[e].second, edges[e].first, 0, static_cast<uint32_t>(e));
        if (directed) g.links.back().along = 1;
        ++g.linkCount;
    }
    return g;
}

TEST(RepairBoundaryGraph, LinksAreKeptOnceAndRemovedBothWays) {
    BoundaryGraph g = graphOf(3, {{0, 1}});
    EXPECT_FALSE(g.addLink(0, 1, 0, 5));
    EXPECT_GE(g.findLink(1, 0), 0);
    EXPECT_TRUE(g.removeLink(0, 1));
    EXPECT_EQ(g.findLink(0, 1), -1);
    EXPECT_EQ(g.findLink(1, 0), -1);
    EXPECT_EQ(g.linkCount, 0);
    EXPECT_TRUE(g.removeLink(0, 2));
    EXPECT_EQ(g.linkCount, -1);
}

TEST(RepairBoundaryGraph, TakesTheTriangleOfThreeLinks) {
    for (const bool directed : {false, true}) {
        BoundaryGraph g = graphOf(4, {{0, 1}, {1, 2}, {2, 0}}, directed);
        std::vector<std::vector<int>> holes;
        EXPECT_TRUE(g.takeTriangles(holes)) << directed;
        EXPECT_EQ(holes, (std::vector<std::vector<int>>{{10, 11, 12}})) << directed;
        EXPECT_FALSE(g.takeTriangles(holes)) << directed;
    }
}

// Three rims meeting in a triangle, one of them running the other way (two holes touching at the
// corners): no face could match all three sides.
TEST(RepairBoundaryGraph, LeavesATriangleWhoseSidesDoNotRunOneWay) {
    BoundaryGraph g = graphOf(3, {{0, 1}, {1, 2}, {0, 2}}, true);
    std::vector<std::vector<int>> holes;
    EXPECT_FALSE(g.takeTriangles(holes));
    EXPECT_TRUE(holes.empty());
}

struct LoopCase {
    const char* name;
    int nodes;
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    std::vector<std::vector<int>> loops;
    bool directed = false;
};

void PrintTo(const LoopCase& row, std::ostream* out) { *out << row.name; }

class RepairLoops : public testing::TestWithParam<LoopCase> {};

TEST_P(RepairLoops, Found) {
    BoundaryGraph g = graphOf(GetParam().nodes, GetParam().edges, GetParam().directed);
    std::vector<std::vector<int>> holes;
    g.findLoops(holes);
    EXPECT_EQ(holes, GetParam().loops);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepairLoops,
    testing::Values(LoopCase{"Square", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {{11, 12, 13, 10}}},
                    LoopCase{"FigureEight", 5, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}}, {{11, 12, 10}, {13, 14, 10}}},
                    LoopCase{"OpenChain", 3, {{0, 1}, {1, 2}}, {}},
                    LoopCase{"TwoSquares", 8, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}},
                             {{11, 12, 13, 10}, {15, 16, 17, 14}}},
                    // Two holes touching at nodes 0 and 2. The first way on from node 2 in its list
                    // leads into the other hole against its rim: a loop that turned there would run
                    // along its faces on one side and against them on the other.
                    LoopCase{"HolesTouchingTwice", 6, {{5, 2}, {0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}, {4, 0}, {0, 5}},
                             {{11, 12, 13, 10}, {15, 12, 14, 10}}, true},
                    // A rim that does not close: its edges are left out, the loop beside it is found.
                    LoopCase{"DeadEndBesideALoop", 5, {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 4}}, {{11, 12, 10}}, true}),
    [](const testing::TestParamInfo<LoopCase>& i) { return std::string(i.param.name); });

}  // namespace
