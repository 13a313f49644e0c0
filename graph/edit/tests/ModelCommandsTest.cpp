// Every model command: redo, undo and redo again restore and repeat the same placements, and the
// values each one fixes at construction or takes anew at each redo.
#include <gtest/gtest.h>

#include <functional>

#include "EditTestScene.h"
#include "graph/edit/ExtruderCommands.h"
#include "graph/edit/ModelListCommands.h"
#include "graph/edit/MoveCommands.h"
#include "graph/edit/RotateCommands.h"
#include "graph/edit/ScaleCommands.h"

namespace {

using graph::ModelPtr;
using graph::ModelPtrs;
using graph_test::boxModel;
using graph_test::captureState;
using graph_test::sameState;
using tvmesh::Vec3;

// Slack for values that pass through sines, cosines or divisions; results that come out exact in
// float, such as offsets of whole numbers, are compared with EXPECT_EQ instead.
constexpr float kTol = 1e-4f;

// Gives every test the same two models in a scene. Tests that need round numbers build their own
// boxes and run commands on them without adding them to the scene.
class ModelCommandsTest : public graph_test::EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // A: turned, scaled and lifted, with a support; B: plain, off to one side.
        a = boxModel({0, 0, 0}, {10, 20, 5});
        // The reset and platform rows need something to undo: without the turn, the scale and the
        // lift here, those commands would leave the state as it was and fail the "changed nothing"
        // check.
        a->translate({5, 5, 3}, true);
        a->rotateAxisAngle(Vec3::UNIT_Z, 0.5f, false, Vec3::ZERO);
        a->scaleBy({1.5f, 1.5f, 1.5f}, graph::Model::PIVOT_CENTER, Vec3::ZERO);
        a->addSupport(std::make_shared<graph_test::BoxSupport>(tvmesh::BBox{{6, 6, 2}, {8, 8, 5}}));
        a->setExtruder(1);
        b = boxModel({0, 0, 0}, {8, 8, 8});
        b->translate({40, -20, 2}, true);
        b->setExtruder(2);
        scene->addModel(a);
        scene->addModel(b);
        // Any mode other than EXTRUDER_NORMAL would do for the delete test, which expects the mode
        // to fall to normal and come back; the extruder row in turn sets EXTRUDER_MIRROR, so it
        // differs from this start.
        scene->setExtruderMode(graph::Scene::EXTRUDER_DUPLICATE);
    }

    ModelPtr a, b;
};

// Holds a factory instead of a finished command, because kRows is initialised before any fixture
// exists and because several commands measure their models in the constructor. The command is
// therefore built when its row runs.
struct Row {
    const char* name;
    std::function<std::unique_ptr<graph::Command>(const ModelPtr& a, const ModelPtr& b)> make;
};

ModelPtrs both(const ModelPtr& a, const ModelPtr& b) { return {a, b}; }

// A new row must change something captureState sees, and its undo must bring everything back,
// since the next row starts from the same a and b.
const Row kRows[] = {
    {"add", [](const ModelPtr&, const ModelPtr&) {
         // The new box is neither a nor b, so this row passes only if captureState also reflects
         // what the scene contains.
         return std::make_unique<graph::AddCommand>(ModelPtrs{graph_test::boxModel({0, 0, 0}, {1, 1, 1})});
     }},
    {"delete", [](const ModelPtr& a, const ModelPtr& b) { return std::make_unique<graph::DeleteCommand>(both(a, b)); }},
    {"duplicate", [](const ModelPtr& a, const ModelPtr&) {
         return std::make_unique<graph::DuplicateCommand>(ModelPtrs{a->clone()});
     }},
    {"replace", [](const ModelPtr& a, const ModelPtr&) {
         // Two clones against one model: the two lists may differ in length.
         return std::make_unique<graph::ReplaceModelCommand>(ModelPtrs{a->clone(), a->clone()}, ModelPtrs{a});
     }},
    {"move", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::MoveCommand>(both(a, b), Vec3{3, -4, 5});
     }},
    {"centre", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::PositionCenterCommand>(both(a, b));
     }},
    {"platform", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::PositionPlatformCommand>(both(a, b));
     }},
    {"centre and platform", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::PositionCenterAndPlatformCommand>(both(a, b));
     }},
    {"position reset", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::PositionResetCommand>(both(a, b));
     }},
    {"rotate one", [](const ModelPtr& a, const ModelPtr&) {
         return std::make_unique<graph::RotateCommand>(ModelPtrs{a}, Vec3::UNIT_X, 0.7f);
     }},
    {"rotate two", [](const ModelPtr& a, const ModelPtr& b) {
         // The axis already has unit length: 0.36 + 0.64 = 1.
         return std::make_unique<graph::RotateCommand>(both(a, b), Vec3{0, 0.6f, 0.8f}, -1.2f);
     }},
    {"rotation reset", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::RotationResetCommand>(both(a, b));
     }},
    {"scale", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::ScaleCommand>(both(a, b), Vec3{2, 0.5f, 1.25f});
     }},
    {"scale reset", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::ScaleResetCommand>(both(a, b));
     }},
    {"scale to maximum", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::ScaleMaximizeCommand>(both(a, b), Vec3{200, 150, 100}, true, 0);
     }},
    {"scale to maximum per axis", [](const ModelPtr& a, const ModelPtr&) {
         // The margin of -1 asks for the default, which ScaleToMaximum shows to be 0.01.
         return std::make_unique<graph::ScaleMaximizeCommand>(ModelPtrs{a}, Vec3{200, 150, 100}, false, -1);
     }},
    {"mirror x", [](const ModelPtr& a, const ModelPtr& b) { return std::make_unique<graph::MirrorCommand>(both(a, b), 0); }},
    {"mirror y", [](const ModelPtr& a, const ModelPtr& b) { return std::make_unique<graph::MirrorCommand>(both(a, b), 1); }},
    {"mirror z", [](const ModelPtr& a, const ModelPtr& b) { return std::make_unique<graph::MirrorCommand>(both(a, b), 2); }},
    {"extruder", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::ExtruderCommand>(both(a, b), 2, graph::Scene::EXTRUDER_MIRROR);
     }},
    {"extruder reset", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::ExtruderResetCommand>(both(a, b));
     }},
    {"lay face flat", [](const ModelPtr& a, const ModelPtr&) {
         // Read when the row runs, so the corner belongs to the placement that a has at that
         // moment.
         const Vec3 point = a->localBoundingBox().max;
         return std::make_unique<graph::ModelOrientationCommand>(a, Vec3::UNIT_Y, 2.0f, point);
     }},
    {"level", [](const ModelPtr& a, const ModelPtr&) {
         return std::make_unique<graph::LevelModelCommand>(a, Vec3::UNIT_X, tvmesh::PI);
     }},
    {"layout corner", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::ModelLayoutCommand>(both(a, b), 200, 200, 0, 5);
     }},
    {"layout centre", [](const ModelPtr& a, const ModelPtr& b) {
         return std::make_unique<graph::ModelLayoutCommand>(both(a, b), 200, 200, 1, 5);
     }},
};

// One stack and one pair of models serve all the rows in turn. A row pushes its command, which
// also carries it out, then goes undo, redo, undo, comparing with the two states captured around
// the push.
TEST_F(ModelCommandsTest, RedoUndoRedoThroughTheStack) {
    graph::CommandStack* stack = graph::CommandStack::instance();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const auto before = captureState({a, b});
        ASSERT_TRUE(stack->push(row.make(a, b), true));
        const auto after = captureState({a, b});
        // Without this check a command that does nothing would pass every comparison below.
        EXPECT_FALSE(sameState(before, after)) << "the command changed nothing";
        ASSERT_TRUE(stack->undo());
        EXPECT_TRUE(sameState(before, captureState({a, b})));
        ASSERT_TRUE(stack->redo());
        EXPECT_TRUE(sameState(after, captureState({a, b})));
        // The second undo tests undo after a repeated redo and also hands the next row its
        // untouched starting state.
        ASSERT_TRUE(stack->undo());
        EXPECT_TRUE(sameState(before, captureState({a, b})));
        // The stack is a shared instance, so it is emptied to keep one row's commands out of the
        // next row's undo and redo.
        stack->clear();
    }
}

// Taking out the last models drops the scene to normal mode, so the command has to remember the
// earlier mode. The second redo checks that it is dropped again after having been restored.
TEST_F(ModelCommandsTest, DeleteAllRestoresTheCopyModeOnUndo) {
    graph::DeleteCommand del({a, b});
    del.redo();
    EXPECT_TRUE(scene->models(false).empty());
    EXPECT_EQ(scene->extruderMode(), graph::Scene::EXTRUDER_NORMAL);
    del.undo();
    EXPECT_EQ(scene->models(false).size(), 2u);
    EXPECT_EQ(scene->extruderMode(), graph::Scene::EXTRUDER_DUPLICATE);
    del.redo();
    EXPECT_EQ(scene->extruderMode(), graph::Scene::EXTRUDER_NORMAL);
    // Puts both models back before the command goes out of scope.
    del.undo();
}

TEST_F(ModelCommandsTest, DestructorsOfAddAndDeleteSayGoodbye) {
    // The inner blocks end each command's life while the capture is still running. The expected
    // text is exact, including the missing tilde in the first line.
    testing::internal::CaptureStdout();
    { graph::AddCommand add({}); }
    { graph::DeleteCommand del({}); }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Add Command\n~DeleteCommand\n");
}

// The box has its centre at (10, -4) and its bottom at z = 2, so centring needs (-10, 4, 0). The
// second redo adds the same offset again instead of measuring anew, which takes the position to
// (-20, 8, 0).
TEST_F(ModelCommandsTest, PositionOffsetIsFixedAtConstruction) {
    const ModelPtr m = boxModel({5, -9, 2}, {15, 1, 6});
    graph::PositionCenterCommand centre({m});
    EXPECT_EQ(centre.offset(), (Vec3{-10, 4, 0}));
    centre.redo();
    centre.redo();
    EXPECT_EQ(m->position(), (Vec3{-20, 8, 0}));
    // Built after those two moves, with the centre now at (-10, 4) and the bottom still at 2;
    // hence the offset (10, -4, -2).
    graph::PositionCenterAndPlatformCommand drop({m});
    EXPECT_EQ(drop.offset(), (Vec3{10, -4, -2}));
}

// The centres lie at x = -10 and x = 10, so the common centre is on the z axis. A quarter turn
// carries (-10, 0) to (0, -10) and (10, 0) to (0, 10).
TEST_F(ModelCommandsTest, RotatingTwoModelsTurnsTheirPlacementAboutTheCommonCentre) {
    const ModelPtr p = boxModel({-12, -1, 0}, {-8, 1, 2}), q = boxModel({8, -1, 0}, {12, 1, 2});
    graph::RotateCommand turn({p, q}, Vec3::UNIT_Z, tvmesh::HALF_PI);
    turn.redo();
    EXPECT_NEAR(p->localBoundingBox().center().x, 0, kTol);
    EXPECT_NEAR(p->localBoundingBox().center().y, -10, kTol);
    EXPECT_NEAR(q->localBoundingBox().center().y, 10, kTol);
    graph::RotateCommand own({p}, Vec3::UNIT_Z, tvmesh::HALF_PI);
    own.redo();
    EXPECT_NEAR(p->localBoundingBox().center().y, -10, kTol);  // about its own centre: stays put
    // The box is 4 by 2 in x and y, 2 by 4 after the first quarter turn and 4 by 2 again after the
    // second, which shows that the lone model did turn.
    EXPECT_NEAR(p->localBoundingBox().size().x, 4, kTol);
}

TEST_F(ModelCommandsTest, RotationResetTakesTheRotationAnewAtEachRedo) {
    graph::RotationResetCommand reset({a});
    const tvmesh::Mat3 turned = a->rotation();
    reset.redo();
    EXPECT_NEAR(a->rotation()(0, 1), 0, kTol);
    reset.undo();
    EXPECT_NEAR(a->rotation()(0, 1), turned(0, 1), kTol);
    // Turns the model further between undo and redo, from 0.5 to 0.8 rad. Element (0, 1) then goes
    // from about 0.48 to 0.72 in size, so an undo using the rotation of the first redo would miss
    // by far more than kTol.
    a->rotateAxisAngle(Vec3::UNIT_Z, 0.3f, false, Vec3::ZERO);
    const tvmesh::Mat3 turnedMore = a->rotation();
    reset.redo();
    reset.undo();
    EXPECT_NEAR(a->rotation()(0, 1), turnedMore(0, 1), kTol);
}

// Per axis, the margin comes off both sides in x and y only: 100 - 2 * 0.01 = 99.98, while z gets
// the full 100. Uniform scaling takes the smallest of the ratios 10, 5 and 2.5 for all axes.
TEST_F(ModelCommandsTest, ScaleToMaximum) {
    const ModelPtr m = boxModel({0, 0, 0}, {10, 20, 40});
    graph::ScaleMaximizeCommand perAxis({m}, {100, 100, 100}, false, -1);
    EXPECT_FLOAT_EQ(perAxis.margin(), 0.01f);
    perAxis.redo();
    const Vec3 f = perAxis.appliedFactors();
    EXPECT_NEAR(f.x, 99.98f / 10, kTol);
    EXPECT_NEAR(f.y, 99.98f / 20, kTol);
    EXPECT_NEAR(f.z, 100.0f / 40, kTol);
    // Needed before the next command: the stretched box already fills the room, and its uniform
    // factor would come out as 1.
    perAxis.undo();
    graph::ScaleMaximizeCommand uniform({m}, {100, 100, 100}, true, 0);
    uniform.redo();
    EXPECT_EQ(uniform.appliedFactors(), (Vec3{2.5f, 2.5f, 2.5f}));
    EXPECT_NEAR(m->localBoundingBox().size().z, 100, kTol);
    EXPECT_NEAR(m->localBoundingBox().min.z, 0, kTol);  // anchored at the bottom
}

TEST_F(ModelCommandsTest, ScaleToMaximumOfAFlatModelAndOfNoRoom) {
    const ModelPtr flat = boxModel({0, 0, 0}, {10, 20, 0});
    graph::ScaleMaximizeCommand grow({flat}, {100, 100, 100}, true, 0);
    grow.redo();
    EXPECT_EQ(grow.appliedFactors(), (Vec3{5, 5, 5}));  // the flat z extent takes no part
    // After growing, the model is 50 wide. A margin of 6 on both sides of a room of 10 leaves 10 -
    // 12 = -2, so no factors exist; redo must then do nothing, and so must the undo that follows
    // it.
    graph::ScaleMaximizeCommand noRoom({flat}, {10, 100, 100}, false, 6);
    Vec3 f;
    EXPECT_FALSE(noRoom.computeFactors(f));
    const auto before = captureState({flat});
    noRoom.redo();
    EXPECT_TRUE(sameState(before, captureState({flat})));
    noRoom.undo();
    EXPECT_TRUE(sameState(before, captureState({flat})));
}

// A single zero factor, here in y, would flatten the models, and it has no reciprocal to scale
// back by. The placements must match the start once redo and undo have both run.
TEST_F(ModelCommandsTest, ScaleByZeroChangesNothing) {
    const auto before = captureState({a, b});
    graph::ScaleCommand zero({a, b}, {1, 0, 1});
    zero.redo();
    zero.undo();
    EXPECT_TRUE(sameState(before, captureState({a, b})));
}

TEST_F(ModelCommandsTest, LayingAFaceFlatPutsThePointOnThePlate) {
    const ModelPtr m = boxModel({0, 0, 0}, {10, 10, 10});
    m->translate({0, 0, 7}, true);
    const Vec3 point{10, 5, 12};  // on the face x = 10
    // A quarter turn about y swings the +x direction to -z, so the face x = 10 ends up underneath.
    graph::ModelOrientationCommand lay(m, Vec3::UNIT_Y, tvmesh::HALF_PI, point);
    const tvmesh::Mat4 start = m->worldMatrix(false);
    // The same point in the model's own coordinates, taken before the move, so that it can be
    // followed through the new world matrix.
    const Vec3 own = start.inverse().transformPoint(point);
    lay.redo();
    EXPECT_NEAR(m->worldMatrix(false).transformPoint(own).z, 0, kTol);
    EXPECT_NEAR(m->localBoundingBox().min.z, 0, kTol);
    // Switched on by hand so that the check below proves undo hides the marker.
    scene->setFaceMarkerVisible(true);
    lay.undo();
    EXPECT_FALSE(scene->faceMarker().visible);
    for (int e = 0; e < 16; ++e) EXPECT_NEAR(m->worldMatrix(false).m[e], start.m[e], 1e-5f);
}

// The box starts 3 above the plate, so the turn alone would not bring its lowest point to 0.
TEST_F(ModelCommandsTest, LevelSetsTheTurnedModelOnThePlate) {
    const ModelPtr m = boxModel({0, 0, 3}, {10, 10, 13});
    graph::LevelModelCommand level(m, Vec3::UNIT_X, tvmesh::HALF_PI);
    level.redo();
    EXPECT_NEAR(m->worldBoundingBox().min.z, 0, kTol);
    // A command without a model must pass through redo and undo without touching the null pointer;
    // the test only has to survive it.
    graph::LevelModelCommand none(nullptr, Vec3::UNIT_X, 1);
    none.redo();
    none.undo();
}

TEST_F(ModelCommandsTest, LayoutStoresOneOffsetPerModel) {
    graph::ModelLayoutCommand layout({a, b}, 200, 200, 0, 5);
    EXPECT_EQ(layout.offsets().size(), 2u);
    // The fourth argument picks the arrangement, 0 and 1 in the table above. With 7 no offsets are
    // stored, and redo must cope with the empty list and leave both models where they are.
    graph::ModelLayoutCommand unknown({a, b}, 200, 200, 7, 5);
    EXPECT_TRUE(unknown.offsets().empty());
    const auto before = captureState({a, b});
    unknown.redo();
    EXPECT_TRUE(sameState(before, captureState({a, b})));
}

}  // namespace
