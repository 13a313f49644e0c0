#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "RepairTestUtil.h"
#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

using namespace repair_test;
using namespace tvrepair;

namespace {

std::vector<unsigned> g_progress;
void recordProgress(unsigned p, void* user) {
    g_progress.push_back(p);
    EXPECT_EQ(user, &g_progress);
}

struct RunResult {
    int code;
    MeshArrays out;
    std::string log;
};

RunResult runRepair(const MeshArrays& in, ProgressCallback cb = nullptr) {
    RunResult r{-2, {}, {}};
    r.log = captured([&] {
        RepairDataPtr d = createRepairData(in);
        r.code = repairMesh(d, r.out, cb, &g_progress);
        destroyRepairData(d);
    });
    return r;
}

TEST(RepairMesh, EmptyHandleTouchesNothing) {
    RepairDataPtr none;
    MeshArrays out;
    out.indices = {7, 8, 9};
    g_progress.clear();
    EXPECT_EQ(repairMesh(none, out, recordProgress, &g_progress), -1);
    EXPECT_TRUE(g_progress.empty());
    EXPECT_EQ(out.indices, (std::vector<uint32_t>{7, 8, 9}));
    destroyRepairData(none);
    EXPECT_FALSE(none);
}

// Handed over, the arrays are not copied: the caller's are left empty and the result is the same.
// A handle repairs once; the second call finds its topology freed and touches nothing.
TEST(RepairMesh, TakesTheArraysOverAndRepairsOnce) {
    const MeshArrays open = makeArrays(cubePoints(), openCubeIndices());
    const RunResult copied = runRepair(open);
    MeshArrays handed = open, out;
    captured([&] {
        RepairDataPtr d = createRepairData(std::move(handed));
        ASSERT_TRUE(d);
        EXPECT_TRUE(handed.vertexCoords.empty() && handed.indices.empty() && handed.faceNormals.empty());
        ASSERT_EQ(repairMesh(d, out, nullptr, nullptr), 0);
        MeshArrays again;
        again.indices = {7, 8, 9};
        g_progress.clear();
        EXPECT_EQ(repairMesh(d, again, recordProgress, &g_progress), -1);
        EXPECT_TRUE(g_progress.empty());
        EXPECT_EQ(again.indices, (std::vector<uint32_t>{7, 8, 9}));
    });
    EXPECT_EQ(out.indices, copied.out.indices);
    EXPECT_EQ(out.vertexCoords, copied.out.vertexCoords);
    EXPECT_TRUE(closedAndConsistent(out.indices));
}

TEST(RepairMesh, ReportsTheStepsInOrder) {
    g_progress.clear();
    const RunResult r = runRepair(makeArrays(cubePoints(), cubeIndices()), recordProgress);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(g_progress, (std::vector<unsigned>{10, 20, 30, 40, 50, 60, 100}));
}

TEST(RepairMesh, CornerBeyondTheVerticesIsRefused) {
    MeshArrays a = makeArrays(cubePoints(), cubeIndices());
    a.indices[5] = 8;
    RepairDataPtr d;
    captured([&] { d = createRepairData(a); });
    EXPECT_FALSE(d);
}

struct PipelineCase {
    const char* name;
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    size_t expectedTriangles;
};

void PrintTo(const PipelineCase& row, std::ostream* out) { *out << row.name; }

class RepairPipeline : public testing::TestWithParam<PipelineCase> {};

TEST_P(RepairPipeline, KeepsEveryVertexAndRecomputesNormals) {
    const PipelineCase& c = GetParam();
    MeshArrays in = makeArrays(c.points, c.indices);
    in.faceNormals.assign(in.indices.size(), 7.0f);  // wrong on purpose: never used
    const RunResult r = runRepair(in);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out.vertexCoords, in.vertexCoords);
    ASSERT_EQ(r.out.indices.size(), c.expectedTriangles * 3);
    ASSERT_EQ(r.out.faceNormals.size(), c.expectedTriangles * 3);
    for (size_t t = 0; t < c.expectedTriangles; ++t) {
        const float* n = &r.out.faceNormals[3 * t];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
    }
}

std::vector<Vec3> withLooseVertex(std::vector<Vec3> p) {
    p.push_back({5, 5, 5});
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepairPipeline,
    testing::Values(PipelineCase{"NoTriangles", cubePoints(), {}, 0},
                    PipelineCase{"Tetrahedron", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2}, 0},
                    PipelineCase{"ClosedCube", cubePoints(), cubeIndices(), 12},
                    PipelineCase{"UnusedVertex", withLooseVertex(cubePoints()), cubeIndices(), 12}),
    [](const testing::TestParamInfo<PipelineCase>& i) { return std::string(i.param.name); });

TEST(RepairMesh, ClosedMeshComesBackSortedByCorners) {
    const RunResult r = runRepair(makeArrays(cubePoints(), cubeIndices()));
    ASSERT_EQ(r.out.indices.size(), 36u);
    EXPECT_TRUE(closedAndConsistent(r.out.indices));
    auto key = [&](size_t t) {
        std::array<uint32_t, 3> s = {r.out.indices[3 * t], r.out.indices[3 * t + 1], r.out.indices[3 * t + 2]};
        std::sort(s.begin(), s.end());
        return std::array<uint32_t, 3>{s[2], s[1], s[0]};
    };
    for (size_t t = 1; t < 12; ++t) EXPECT_LE(key(t - 1), key(t));
    EXPECT_NEAR(signedVolume(r.out), 1.0, 1e-6);
}

// A cube missing its top two triangles: the cap between the vertical walls must be wound like the
// walls whatever the numbering of the four top corners.
TEST(RepairMesh, OpenCubeClosesForEveryTopNumbering) {
    std::array<uint32_t, 4> perm = {0, 1, 2, 3};
    int runs = 0;
    do {
        std::vector<Vec3> base = cubePoints(), pts(8);
        std::vector<uint32_t> idx = openCubeIndices();
        auto renumber = [&](uint32_t v) { return v < 4 ? v : 4 + perm[v - 4]; };
        for (uint32_t v = 0; v < 8; ++v) pts[renumber(v)] = base[v];
        for (uint32_t& i : idx) i = renumber(i);
        const RunResult r = runRepair(makeArrays(pts, idx));
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(r.out.indices.size(), 36u) << runs;
        EXPECT_TRUE(closedAndConsistent(r.out.indices)) << runs;
        EXPECT_NEAR(signedVolume(r.out), 1.0, 1e-6) << runs;
        ++runs;
    } while (std::next_permutation(perm.begin(), perm.end()));
    EXPECT_EQ(runs, 24);
}

// Triangle soup with crowded edges, repeated corners and a few coordinates that are not numbers:
// the repair must finish, write only faces whose corners name vertices, and say that what it wrote
// is no closed surface.
TEST(RepairMesh, TriangleSoupFinishes) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<uint32_t> corner(0, 59);
    std::uniform_real_distribution<float> coord(-5, 5);
    std::vector<Vec3> pts(60);
    for (Vec3& p : pts) p = {coord(rng), coord(rng), coord(rng)};
    pts[7].x = std::nanf("");
    std::vector<uint32_t> idx(3 * 800);
    for (uint32_t& i : idx) i = corner(rng);
    const RunResult r = runRepair(makeArrays(pts, idx));
    ASSERT_EQ(r.code, 1);
    EXPECT_EQ(r.out.vertexCoords.size(), 180u);
    for (uint32_t i : r.out.indices) EXPECT_LT(i, 60u);
}

MeshArrays toArrays(const tvmesh::Mesh& m) {
    MeshArrays a;
    for (const Vec3& v : m.vertices) a.vertexCoords.insert(a.vertexCoords.end(), {v.x, v.y, v.z});
    for (const Vec3& n : m.normals) a.faceNormals.insert(a.faceNormals.end(), {n.x, n.y, n.z});
    a.indices = m.indices;
    return a;
}

tvmesh::MeshPtr toMesh(const MeshArrays& a) {
    auto m = std::make_shared<tvmesh::Mesh>("repaired");
    for (size_t i = 0; i + 2 < a.vertexCoords.size(); i += 3)
        m->vertices.push_back({a.vertexCoords[i], a.vertexCoords[i + 1], a.vertexCoords[i + 2]});
    m->indices = a.indices;
    m->computeFaceNormals();
    m->updateBBox();
    return m;
}

// Removes every triangle with a corner within radius of one of the centres.
MeshArrays cutAway(MeshArrays a, const std::vector<Vec3>& centres, float radius) {
    std::vector<uint32_t> kept;
    for (size_t t = 0; t + 2 < a.indices.size(); t += 3) {
        bool cut = false;
        for (int k = 0; k < 3 && !cut; ++k) {
            const uint32_t v = a.indices[t + k];
            const Vec3 p{a.vertexCoords[3 * v], a.vertexCoords[3 * v + 1], a.vertexCoords[3 * v + 2]};
            for (const Vec3& c : centres) cut = cut || (p - c).length() < radius;
        }
        if (!cut) kept.insert(kept.end(), a.indices.begin() + static_cast<long>(t), a.indices.begin() + static_cast<long>(t) + 3);
    }
    a.indices = kept;
    a.faceNormals.assign(kept.size(), 0.0f);
    return a;
}

// admesh's count in the original column of one of its statistics lines.
int admeshCount(const std::string& report, const std::string& label) {
    const size_t at = report.find(label);
    if (at == std::string::npos) return -1;
    const size_t colon = report.find(':', at);
    return std::atoi(report.c_str() + colon + 1);
}

std::string runAdmesh(const std::string& path) {
    std::string out;
    FILE* p = popen(("admesh --exact '" + path + "' 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

struct OpenMeshCase {
    const char* name;
    const char* path;  // relative to the test data, or absolute
    std::vector<Vec3> cutCentres;
    float cutRadius;
    int randomPatches = 0;  // more centres at vertices picked with the seed
    unsigned seed = 0;
    bool paired = false;  // each random centre with a second one close enough for the holes to merge
};

void PrintTo(const OpenMeshCase& row, std::ostream* out) { *out << row.name; }

// Removes each face with the given probability: holes of every shape, many touching at a vertex.
MeshArrays dropAtRandom(const MeshArrays& a, double share, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    MeshArrays out = a;
    out.indices.clear();
    for (size_t t = 0; t + 2 < a.indices.size(); t += 3)
        if (!(u(rng) < share)) out.indices.insert(out.indices.end(), a.indices.begin() + static_cast<long>(t), a.indices.begin() + static_cast<long>(t) + 3);
    out.faceNormals.assign(out.indices.size(), 0.0f);
    return out;
}

// Centres at random vertices; a paired centre is the first vertex 1.2 to 1.8 radii away, so that
// the two holes cut around them overlap into one.
std::vector<Vec3> randomCentres(const MeshArrays& a, const OpenMeshCase& c) {
    std::vector<Vec3> centres = c.cutCentres;
    const size_t n = a.vertexCoords.size() / 3;
    auto point = [&](size_t v) { return Vec3{a.vertexCoords[3 * v], a.vertexCoords[3 * v + 1], a.vertexCoords[3 * v + 2]}; };
    std::mt19937 rng(c.seed);
    std::uniform_int_distribution<size_t> pick(0, n - 1);
    for (int i = 0; i < c.randomPatches; ++i) {
        const Vec3 centre = point(pick(rng));
        centres.push_back(centre);
        for (size_t v = 0; c.paired && v < n; ++v) {
            const float d = (point(v) - centre).length();
            if (d > 1.2f * c.cutRadius && d < 1.8f * c.cutRadius) {
                centres.push_back(point(v));
                break;
            }
        }
    }
    return centres;
}

// A mesh file of the test data (or an absolute path) as repair input; empty when it cannot be read.
MeshArrays loadArrays(const char* path) {
    const std::string file = path[0] == '/' ? path : testkit::dataFile(path);
    tvmesh::MeshPtr mesh;
    captured([&] { mesh = tvmesh::loadMesh(file); });
    return mesh ? toArrays(*mesh) : MeshArrays{};
}

// admesh's verdict on a repair result saved as binary STL: no facet with an open edge and no
// edge whose two facets run the same way.
void expectAdmeshClosed(const MeshArrays& out) {
    testkit::TempDir dir;
    const std::string saved = dir.file("repaired.stl");
    tvmesh::MeshPtr repaired = toMesh(out);
    captured([&] { ASSERT_EQ(tvmesh::saveMesh(saved, {{repaired, tvmesh::Mat4()}}, true), 0); });
    const std::string report = runAdmesh(saved);
    ASSERT_NE(report.find("Backwards edges"), std::string::npos) << report;
    EXPECT_EQ(admeshCount(report, "Total disconnected facets"), 0) << report;
    EXPECT_EQ(admeshCount(report, "Backwards edges"), 0) << report;
}

class RepairRealMesh : public testing::TestWithParam<OpenMeshCase> {};

TEST_P(RepairRealMesh, ComesBackClosedAndOutward) {
    const OpenMeshCase& c = GetParam();
    const MeshArrays whole = loadArrays(c.path);
    ASSERT_FALSE(whole.indices.empty()) << c.path;
    MeshArrays in = cutAway(whole, randomCentres(whole, c), c.cutRadius);
    ASSERT_FALSE(closedAndConsistent(in.indices));

    const RunResult r = runRepair(in);
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(closedAndConsistent(r.out.indices));
    EXPECT_GT(signedVolume(r.out), 0.0);
    expectAdmeshClosed(r.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepairRealMesh,
    testing::Values(OpenMeshCase{"AssimpSphereWithHole", "/usr/share/assimp/models/STL/sphereWithHole.stl", {}, 0},
                    OpenMeshCase{"OpenscadSphereCut", "mesh/openscad-sphere.stl", {{5, 0, 0}, {0, -5, 0}, {0, 0, 5}}, 1.5f},
                    OpenMeshCase{"OpenscadRingCut", "mesh/openscad-ring.stl", {{10, 0, 4}, {0, 6, 0}}, 1.2f},
                    // Random patches: ear faces folded over their neighbours once came back turned.
                    OpenMeshCase{"SpherePatchesSeed1", "mesh/openscad-sphere-fine.stl", {}, 2.0f, 6, 1},
                    OpenMeshCase{"SpherePatchesSeed8", "mesh/openscad-sphere-fine.stl", {}, 2.0f, 6, 8},
                    OpenMeshCase{"SphereMergingHoles", "mesh/openscad-sphere-fine.stl", {}, 2.0f, 4, 3, true},
                    OpenMeshCase{"CylinderPatchesSeed3", "mesh/openscad-cylinder.stl", {}, 2.0f, 6, 3},
                    OpenMeshCase{"CylinderPatchesSeed5", "mesh/openscad-cylinder.stl", {}, 2.0f, 6, 5},
                    OpenMeshCase{"CylinderMergingHoles", "mesh/openscad-cylinder.stl", {}, 2.0f, 6, 1, true},
                    OpenMeshCase{"TorusPatchesSeed2", "mesh/openscad-torus.stl", {}, 2.0f, 6, 2},
                    OpenMeshCase{"TorusPatchesSeed5", "mesh/openscad-torus.stl", {}, 2.0f, 6, 5},
                    OpenMeshCase{"TorusMergingHoles", "mesh/openscad-torus.stl", {}, 2.0f, 4, 8, true}),
    [](const testing::TestParamInfo<OpenMeshCase>& i) { return std::string(i.param.name); });

struct DamagedMeshCase {
    std::string name;
    const char* path;
    unsigned seed;            // of the faces removed at random
    bool maySayOpen = false;  // the repair may report that it could not close every hole
};

void PrintTo(const DamagedMeshCase& row, std::ostream* out) { *out << row.name; }

class RepairDamagedMesh : public testing::TestWithParam<DamagedMeshCase> {};

// A third of the faces removed at random: holes of every shape, touching one another at corners, so
// that the fills of neighbouring holes meet. Hole loops once turned back where holes touched, and
// their fills, or the triangles closed between fills, came back wound against the faces around them.
// The result is closed and consistently wound as admesh sees it; where the repair cannot get there it
// says so, and what it wrote is then indeed not closed.
TEST_P(RepairDamagedMesh, ComesBackClosedOrSaysSo) {
    const DamagedMeshCase& c = GetParam();
    const MeshArrays whole = loadArrays(c.path);
    ASSERT_FALSE(whole.indices.empty()) << c.path;
    const RunResult r = runRepair(dropAtRandom(whole, 0.3, c.seed));
    if (c.maySayOpen && r.code == 1) {
        EXPECT_FALSE(closedAndConsistent(r.out.indices));
        return;
    }
    ASSERT_EQ(r.code, 0);
    EXPECT_GT(signedVolume(r.out), 0.0);
    expectAdmeshClosed(r.out);
}

std::vector<DamagedMeshCase> damagedMeshes() {
    const std::pair<const char*, const char*> meshes[] = {{"Sphere", "mesh/openscad-sphere-fine.stl"},
                                                          {"Cylinder", "mesh/openscad-cylinder.stl"},
                                                          {"CylinderFine", "mesh/openscad-cylinder-fine.stl"},
                                                          {"Torus", "mesh/openscad-torus.stl"}};
    std::vector<DamagedMeshCase> rows;
    for (const auto& [name, path] : meshes)
        for (unsigned seed = 1; seed <= 9; ++seed) rows.push_back({std::string(name) + "Seed" + std::to_string(seed), path, seed});
    // The fine cylinder's caps are fans of long thin triangles in one plane: ears cut there can fold
    // over their neighbours, and with these seeds the holes left where such faces go are not closed.
    for (unsigned seed : {11u, 16u})
        rows.push_back({"CylinderFineSeed" + std::to_string(seed), "mesh/openscad-cylinder-fine.stl", seed, true});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairDamagedMesh, testing::ValuesIn(damagedMeshes()),
                         [](const testing::TestParamInfo<DamagedMeshCase>& i) { return i.param.name; });

// The lists that filling keeps in step: every edge with a face is listed at both of its ends and
// lists only faces that name it, and those faces are one another's neighbours.
TEST(RepairDamagedMeshTopology, FilledHolesKeepTheListsInStep) {
    const MeshArrays whole = loadArrays("mesh/openscad-sphere-fine.stl");
    ASSERT_FALSE(whole.indices.empty());
    RepairDataPtr d = build(dropAtRandom(whole, 0.3, 5));
    captured([&] {
        d->fillSmallHoles();
        d->fillHole();
    });
    size_t checked = 0;
    for (const RepairEdge* e : d->edgeNodes) {
        if (e->faces.empty()) continue;
        ++checked;
        EXPECT_TRUE(containsId(d->vertex(e->lowVertex).edges, static_cast<int>(e->id))) << e->id;
        EXPECT_TRUE(containsId(d->vertex(e->highVertex).edges, static_cast<int>(e->id))) << e->id;
        for (int f : e->faces) {
            const RepairFace& face = d->face(f);
            EXPECT_FALSE(face.isDeleted()) << f;
            EXPECT_TRUE(std::count(face.edges, face.edges + 3, e->id) == 1) << f;
            for (int g : e->faces) EXPECT_TRUE(g == f || containsId(face.neighbours, g)) << f << " " << g;
        }
    }
    EXPECT_GT(checked, whole.indices.size() / 3);
}

}  // namespace
