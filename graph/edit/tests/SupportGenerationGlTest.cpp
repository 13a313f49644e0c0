// Supports made by the real support generator through the edit manager in support editing:
// automatic ones for all models and for the picked ones, and single ones placed by hand; each is
// added as one command, drawn, and taken back by undo.
#include <gtest/gtest.h>

#include <algorithm>

#include "EditTestScene.h"
#include "graph/MeshModel.h"
#include "graph/Support.h"
#include "graph/edit/EditManagerImpl.h"
#include "graph/edit/SupportEditor.h"
#include "graph/tests/GlFixture.h"
#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

namespace {

using graph::Scene;
using graph::Support;
using graph::SupportPtrs;
using tvmesh::Vec3;

std::shared_ptr<graph::MeshModel> fixture(const char* file) {
    return std::make_shared<graph::MeshModel>(tvmesh::loadMesh(testkit::dataFile(std::string("support/") + file)));
}

class SupportGeneration : public graph_test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        scene = graph_test::resetScene(200, 200, 8);
        graph_test::clearAllHistories();
        graph_test::resetSupportEditor();
        // The OpenSCAD T (bar 20 to 25 mm high) and, beside it, the block floating over its base.
        t = fixture("t-shape.stl");
        island = fixture("island.stl");
        island->translate({30, -10, 0}, false);
        scene->addModel(t);
        scene->addModel(island);
        scene->setMode(Scene::MODE_SUPPORT, true);
        graph::SupportEditor::instance()->beginEdit();
        scene->applyViewPreset(Scene::VIEW_FRONT);
    }
    void TearDown() override {
        graph_test::clearAllHistories();
        graph_test::resetSupportEditor();
        GlTest::TearDown();
        graph_test::resetScene();
    }
    static SupportParams paramsOf(int type) {
        SupportParams p;
        p.type = type;
        p.touchPlatformOnly = false;
        return p;
    }
    void checkMade(const SupportPtrs& supports, const std::vector<graph::Model*>& owners) {
        ASSERT_FALSE(supports.empty());
        for (const auto& s : supports) {
            EXPECT_FALSE(s->instances().empty());
            EXPECT_GE(s->points().size(), 2u);
            EXPECT_NE(std::find(owners.begin(), owners.end(), s->model()), owners.end());
        }
    }

    Scene* scene = nullptr;
    std::shared_ptr<graph::MeshModel> t, island;
    graph::EditManagerImpl edit;
};

TEST_F(SupportGeneration, ForAllModelsAndForThePickedOnes) {
    for (const int type : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        const SupportParams params = paramsOf(type);
        SupportPtrs all;
        ASSERT_EQ(edit.generateSupports(all, {t, island}, params, nullptr, nullptr), 0);
        checkMade(all, {t.get(), island.get()});
        for (graph::Model* m : {static_cast<graph::Model*>(t.get()), static_cast<graph::Model*>(island.get())})
            EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const auto& s) { return s->model() == m; }));

        graph_test::pickModels({island});
        SupportPtrs picked;
        ASSERT_EQ(edit.generatePickedSupports(picked, params, nullptr, nullptr), 0);
        checkMade(picked, {island.get()});

        ASSERT_TRUE(edit.addGeneratedSupports(all));
        EXPECT_EQ(t->supports().size() + island->supports().size(), all.size());
        scene->render();
        ASSERT_TRUE(edit.undoEdit());
        EXPECT_TRUE(t->supports().empty());
        EXPECT_TRUE(island->supports().empty());
    }
}

class HandPlaced : public SupportGeneration {
protected:
    void windowOf(const Vec3& p, int& x, int& y) {
        const Vec3 w = scene->project(p);
        x = static_cast<int>(std::lround(w.x));
        y = static_cast<int>(std::lround(w.y));
    }
    size_t count() const { return t->supports().size() + island->supports().size(); }
    void place(const Vec3& at, int type) {
        int x = 0, y = 0;
        windowOf(at, x, y);
        EXPECT_TRUE(edit.placeSupportAt(x, y, paramsOf(type), false));
    }
    void connect(const Vec3& from, const Vec3& to, int type) {
        int x = 0, y = 0;
        windowOf(from, x, y);
        ASSERT_TRUE(edit.beginSupportConnection(x, y));
        windowOf(to, x, y);
        ASSERT_TRUE(edit.dragSupportConnection(x, y, paramsOf(type)));
        EXPECT_TRUE(edit.addSupportConnection(x, y, paramsOf(type)));
    }
    // One support more, on the given model, drawn; undo takes it back.
    void expectAddedThenUndone(const std::shared_ptr<graph::MeshModel>& owner, size_t before) {
        ASSERT_EQ(count(), before + 1);
        ASSERT_FALSE(owner->supports().empty());
        const auto& s = owner->supports().back();
        EXPECT_FALSE(s->instances().empty());
        scene->render();
        ASSERT_TRUE(edit.undoEdit());
        EXPECT_EQ(count(), before);
    }
};

TEST_F(HandPlaced, LineAndNodeSupportsUnderTheBar) {
    // The bar's underside beside the stem, seen from the front below it.
    for (const int type : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        place({-11, -3, 20}, type);
        expectAddedThenUndone(t, 0);
    }
}

TEST_F(HandPlaced, ConnectionsFromTheBarToThePlate) {
    for (const int type : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        connect({-11, -3, 20}, {-11, -3, 0}, type);
        expectAddedThenUndone(t, 0);
    }
}

TEST_F(HandPlaced, RefusedPlacementsAddNothing) {
    // A node support needs a model to hang from: the plate gives none.
    place({-40, -3, 0}, 2);
    // A connection flatter than the overhang angle.
    connect({-11, -3, 20}, {-60, -3, 0}, 0);
    // A path connection through the stem, between points that were really picked.
    connect({-11, -3, 20}, {6, -3, 0}, 0);
    int x = 0, y = 0;
    windowOf({-11, -3, 20}, x, y);
    ASSERT_TRUE(edit.beginSupportConnection(x, y));
    windowOf({6, -3, 0}, x, y);
    ASSERT_TRUE(edit.dragSupportConnection(x, y, paramsOf(0)));
    ASSERT_TRUE(scene->activeSupport());
    const std::vector<Vec3>& line = scene->activeSupport()->points();
    EXPECT_NEAR(line.front().z, 20, 0.05f);
    EXPECT_NEAR(line.back().x, 6, 0.2f);  // a window pixel is about 0.1 mm there
    EXPECT_NEAR(line.back().z, 0, 0.05f);
    edit.clearActiveSupport();
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(graph::CommandStack::instance()->currentPair().undoList.size(), 0u);
}

}  // namespace
