// The scene manager without drawing: managers made and released by the factory, scene-mode
// switches and their histories, picks by mode, and the scene and scaffold queries.
#include <gtest/gtest.h>

#include <cfloat>
#include <type_traits>

#include "graph/GraphFactory.h"
#include "graph/MaterialManager.h"
#include "graph/SceneManagerImpl.h"
#include "graph/edit/EditManager.h"
#include "graph/edit/MoveCommands.h"
#include "graph/edit/tests/EditTestScene.h"

using namespace graph;
using graph_test::boxModel;
using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

// The options travel as a named record: the old order of two flags around a float does not compile.
static_assert(!std::is_invocable_v<decltype(&SceneManager::renderImage), SceneManager*, QImage&, int, int, bool,
                                   float, bool>);

// A box model that rays hit.
class HitBox : public graph_test::PointModel {
public:
    using PointModel::PointModel;
    bool pickByRay(PickResult& r, const tvmesh::Ray& ray) override {
        return graph_test::pickBox(localBoundingBox(), ray, r);
    }
};

class SceneManagerTest : public graph_test::EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        graph_test::resetSupportEditor();
        manager = factory.createSceneManager();
    }
    void TearDown() override {
        factory.releaseSceneManager(manager);
        graph_test::resetSupportEditor();
        EditTest::TearDown();
    }
    static size_t historySize(int mode) { return CommandStack::instance()->history(mode).undoList.size(); }
    int windowPick(const Vec3& p, bool hover, bool& hit) {
        const Vec3 w = scene->project(p);
        int reason = -1;
        hit = manager->pick(reason, static_cast<int>(w.x), static_cast<int>(w.y), hover);
        return reason;
    }

    GraphFactory factory;
    SceneManager* manager = nullptr;
};

TEST_F(SceneManagerTest, FactoryMakesDistinctManagersOverOneScene) {
    factory.releaseSceneManager(nullptr);
    factory.releaseEditManager(nullptr);
    SceneManager* other = factory.createSceneManager();
    EXPECT_NE(other, manager);
    EXPECT_TRUE(manager->setSceneMode(Scene::MODE_SCAFFOLD, true));
    EXPECT_EQ(other->sceneMode(), Scene::MODE_SCAFFOLD);
    // Releasing a manager leaves the scene, its models and its history alone.
    scene->addModel(boxModel({0, 0, 0}, {1, 1, 1}));
    CommandStack::instance()->push(std::make_unique<MoveCommand>(scene->models(true), Vec3{1, 0, 0}), true);
    factory.releaseSceneManager(other);
    EXPECT_EQ(scene->mode(), Scene::MODE_SCAFFOLD);
    EXPECT_EQ(scene->models(true).size(), 1u);
    EXPECT_TRUE(CommandStack::instance()->canUndo());
    // The material manager has no release: its owner keeps it, here only for the test's length.
    EXPECT_NE(std::unique_ptr<MaterialManager>(factory.createMaterialManager()), nullptr);
}

TEST_F(SceneManagerTest, SwitchingToTheCurrentModeChangesNothing) {
    scene->addModel(boxModel({0, 0, 0}, {1, 1, 1}));
    CommandStack::instance()->push(std::make_unique<MoveCommand>(scene->models(true), Vec3{1, 0, 0}), true);
    EXPECT_FALSE(manager->setSceneMode(Scene::MODE_MODEL, true));
    EXPECT_EQ(historySize(Scene::MODE_MODEL), 1u);
}

TEST_F(SceneManagerTest, AnUnchangedSupportEditPushesNothingAndDropsItsOwnHistory) {
    const ModelPtr m = boxModel({0, 0, 0}, {1, 1, 1});
    scene->addModel(m);
    CommandStack::instance()->push(std::make_unique<MoveCommand>(scene->models(true), Vec3{1, 0, 0}), true);
    ASSERT_TRUE(manager->setSceneMode(Scene::MODE_SUPPORT, true));
    EXPECT_FALSE(m->isSelectable());
    // A change undone within the edit: the history of support editing holds it, the net is nothing.
    CommandStack::instance()->push(std::make_unique<MoveCommand>(scene->models(true), Vec3{0, 0, 0}), true);
    EXPECT_EQ(historySize(Scene::MODE_SUPPORT), 1u);
    ASSERT_TRUE(manager->setSceneMode(Scene::MODE_MODEL, true));
    EXPECT_EQ(historySize(Scene::MODE_SUPPORT), 0u);
    EXPECT_EQ(historySize(Scene::MODE_MODEL), 1u);
    EXPECT_TRUE(m->isSelectable());

    // A model raised during the edit counts as a change even without supports.
    ASSERT_TRUE(manager->setSceneMode(Scene::MODE_SUPPORT, true));
    m->translate({0, 0, 2}, true);
    ASSERT_TRUE(manager->setSceneMode(Scene::MODE_MODEL, true));
    EXPECT_EQ(historySize(Scene::MODE_MODEL), 2u);
    CommandStack::instance()->undo();
    EXPECT_FLOAT_EQ(m->localBoundingBox().min.z, 0);

    // No model at all: nothing to compare, nothing pushed.
    scene->removeModel(m);
    manager->setSceneMode(Scene::MODE_SUPPORT, true);
    manager->setSceneMode(Scene::MODE_MODEL, true);
    EXPECT_EQ(historySize(Scene::MODE_MODEL), 1u);  // the first move; the undone edit waits for redo
}

TEST_F(SceneManagerTest, PicksFollowTheMode) {
    const auto box = std::make_shared<HitBox>(std::vector<Vec3>{{-10, -10, 0}, {10, 10, 20}});
    box->invalidateTransform();
    scene->addModel(box);
    // A support hidden behind the box (as seen from the home view, in front of the viewer's side).
    auto hidden = std::make_shared<graph_test::PickBoxSupport>(BBox({-2, 12, 0}, {2, 14, 10}));
    box->addSupport(hidden);
    bool hit = false;

    EXPECT_EQ(windowPick({0, 0, 20}, false, hit), 1);
    EXPECT_TRUE(hit);
    EXPECT_EQ(Selection::instance()->pickedModels(), ModelPtrs{box});

    manager->setSceneMode(Scene::MODE_PREVIEW, true);
    EXPECT_EQ(windowPick({0, 0, 20}, false, hit), 0);
    EXPECT_TRUE(hit);

    manager->setSceneMode(Scene::MODE_SUPPORT, true);
    EXPECT_EQ(windowPick({0, 13, 5}, false, hit), 3);
    EXPECT_FALSE(hit);
    EXPECT_TRUE(Selection::instance()->pickedSupports().empty());
    manager->setSceneMode(Scene::MODE_MODEL, true);
}

TEST_F(SceneManagerTest, RectanglePicksAddAndRestoreThePickMode) {
    const ModelPtr a = boxModel({-10, -10, 0}, {0, 0, 5});
    scene->addModel(a);
    Selection::instance()->pickMode = Selection::PICK_TOGGLE;
    int reason = 0;
    // Box models never meet a rectangle: nothing found, the mode comes back all the same.
    EXPECT_FALSE(manager->pickInRect(reason, 0, 0, 800, 600));
    EXPECT_EQ(Selection::instance()->pickMode, Selection::PICK_TOGGLE);
    EXPECT_TRUE(manager->pickAll(reason));
    EXPECT_EQ(Selection::instance()->pickedModels(), ModelPtrs{a});
    EXPECT_EQ(Selection::instance()->pickMode, Selection::PICK_TOGGLE);
    Selection::instance()->pickMode = Selection::PICK_REPLACE;
}

TEST_F(SceneManagerTest, SceneQueries) {
    float lo[3], hi[3];
    EXPECT_EQ(manager->sceneBoundingBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], true, false), 0);
    EXPECT_EQ(lo[0], FLT_MAX);
    EXPECT_EQ(hi[2], -FLT_MAX);

    struct Row {
        Vec3 lo, hi;
        bool centred;
    };
    for (const Row& r : {Row{{-0.5f, -1.5f, 0}, {1.5f, 0.5f, 1}, true}, Row{{-0.4999f, -1, 0}, {1.5f, 1, 1}, false}}) {
        bool centred = !r.centred;
        EXPECT_TRUE(manager->modelsInVolume(centred, {boxModel(r.lo, r.hi)}));
        EXPECT_EQ(centred, r.centred) << "centre x " << (r.lo.x + r.hi.x) / 2;
    }

    bool centred = false;
    EXPECT_FALSE(manager->gcodeInVolume(centred, GcodeId()));
    EXPECT_TRUE(centred);
    GcodeInfo info;
    info.travelSpeed = 7;
    EXPECT_FALSE(manager->gcodeInfo(info));
    EXPECT_EQ(info.travelSpeed, 7);

    scene->addModel(boxModel({0, 0, 0}, {1, 1, 1}));
    EXPECT_FALSE(manager->hasSlcModel());
    EXPECT_EQ(manager->modelCount(true), 1);
    EXPECT_EQ(manager->totalSupportCount(true), 0);
}

TEST_F(SceneManagerTest, ScaffoldParametersAndCounts) {
    float out[4] = {};
    EXPECT_EQ(manager->scaffoldParams(out), -1);
    const float params[4] = {10, 0.5f, 0, 3};
    manager->setScaffoldParams(params);
    ASSERT_EQ(manager->scaffoldParams(out), 0);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], params[i]) << "value " << i;

    // With a column on the top level, only a new column height makes a command.
    ScaffoldLevel level;
    level.height = 20;
    level.columns = {std::make_shared<ScaffoldSupport>()};
    scene->insertLevel(level, -1);
    manager->setScaffoldParams(params);
    const float thicker[4] = {10, 1, 0, 3};
    manager->setScaffoldParams(thicker);
    EXPECT_FALSE(CommandStack::instance()->canUndo());
    const float taller[4] = {12, 1, 0, 3};
    manager->setScaffoldParams(taller);
    EXPECT_TRUE(CommandStack::instance()->canUndo());
    EXPECT_EQ(scene->levels().back().columns.front()->geometry()[0], 12);

    EXPECT_EQ(manager->scaffoldCount(), 2);
    EXPECT_FALSE(manager->scaffoldsComplete());
    EXPECT_TRUE(manager->topScaffoldHasSupports());
    scene->clearLevels();
    EXPECT_EQ(manager->scaffoldCount(), 1);
    EXPECT_TRUE(manager->topScaffoldHasSupports());
}

TEST_F(SceneManagerTest, LevelStacksDiffer) {
    const ScaffoldLevel base;
    ScaffoldLevel a;
    a.height = 10;
    a.columns = {std::make_shared<ScaffoldSupport>(), std::make_shared<ScaffoldSupport>()};
    ScaffoldLevel swapped = a;
    std::swap(swapped.columns[0], swapped.columns[1]);
    ScaffoldLevel higher = a;
    higher.height += 0.002f;
    ScaffoldLevel barely = a;
    barely.height += 0.0005f;
    EXPECT_FALSE(SceneManagerImpl::levelsDiffer({base, a}, {base, swapped}));
    EXPECT_FALSE(SceneManagerImpl::levelsDiffer({base, a}, {base, barely}));
    EXPECT_TRUE(SceneManagerImpl::levelsDiffer({base, a}, {base, higher}));
    EXPECT_TRUE(SceneManagerImpl::levelsDiffer({base, a}, {base}));
}

}  // namespace
