// Closed solids made by OpenSCAD, cut by axis and oblique planes, planes through vertices and
// along faces: admesh finds both halves closed and consistently oriented, their volumes add up to
// the solid's, each half stays on its side, and the section has the loops and holes it should.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "CutOracles.h"
#include "graph/edit/CutCaps.h"
#include "graph/edit/PlaneCut.h"

namespace {

using tvmesh::Mesh;
using tvmesh::MeshPtr;
using tvmesh::Vec3;

const std::map<std::string, std::string>& solidSources() {
    static const std::map<std::string, std::string> sources = {
        {"cube", "cube(20, center=true);"},
        {"holed_cube", "difference(){cube(20,center=true); cylinder(r=5,h=30,center=true,$fn=24);}"},
        // Stem and arm: the arm's underside lies in the plane z = 30.
        {"step", "union(){cube([10,20,40]); translate([0,0,30]) cube([60,20,10]);}"},
        {"torus", "rotate_extrude($fn=48) translate([10,0]) circle(r=3,$fn=24);"},
        {"hollow_sphere", "difference(){sphere(r=10,$fn=32); sphere(r=6,$fn=32);}"},
        {"fine_sphere", "sphere(r=10,$fn=120);"},
    };
    return sources;
}

struct CutCase {
    const char* name;
    const char* solid;
    Vec3 point;
    Vec3 normal;
    size_t loops;
    size_t holes;
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.name; }

const CutCase kCases[] = {
    {"cube_across_the_middle", "cube", {0, 0, 0}, {0, 0, 1}, 1, 0},
    {"cube_diagonal_through_four_vertices", "cube", {0, 0, 0}, {1, 1, 0}, 1, 0},
    {"cube_through_three_vertices", "cube", {10, 10, -10}, {1, 1, 1}, 1, 0},
    {"cube_hexagon_oblique", "cube", {0, 0, 0}, {1, 1, 1}, 1, 0},
    {"holed_cube_across_the_hole", "holed_cube", {0, 0, 0}, {0, 0, 1}, 2, 1},
    {"holed_cube_along_the_hole_through_vertices", "holed_cube", {0, 0, 0}, {1, 0, 0}, 2, 0},
    {"holed_cube_oblique", "holed_cube", {0.5f, 0, 0}, {0.2f, -0.3f, 1}, 2, 1},
    {"step_along_the_arm_underside", "step", {0, 0, 30}, {0, 0, 1}, 1, 0},
    {"step_against_the_arm_underside", "step", {0, 0, 30}, {0, 0, -1}, 1, 0},
    {"torus_through_its_axis", "torus", {0, 0, 0}, {1, 0, 0}, 2, 0},
    {"torus_across_its_axis_through_vertices", "torus", {0, 0, 0}, {0, 0, 1}, 2, 1},
    {"torus_tilted", "torus", {0, 0, 0.5f}, {0.15f, 0, 1}, 2, 1},
    {"hollow_sphere_through_the_cavity", "hollow_sphere", {0, 0, 0}, {0, 0, 1}, 2, 1},
    {"hollow_sphere_oblique", "hollow_sphere", {1, 0.5f, 0}, {1, 2, 3}, 2, 1},
    {"hollow_sphere_beside_the_cavity", "hollow_sphere", {7, 0, 0}, {1, 0, 0}, 1, 0},
    {"fine_sphere_equator", "fine_sphere", {0, 0, 0}, {0, 0, 1}, 1, 0},
    {"fine_sphere_through_vertices", "fine_sphere", {0, 0, 0}, {0, 1, 0}, 1, 0},
    {"fine_sphere_oblique_off_centre", "fine_sphere", {2, -1, 3}, {-0.4f, 0.7f, 0.3f}, 1, 0},
};

class CutSolids : public ::testing::TestWithParam<CutCase> {
protected:
    static void SetUpTestSuite() { dir_ = new testkit::TempDir(); }
    static void TearDownTestSuite() {
        solids_.clear();
        delete dir_;
        dir_ = nullptr;
    }

    // Each solid is made once, with admesh's volume of it.
    static const std::pair<MeshPtr, double>& solid(const std::string& name) {
        auto found = solids_.find(name);
        if (found != solids_.end()) return found->second;
        MeshPtr mesh = graph_test::openscadSolid(*dir_, name, solidSources().at(name));
        const double volume = mesh ? graph_test::admeshCheck(*dir_, name + "-whole", mesh).volume : 0;
        return solids_.emplace(name, std::make_pair(mesh, volume)).first->second;
    }

    static testkit::TempDir* dir_;
    static std::map<std::string, std::pair<MeshPtr, double>> solids_;
};

testkit::TempDir* CutSolids::dir_ = nullptr;
std::map<std::string, std::pair<MeshPtr, double>> CutSolids::solids_;

float side(const Vec3& p, const CutCase& c) { return (p - c.point).dot(c.normal) / c.normal.length(); }

TEST_P(CutSolids, HalvesAreClosedAndTheSectionHasItsLoops) {
    const CutCase& c = GetParam();
    const auto& [source, wholeVolume] = solid(c.solid);
    ASSERT_TRUE(source) << c.solid;
    ASSERT_GT(wholeVolume, 0);

    // The section on its own: loops, and holes as loops that are not the first of their group.
    {
        Mesh positive, negative;
        graph::CutSegments segments;
        graph::splitByPlane(*source, c.point, c.normal, positive, negative, segments);
        graph::SectionLoops loops;
        graph::buildSectionLoops(segments, *source, positive, c.normal, loops);
        EXPECT_EQ(loops.loops.size(), c.loops);
        const std::vector<graph::LoopGroup> groups = graph::nestLoops(loops);
        EXPECT_EQ(loops.loops.size() - groups.size(), c.holes);
    }

    auto positive = std::make_shared<Mesh>(), negative = std::make_shared<Mesh>();
    graph::cutModelByPlane(ProgressRange(), *source, c.point, c.normal, *positive, *negative);
    ASSERT_TRUE(positive->isValid());
    ASSERT_TRUE(negative->isValid());
    for (const Vec3& p : positive->vertices) ASSERT_GE(side(p, c), -1e-4f);
    for (const Vec3& p : negative->vertices) ASSERT_LE(side(p, c), 1e-4f);

    double volume = 0;
    for (const auto& [half, mesh] : {std::make_pair("positive", positive), std::make_pair("negative", negative)}) {
        SCOPED_TRACE(half);
        const graph_test::AdmeshReport r = graph_test::admeshCheck(*dir_, std::string(c.name) + "-" + half, mesh);
        EXPECT_EQ(r.facets, static_cast<int>(mesh->triangleCount()));
        EXPECT_EQ(r.disconnectedFacets, 0);
        EXPECT_EQ(r.degenerateFacets, 0);
        EXPECT_EQ(r.backwardsEdges, 0);
        EXPECT_EQ(r.edgesFixed, 0);
        EXPECT_EQ(r.facetsAdded, 0);
        EXPECT_GE(r.volume, 0);
        volume += r.volume;
    }
    EXPECT_NEAR(volume, wholeVolume, 1e-3 * wholeVolume);
}

INSTANTIATE_TEST_SUITE_P(Planes, CutSolids, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

}  // namespace

namespace {

struct OpenCase {
    const char* name;
    Vec3 point;
    Vec3 normal;
    size_t loops;
};

std::ostream& operator<<(std::ostream& os, const OpenCase& c) { return os << c.name; }

// Counts the loops of the section, then cuts: both halves are made, and a section without loops
// adds no cap triangle to either half.
void cutOpen(const Mesh& source, const OpenCase& c) {
    Mesh positive, negative;
    graph::CutSegments segments;
    graph::splitByPlane(source, c.point, c.normal, positive, negative, segments);
    const size_t splitTriangles = positive.triangleCount() + negative.triangleCount();
    graph::SectionLoops loops;
    graph::buildSectionLoops(segments, source, positive, c.normal, loops);
    EXPECT_EQ(loops.loops.size(), c.loops);

    Mesh cutPositive, cutNegative;
    graph::cutModelByPlane(ProgressRange(), source, c.point, c.normal, cutPositive, cutNegative);
    EXPECT_TRUE(cutPositive.isValid());
    EXPECT_TRUE(cutNegative.isValid());
    const size_t capTriangles = cutPositive.triangleCount() + cutNegative.triangleCount() - splitTriangles;
    if (c.loops == 0) EXPECT_EQ(capTriangles, 0u);
    else EXPECT_GT(capTriangles, 0u);
}

class OpenSphere : public ::testing::TestWithParam<OpenCase> {};

// assimp's sphere of 3 mm with a hole of about 0.8 mm in its bottom, around (1.5, 1.5, 0.1).
TEST_P(OpenSphere, SectionThroughTheHoleGetsNoCap) {
    const MeshPtr source = tvmesh::loadMesh("/usr/share/assimp/models/STL/sphereWithHole.stl");
    ASSERT_TRUE(source);
    cutOpen(*source, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Planes, OpenSphere,
                         ::testing::Values(OpenCase{"across_the_hole", {1.5f, 1.5f, 0.1f}, {0, 0, 1}, 0},
                                           OpenCase{"down_through_the_hole", {1.5f, 1.5f, 1.5f}, {1, 0, 0}, 0},
                                           OpenCase{"above_the_hole", {1.5f, 1.5f, 1.5f}, {0, 0, 1}, 1}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

// Two 10 mm boxes standing corner to corner: their vertical edge at x = y = 10 is shared by four
// triangles. The corners are numbered 0..7 (bit 0 x, bit 1 y, bit 2 z); the second box's from 8.
Mesh boxesSharingAnEdge() {
    Mesh m;
    const uint32_t faces[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                              2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    uint32_t corner[16];
    for (uint32_t box = 0; box < 2; ++box)
        for (uint32_t i = 0; i < 8; ++i) {
            const Vec3 p{10.0f * (i & 1) + 10.0f * box, 10.0f * ((i >> 1) & 1) + 10.0f * box, 10.0f * ((i >> 2) & 1)};
            uint32_t found = 0;
            while (found < m.vertices.size() && m.vertices[found] != p) ++found;
            if (found == m.vertices.size()) m.vertices.push_back(p);
            corner[8 * box + i] = found;
        }
    for (uint32_t box = 0; box < 2; ++box)
        for (const uint32_t f : faces) m.indices.push_back(corner[8 * box + f]);
    return m;
}

TEST(OpenSections, NonManifoldEdgeCutsWithoutFault) {
    const Mesh source = boxesSharingAnEdge();
    ASSERT_EQ(source.vertices.size(), 14u);
    // Across the shared edge: the two squares of the section touch at one point.
    Mesh positive, negative;
    graph::cutModelByPlane(ProgressRange(), source, {0, 0, 4}, {0, 0, 1}, positive, negative);
    EXPECT_TRUE(positive.isValid());
    EXPECT_TRUE(negative.isValid());
    for (const Vec3& p : positive.vertices) EXPECT_GE(p.z, 4.0f);
    for (const Vec3& p : negative.vertices) EXPECT_LE(p.z, 4.0f);
}

}  // namespace
