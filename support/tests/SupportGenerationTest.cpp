// Automatic supports of every type on solids made by OpenSCAD (tests/data/support/make-fixtures.sh),
// checked against the exact solids: every support carries its shapes, stands on the platform or a
// model, and keeps its centre line out of the models between its ends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SupportTestUtil.h"
#include "support/SupportGenerator.h"
#include "support/SupportGeneratorImpl.h"

using namespace support;
using namespace support_test;
using tvmesh::Vec3;

namespace {

// Whether (x, y, z) lies deeper than margin inside the exact solid.
using Solid = std::function<bool(double x, double y, double z, double margin)>;

// Each face is moved inward by m before the test, and the comparisons are strict, so a point on a
// face is outside even with m = 0.
bool inBox(double x, double y, double z, double m, double x0, double y0, double z0, double x1, double y1, double z1) {
    return x > x0 + m && x < x1 - m && y > y0 + m && y < y1 - m && z > z0 + m && z < z1 - m;
}

struct SolidCase {
    const char* name;
    const char* file;
    Solid inside;
};

const SolidCase kSolids[] = {
    {"TShape", "t-shape.stl",
     [](double x, double y, double z, double m) {
         return inBox(x, y, z, m, -5, -5, 0, 5, 5, 20) || inBox(x, y, z, m, -15, -5, 20, 15, 5, 25);
     }},
    {"Slope30", "slope-30.stl",
     [](double x, double y, double z, double m) {
         // The box is left open towards +x and the slope closes it: at z = 5 the solid ends at x =
         // 10 + 5 / tan 30° = 18.66. A distance m at right angles to the 30° face is m / sin 30° =
         // 2m along x, hence the last term.
         return inBox(x, y, z, m, 0, 0, 0, 1e9, 10, 10) && x < 10 + z / std::tan(M_PI / 6) - m / std::sin(M_PI / 6);
     }},
    {"Island", "island.stl",
     [](double x, double y, double z, double m) {
         return inBox(x, y, z, m, 0, 0, 0, 20, 20, 5) || inBox(x, y, z, m, 5, 5, 10, 15, 15, 13);
     }},
    // The facets lie inside the round ball, so the ball is the stricter test.
    {"Sphere", "sphere.stl",
     [](double x, double y, double z, double m) { return std::hypot(x, y, z - 10) < 10 - m; }},
};

struct TypeCase {
    const char* name;
    int32_t type;
    std::vector<unsigned> driverReports;  // the driver's own reports, in order
};

const TypeCase kTypes[] = {
    {"Path", 0, {0, 10, 20, 22, 95, 100}},
    {"Line", 1, {0, 25, 60, 62, 95, 100}},
    {"Node", 2, {0, 15, 30, 32, 40, 100}},
};

using Case = std::tuple<SolidCase, TypeCase>;

// Only the TEST_P cases use this class; the TEST(Generation, ...) cases below derive from
// testing::Test. The parameterised ones are listed under Fixtures/Generation, so a filter of
// Generation.* leaves them out.
class Generation : public testing::TestWithParam<Case> {};

// Height at which a centre line may run inside a model: the top reaches into the model's first layer
// and a foot on a model reaches into it.
constexpr double kEndAllowance = 0.45;

// Points run from the top down, and children are the branches standing on that top. Only a root
// has to find its own footing. ASSERT_* needs a void function and leaves just the current call, so
// the caller goes on to the next support.
void checkStructure(const SupportStructure& s, const Solid& inside, bool isRoot, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_GE(s.points.size(), 2u);
    EXPECT_GE(s.meshes.size(), s.points.size() - 1);
    const Vec3& top = s.points.front();
    const Vec3& bottom = s.points.back();
    if (isRoot && bottom.z > 0.001f) {
        // A foot may end inside the model or a little less than 0.3 mm above its surface. On the
        // island's base, whose top is at 5, a bottom at 5.2 passes because 4.9 is inside.
        EXPECT_TRUE(inside(bottom.x, bottom.y, bottom.z, 0) || inside(bottom.x, bottom.y, bottom.z - 0.3, 0))
            << "bottom " << bottom.x << " " << bottom.y << " " << bottom.z << " stands on nothing";
    }
    const double hiLimit = top.z - kEndAllowance;
    const double loLimit = bottom.z > 0.001f ? bottom.z + kEndAllowance : 0;
    for (size_t k = 0; k + 1 < s.points.size(); ++k) {
        const Vec3& a = s.points[k];
        const Vec3& b = s.points[k + 1];
        // Samples the middle of each 0.2 mm layer: for b.z = 5.25 the first z is 5.3. For b.z =
        // 5.15 it is 5.1, below the segment, which the z < b.z test skips. A horizontal segment
        // gets no sample.
        for (double z = std::floor(b.z / 0.2) * 0.2 + 0.1; z < a.z; z += 0.2) {
            if (z > hiLimit || z < loLimit || z < b.z) continue;
            const double t = a.z == b.z ? 0 : (a.z - z) / (a.z - b.z);
            const double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
            EXPECT_FALSE(inside(x, y, z, 0.05)) << "segment " << k << " passes the model at " << x << " " << y << " "
                                                << z;
        }
    }
    for (const SupportStructurePtr& child : s.children) {
        ASSERT_TRUE(child);
        // A branch ends where the branch below it begins.
        EXPECT_NEAR(child->points.back().z, top.z, 0.21f);
        // The child rests on this structure and not on a model, so it is passed as no root and the
        // footing check is skipped.
        checkStructure(*child, inside, false, where + " child");
    }
}

}  // namespace

TEST_P(Generation, SupportsStandOnSomethingAndStayOutOfTheModel) {
    const SolidCase& solid = std::get<0>(GetParam());
    const TypeCase& type = std::get<1>(GetParam());
    const SupportInput input = inputOf({loadFixture(solid.file)});
    SupportParams params;
    params.type = type.type;
    params.touchPlatformOnly = false;
    SupportGenerator().reset();
    ProgressLog progress;
    SupportLists results;
    // A result of 0 doesn't mean that supports were made: unusable parameters and empty input
    // return it too, so the lists have to be checked as well.
    EXPECT_EQ(SupportGenerator().generate(results, {0}, input, params, ProgressLog::record, &progress), 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].empty());
    for (size_t k = 0; k < results[0].size(); ++k)
        checkStructure(*results[0][k], solid.inside, true, "support " + std::to_string(k));
    EXPECT_TRUE(progress.nonDecreasing()) << progress;
    EXPECT_TRUE(progress.containsInOrder(type.driverReports)) << progress;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Generation, testing::Combine(testing::ValuesIn(kSolids), testing::ValuesIn(kTypes)),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

TEST(Generation, OnlyListedModelsGetSupportsButAllBlockThem) {
    // The island's base under the T's bar blocks nothing but is sliced all the same.
    SupportInput input = inputOf({loadFixture("t-shape.stl"), loadFixture("island.stl")});
    input.meshes[1].matrix = tvmesh::Mat4::translation({40, 0, 0});
    // The bounds are stored beside the matrix, so both have to be changed together: the 20 x 20 x
    // 13 island moved by 40 covers x 40 to 60.
    input.meshes[1].bounds = {{40, 0, 0}, {60, 20, 13}};
    for (const int32_t type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        SupportParams params;
        params.type = type;
        params.touchPlatformOnly = false;
        SupportLists both, second, none;
        // Lists come back in the order of the indices: both[0] belongs to the island, model 1, and
        // both[1] to the T, model 0.
        SupportGenerator().generate(both, {1, 0}, input, params, nullptr, nullptr);
        ASSERT_EQ(both.size(), 2u);
        EXPECT_FALSE(both[0].empty());
        EXPECT_FALSE(both[1].empty());
        SupportGenerator().generate(second, {1}, input, params, nullptr, nullptr);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].size(), both[0].size());
        for (const SupportStructurePtr& s : second[0]) EXPECT_GT(s->points.front().x, 39.0f);
        SupportGenerator().generate(none, {}, input, params, nullptr, nullptr);
        // The node variant ends early without reordering when no point is left.
        EXPECT_EQ(none.size(), type == 2 ? 2u : 0u);
    }
}

TEST(Generation, SameInputSameSupports) {
    const SupportInput input = inputOf({loadFixture("sphere.stl")});
    for (const int32_t type : {0, 1, 2}) {
        SupportParams params;
        params.type = type;
        params.mergeBranches = true;
        SupportLists a, b;
        SupportGenerator().generate(a, {0}, input, params, nullptr, nullptr);
        // The first run takes the generator as earlier tests left it and the second follows a
        // reset, so the lines must agree whatever ran before.
        SupportGenerator().reset();
        SupportGenerator().generate(b, {0}, input, params, nullptr, nullptr);
        EXPECT_EQ(centreLines(a), centreLines(b)) << type;
    }
}

TEST(Generation, UnusableParametersMakeNoSupports) {
    const SupportInput input = inputOf({loadFixture("t-shape.stl")});
    // Each row spoils one value of otherwise default parameters. NaN fails every ordered
    // comparison, so a check written as value <= 0 would let it through; that is why it has rows
    // of its own.
    const std::vector<std::pair<const char*, std::function<void(SupportParams&)>>> rows = {
        {"flat layers", [](SupportParams& p) { p.layerHeight = 0.0005f; }},
        {"no angle", [](SupportParams& p) { p.overhangAngle = 0; }},
        {"right angle", [](SupportParams& p) { p.overhangAngle = 90; }},
        {"no post", [](SupportParams& p) { p.postDiameter = 0; }},
        {"negative tip", [](SupportParams& p) { p.tipDiameter = -1; }},
        {"no base", [](SupportParams& p) { p.baseDiameter = 0; }},
        {"no spacing", [](SupportParams& p) { p.pointSpacing = 0; }},
        {"not a number", [](SupportParams& p) { p.layerHeight = NAN; }},
        {"offset not a number", [](SupportParams& p) { p.zOffset = NAN; }},
        {"huge post", [](SupportParams& p) { p.postDiameter = 1e30f; }},
        {"negative tip layers", [](SupportParams& p) { p.tipLayers = -1; }},
    };
    for (const auto& row : rows) {
        for (const int32_t type : {0, 1, 2}) {
            SCOPED_TRACE(std::string(row.first) + " type " + std::to_string(type));
            SupportParams params;
            params.type = type;
            row.second(params);
            SupportLists results;
            EXPECT_EQ(SupportGenerator().generate(results, {0}, input, params, nullptr, nullptr), 0);
            ASSERT_EQ(results.size(), 1u);
            EXPECT_TRUE(results[0].empty());
        }
    }
}

TEST(Generation, EmptyInputLeavesResultsAlone) {
    SupportLists results(3);
    EXPECT_EQ(SupportGenerator().generate(results, {0}, SupportInput(), SupportParams(), nullptr, nullptr), 0);
    // Unlike unusable parameters, which give one empty list per listed model, an input without
    // meshes leaves results at its old size.
    EXPECT_EQ(results.size(), 3u);
}

TEST(Conversions, TreePathsBecomeCentreLinesInMillimetres) {
    SupportParams params;
    SupportData& data = SupportData::instance();
    data.initialize(0, 1, 0.3f, 0.4f, 1.8f, 16);
    SupportPath path;
    path.points = {{1000, 2000, 50}, {1500, 2000, 40}, {1500, 2000, 10}};
    path.topContact = true;
    path.bottomFoot = true;
    // The top reaches half a layer up into the model; a foot on a model half a layer down into it.
    SupportStructurePtr s = SupportGeneratorImpl::structureFromPath(data, path, params);
    // x and y go from micrometres to millimetres, and z is the layer times 0.2 mm: 50 gives 10
    // plus 0.1 for the top, 40 gives 8, and 10 gives 2 less 0.1 for the foot.
    EXPECT_EQ(s->points, (std::vector<Vec3>{{1, 2, 10.1f}, {1.5f, 2, 8}, {1.5f, 2, 1.9f}}));
    EXPECT_TRUE(s->topContact && s->bottomFoot && !s->openTop);
    EXPECT_EQ(s->meshes.size(), 2u);
    // On the platform the bottom stays at 0.
    path.points.back().layer = 0;
    s = SupportGeneratorImpl::structureFromPath(data, path, params);
    EXPECT_EQ(s->points.back().z, 0.0f);
}

TEST(Conversions, LinePathsBecomeColumns) {
    SupportParams params;
    SupportData& data = SupportData::instance();
    data.setCuboidSize(1);
    // Two equal ends make no column: the result is a null pointer, which callers have to test for.
    EXPECT_FALSE(SupportGeneratorImpl::structureFromLinePath(data, {0, 0, 5}, {0, 0, 5}, params));
    const SupportStructurePtr s = SupportGeneratorImpl::structureFromLinePath(data, {0, 0, 0}, {1000, 0, 50}, params);
    ASSERT_TRUE(s);
    // The ends are given bottom first but stored top first, as for the tree paths. The top gets
    // its half layer, 10 + 0.1, although topContact stays unset.
    EXPECT_EQ(s->points, (std::vector<Vec3>{{1, 0, 10.1f}, {0, 0, 0}}));
    EXPECT_FALSE(s->topContact || s->bottomFoot || s->openTop);
    EXPECT_EQ(s->meshes.size(), 1u);
}

TEST(Conversions, ListsFollowTheModelList) {
    auto one = std::make_shared<SupportStructure>(), two = std::make_shared<SupportStructure>();
    SupportLists lists{{one}, {}, {two}};
    SupportGeneratorImpl::reorderByModelIndex(lists, {2, 0});
    // Shared pointers compare by address, so the same structures must come through, not copies.
    // Model 2's list moves to the front, and model 1, which isn't asked for, loses its list.
    EXPECT_EQ(lists, (SupportLists{{two}, {one}}));

    std::vector<SupportPath> paths(4);
    for (int k = 0; k < 4; ++k) paths[k].modelIndex = k - 1;
    // Paths keep their own order, 0 before 2, whatever the order of the index list; a modelIndex
    // of -1 matches nothing here and goes.
    SupportGeneratorImpl::filterPathsByModel(paths, {2, 0});
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].modelIndex, 0);
    EXPECT_EQ(paths[1].modelIndex, 2);

    AreaStack areas(2);
    areas[1].resize(3);
    for (int k = 0; k < 3; ++k) areas[1][k].modelIndex = k;
    SupportGeneratorImpl::filterRegionsByModel(areas, {2});
    ASSERT_EQ(areas[1].size(), 1u);
    EXPECT_EQ(areas[1][0].modelIndex, 2);
}

TEST(Generation, TouchPlatformOnlyKeepsColumnsThatReachThePlatform) {
    // The island's supports all stand on its base; the T's reach the platform.
    const SupportInput island = inputOf({loadFixture("island.stl")});
    const SupportInput t = inputOf({loadFixture("t-shape.stl")});
    SupportParams params;
    params.type = 1;
    // The island's block spans 5 to 15 in x and y over a base of 0 to 20, so a straight column
    // below it meets the base and is dropped. The T's bar reaches 10 mm beyond its stem on either
    // side, where columns fall clear.
    params.touchPlatformOnly = true;
    SupportLists onBase, onPlatform;
    SupportGenerator().generate(onBase, {0}, island, params, nullptr, nullptr);
    SupportGenerator().generate(onPlatform, {0}, t, params, nullptr, nullptr);
    ASSERT_EQ(onBase.size(), 1u);
    EXPECT_TRUE(onBase[0].empty());
    ASSERT_EQ(onPlatform.size(), 1u);
    EXPECT_FALSE(onPlatform[0].empty());
    for (const SupportStructurePtr& s : onPlatform[0]) EXPECT_EQ(s->points.back().z, 0.0f);
}

TEST(Generation, AssimpTestModelsScaledUp) {
    for (const char* file : {"Spider_binary.stl", "Wuson.stl"}) {
        const tvmesh::MeshPtr mesh = tvmesh::loadMesh(std::string("/usr/share/assimp/models/STL/") + file);
        ASSERT_TRUE(mesh) << file;
        // Ten times larger, standing on the platform.
        tvmesh::Mat4 m = tvmesh::Mat4::scaling({10, 10, 10});
        // Element 11 is the z translation, row 2 column 3. It applies after the scaling, so min.z
        // needs the factor 10 as well: 10 * min.z - 10 * min.z = 0.
        m.m[11] = -10 * mesh->bbox.min.z;
        SupportInput input;
        // Two corners are enough because the matrix only scales by a positive factor and shifts; a
        // rotation would need all eight.
        input.meshes.push_back({mesh, m, {m.transformPoint(mesh->bbox.min), m.transformPoint(mesh->bbox.max)}});
        input.bounds = input.meshes[0].bounds;
        for (const int32_t type : {0, 1, 2}) {
            SCOPED_TRACE(std::string(file) + " type " + std::to_string(type));
            SupportParams params;
            params.type = type;
            params.touchPlatformOnly = false;
            SupportLists results;
            SupportGenerator().generate(results, {0}, input, params, nullptr, nullptr);
            ASSERT_EQ(results.size(), 1u);
            EXPECT_FALSE(results[0].empty());
            // There is no exact solid to compare these models with, so only the basics are
            // checked: at least two points per line and none below the platform.
            for (const auto& line : centreLines(results)) {
                ASSERT_GE(line.size(), 2u);
                for (const Vec3& p : line) EXPECT_GE(p.z, 0.0f);
            }
        }
    }
}
