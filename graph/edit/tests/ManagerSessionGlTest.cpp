// Support and scaffold edits driven only through the managers the factory makes: each edit ends
// as one command of model editing that undo and redo take back and forth, and nothing is left
// alive once the history and the scene are cleared.
#include <gtest/gtest.h>

#include "EditTestScene.h"
#include "graph/GraphFactory.h"
#include "graph/MeshModel.h"
#include "graph/SceneManagerImpl.h"
#include "graph/edit/EditManager.h"
#include "graph/tests/GlFixture.h"
#include "graph/tests/SupportTestData.h"
#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

namespace {

using graph::ModelPtr;
using graph::Scene;
using graph::SupportPtr;
using graph::SupportPtrs;
using graph_test::structure;
using tvmesh::Vec3;

constexpr float kTol = 1e-3f;

class ManagerSession : public graph_test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        scene = graph_test::resetScene();
        graph_test::clearAllHistories();
        graph_test::resetSupportEditor();
        scene->setMode(Scene::MODE_MODEL, true);
        sceneManager = factory.createSceneManager();
        editManager = factory.createEditManager();
        sceneManager->initialize(200, 200, 200);
    }
    void TearDown() override {
        factory.releaseEditManager(editManager);
        factory.releaseSceneManager(sceneManager);
        graph_test::clearAllHistories();
        graph_test::resetSupportEditor();
        GlTest::TearDown();
        graph_test::resetScene();
    }

    // The OpenSCAD cube (10 x 20 x 30 mm) centred over (cx, 0), standing at height z.
    static std::shared_ptr<graph::MeshModel> cube(float cx, float z) {
        auto m = std::make_shared<graph::MeshModel>(tvmesh::loadMesh(testkit::dataFile("mesh/openscad-cube.stl")));
        m->translate({cx - 5, -10, z}, false);
        return m;
    }
    // A tree support of the given parameters below (x, y) from height top to the plate.
    static SupportPtr post(const ModelPtr& owner, float x, float y, float top, const SupportParams& p) {
        auto s = std::make_shared<graph::Support>(*structure({{x, y, top}, {x, y, 0}}, p, true, true), p);
        s->setModel(owner.get());
        return s;
    }
    void windowOf(const Vec3& p, int& x, int& y) {
        const Vec3 w = scene->project(p);
        x = static_cast<int>(std::lround(w.x));
        y = static_cast<int>(std::lround(w.y));
    }
    static size_t modelHistory() {
        return graph::CommandStack::instance()->history(Scene::MODE_MODEL).undoList.size();
    }
    static graph::SupportEditor* supportEditor() { return graph::SupportEditor::instance(); }

    Scene* scene = nullptr;
    graph::GraphFactory factory;
    graph::SceneManager* sceneManager = nullptr;
    graph::EditManager* editManager = nullptr;
};


// How support editing is left: straight back to model editing, or by way of the print preview.
class SupportSession : public ManagerSession, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(SupportSession, CommitsOneCommandThatUndoAndRedoTakeBackAndForth) {
    // A keeps a support of its own; B's support is cleared during the edit.
    const auto a = cube(0, 5), b = cube(30, 2);
    const SupportParams before = graph_test::supportParams(0);
    const SupportPtr kept = post(a, -3, -12, 5, before), cleared = post(b, 27, -12, 2, before);
    a->addSupport(kept);
    b->addSupport(cleared);
    ASSERT_TRUE(editManager->addModels({a, b}, 0, false));
    const size_t startCommands = modelHistory();
    const float keptTop = kept->boundingBox().max.z;

    // The edit's parameters: node-variant trees that raise the models to 8 mm.
    SupportParams edit = graph_test::supportParams(2);
    edit.postDiameter = 1.5f;
    edit.liftHeight = 8;
    ASSERT_TRUE(sceneManager->setSceneMode(Scene::MODE_SUPPORT, true));
    EXPECT_EQ(editManager->supportType(), 0);

    ASSERT_TRUE(editManager->clearModelSupports({b}, true));
    EXPECT_TRUE(b->supports().empty());

    SupportPtrs generated;
    EXPECT_EQ(editManager->generateSupports(generated, {a}, edit, nullptr, nullptr), 0);
    EXPECT_FALSE(generated.empty());  // trees under the raised cube
    // Two known columns stand in for them, so that the steps below can find them.
    generated = {post(a, -3, -14, 8, edit), post(a, 3, -14, 8, edit)};
    ASSERT_TRUE(editManager->addGeneratedSupports(generated));
    EXPECT_NEAR(a->localBoundingBox().min.z, 8, kTol);
    EXPECT_NEAR(b->localBoundingBox().min.z, 8, kTol);
    EXPECT_NEAR(kept->boundingBox().max.z, keptTop + 3, kTol);  // raised with its model
    EXPECT_EQ(editManager->supportType(), 2);

    // A column raised from the plate beside A; it belongs to no model and is dropped at the end.
    int x = 0, y = 0;
    windowOf({15, 0, 0}, x, y);
    ASSERT_TRUE(editManager->beginUnattachedSupport(x, y));
    windowOf({15, 0, 10}, x, y);
    ASSERT_TRUE(editManager->dragUnattachedSupport(x, y, edit));
    ASSERT_TRUE(scene->activeSupport());
    ASSERT_TRUE(editManager->addUnattachedSupport(x, y, edit));
    EXPECT_EQ(sceneManager->totalSupportCount(true), 4);

    // The second generated support, removed by a click on it.
    windowOf({3, -14, 4}, x, y);
    int reason = 0;
    ASSERT_TRUE(sceneManager->pick(reason, x, y, false));
    EXPECT_EQ(reason, 3);
    ASSERT_TRUE(editManager->removeSupportAt(x, y));
    EXPECT_EQ(a->supports(), (SupportPtrs{kept, generated[0]}));

    for (int mode : GetParam()) sceneManager->setSceneMode(mode, true);
    ASSERT_EQ(sceneManager->sceneMode(), Scene::MODE_MODEL);
    ASSERT_EQ(modelHistory(), startCommands + 1);
    EXPECT_TRUE(supportEditor()->unattachedSupports().empty());
    EXPECT_TRUE(supportEditor()->currentSupports().empty());
    EXPECT_EQ(supportEditor()->committedParams.type, 2);
    EXPECT_EQ(supportEditor()->workingParams.type, 0);

    auto expectEdited = [&] {
        EXPECT_EQ(a->supports(), (SupportPtrs{kept, generated[0]}));
        EXPECT_TRUE(b->supports().empty());
        EXPECT_NEAR(a->localBoundingBox().min.z, 8, kTol);
        EXPECT_NEAR(b->localBoundingBox().min.z, 8, kTol);
        EXPECT_NEAR(kept->boundingBox().max.z, keptTop + 3, kTol);
        EXPECT_EQ(supportEditor()->committedParams.type, 2);
        EXPECT_EQ(supportEditor()->workingParams.type, 0);
    };
    expectEdited();
    ASSERT_TRUE(editManager->undoEdit());
    EXPECT_EQ(a->supports(), SupportPtrs{kept});
    EXPECT_EQ(b->supports(), SupportPtrs{cleared});
    EXPECT_NEAR(a->localBoundingBox().min.z, 5, kTol);
    EXPECT_NEAR(b->localBoundingBox().min.z, 2, kTol);
    EXPECT_NEAR(kept->boundingBox().max.z, keptTop, kTol);
    EXPECT_EQ(supportEditor()->committedParams.type, 0);
    EXPECT_EQ(supportEditor()->workingParams.type, 2);
    ASSERT_TRUE(editManager->redoEdit());
    expectEdited();

    // The next edit starts from empty lists.
    ASSERT_TRUE(sceneManager->setSceneMode(Scene::MODE_SUPPORT, true));
    SupportPtrs added, removed;
    supportEditor()->changes(added, removed);
    EXPECT_TRUE(added.empty() && removed.empty());
    ASSERT_TRUE(sceneManager->setSceneMode(Scene::MODE_MODEL, true));
    EXPECT_EQ(modelHistory(), startCommands + 1);  // nothing changed, nothing pushed
}

INSTANTIATE_TEST_SUITE_P(Paths, SupportSession,
                         ::testing::Values(std::vector<int>{Scene::MODE_MODEL},
                                           std::vector<int>{Scene::MODE_PREVIEW, Scene::MODE_MODEL}),
                         [](const ::testing::TestParamInfo<std::vector<int>>& info) {
                             return info.param.size() == 1 ? std::string("Direct") : std::string("ThroughPreview");
                         });

TEST_F(ManagerSession, NothingStaysAliveOnceHistoryAndSceneAreCleared) {
    std::weak_ptr<graph::Model> model;
    std::weak_ptr<graph::Support> support;
    std::weak_ptr<tvmesh::Mesh> mesh;
    {
        const auto a = cube(0, 5);
        const SupportParams p = graph_test::supportParams(0);
        ASSERT_TRUE(editManager->addModels({a}, 0, false));
        sceneManager->setSceneMode(Scene::MODE_SUPPORT, true);
        const SupportPtr s = post(a, 0, -14, 5, p);
        editManager->addGeneratedSupports({s});
        sceneManager->setSceneMode(Scene::MODE_MODEL, true);
        graph_test::pickModels({a});
        ASSERT_EQ(editManager->duplicatePickedModel(), 0);
        ASSERT_TRUE(editManager->deletePickedModel());
        model = a;
        support = s;
        mesh = a->renderMesh().mesh();
    }
    graph_test::clearAllHistories();
    graph_test::resetScene();
    EXPECT_TRUE(model.expired());
    EXPECT_TRUE(support.expired());
    EXPECT_TRUE(mesh.expired());
}

// --- scaffolds ---

std::vector<graph::ScaffoldLevel> snapshot() { return Scene::instance()->levels(); }

TEST_F(ManagerSession, ScaffoldEditIsUndoableStepByStepAndAsOneCommand) {
    ASSERT_TRUE(editManager->addModels({cube(0, 0)}, 0, false));
    const auto first = snapshot();
    const size_t startCommands = modelHistory();
    ASSERT_TRUE(sceneManager->setSceneMode(Scene::MODE_SCAFFOLD, true));

    const float params[4] = {10, 0.5f, 0, 1};
    EXPECT_EQ(sceneManager->setScaffoldParams(params), 0);
    float back[4] = {};
    ASSERT_EQ(sceneManager->scaffoldParams(back), 0);
    EXPECT_FLOAT_EQ(back[0], 10);
    EXPECT_FLOAT_EQ(back[1], 0.5f);

    // A level with a plane, then columns at window points of its floor.
    ASSERT_EQ(editManager->addScaffold({10.5f, 0.5f, 0, 1}), 0);
    ASSERT_EQ(sceneManager->scaffoldCount(), 2);
    const float floor = scene->currentLevelHeight();
    EXPECT_NEAR(floor, 11, kTol);
    int x = 0, y = 0;
    windowOf({40, 30, floor}, x, y);
    EXPECT_EQ(editManager->addScaffoldColumnAt(x, y, graph::ScaffoldSupport::DEFAULT_GEOMETRY, true), 0);
    ASSERT_TRUE(scene->templateColumn());
    EXPECT_TRUE(scene->templateColumn()->isVisible());
    ASSERT_EQ(editManager->addScaffoldColumnAt(x, y, graph::ScaffoldSupport::DEFAULT_GEOMETRY, false), 0);
    int x2 = 0, y2 = 0;
    windowOf({-40, 30, floor}, x2, y2);
    ASSERT_EQ(editManager->addScaffoldColumnAt(x2, y2, graph::ScaffoldSupport::DEFAULT_GEOMETRY, false), 0);
    ASSERT_EQ(scene->currentLevelScaffoldSupports().size(), 2u);
    EXPECT_NEAR(scene->currentLevelScaffoldSupports().front()->position().x, 40, 0.5f);

    // Columns are what picks find in scaffold editing: the top of the first one's pad.
    windowOf({40, 30, floor + 10}, x, y);
    int reason = 0;
    ASSERT_TRUE(sceneManager->pick(reason, x, y, true));
    EXPECT_EQ(graph::Selection::instance()->active(), scene->currentLevelScaffoldSupports().front());
    ASSERT_EQ(editManager->removeScaffoldColumnAt(x, y), 0);
    EXPECT_EQ(editManager->removeScaffoldColumnAt(x, y), -1);
    ASSERT_EQ(scene->currentLevelScaffoldSupports().size(), 1u);

    // The column height follows the parameters.
    const float taller[4] = {15, 0.5f, 0, 1};
    sceneManager->setScaffoldParams(taller);
    EXPECT_FLOAT_EQ(scene->currentLevelScaffoldSupports().front()->geometry()[0], 15);
    const size_t steps = graph::CommandStack::instance()->currentPair().undoList.size();
    sceneManager->setScaffoldParams(taller);
    EXPECT_EQ(graph::CommandStack::instance()->currentPair().undoList.size(), steps);

    ASSERT_EQ(editManager->duplicateScaffold(0), 0);
    ASSERT_EQ(sceneManager->scaffoldCount(), 3);
    EXPECT_NEAR(scene->currentLevelHeight(), floor + 15.5f, kTol);
    EXPECT_NE(scene->levels()[2].plane, scene->levels()[1].plane);
    EXPECT_EQ(editManager->removeScaffold(1), -1);
    ASSERT_EQ(editManager->removeScaffold(0), 0);
    ASSERT_EQ(sceneManager->scaffoldCount(), 2);
    EXPECT_FALSE(sceneManager->scaffoldsComplete());
    EXPECT_TRUE(sceneManager->topScaffoldHasSupports());

    // Planes and columns draw in scaffold editing.
    sceneManager->setViewport(0, 0, Ctx::SIZE, Ctx::SIZE);
    sceneManager->render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Step by step back to the first stack, and forward again.
    const auto edited = snapshot();
    int undone = 0;
    while (editManager->canUndo()) {
        ASSERT_TRUE(editManager->undoEdit());
        ++undone;
    }
    EXPECT_EQ(undone, 7);
    EXPECT_FALSE(graph::SceneManagerImpl::levelsDiffer(snapshot(), first));
    while (editManager->canRedo()) editManager->redoEdit();
    EXPECT_FALSE(graph::SceneManagerImpl::levelsDiffer(snapshot(), edited));

    // Leaving makes the whole edit one command of model editing.
    ASSERT_TRUE(sceneManager->setSceneMode(Scene::MODE_MODEL, true));
    EXPECT_FALSE(scene->templateColumn());
    ASSERT_EQ(modelHistory(), startCommands + 1);
    ASSERT_TRUE(editManager->undoEdit());
    EXPECT_FALSE(graph::SceneManagerImpl::levelsDiffer(snapshot(), first));
    ASSERT_TRUE(editManager->redoEdit());
    EXPECT_FALSE(graph::SceneManagerImpl::levelsDiffer(snapshot(), edited));

    // An edit that changes nothing pushes nothing.
    sceneManager->setSceneMode(Scene::MODE_SCAFFOLD, true);
    sceneManager->setSceneMode(Scene::MODE_PREVIEW, true);
    sceneManager->setSceneMode(Scene::MODE_MODEL, true);
    EXPECT_EQ(modelHistory(), startCommands + 1);
}

}  // namespace
