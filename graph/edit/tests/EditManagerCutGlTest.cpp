// The cut tool through the edit manager, with real mesh models in an OpenGL context: the plane
// along each axis through the picked models, set by number, dragged with the cursor, drawn as a
// line across the view; the cut of several models into pieces with its progress, and putting the
// pieces in place of the models as one undoable step.
#include <gtest/gtest.h>

#include <algorithm>

#include "EditGlTest.h"

namespace {

using graph::ModelPtr;
using graph::ModelPtrs;
using graph::Scene;
using tvmesh::BBox;
using tvmesh::Vec3;

constexpr float kTol = 1e-3f;

class EditManagerCutGlTest : public graph_test::EditGlTest {
protected:
    void TearDown() override {
        editor.hideCutPlane();
        EditGlTest::TearDown();
    }

    // A cube added to the scene and moved by the offset.
    ModelPtr placedCube(const Vec3& offset) {
        ModelPtr cube = loadCube();
        if (!cube) return nullptr;
        editor.addModels({cube}, 0, false);
        cube->translate(offset, true);
        return cube;
    }

    // The plane as the tool reports it: normal and position.
    struct Shown {
        Vec3 normal;
        float position = 0;
    };
    Shown shown() {
        Shown s;
        EXPECT_TRUE(editor.cutPlane(s.normal.x, s.normal.y, s.normal.z, s.position));
        return s;
    }
};

TEST_F(EditManagerCutGlTest, PlaneAlongEachAxisThroughThePickedModels) {
    const ModelPtr cube = placedCube({5, 0, 0});
    ASSERT_TRUE(cube);
    // Nothing picked: no box to fit a plane to.
    EXPECT_FALSE(editor.showCutPlane(1));
    EXPECT_FALSE(editor.cutPlaneIndicator().isVisible());
    EXPECT_FALSE(scene->hasPlaneIndicator());

    graph_test::pickModels({cube});
    const Vec3 centre = cube->worldBoundingBox().center();
    const Vec3 axes[3] = {Vec3::UNIT_X, Vec3::UNIT_Y, Vec3::UNIT_Z};
    for (int direction = 1; direction <= 3; ++direction) {
        SCOPED_TRACE(direction);
        ASSERT_TRUE(editor.showCutPlane(direction));
        EXPECT_EQ(scene->planeIndicator(), &editor.cutPlaneIndicator());
        EXPECT_TRUE(editor.cutPlaneIndicator().isVisible());
        const Shown s = shown();
        EXPECT_EQ(s.normal, axes[direction - 1]);
        EXPECT_NEAR(s.position, centre[direction - 1], kTol);
    }
    EXPECT_FALSE(editor.showCutPlane(4));  // no axis: no normal

    ASSERT_TRUE(editor.showCutPlane(1));
    ASSERT_TRUE(editor.setCutPosition(12.5f));
    const Shown moved = shown();
    EXPECT_EQ(moved.normal, Vec3::UNIT_X);
    EXPECT_EQ(moved.position, 12.5f);

    ASSERT_TRUE(editor.hideCutPlane());
    EXPECT_FALSE(scene->hasPlaneIndicator());
    float a, b, c, d;
    EXPECT_FALSE(editor.cutPlane(a, b, c, d));
    EXPECT_FALSE(editor.setCutPosition(3));
    EXPECT_FALSE(editor.beginCutPlaneDrag(10, 10));
    EXPECT_FALSE(editor.dragCutPlane(20, 20));
    EXPECT_TRUE(editor.endCutPlaneDrag());
}

TEST_F(EditManagerCutGlTest, DraggingMovesThePlaneWithTheCursorAlongItsNormal) {
    const ModelPtr cube = placedCube({0, 0, 0});
    ASSERT_TRUE(cube);
    graph_test::pickModels({cube});
    scene->applyViewPreset(Scene::VIEW_FRONT);  // x across the window, at one depth
    ASSERT_TRUE(editor.showCutPlane(1));
    const Vec3 centre = cube->worldBoundingBox().center();
    float p0[2], p1[2], p2[2];
    windowOf(centre, p0);
    windowOf(centre + Vec3(4, 0, 3), p1);
    windowOf(centre + Vec3(-2, 0, -7), p2);

    // The cursor is not over the plane: the answer says so, but the press still counts.
    editor.cutPlaneIndicator().setActive(false);
    EXPECT_FALSE(editor.beginCutPlaneDrag(p0[0], p0[1]));
    ASSERT_TRUE(editor.dragCutPlane(p1[0], p1[1]));
    EXPECT_NEAR(shown().position, centre.x + 4, 0.05f);  // only the move along x counts
    ASSERT_TRUE(editor.dragCutPlane(p2[0], p2[1]));
    EXPECT_NEAR(shown().position, centre.x - 2, 0.05f);
    EXPECT_EQ(shown().normal, Vec3::UNIT_X);
    EXPECT_TRUE(editor.endCutPlaneDrag());

    editor.cutPlaneIndicator().setActive(true);
    EXPECT_TRUE(editor.beginCutPlaneDrag(p2[0], p2[1]));
    ASSERT_TRUE(editor.dragCutPlane(p0[0], p0[1]));
    EXPECT_NEAR(shown().position, centre.x, 0.05f);
}

TEST_F(EditManagerCutGlTest, PlaneFromALineDrawnAcrossTheView) {
    const ModelPtr cube = placedCube({0, 0, 0});
    ASSERT_TRUE(cube);
    graph_test::pickModels({cube});
    scene->applyViewPreset(Scene::VIEW_FRONT);
    const Vec3 centre = cube->worldBoundingBox().center();
    // A line straight up the front view through the cube: the plane holds the view ray through
    // the line's start and the line's end, so the line's two points lie in it, it stands upright
    // and, seen from the front, it faces x.
    const Vec3 bottom = centre - Vec3(0, 0, 10), top = centre + Vec3(0, 0, 10);
    float p0[2], p1[2];
    windowOf(bottom, p0);
    windowOf(top, p1);

    scene->setMode(Scene::MODE_SUPPORT, true);
    EXPECT_FALSE(editor.setCutPlaneFromLine(p0[0], p0[1], p1[0], p1[1]));
    EXPECT_FALSE(editor.cutPlaneIndicator().isVisible());
    scene->setMode(Scene::MODE_MODEL, true);

    EXPECT_FALSE(editor.setCutPlaneFromLine(p1[0], p1[1], p0[0], p0[1]));  // drawn downwards: the normal still faces +x
    ASSERT_TRUE(editor.cutPlaneIndicator().isVisible());
    EXPECT_EQ(scene->planeIndicator(), &editor.cutPlaneIndicator());
    const Shown s = shown();
    EXPECT_NEAR(s.normal.length(), 1, 1e-5f);
    EXPECT_GT(s.normal.x, 0.99f);
    EXPECT_NEAR(s.normal.z, 0, 1e-4f);
    EXPECT_NEAR(s.normal.dot(bottom), s.position, 0.01f);
    EXPECT_NEAR(s.normal.dot(top), s.position, 0.01f);

    // A click draws no line: nothing changes.
    editor.hideCutPlane();
    EXPECT_FALSE(editor.setCutPlaneFromLine(p0[0], p0[1], p0[0], p0[1]));
    EXPECT_FALSE(editor.cutPlaneIndicator().isVisible());
}

struct Progress {
    std::vector<unsigned> values;
    static void record(unsigned percent, void* user) { static_cast<Progress*>(user)->values.push_back(percent); }
};

TEST_F(EditManagerCutGlTest, CutPiecesReplaceTheModelsInOneUndoableStep) {
    const ModelPtr first = placedCube({0, 0, 0}), second = placedCube({30, 0, 0}), high = placedCube({0, 40, 100});
    ASSERT_TRUE(first && second && high);
    second->setExtruder(2);
    const ModelPtr stale = loadCube();
    graph_test::pickModels({first});
    ASSERT_TRUE(editor.showCutPlane(3));  // z = 15, through the two cubes on the plate, under the high one
    const graph::CutSnapshot snapshot = editor.cutSnapshot({first, second, high});
    EXPECT_EQ(snapshot.models, (ModelPtrs{first, second}));  // the high cube is missed
    const float u = 0.1f * graph::modelsBoundingBox({first, second}, true).size().length();

    ModelPtrs pieces = {stale}, originals = {stale};  // replaced, not added to
    Progress progress;
    ASSERT_EQ(editor.cutModels(pieces, originals, snapshot, false, &Progress::record, &progress), 0);
    EXPECT_EQ(originals, (ModelPtrs{first, second}));
    ASSERT_EQ(pieces.size(), 4u);
    // Each model's share is a half, rounded down: 0-50, 50-100.
    for (size_t i = 1; i < progress.values.size(); ++i) EXPECT_LE(progress.values[i - 1], progress.values[i]);
    EXPECT_EQ(progress.values.back(), 100u);

    // A horizontal plane: the upper piece moves by (u, u), the lower by (-u, -u), neither up nor down.
    for (size_t i = 0; i < 2; ++i) {
        const BBox source = originals[i]->worldBoundingBox();
        const BBox upper = pieces[2 * i]->worldBoundingBox(), lower = pieces[2 * i + 1]->worldBoundingBox();
        EXPECT_NEAR(upper.min.x, source.min.x + u, kTol);
        EXPECT_NEAR(upper.min.y, source.min.y + u, kTol);
        EXPECT_NEAR(upper.min.z, 15, kTol);
        EXPECT_NEAR(upper.max.z, 30, kTol);
        EXPECT_NEAR(lower.min.x, source.min.x - u, kTol);
        EXPECT_NEAR(lower.min.y, source.min.y - u, kTol);
        EXPECT_NEAR(lower.min.z, 0, kTol);
        EXPECT_NEAR(lower.max.z, 15, kTol);
        for (const ModelPtr& piece : {pieces[2 * i], pieces[2 * i + 1]}) {
            EXPECT_EQ(piece->extruder(), originals[i]->extruder());
            EXPECT_FALSE(piece->isDirty());
            EXPECT_EQ(piece->scene(), nullptr);  // free-standing until put in
        }
    }
    EXPECT_EQ(scene->models(true).size(), 3u);  // the cut itself changes nothing

    const size_t commands = stack->currentPair().undoList.size();
    ASSERT_TRUE(editor.replaceModels(pieces, originals));
    EXPECT_EQ(stack->currentPair().undoList.size(), commands + 1);
    auto sceneHas = [&](const ModelPtrs& expected) {
        ModelPtrs got = scene->models(true), want = expected;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        return got == want;
    };
    EXPECT_TRUE(sceneHas({pieces[0], pieces[1], pieces[2], pieces[3], high}));
    ASSERT_TRUE(editor.undoEdit());
    EXPECT_TRUE(sceneHas({first, second, high}));
    ASSERT_TRUE(editor.redoEdit());
    EXPECT_TRUE(sceneHas({pieces[0], pieces[1], pieces[2], pieces[3], high}));
}

TEST_F(EditManagerCutGlTest, PiecesKeptInPlaceFillTheModelsBox) {
    const ModelPtr cube = placedCube({3, 4, 0});
    ASSERT_TRUE(cube);
    graph_test::pickModels({cube});
    ASSERT_TRUE(editor.showCutPlane(1));
    ASSERT_TRUE(editor.setCutPosition(6));
    const graph::CutSnapshot snapshot = editor.cutSnapshot({cube});
    // What happens after the snapshot does not change the cut: the plane and the model move on.
    ASSERT_TRUE(editor.setCutPosition(2));
    const tvmesh::Mat4 placed = cube->transform();
    cube->translate({50, 0, 0}, true);
    ModelPtrs pieces, originals;
    ASSERT_EQ(editor.cutModels(pieces, originals, snapshot, true, nullptr, nullptr), 0);
    cube->setTransform(placed);
    ASSERT_EQ(pieces.size(), 2u);
    const BBox source = cube->worldBoundingBox();
    const BBox right = pieces[0]->worldBoundingBox(), left = pieces[1]->worldBoundingBox();
    EXPECT_NEAR(right.min.x, 6, kTol);
    EXPECT_NEAR(right.max.x, source.max.x, kTol);
    EXPECT_NEAR(left.min.x, source.min.x, kTol);
    EXPECT_NEAR(left.max.x, 6, kTol);
    for (const BBox& b : {right, left}) {
        EXPECT_NEAR(b.min.z, source.min.z, kTol);
        EXPECT_NEAR(b.max.y, source.max.y, kTol);
    }
}

TEST_F(EditManagerCutGlTest, ModelsWithoutMeshAreSkippedAndFailuresLeaveTheOutputs) {
    const ModelPtr cube = placedCube({0, 0, 0});
    ASSERT_TRUE(cube);
    graph_test::pickModels({cube});
    ASSERT_TRUE(editor.showCutPlane(3));
    const ModelPtrs before = {cube};
    ModelPtrs pieces = before, originals = before;
    EXPECT_EQ(editor.cutModels(pieces, originals, graph::CutSnapshot{}, false, nullptr, nullptr), 0);
    EXPECT_EQ(pieces, before);
    EXPECT_EQ(originals, before);

    // A model without a mesh (as slice contours are) is passed over.
    auto points = std::make_shared<graph_test::PointModel>(std::vector<Vec3>{{0, 0, 0}, {1, 1, 1}});
    const graph::CutSnapshot snapshot = editor.cutSnapshot({points, cube});
    EXPECT_EQ(snapshot.models, before);
    EXPECT_EQ(editor.cutModels(pieces, originals, snapshot, false, nullptr, nullptr), 0);
    EXPECT_EQ(pieces.size(), 2u);
    EXPECT_EQ(originals, before);
    pieces = before;

    // A mesh whose indices run past its vertices is refused as a failure of the cut.
    std::vector<uint32_t>& indices = std::static_pointer_cast<graph::MeshModel>(cube)->renderMesh().mesh()->indices;
    const uint32_t kept = indices[4];
    indices[4] = 1000000;
    EXPECT_EQ(editor.cutModels(pieces, originals, snapshot, false, nullptr, nullptr), 3);
    indices[4] = kept;
    EXPECT_EQ(pieces, before);
    EXPECT_EQ(originals, before);
}

}  // namespace
