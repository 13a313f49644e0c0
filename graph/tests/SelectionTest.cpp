/*
 * Checks how the Selection singleton keeps its picked models, picked supports and active object in
 * step with the state bits on the objects themselves. What a model pick does to earlier picks
 * depends on pickMode, while picking a support drops the picked models. The bounding box is
 * cached: changes to the selection mark it dirty, and boundingBox() clears the mark. Since the
 * tests share one instance, the fixture resets it before and after each of them.
 */
#include <gtest/gtest.h>

#include "TestObjects.h"
#include "graph/Selection.h"

using namespace graph;
using graph_test::BoxSupport;
using graph_test::PointModel;

namespace {

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        sel = Selection::instance();
        sel->reset();
        // Called for its side effect: reset() leaves the box marked dirty, and computing it clears
        // the mark, so each test starts with isBoxDirty() false.
        sel->boundingBox();
        sel->pickMode = Selection::PICK_REPLACE;
    }
    void TearDown() override {
        // Without this the singleton would go on sharing ownership of this test's objects.
        sel->reset();
        sel->pickMode = Selection::PICK_REPLACE;
    }
    Selection* sel = nullptr;
    std::shared_ptr<PointModel> a = std::make_shared<PointModel>();
    std::shared_ptr<PointModel> b = std::make_shared<PointModel>();
};

TEST_F(SelectionTest, ReplaceModeKeepsOnlyTheLastPick) {
    sel->pickModel(a);
    sel->pickModel(b);
    EXPECT_EQ(sel->pickedModels(), ModelPtrs{b});
    EXPECT_EQ(a->state(), 0u);
    EXPECT_EQ(b->state(), Object::STATE_PICKED);
    // Picking the same model again in replace mode must not work as a toggle: it stays picked and
    // is listed once.
    sel->pickModel(b);
    EXPECT_EQ(sel->pickedModels(), ModelPtrs{b});
    EXPECT_EQ(b->state(), Object::STATE_PICKED);
}

TEST_F(SelectionTest, ToggleModeTwiceLeavesNothing) {
    sel->pickMode = Selection::PICK_TOGGLE;
    sel->pickModel(a);
    sel->pickModel(a);
    EXPECT_TRUE(sel->pickedModels().empty());
    EXPECT_EQ(a->state(), 0u);
}

TEST_F(SelectionTest, AddModeNeitherReplacesNorToggles) {
    // Any value other than the replace and toggle constants gives plain adding; the second pick of
    // a changes nothing, so no duplicate appears.
    sel->pickMode = 2;
    sel->pickModel(a);
    sel->pickModel(b);
    sel->pickModel(a);
    EXPECT_EQ(sel->pickedModels(), (ModelPtrs{a, b}));
}

TEST_F(SelectionTest, PickingASupportUnpicksModelsButKeepsSupports) {
    auto s1 = std::make_shared<BoxSupport>();
    auto s2 = std::make_shared<BoxSupport>();
    sel->pickSupport(s1);
    sel->pickModel(a);
    // The mode is still PICK_REPLACE, yet s1 stays: supports accumulate, and only the models are
    // dropped.
    sel->pickSupport(s2);
    EXPECT_TRUE(sel->pickedModels().empty());
    EXPECT_EQ(a->state(), 0u);
    EXPECT_EQ(sel->pickedSupports(), (SupportPtrs{s1, s2}));
    EXPECT_EQ(s1->state(), Object::STATE_PICKED);
    sel->pickSupport(nullptr);
    EXPECT_EQ(sel->pickedSupports().size(), 2u);
}

TEST_F(SelectionTest, ClearModelsOnEmptyListLeavesBoxMark) {
    EXPECT_FALSE(sel->isBoxDirty());
    // The return value tells whether there was anything to clear. With nothing cleared, the cached
    // box is still valid and is not marked.
    EXPECT_FALSE(sel->clearModels());
    EXPECT_FALSE(sel->isBoxDirty());
    sel->pickModel(a);
    sel->boundingBox();
    EXPECT_TRUE(sel->clearModels());
    EXPECT_TRUE(sel->isBoxDirty());
}

TEST_F(SelectionTest, ActiveObjectCarriesBitOne) {
    sel->setActive(a);
    sel->setActive(a);
    EXPECT_EQ(a->state(), Object::STATE_ACTIVE);
    sel->setActive(b);
    EXPECT_EQ(a->state(), 0u);
    EXPECT_EQ(b->state(), Object::STATE_ACTIVE);
    sel->setActive(nullptr);
    EXPECT_EQ(b->state(), 0u);
    EXPECT_EQ(sel->active(), nullptr);
}

TEST_F(SelectionTest, ResetKeepsStateBits) {
    sel->pickModel(a);
    sel->setActive(a);
    // reset() forgets the objects without touching them, so both bits survive. unpickModel() and
    // setActive(nullptr) are calls that do clear them.
    sel->reset();
    EXPECT_TRUE(sel->pickedModels().empty());
    EXPECT_EQ(sel->active(), nullptr);
    EXPECT_EQ(a->state(), Object::STATE_PICKED | Object::STATE_ACTIVE);
    EXPECT_TRUE(sel->isBoxDirty());
}

TEST_F(SelectionTest, BoundingBoxOfPickedModelsWithSupports) {
    EXPECT_TRUE(sel->boundingBox().isEmpty());
    a->invalidateTransform();
    // This support reaches from z = -2 to 0, below the model, so the joint box must run from -2 to
    // 10 in z.
    a->addSupport(std::make_shared<BoxSupport>(tvmesh::BBox{{0, 0, -2}, {1, 1, 0}}));
    sel->pickModel(a);
    const tvmesh::BBox box = sel->boundingBox();
    EXPECT_EQ(box.min, tvmesh::Vec3(0, 0, -2));
    EXPECT_EQ(box.max, tvmesh::Vec3(10, 10, 10));
}

TEST_F(SelectionTest, BoundingBoxFollowsAPickedModelMovedAfterThePick) {
    a->invalidateTransform();
    sel->pickModel(a);
    const tvmesh::BBox before = sel->boundingBox();
    // The move comes after the box was cached, so the second call must not return the old box.
    a->translate({5, 0, 0}, true);
    const tvmesh::BBox after = sel->boundingBox();
    EXPECT_FLOAT_EQ(after.min.x, before.min.x + 5);
    EXPECT_FLOAT_EQ(after.max.x, before.max.x + 5);
}

TEST_F(SelectionTest, UnpickSupportsOfOneModel) {
    auto mine = std::make_shared<BoxSupport>();
    mine->setModel(a.get());
    auto other = std::make_shared<BoxSupport>();
    other->setModel(b.get());
    sel->pickMode = 2;
    sel->pickSupport(mine);
    sel->pickSupport(other);
    sel->unpickSupportsOf(a.get());
    EXPECT_EQ(sel->pickedSupports(), SupportPtrs{other});
    EXPECT_EQ(mine->state(), 0u);
    sel->unpickSupport(other);
    EXPECT_TRUE(sel->pickedSupports().empty());
}

TEST_F(SelectionTest, UnpickModelMarksBox) {
    sel->pickModel(a);
    sel->boundingBox();
    // Here b was never picked, but the box is marked all the same, unlike clearModels() on an
    // empty list.
    sel->unpickModel(b);
    EXPECT_TRUE(sel->isBoxDirty());
    sel->unpickModel(a);
    EXPECT_TRUE(sel->pickedModels().empty());
    EXPECT_EQ(a->state(), 0u);
}

}  // namespace
