#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <tuple>

#include "MeshChecks.h"
#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"
#include "testkit/TempDir.h"

using namespace tvmesh;
using testkit::dataFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

// An axis-aligned box, outward wound, appended to m.
void appendBox(Mesh& m, const Vec3& lo, const Vec3& hi) {
    const MeshPtr unit = Simple3DObject::makeCube(1);  // x, y in [-0.5, 0.5], z in [0, 1]
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const Vec3& v : unit->vertices)
        m.vertices.emplace_back(lo.x + (v.x + 0.5f) * (hi.x - lo.x), lo.y + (v.y + 0.5f) * (hi.y - lo.y),
                                lo.z + v.z * (hi.z - lo.z));
    for (uint32_t i : unit->indices) m.indices.push_back(base + i);
    m.computeFaceNormals();
}

Mesh transformed(const Mesh& src, const Mat4& matrix) {
    Mesh m = src;
    m.vertices = transformPoints(src.vertices, matrix);
    m.computeFaceNormals();
    return m;
}

Plane basePlaneOf(const Mesh& m) {
    Plane p;
    EXPECT_TRUE(m.findBasePlane(p));
    return p;
}

void expectPlane(const Plane& p, const Vec3& normal, float d) {
    EXPECT_NEAR(p.normal.dot(normal), 1.0f, 1e-5f) << p.normal.x << " " << p.normal.y << " " << p.normal.z;
    EXPECT_NEAR(p.d, d, 1e-3f);
}

PlaneCandidate candidate(float area, float nz) {
    PlaneCandidate c;
    c.plane.normal = {0, std::sqrt(std::max(0.0f, 1 - nz * nz)), nz};
    c.area = area;
    return c;
}

std::string runWithInput(const std::string& command, const std::string& input) {
    TempDir dir;
    writeFile(dir.file("in.txt"), input);
    return mesh_checks::commandOutput(command + " < '" + dir.file("in.txt") + "'");
}

// The adjacency as plainly described: walk the triangles in order with a table of unmatched
// directed edges; an edge links to its stored reverse and removes it, or is stored itself.
FaceAdjacency edgeTableWalk(const Mesh& m) {
    FaceAdjacency expected(m.triangleCount(), {NO_NEIGHBOUR, NO_NEIGHBOUR, NO_NEIGHBOUR});
    auto addSlot = [&expected](uint32_t t, uint32_t nb) {
        for (uint32_t& slot : expected[t])
            if (slot == NO_NEIGHBOUR) {
                slot = nb;
                return;
            }
    };
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> table;
    for (uint32_t t = 0; t < m.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = m.indices[3 * t + k], b = m.indices[3 * t + (k + 1) % 3];
            const auto reversed = table.find({b, a});
            if (reversed != table.end()) {
                addSlot(t, reversed->second);
                addSlot(reversed->second, t);
                table.erase(reversed);
            } else {
                table.insert({{a, b}, t});
            }
        }
    return expected;
}


// The search as plainly described, from the public regions: threshold, merge, bonus, resting
// order, first face on the hull. The search itself takes a faster road to the same plane.
bool plainBasePlane(const Mesh& m, Plane& out) {
    if (m.triangleCount() == 0 || m.normals.size() != m.triangleCount()) return false;
    const std::vector<PlaneCandidate> regions = m.collectPlanarRegions(m.buildFaceAdjacency());
    double total = 0;
    for (const PlaneCandidate& r : regions) total += r.area;
    const float threshold = smallRegionThreshold(static_cast<float>(total));
    std::vector<PlaneCandidate> c;
    for (const PlaneCandidate& r : regions)
        if (r.area >= threshold) c.push_back(r);
    auto largestFirst = [&c] {  // equal areas by their planes, whatever order the regions came in
        auto key = [](const PlaneCandidate& x) {
            return std::make_tuple(-x.area, x.plane.normal.x, x.plane.normal.y, x.plane.normal.z, x.plane.d);
        };
        std::stable_sort(c.begin(), c.end(), [&](const PlaneCandidate& a, const PlaneCandidate& b) { return key(a) < key(b); });
    };
    largestFirst();
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size() && c[i].area > 0; ++j)
            if (c[j].area > 0 && c[i].plane.normal.dot(c[j].plane.normal) > 0.99999f &&
                std::fabs(c[i].plane.d - c[j].plane.d) < 0.0001f) {
                c[i].area += c[j].area;
                c[j].area = 0;
            }
    largestFirst();
    while (!c.empty() && c.back().area <= 0) c.pop_back();
    for (PlaneCandidate& x : c)
        if (x.plane.normal.z < -0.9999999f) x.area *= 1.5f;
    sortRestingOrder(c);
    for (const PlaneCandidate& x : c) {
        bool onHull = true;
        for (const Vec3& v : m.vertices) onHull = onHull && !(x.plane.normal.dot(v) + x.plane.d > 0.005f);
        if (!onHull) continue;
        out = x.plane;
        return true;
    }
    return false;
}
}  // namespace

TEST(LayFlat, CubeRestsOnItsBottom) {
    const MeshPtr cube = Simple3DObject::makeCube(10);
    const std::vector<PlaneCandidate> regions = cube->collectPlanarRegions(cube->buildFaceAdjacency());
    ASSERT_EQ(regions.size(), 6u);
    for (const PlaneCandidate& c : regions) EXPECT_FLOAT_EQ(c.area, 100.0f);
    expectPlane(basePlaneOf(*cube), Vec3::NEG_UNIT_Z, 0);
}

TEST(LayFlat, TiltedCubeRestsOnTheFaceThatPointsMostDown) {
    const MeshPtr cube = Simple3DObject::makeCube(10);
    const Mat4 tilt = Mat4::fromMat3(Mat3::fromEulerXYZ(0.3f, -0.2f, 0.1f));
    const Mesh m = transformed(*cube, tilt);
    Vec3 lowest = m.normals[0];
    for (const Vec3& n : m.normals)
        if (n.z < lowest.z) lowest = n;
    ASSERT_GT(lowest.z, -0.9999f);  // no bonus: equal areas, the order decides
    const Plane p = basePlaneOf(m);
    EXPECT_NEAR(p.normal.dot(lowest), 1.0f, 1e-5f);
}

TEST(LayFlat, FaceInsideAConcaveCornerIsRejected) {
    // The arm's underside points down and, with the bonus, is the largest candidate, but the post
    // lies in front of it; the top (60 x 20) is the largest face on the hull.
    const MeshPtr gamma = loadMesh(dataFile("mesh/openscad-gamma.stl"));
    ASSERT_TRUE(gamma);
    expectPlane(basePlaneOf(*gamma), Vec3::UNIT_Z, -40);
}

TEST(LayFlat, SmallRegionThreshold) {
    const struct {
        float total, threshold;
    } rows[] = {{2000, 20}, {2500, 25}, {5000, 25}, {12500, 25}, {20000, 40}, {0, 0}};
    for (const auto& r : rows) EXPECT_FLOAT_EQ(smallRegionThreshold(r.total), r.threshold) << r.total;
}

TEST(LayFlat, FeetOnOnePlaneCountAsOneFace) {
    // Two 10 x 10 feet and a thin wall: the wall's outer side (196) beats one foot with its bonus
    // (150), but not the feet and the wall's bottom together ((100 + 100 + 14) * 1.5).
    Mesh m;
    appendBox(m, {0, 0, 0}, {10, 10, 5});
    appendBox(m, {12, 0, 0}, {22, 10, 5});
    appendBox(m, {-5, 0, 0}, {-4, 14, 14});
    expectPlane(basePlaneOf(m), Vec3::NEG_UNIT_Z, 0);

    Mesh oneFoot;
    appendBox(oneFoot, {0, 0, 0}, {10, 10, 5});
    appendBox(oneFoot, {12, 0, 1}, {22, 10, 6});  // the second foot is lifted off the plane
    appendBox(oneFoot, {-5, 0, 0}, {-4, 14, 14});
    expectPlane(basePlaneOf(oneFoot), Vec3::NEG_UNIT_X, -5);
}

TEST(LayFlat, OnlyConsistentlyWoundNeighboursAreLinked) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 2, 0}, {0.5f, 1.5f, 1}};
    // 1 walks 2->1 against 0's 1->2, and 2 walks 2->3 against 1's 3->2: both linked. 3 walks 3->2
    // as well, but that edge is already matched, and 3's 2->5 and 5->3 match nothing.
    m.indices = {0, 1, 2, 2, 1, 3, 3, 4, 2, 3, 2, 5};
    const FaceAdjacency adj = m.buildFaceAdjacency();
    const FaceAdjacency expected = {{1, NO_NEIGHBOUR, NO_NEIGHBOUR},
                                    {0, 2, NO_NEIGHBOUR},  // in the order found
                                    {1, NO_NEIGHBOUR, NO_NEIGHBOUR},
                                    {NO_NEIGHBOUR, NO_NEIGHBOUR, NO_NEIGHBOUR}};
    EXPECT_EQ(adj, expected);

    Mesh square;
    square.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 0}};
    square.indices = {0, 1, 2, 0, 2, 3};
    square.computeFaceNormals();
    const auto regions = square.collectPlanarRegions(square.buildFaceAdjacency());
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_FLOAT_EQ(regions[0].area, 100);
    square.indices = {0, 1, 2, 0, 1, 4};  // both walk 0->1: overlapping, not linked
    square.computeFaceNormals();
    EXPECT_EQ(square.collectPlanarRegions(square.buildFaceAdjacency()).size(), 2u);
}

TEST(LayFlat, AdjacencyMatchesAnEdgeTableWalk) {
    // Few vertices make repeated, reversed and degenerate edges common.
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        Mesh m;
        std::uniform_int_distribution<uint32_t> vertex(0, 2 + round % 9);
        for (int i = 0; i < 3 * (1 + round % 40); ++i) m.indices.push_back(vertex(rng));
        ASSERT_EQ(m.buildFaceAdjacency(), edgeTableWalk(m)) << "round " << round;
    }
    // Triangles in random order keep thousands of edges waiting at once.
    const MeshPtr sphere = Simple3DObject::makeSphere(1, 120, 80);
    std::vector<uint32_t> order(sphere->triangleCount());
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), rng);
    Mesh shuffled;
    for (const uint32_t t : order)
        shuffled.indices.insert(shuffled.indices.end(), sphere->indices.begin() + 3 * t, sphere->indices.begin() + 3 * t + 3);
    EXPECT_EQ(shuffled.buildFaceAdjacency(), edgeTableWalk(shuffled));
    // Many triangles on few vertices: long groups of repeated, reversed and degenerate edges.
    Mesh tangled;
    std::uniform_int_distribution<uint32_t> few(0, 40);
    for (int i = 0; i < 3 * 6000; ++i) tangled.indices.push_back(few(rng));
    EXPECT_EQ(tangled.buildFaceAdjacency(), edgeTableWalk(tangled));
}

namespace {

// A box whose six faces are grids of n x n squares (two equal triangles each).
Mesh griddedBox(uint32_t n, float size) {
    Mesh m;
    const Vec3 axes[3] = {Vec3::UNIT_X, Vec3::UNIT_Y, Vec3::UNIT_Z};
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {0.0f, 1.0f}) {
            const Vec3 normal = axes[axis] * (side > 0 ? 1.0f : -1.0f);
            Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            if (u.cross(v).dot(normal) < 0) std::swap(u, v);
            const auto base = static_cast<uint32_t>(m.vertices.size());
            for (uint32_t i = 0; i <= n; ++i)
                for (uint32_t j = 0; j <= n; ++j)
                    m.vertices.push_back((axes[axis] * side + u * (static_cast<float>(i) / n) + v * (static_cast<float>(j) / n)) * size);
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t j = 0; j < n; ++j) {
                    const uint32_t a = base + i * (n + 1) + j, b = a + n + 1;
                    m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
                }
        }
    m.computeFaceNormals();
    return m;
}

// The triangles in another order, numbered as a file reader numbers them (by first use).
Mesh reordered(const Mesh& src, unsigned seed) {
    std::vector<uint32_t> order(src.triangleCount());
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    Mesh m;
    std::map<uint32_t, uint32_t> number;
    for (const uint32_t t : order)
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = src.indices[3 * t + k];
            const auto [it, fresh] = number.emplace(v, static_cast<uint32_t>(m.vertices.size()));
            if (fresh) m.vertices.push_back(src.vertices[v]);
            m.indices.push_back(it->second);
        }
    m.computeFaceNormals();
    return m;
}

struct OrderCase {
    const char* name;
    Mesh mesh;
};

std::vector<OrderCase> orderCases() {
    std::vector<OrderCase> cases;
    cases.push_back({"Cube", *Simple3DObject::makeCube(10)});
    cases.push_back({"TiltedCube", transformed(*Simple3DObject::makeCube(10), Mat4::fromMat3(Mat3::fromEulerXYZ(0.3f, -0.2f, 0.1f)))});
    cases.push_back({"Gamma", *loadMesh(dataFile("mesh/openscad-gamma.stl"))});
    cases.push_back({"CylinderCaps", *loadMesh(dataFile("mesh/openscad-cylinder.stl"))});
    Mesh feet;
    appendBox(feet, {0, 0, 0}, {10, 10, 5});
    appendBox(feet, {12, 0, 0}, {22, 10, 5});
    appendBox(feet, {-5, 0, 0}, {-4, 14, 14});
    cases.push_back({"FeetOnOnePlane", feet});
    // equal triangles everywhere: the plane goes through one of many, found from any seed
    cases.push_back({"TiltedGrid", transformed(griddedBox(6, 10), Mat4::fromMat3(Mat3::fromEulerXYZ(0.5f, 0.25f, -0.4f)))});
    cases.push_back({"LargeTiltedGrid", transformed(griddedBox(30, 10), Mat4::fromMat3(Mat3::fromEulerXYZ(-0.2f, 0.7f, 0.3f)))});
    return cases;
}

}  // namespace

// Files from other programs list their triangles in any order: the plane is the same bit for bit.
// (Which triangles form a region of a curved surface does depend on the triangle that seeds it,
// as the rule grows regions from a seed's normal; such regions are far below the size threshold.)
TEST(LayFlat, SamePlaneWhateverTheOrderOfTheTriangles) {
    for (const OrderCase& c : orderCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.mesh.triangleCount(), 0u);
        const Plane expected = basePlaneOf(c.mesh);
        for (unsigned seed = 1; seed <= 12; ++seed) {
            const Plane p = basePlaneOf(reordered(c.mesh, seed));
            EXPECT_EQ(p.normal, expected.normal) << "seed " << seed;
            EXPECT_EQ(p.d, expected.d) << "seed " << seed;
        }
    }
}

TEST(LayFlat, SearchFindsThePlaneOfItsRegions) {
    // Bit for bit: ties of equal areas (grids) make the largest triangle of a region depend on
    // the order the region is walked in, and that order is part of the result.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-5, 5), angle(-3.2f, 3.2f);
    std::vector<Mesh> meshes;
    for (int round = 0; round < 1000; ++round) {  // tangled: repeated, reversed and degenerate edges
        Mesh m;
        std::uniform_int_distribution<uint32_t> vertex(0, 2 + round % 13);
        std::uniform_int_distribution<int> grid(-2, 2);
        for (uint32_t v = 0; v <= 2u + round % 13; ++v)
            m.vertices.push_back(round % 2 ? Vec3(coord(rng), coord(rng), coord(rng))
                                           : Vec3(float(grid(rng)), float(grid(rng)), float(grid(rng) % 2)));
        for (int i = 0; i < 3 * (1 + round % 60); ++i) m.indices.push_back(vertex(rng));
        m.computeFaceNormals();
        if (round % 5 == 3)  // normals as a file may give them: any length or direction, zero, not a number
            for (Vec3& n : m.normals) {
                const unsigned kind = rng() % 6;
                if (kind < 2) n = n * (static_cast<float>(kind) * 1.5f);
                if (kind == 2) n = {NAN, 0, 1};
                if (kind == 3) n = {coord(rng), coord(rng), coord(rng)};
            }
        meshes.push_back(m);
    }
    for (const int jitter : {0, 1, 5}) {  // a sloping sheet of equal squares, flat or slightly wavy
        Mesh m;
        const uint32_t n = 24;
        for (uint32_t i = 0; i <= n; ++i)
            for (uint32_t j = 0; j <= n; ++j)
                m.vertices.emplace_back(float(i), float(j), 0.25f * float(i + 2 * j) + 0.001f * jitter * coord(rng));
        // The first square is cut in four, so the region's seed is not among its largest, equal
        // triangles: the walk's order picks the one whose corner fixes the plane's offset.
        const auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.emplace_back(0.5f, 0.5f, 0.375f);
        m.indices.insert(m.indices.end(), {0, n + 1, centre, n + 1, n + 2, centre, n + 2, 1, centre, 1, 0, centre});
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = i == 0 ? 1 : 0; j < n; ++j) {
                const uint32_t a = i * (n + 1) + j, b = a + n + 1;
                m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        m.computeFaceNormals();
        meshes.push_back(m);
    }
    meshes.push_back(*Simple3DObject::makeSphere(20, 60, 31));
    meshes.push_back(*Simple3DObject::makeTorus(10, 3, 30, 60));
    Mesh feet;
    appendBox(feet, {0, 0, 0}, {10, 10, 5});
    appendBox(feet, {12, 0, 0}, {22, 10, 5});
    meshes.push_back(feet);
    const std::vector<Mesh> solids(meshes.end() - 6, meshes.end());
    for (const Mesh& solid : solids)  // and each turned every way
        for (int k = 0; k < 3; ++k)
            meshes.push_back(
                transformed(solid, Mat4::fromMat3(Mat3::fromEulerXYZ(angle(rng), angle(rng), angle(rng)))));
    for (size_t i = 0; i < meshes.size(); ++i) {
        Plane expected = Plane::fromNormalOffset({1, 2, 3}, 4), found = expected;
        const bool plain = plainBasePlane(meshes[i], expected);
        ASSERT_EQ(meshes[i].findBasePlane(found), plain) << "mesh " << i;
        EXPECT_EQ(std::memcmp(&found.normal, &expected.normal, sizeof(Vec3)), 0) << "mesh " << i;
        EXPECT_EQ(std::memcmp(&found.d, &expected.d, sizeof(float)), 0) << "mesh " << i;
    }
}

TEST(LayFlat, EmptyMeshFindsNothing) {
    Mesh m;
    Plane p = Plane::fromNormalOffset({1, 2, 3}, 4);
    EXPECT_FALSE(m.findBasePlane(p));
    EXPECT_EQ(p.normal, Vec3(1, 2, 3));
    EXPECT_EQ(p.d, 4);
}

TEST(LayFlat, RestingOrderIsWellDefinedForManyNearEqualCandidates) {
    // Within 5 % of each other the relation is not transitive; a sort that relies on a strict weak
    // order may misbehave. The result must be a permutation, and exact on consistent input.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> area(100, 112), nz(-1, 1);
    for (int round = 0; round < 50; ++round) {
        std::vector<PlaneCandidate> c;
        for (int i = 0; i < 40; ++i) c.push_back(candidate(area(rng), nz(rng)));
        std::vector<float> before;
        for (const auto& x : c) before.push_back(x.area);
        sortRestingOrder(c);
        std::vector<float> after;
        for (const auto& x : c) after.push_back(x.area);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after);
    }
    // Consistent: areas far apart go largest first; equal areas go most downward first, stably.
    std::vector<PlaneCandidate> c;
    for (int i = 0; i < 20; ++i) c.push_back(candidate(100.0f * static_cast<float>(1 + i % 4), 0.5f - 0.05f * i));
    sortRestingOrder(c);
    for (size_t i = 1; i < c.size(); ++i) {
        EXPECT_GE(c[i - 1].area, c[i].area);
        if (c[i - 1].area == c[i].area) {
            EXPECT_LT(c[i - 1].plane.normal.z, c[i].plane.normal.z);
        }
    }
    // The bonus face straight down wins a near tie.
    c = {candidate(100, 0.2f), candidate(104, 0.1f), candidate(101, -0.3f)};
    sortRestingOrder(c);
    EXPECT_FLOAT_EQ(c[0].area, 101);
}

TEST(LayFlat, AgreesWithQhullOnConvexSolids) {
    std::mt19937 rng(11);
    std::normal_distribution<float> gauss;
    for (int solid = 0; solid < 4; ++solid) {
        SCOPED_TRACE(solid);
        // Points on a sphere of radius 20 cut at z = -12, where a ring of 12 points makes a large
        // flat facet; the whole is turned so that no facet points straight down.
        std::vector<Vec3> points;
        for (int i = 0; i < 12; ++i) {
            const float a = TWO_PI * static_cast<float>(i) / 12;
            points.emplace_back(16 * std::cos(a), 16 * std::sin(a), -12);
        }
        while (points.size() < 80u + 40u * solid) {
            Vec3 v{gauss(rng), gauss(rng), gauss(rng)};
            v.normalize();
            if (v.z > -0.6f) points.push_back(v * 20);
        }
        const Mat4 turn = Mat4::fromMat3(Mat3::fromEulerXYZ(0.4f + 0.3f * solid, 0.25f, 0.1f * solid));
        points = transformPoints(points, turn);
        std::ostringstream input;
        input << "3\n" << points.size() << "\n";
        input.precision(9);
        for (const Vec3& p : points) input << p.x << " " << p.y << " " << p.z << "\n";

        std::istringstream tri(runWithInput("qconvex Qt i", input.str()));
        size_t count = 0;
        if (!(tri >> count)) GTEST_SKIP() << "qconvex (qhull-bin) is not installed";
        Mesh m;
        m.vertices = points;
        Vec3 centre;
        for (const Vec3& p : points) centre += p * (1.0f / static_cast<float>(points.size()));
        for (size_t t = 0; t < count; ++t) {
            uint32_t a, b, c;
            tri >> a >> b >> c;
            const Vec3 n = triangleNormal(points[a], points[b], points[c]);
            if (n.dot(points[a] - centre) < 0) std::swap(b, c);  // qhull does not orient them
            m.indices.insert(m.indices.end(), {a, b, c});
        }
        m.computeFaceNormals();
        mesh_checks::expectClosedAndConsistent(m);

        // C-0.001 merges facets that are coplanar within the float rounding of the input.
        std::istringstream facets(runWithInput("qconvex C-0.001 n Fa", input.str()));
        size_t dim = 0, nf = 0;
        facets >> dim >> nf;
        std::vector<Plane> planes(nf);
        for (Plane& p : planes) facets >> p.normal.x >> p.normal.y >> p.normal.z >> p.d;
        size_t na = 0;
        facets >> na;
        ASSERT_EQ(na, nf);
        std::vector<double> areas(na);
        for (double& a : areas) facets >> a;
        const size_t largest = std::max_element(areas.begin(), areas.end()) - areas.begin();
        ASSERT_GT(areas[largest], 600);  // the disk

        const Plane p = basePlaneOf(m);
        EXPECT_NEAR(p.normal.dot(planes[largest].normal), 1.0f, 1e-5f);
        EXPECT_NEAR(p.d, planes[largest].d, 1e-3f);
    }
}
