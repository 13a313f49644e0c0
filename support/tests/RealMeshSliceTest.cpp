// Slices solids made by OpenSCAD (tests/data/support/make-fixtures.sh) and compares each layer with
// the exact cross-section of the solid the facets approximate.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "mesh/MeshIo.h"
#include "support/SupportSlicer.h"

using namespace support;
using ClipperLib::Area;
using ClipperLib::Path;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Section {
    double areaMm2;  // exact area of the solid's cross-section
    int contours;    // outer contours plus holes
    // False near heights where the surface turns horizontal: there the facets, which cut the
    // curve short by design, are too far from the smooth solid for an area comparison.
    bool comparable = true;
};

struct RealMeshCase {
    const char* name;
    const char* file;
    size_t layers;
    double tolerance;  // relative, for the facets of the approximation
    std::function<Section(double z)> exact;
};

void PrintTo(const RealMeshCase& row, std::ostream* out) { *out << row.name; }

class RealMeshSlice : public testing::TestWithParam<RealMeshCase> {};

}  // namespace

TEST_P(RealMeshSlice, LayersMatchTheExactCrossSections) {
    const RealMeshCase& c = GetParam();
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(std::string(MONDREL_TEST_DATA) + "/support/" + c.file);
    ASSERT_TRUE(mesh);
    LayerStack stack;
    SupportSlicer().sliceAll({SliceMesh(MeshEntry{mesh, tvmesh::Mat4(), mesh->bbox}, 0)}, {}, 0.2f, stack);
    ASSERT_EQ(stack.size(), c.layers);
    for (size_t i = 0; i < stack.size(); ++i) {
        const double z = (i + 0.5) * 0.2;
        const Section expected = c.exact(z);
        ASSERT_EQ(stack[i].size(), 1u);
        const ClipperLib::Paths& contours = stack[i][0].contours;
        EXPECT_EQ(static_cast<int>(contours.size()), expected.contours) << "z " << z;
        double area = 0;
        int outer = 0;
        for (const Path& p : contours) {
            EXPECT_GE(p.size(), 3u);
            area += Area(p);
            outer += Area(p) > 0;
        }
        EXPECT_EQ(outer, 1) << "z " << z;
        if (expected.comparable) {
            EXPECT_NEAR(area * 1e-6, expected.areaMm2, expected.areaMm2 * c.tolerance) << "z " << z;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    OpenScad, RealMeshSlice,
    testing::Values(
        RealMeshCase{"TShape", "t-shape.stl", 125, 1e-3,
                     [](double z) { return Section{z < 20 ? 100.0 : 300.0, 1}; }},
        RealMeshCase{"Torus", "torus.stl", 30, 0.02,
                     [](double z) {
                         const double d = z - 3, s = std::sqrt(9 - d * d);
                         return Section{4 * kPi * 10 * s, 2, std::fabs(d) < 2.2};
                     }},
        RealMeshCase{"HollowSphere", "hollow-sphere.stl", 100, 0.04,
                     [](double z) {
                         const double d = std::fabs(z - 10);
                         if (d < 6) return Section{64 * kPi, 2, d < 5};
                         return Section{kPi * (100 - d * d), 1, d > 7 && d < 9};
                     }}),
    [](const testing::TestParamInfo<RealMeshCase>& i) { return std::string(i.param.name); });
