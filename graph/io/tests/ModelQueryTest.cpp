// The model manager's questions about the scene: models by extruder, extruders in use, supports,
// removal from the current level, and the answers while no print-file preview is shown.
#include <gtest/gtest.h>

#include "IoTestUtil.h"
#include "graph/Scene.h"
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
    void SetUp() override {
        graph::ScaffoldLevel lower, upper;
        lower.models = {defaultOne, first};
        upper.height = 20;
        upper.models = {second};
        Scene::instance()->setLevels({lower, upper});
    }
    void TearDown() override { Scene::instance()->clearLevels(); }

    graph::ModelManagerImpl manager;
    ModelPtr defaultOne = meshModelOn(0), first = meshModelOn(1), second = meshModelOn(2);
};

}  // namespace

TEST_F(SceneQueries, ModelsOfAnExtruderTakeTheDefaultOnlyForExtruderZero) {
    EXPECT_EQ(manager.modelsOfExtruder(0, false), (ModelPtrs{defaultOne, first, second}));
    EXPECT_EQ(manager.modelsOfExtruder(1, false), (ModelPtrs{first}));
    EXPECT_EQ(manager.modelsOfExtruder(2, false), (ModelPtrs{second}));
    EXPECT_EQ(manager.modelsOfExtruder(1, true), ModelPtrs());
    EXPECT_EQ(manager.modelsOfExtruder(0, true), (ModelPtrs{second}));
}

TEST_F(SceneQueries, TheDefaultExtruderCountsAsExtruderTwo) {
    Scene::instance()->setLevels({graph::ScaffoldLevel()});
    Scene::instance()->addModel(defaultOne);
    EXPECT_TRUE(manager.usesExtruder(2));
    EXPECT_FALSE(manager.usesExtruder(1));
    EXPECT_EQ(manager.modelExtruder(defaultOne), 0);
    EXPECT_EQ(manager.modelExtruder(nullptr), 0);
}

TEST_F(SceneQueries, SettingAnExtruderReportsThePendingRedraw) {
    Scene::instance()->clearUpdateReason();
    EXPECT_FALSE(manager.setModelExtruder(second, 2));
    EXPECT_TRUE(manager.setModelExtruder(second, 1));
    EXPECT_EQ(second->extruder(), 1);
}

TEST_F(SceneQueries, RemovalTakesModelsOnlyFromTheCurrentLevelAndAnswersFalse) {
    EXPECT_FALSE(manager.removeModel(first));
    EXPECT_FALSE(manager.removeModel(second));
    EXPECT_EQ(Scene::instance()->models(false), (ModelPtrs{defaultOne, first}));
}

TEST_F(SceneQueries, SupportCountIsTheModelsOwnList) {
    auto parent = std::make_shared<graph::Support>();
    first->addSupport(parent);
    first->addSupport(std::make_shared<graph::Support>());
    EXPECT_EQ(manager.supportCount(first), 2);
    EXPECT_EQ(manager.supportCount(nullptr), 0);
    EXPECT_FALSE(manager.isSlcModel(first));
}

TEST(ModelManager, AnswersAsWithoutPreviewAndListsItsSuffixes) {
    graph::ModelManagerImpl manager;
    EXPECT_EQ(manager.previewLayerCount(), 0);
    EXPECT_EQ(manager.previewCurrentLayer(), -1);
    EXPECT_EQ(manager.previewPrintTime(10), 0.0f);
    EXPECT_EQ(manager.previewFilament(1), 0.0f);
    EXPECT_EQ(manager.modelSuffixes(), (QStringList{"stl", "obj", "3mf"}));
    EXPECT_EQ(manager.gcodeSuffixes(), QStringList{"g"});
    EXPECT_TRUE(manager.lastFileName().isEmpty());
}
