// Supports drawn by hand in support editing, on a real mesh: the preview between the press and the
// cursor, its rule marking, and columns raised from the plate within reach. A machine 8 mm tall
// seen from the front puts the eye between the plate and the model's underside, so that both are
// in sight (from below, the plate hides every underside).
#include <gtest/gtest.h>

#include "EditTestScene.h"
#include "graph/MeshModel.h"
#include "graph/edit/EditManagerImpl.h"
#include "graph/tests/GlFixture.h"
#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

namespace {

using graph::Scene;
using graph::Support;
using tvmesh::Vec3;

constexpr float kTol = 0.05f;  // a window pixel's worth of scene, mm

class HandPlacement : public graph_test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        scene = graph_test::resetScene(200, 200, 8);
        graph_test::clearAllHistories();
        graph_test::resetSupportEditor();
        // The OpenSCAD cube centred over the origin, its underside 10 mm above the plate.
        cube = std::make_shared<graph::MeshModel>(tvmesh::loadMesh(testkit::dataFile("mesh/openscad-cube.stl")));
        cube->translate({-5, -10, 10}, false);
        scene->addModel(cube);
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
    void windowOf(const Vec3& p, int& x, int& y) {
        const Vec3 w = scene->project(p);
        x = static_cast<int>(std::lround(w.x));
        y = static_cast<int>(std::lround(w.y));
    }
    // Drags from the press point to the cursor point and returns the preview.
    std::shared_ptr<Support> drag(const Vec3& press, const Vec3& cursor) {
        int x = 0, y = 0;
        windowOf(press, x, y);
        EXPECT_TRUE(edit.beginSupportConnection(x, y));
        windowOf(cursor, x, y);
        EXPECT_TRUE(edit.dragSupportConnection(x, y, params));
        return scene->activeSupport();
    }

    Scene* scene = nullptr;
    std::shared_ptr<graph::MeshModel> cube;
    graph::EditManagerImpl edit;
    SupportParams params;
};

TEST_F(HandPlacement, SupportFromAnUndersideToThePlateHasATip) {
    const auto preview = drag({0, 0, 10}, {0, -3, 0});
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->flag(Support::FLAG_MARKED));
    EXPECT_TRUE(preview->flag(Support::FLAG_TIP));
    EXPECT_FALSE(preview->flag(Support::FLAG_COLUMN));
    ASSERT_EQ(preview->points().size(), 3u);
    EXPECT_NEAR(preview->points()[0].z, 10, kTol);
    // The tip's length of three 0.2 mm layers from the top towards the foot.
    EXPECT_NEAR((preview->points()[1] - preview->points()[0]).length(), 0.6f, 1e-4);
    EXPECT_NEAR(preview->points()[2].z, 0, kTol);
    EXPECT_FALSE(preview->instances().empty());
    EXPECT_EQ(graph::SupportEditor::instance()->workingParams.tipLayers, params.tipLayers);

    // The release clears the preview.
    int x = 0, y = 0;
    windowOf({0, -3, 0}, x, y);
    EXPECT_TRUE(edit.addSupportConnection(x, y, params));
    EXPECT_FALSE(scene->activeSupport());
}

TEST_F(HandPlacement, TooFlatOrLevelConnectionsAreMarked) {
    // 30 mm out for 10 mm down: flatter than the 45-degree overhang.
    EXPECT_TRUE(drag({0, 0, 10}, {0, -30, 0})->flag(Support::FLAG_MARKED));
    // Two points of the plate: level.
    EXPECT_TRUE(drag({0, -30, 0}, {0, -40, 0})->flag(Support::FLAG_MARKED));
    EXPECT_EQ(graph::CommandStack::instance()->currentPair().undoList.size(), 0u);
}

TEST_F(HandPlacement, ColumnsRiseOnlyWithinTheLevelsReach) {
    // Reach: the level's box (x from -5 to 5, top 40) grown by 40 x tan(45 degrees) / 2 = 20.
    struct Row {
        float footX;
        bool added;
    };
    for (const Row& r : {Row{20, true}, Row{30, false}}) {
        SCOPED_TRACE(testing::Message() << "foot at x = " << r.footX);
        int x = 0, y = 0;
        windowOf({r.footX, 0, 0}, x, y);
        ASSERT_TRUE(edit.beginUnattachedSupport(x, y));
        windowOf({r.footX, 0, 5}, x, y);
        ASSERT_TRUE(edit.dragUnattachedSupport(x, y, params));
        const auto preview = scene->activeSupport();
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->flag(Support::FLAG_MARKED), !r.added);
        EXPECT_TRUE(preview->flag(Support::FLAG_COLUMN));
        // Taller than the two 0.2 mm foot layers: top, foot top, foot.
        EXPECT_EQ(preview->points().size(), 3u);
        EXPECT_EQ(edit.addUnattachedSupport(x, y, params), r.added);
    }
    EXPECT_EQ(graph::SupportEditor::instance()->unattachedSupports().size(), 1u);
    // Not on the plate: a press on the model starts no column.
    int x = 0, y = 0;
    windowOf({0, 0, 10}, x, y);
    EXPECT_FALSE(edit.beginUnattachedSupport(x, y));
}

TEST_F(HandPlacement, RemovalTakesOnlyASupportInSight) {
    // A column behind the cube (seen from the front), below its underside in sight, hidden above.
    int x = 0, y = 0;
    windowOf({0, 20, 0}, x, y);
    ASSERT_TRUE(edit.beginUnattachedSupport(x, y));
    windowOf({0, 20, 20}, x, y);
    ASSERT_TRUE(edit.addUnattachedSupport(x, y, params));
    ASSERT_EQ(graph::SupportEditor::instance()->unattachedSupports().size(), 1u);
    const auto& undoList = graph::CommandStack::instance()->currentPair().undoList;
    ASSERT_EQ(undoList.size(), 1u);

    struct Row {
        const char* name;
        Vec3 press;
        bool removed;
    };
    // The column stands in the middle of the view: a press on its axis sends the ray through the
    // edge between the two faces that look at the eye.
    const Row rows[] = {
        {"empty space", {30, 0, 5}, false},
        {"the column behind the cube", {0, 20, 15}, false},
        {"the column in sight, beside its axis", {0.5f, 20, 4}, true},
        {"the column in sight, on its axis", {0, 20, 4}, true},
        {"the column's axis low down, near its foot", {0, 20, 0.5f}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        windowOf(r.press, x, y);
        EXPECT_EQ(edit.removeSupportAt(x, y), r.removed);
        EXPECT_EQ(undoList.size(), r.removed ? 2u : 1u);
        EXPECT_EQ(graph::SupportEditor::instance()->unattachedSupports().empty(), r.removed);
        // The column back for the next row.
        if (r.removed) {
            ASSERT_TRUE(edit.undoEdit());
        }
        EXPECT_EQ(graph::SupportEditor::instance()->unattachedSupports().size(), 1u);
    }
}

}  // namespace
