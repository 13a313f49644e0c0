/*
 * Exercises the slice cache directly: when an update slices the models again, how regions and
 * clearance regions follow the settings, and how point and box queries answer. Cache behaviour is
 * observed through the progress callback, since an update that reuses the stored slices makes no
 * report. Tests therefore call update() first and then read the cache's fields or query it.
 * Expected coordinates are integers in micrometres, while the meshes are built in millimetres.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MeshBuilders.h"
#include "support/ModelSliceData.h"

using namespace support;
using namespace support_test;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// A global because the callback is a plain function; update() zeroes it before each run, so
// earlier slicing cannot count.
int g_reports = 0;
void countReport(unsigned, void*) { ++g_reports; }

// Model indices reported by the cache follow the order of this list. The box is read from the mesh
// as it stands, so updateBBox() must already have run where bounds matter.
SupportInput inputOf(const std::vector<tvmesh::MeshPtr>& meshes) {
    SupportInput in;
    for (const auto& m : meshes) {
        in.meshes.push_back({m, Mat4(), m->bbox});
        in.bounds.merge(m->bbox);
    }
    return in;
}

class SliceCache : public testing::Test {
protected:
    // Updates and tells whether the models were sliced again.
    bool update(const SupportInput& in, const SupportParams& p) {
        g_reports = 0;
        cache.update(in, p, countReport, nullptr, 0, 25);
        return g_reports > 0;
    }

    // At the default 0.2 mm layers, a fills layers 0 to 4 and b layers 0 to 9, so the upper five
    // layers hold b alone.
    ModelSliceData cache;
    tvmesh::MeshPtr a = boxMesh({0, 0, 0}, {10, 10, 1});
    tvmesh::MeshPtr b = boxMesh({20, 0, 0}, {30, 10, 2});
    SupportParams params;
};

}  // namespace

TEST_F(SliceCache, FirstUpdateSlicesAndBuildsRegions) {
    EXPECT_TRUE(update(inputOf({a, b}), params));
    ASSERT_EQ(cache.layerSlices.size(), 10u);
    ASSERT_EQ(cache.regions.size(), 10u);
    ASSERT_EQ(cache.regions[0].size(), 2u);
    EXPECT_EQ(cache.regions[0][1].model, 1);
    EXPECT_EQ(cache.regions[0][0].box, (IntBox{0, 0, 10000, 10000}));
    EXPECT_EQ(cache.layerBoxes[0], (IntBox{0, 0, 30000, 10000}));
    // Above model a only b remains; a's region there is empty and keeps the empty box.
    EXPECT_TRUE(cache.regions[7][0].polygons.empty());
    EXPECT_EQ(cache.regions[7][0].box, IntBox());
    EXPECT_EQ(cache.layerBoxes[7], (IntBox{20000, 0, 30000, 10000}));
}

struct ChangeCase {
    const char* name;
    std::function<void(SupportInput&, SupportParams&)> change;
    bool slices;
};

// Found by GoogleTest through argument-dependent lookup, so a failure shows the case name instead
// of the bytes of the struct.
void PrintTo(const ChangeCase& row, std::ostream* out) { *out << row.name; }

class SliceCacheChange : public SliceCache, public testing::WithParamInterface<ChangeCase> {};

// The first update fills the cache; the change is made to copies, so the second update differs
// from it by that change alone.
TEST_P(SliceCacheChange, SlicesAgainOnlyWhenTheModelsOrLayerHeightChange) {
    SupportInput in = inputOf({a, b});
    ASSERT_TRUE(update(in, params));
    SupportInput changed = in;
    SupportParams p = params;
    GetParam().change(changed, p);
    EXPECT_EQ(update(changed, p), GetParam().slices);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SliceCacheChange,
    testing::Values(
        ChangeCase{"Nothing", [](SupportInput&, SupportParams&) {}, false},
        ChangeCase{"LayerHeightWithinTolerance", [](SupportInput&, SupportParams& p) { p.layerHeight += 0.0005f; },
                   false},
        ChangeCase{"LayerHeight", [](SupportInput&, SupportParams& p) { p.layerHeight = 0.1f; }, true},
        ChangeCase{"PostDiameter", [](SupportInput&, SupportParams& p) { p.postDiameter = 3.0f; }, false},
        ChangeCase{"BoundsOnly", [](SupportInput& in, SupportParams&) { in.meshes[0].bounds = {}; }, false},
        ChangeCase{"Moved", [](SupportInput& in, SupportParams&) { in.meshes[1].matrix.m[3] = 1.0f; }, true},
        ChangeCase{"OtherMeshObject",
                   [](SupportInput& in, SupportParams&) {
                       // The copy has identical geometry, yet it slices again: meshes are told
                       // apart by object, not by content.
                       in.meshes[0].mesh = std::make_shared<tvmesh::Mesh>(*in.meshes[0].mesh);
                   },
                   true},
        ChangeCase{"Reordered", [](SupportInput& in, SupportParams&) { std::swap(in.meshes[0], in.meshes[1]); },
                   true},
        ChangeCase{"ModelAdded",
                   [](SupportInput& in, SupportParams&) { in.meshes.push_back(in.meshes[0]); }, true}),
    [](const testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.name); });

// The other side of comparing by object: tripling z makes the box 3 mm high, or 15 layers, but the
// same pointer and matrix count as unchanged and the 5 old layers stay. After an edit in place,
// slicing again takes reset() or a new mesh object.
TEST_F(SliceCache, EditingAMeshInPlaceKeepsTheOldSlices) {
    const SupportInput in = inputOf({a});
    update(in, params);
    for (Vec3& v : a->vertices) v.z *= 3;
    EXPECT_FALSE(update(in, params));
    EXPECT_EQ(cache.layerSlices.size(), 5u);
}

TEST_F(SliceCache, ClearanceChangesRebuildRegionsWithoutSlicing) {
    const SupportInput in = inputOf({a});
    update(in, params);
    EXPECT_EQ(cache.postClearance, 1300);
    EXPECT_EQ(cache.baseClearance, 1800);
    EXPECT_EQ(cache.baseLayers, 2);
    // Base layers grow by the base clearance, the others by the post clearance.
    EXPECT_EQ(cache.clearanceRegions[1][0].box, (IntBox{-1800, -1800, 11800, 11800}));
    EXPECT_EQ(cache.clearanceRegions[2][0].box, (IntBox{-1300, -1300, 11300, 11300}));

    SupportParams p = params;
    p.postDiameter = 1.0f;
    // Layer 2 was the first layer above the base; with three base layers it moves from the post
    // clearance to the base clearance, and layer 3 becomes the first to use the new 650.
    p.baseLayers = 3;
    EXPECT_FALSE(update(in, p));
    EXPECT_EQ(cache.postClearance, 650);
    EXPECT_EQ(cache.clearanceRegions[2][0].box, (IntBox{-1800, -1800, 11800, 11800}));
    EXPECT_EQ(cache.clearanceRegions[3][0].box, (IntBox{-650, -650, 10650, 10650}));
}

// Reset drops the remembered input along with the slices, so even an identical input is sliced
// afresh.
TEST_F(SliceCache, ResetForcesSlicingAndIsHarmlessTwice) {
    cache.reset();
    cache.reset();
    const SupportInput in = inputOf({a});
    ASSERT_TRUE(update(in, params));
    cache.reset();
    EXPECT_TRUE(cache.layerSlices.empty());
    EXPECT_TRUE(cache.cachedInput.meshes.empty());
    EXPECT_TRUE(update(in, params));
    EXPECT_EQ(cache.regions.size(), 5u);
}

// Four bars form a 10 mm frame around a hole from 2 to 8 mm. As b is listed first, it is model 0
// and the frame is model 1.
TEST_F(SliceCache, InsideTestsCountBoundariesInAndHolesOut) {
    auto frame = std::make_shared<tvmesh::Mesh>("frame");
    addBox(*frame, {0, 0, 0}, {10, 2, 1});
    addBox(*frame, {0, 8, 0}, {10, 10, 1});
    addBox(*frame, {0, 2, 0}, {2, 8, 1});
    addBox(*frame, {8, 2, 0}, {10, 8, 1});
    update(inputOf({b, frame}), params);
    struct Row {
        ClipperLib::IntPoint p;
        bool inside;
        int model;
    };
    for (const Row& r : {Row{{1000, 1000}, true, 1}, Row{{0, 5000}, true, 1}, Row{{5000, 5000}, false, -1},
                         Row{{25000, 5000}, true, 0}, Row{{15000, 5000}, false, -1}}) {
        int model = -1;
        EXPECT_EQ(cache.insideRegion(r.p, 2, false, model), r.inside) << r.p;
        EXPECT_EQ(model, r.model) << r.p;
    }
    int model = -1;
    // The hole's edge at x = 2 mm lies within the post clearance of 1.3 mm.
    EXPECT_FALSE(cache.insideRegion({3500, 5000}, 3, false, model));
    // The clearance reaches 2000 + 1300 = 3300 into the hole, so 3200 is inside and 3400 is not.
    // Growing by 1.5 mm instead moves the limit to 3500, between the 3400 and 3600 tried below.
    EXPECT_TRUE(cache.insideRegion({3200, 5000}, 3, true, model));
    EXPECT_FALSE(cache.insideRegion({3400, 5000}, 3, true, model));
    EXPECT_TRUE(cache.insideGrown({3400, 5000}, 3, 1.5f, model));
    EXPECT_EQ(model, 1);
    EXPECT_FALSE(cache.insideGrown({3600, 5000}, 3, 1.5f, model));
}

TEST_F(SliceCache, LayersOutsideTheStackAnswerNothing) {
    update(inputOf({a}), params);
    // An arbitrary marker: a query that finds nothing must leave the caller's index untouched.
    // Layers -1 and 5 lie just beyond either end of the five-layer stack.
    int model = 7;
    for (int layer : {-1, 5, 1000}) {
        EXPECT_FALSE(cache.insideRegion({5000, 5000}, layer, false, model));
        EXPECT_FALSE(cache.insideRegion({5000, 5000}, layer, true, model));
        EXPECT_FALSE(cache.insideGrown({5000, 5000}, layer, 1.0f, model));
        EXPECT_EQ(cache.layerBox(layer, 10), IntBox());
    }
    EXPECT_EQ(model, 7);
    EXPECT_EQ(cache.layerBox(0, 10), (IntBox{-10, -10, 10010, 10010}));
}

TEST(SliceCacheSingleton, IsOneObject) {
    EXPECT_EQ(&ModelSliceData::instance(), &ModelSliceData::instance());
}
