// The model manager's questions about the scene: models by extruder, extruders in use, supports,
// removal from the current level, and the answers while no print-file preview is shown.
#include <gtest/gtest.h>

#include "IoTestUtil.h"
#include "graph/GraphFactory.h"
#include "graph/Scene.h"
#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"
#include "graph/SlcModel.h"
#include "graph/Support.h"

using graph::MeshModel;
using graph::ModelPtr;
using graph::ModelPtrs;
using graph::Scene;

namespace {

ModelPtr meshModelOn(int extruder) {
    auto model = std::make_shared<MeshModel>(io_test::tetrahedron());
    model->setExtruder(extruder);
    return model;
}

// Two levels: the lower with models on the default extruder and on extruder 1, the upper (current)
// with one on extruder 2.
class SceneQueries : public ::testing::Test {
protected:
    // Replaces the levels of the shared scene. The last level in the list is the current one, so
    // `second` and `contours` are on the current level and the other two models are not.
    void SetUp() override {
        graph::ScaffoldLevel lower, upper;
        lower.models = {defaultOne, first};
        upper.height = 20;
        upper.models = {second, contours};
        upper.plane = plane;
        upper.columns = {column};
        Scene::instance()->setLevels({lower, upper});
    }
    void TearDown() override { Scene::instance()->clearLevels(); }

    graph::ModelManagerImpl manager;
    // Extruder 0 means that the model was left on the default. The members are made anew for each
    // test, so a changed extruder or an added support does not carry over.
    ModelPtr defaultOne = meshModelOn(0), first = meshModelOn(1), second = meshModelOn(2);
    ModelPtr contours = std::make_shared<graph::SlcModel>("contours");
    graph::ScaffoldPlanePtr plane = std::make_shared<graph::ScaffoldPlane>(100, 100);
    graph::ScaffoldSupportPtr column = std::make_shared<graph::ScaffoldSupport>();
};

}  // namespace

TEST_F(SceneQueries, ModelsOfAnExtruderTakeTheDefaultOnlyForExtruderZero) {
    // Extruder 0 asks for the models of all extruders, slice contours included. The second
    // argument limits the answer to the current level.
    EXPECT_EQ(manager.modelsOfExtruder(0, false), (ModelPtrs{defaultOne, first, second, contours}));
    // `defaultOne` is missing here and in the list for extruder 2: a model on the default is not
    // matched to a numbered extruder.
    EXPECT_EQ(manager.modelsOfExtruder(1, false), (ModelPtrs{first}));
    EXPECT_EQ(manager.modelsOfExtruder(2, false), (ModelPtrs{second}));
    EXPECT_EQ(manager.modelsOfExtruder(1, true), ModelPtrs());
    EXPECT_EQ(manager.modelsOfExtruder(0, true), (ModelPtrs{second, contours}));
}

TEST_F(SceneQueries, TheDefaultExtruderCountsAsExtruderTwo) {
    // One empty level replaces the fixture's two, so the model on the default extruder is the only
    // one that can answer.
    Scene::instance()->setLevels({graph::ScaffoldLevel()});
    Scene::instance()->addModel(defaultOne);
    EXPECT_TRUE(manager.usesExtruder(2));
    EXPECT_FALSE(manager.usesExtruder(1));
    // The model still reports the stored 0; counting it as 2 is done just for usesExtruder.
    EXPECT_EQ(manager.modelExtruder(defaultOne), 0);
    EXPECT_EQ(manager.modelExtruder(nullptr), 0);
}

TEST_F(SceneQueries, SettingAnExtruderReportsThePendingRedraw) {
    // Drops what SetUp left pending, so that true can come only from the change itself. Setting
    // the extruder that the model already has asks for no redraw.
    Scene::instance()->clearUpdateReason();
    EXPECT_FALSE(manager.setModelExtruder(second, 2));
    EXPECT_TRUE(manager.setModelExtruder(second, 1));
    EXPECT_EQ(second->extruder(), 1);
}

TEST_F(SceneQueries, RemovalTakesModelsOnlyFromTheCurrentLevelAndAnswersFalse) {
    EXPECT_FALSE(manager.removeModel(first));
    // The answer is false even though this model is removed, so callers cannot learn from it
    // whether anything happened. The list below shows it: `first` stays because it is on the lower
    // level.
    EXPECT_FALSE(manager.removeModel(second));
    EXPECT_EQ(Scene::instance()->models(false), (ModelPtrs{defaultOne, first, contours}));
}

TEST_F(SceneQueries, SliceContourModelsAndScaffoldsAreFoundByKind) {
    EXPECT_EQ(manager.slcModels(false), (ModelPtrs{contours}));
    EXPECT_TRUE(manager.isSlcModel(contours));
    EXPECT_FALSE(manager.hasMeshError(contours));
    // The columns carry the slab: a plate saved without them would float.
    EXPECT_EQ(manager.scaffoldPlanes(), (ModelPtrs{plane, column}));
}

TEST_F(SceneQueries, SupportCountIsTheModelsOwnList) {
    auto parent = std::make_shared<graph::Support>();
    first->addSupport(parent);
    first->addSupport(std::make_shared<graph::Support>());
    EXPECT_EQ(manager.supportCount(first), 2);
    EXPECT_EQ(manager.supportCount(nullptr), 0);
    EXPECT_FALSE(manager.isSlcModel(first));
}

TEST(ModelManager, TheFactoryMakesAnEmptyOneAndTakesItBack) {
    graph::GraphFactory factory;
    graph::ModelManager* manager = factory.createModelManager();
    // The factory returns the interface; the cast proves which class is behind it.
    ASSERT_NE(dynamic_cast<graph::ModelManagerImpl*>(manager), nullptr);
    EXPECT_TRUE(manager->lastFileName().isEmpty());
    factory.releaseModelManager(manager);
}

TEST(ModelManager, AnswersAsWithoutPreviewAndListsItsSuffixes) {
    graph::ModelManagerImpl manager;
    EXPECT_EQ(manager.previewLayerCount(), 0);
    EXPECT_EQ(manager.previewCurrentLayer(), -1);
    EXPECT_EQ(manager.previewPrintTime(10), 0.0f);
    EXPECT_EQ(manager.previewFilament(1), 0.0f);
    EXPECT_EQ(manager.modelSuffixes(), (QStringList{"stl", "obj", "3mf"}));
    EXPECT_EQ(manager.gcodeSuffixes(), (QStringList{"gcode", "g"}));
    EXPECT_TRUE(manager.lastFileName().isEmpty());
}
