// Repair, cut, supports and relief through their jobs and the real gateway: each reaches its
// scene operation on the task thread, its result reaches the scene in the GUI thread as one
// undoable step, and failures carry the job's code and text.
#include <functional>

#include "GatewayTestKit.h"
#include "app/MachineTable.h"
#include "graph/Scene.h"

namespace {

const QString kHoledSphere = "/usr/share/assimp/models/STL/sphereWithHole.stl";

class GatewaySceneJob : public GatewayTest {
protected:
    // Clears the log of loaded models first, so the result is what this call loaded, or an empty
    // list if nothing came. The signal names are kept; tests that compare them clear them after
    // loading.
    graph::ModelPtrs loadOne(const QString& file) {
        log->loaded.clear();
        EXPECT_EQ("finished", outcome(load({file})));
        return log->loaded.empty() ? graph::ModelPtrs() : log->loaded.back();
    }
    // Covers the whole test so far, loading included, because offGuiThread is not cleared in
    // between.
    void expectAllInGuiThread() {
        EXPECT_TRUE(log->offGuiThread.isEmpty()) << log->offGuiThread.join(' ').toStdString();
    }
};

TEST_F(GatewaySceneJob, RepairPutsTheMendedMeshesIntoTheModels) {
    const graph::ModelPtrs models = loadOne(kHoledSphere);
    ASSERT_EQ(1u, models.size());
    // The file must start out faulty, or the check at the end would prove nothing.
    ASSERT_TRUE(gateway().hasMeshError(models[0]));
    log->names.clear();
    TaskRepairModel::instance().setModels(models);
    const QStringList events = recorder.run(TaskRepairModel::instance());
    // The second event, right after the start. value() gives an empty string if the run was
    // shorter, so the check fails without reading past the end.
    EXPECT_EQ("updated 0 " + TaskRepairModel::instance().name(), events.value(1));
    EXPECT_EQ("finished", outcome(events));
    EXPECT_EQ(QStringList({"modelRepaired", "pickedModelChanged", "projStateUpdated", "sceneUpdated"}), log->names);
    expectAllInGuiThread();
    // Asks about the same model object as before the job: the mesh is changed in place, which is
    // also why no modelCntChanged is expected.
    EXPECT_FALSE(gateway().hasMeshError(models[0]));
}

TEST_F(GatewaySceneJob, CutReplacesThePickedModelByItsPieces) {
    loadOne(dataFile("mesh/openscad-cube.stl"));
    gateway().pickAll();
    gateway().showCutPlane(3);
    // The job works on this snapshot, taken from the picked models and the plane as they are now.
    const graph::CutSnapshot snapshot = gateway().cutSnapshot();
    ASSERT_EQ(1u, snapshot.models.size());
    log->names.clear();
    // Cut and pieces add up to two models in place of the one, and neither piece is picked.
    TaskCut::instance().setParams(snapshot, false);
    const QStringList events = recorder.run(TaskCut::instance());
    EXPECT_EQ("updated 0 " + TaskCut::instance().name(), events.value(1));
    EXPECT_EQ("finished", outcome(events));
    EXPECT_EQ(2, gateway().modelCount());
    EXPECT_EQ(0, gateway().pickedCount());
    EXPECT_EQ(QStringList({"modelCntChanged", "pickedModelChanged", "projStateUpdated", "sceneUpdated"}), log->names);
    expectAllInGuiThread();
    // One step back gives the whole cube again.
    EXPECT_TRUE(gateway().undoEdit());
    EXPECT_EQ(1, gateway().modelCount());
}

TEST_F(GatewaySceneJob, CutThatMissesFailsAndChangesNothing) {
    loadOne(dataFile("mesh/openscad-cube.stl"));
    gateway().pickAll();
    gateway().showCutPlane(3);
    // Far outside the cube, so the snapshot holds no model and the job has nothing to cut.
    gateway().setCutPlanePos(500);
    const graph::CutSnapshot snapshot = gateway().cutSnapshot();
    EXPECT_TRUE(snapshot.models.empty());
    log->names.clear();
    TaskCut::instance().setParams(snapshot, true);
    EXPECT_EQ(erroredEvent(11, 486), outcome(recorder.run(TaskCut::instance())));
    // Lets anything queued for the GUI thread run first, so that a late change to the scene would
    // show in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(1, gateway().modelCount());
    EXPECT_EQ(1, gateway().pickedCount());
    EXPECT_TRUE(log->names.isEmpty());
}

// What the user may do to the cube after the cut was asked for, before its pieces come back.
struct CubeState {
    int models;
    // Compared exactly: an untouched or undone position must read back as the very same value.
    float x;
    int extruder;
    bool operator==(const CubeState& o) const { return models == o.models && x == o.x && extruder == o.extruder; }
};

// Picks all models as a side effect, since the position can be read only from the picked ones.
CubeState cubeState() {
    const graph::ModelPtrs models = graph::Scene::instance()->models(true);
    // The state after the deletion: there is no front model to ask, so all fields are zero.
    if (models.empty()) return {0, 0, 0};
    float position[3] = {0, 0, 0};
    GraphMgr::instance().pickAll();
    GraphMgr::instance().pickedPosition(&position[0], &position[1], &position[2]);
    return {int(models.size()), position[0], models.front()->extruder()};
}

// Plays the overlap in sequence: snapshot, then the user's edit, then the cut on the outdated
// snapshot. For the moved cube, x is read before and after the move; the failed cut must leave the
// second value, and one undo must bring back the first.
TEST_F(GatewaySceneJob, ModelChangedWhileItsCutRunsKeepsTheUsersEditAndStaysWhole) {
    const struct {
        const char* name;
        std::function<bool()> edit;
    } rows[] = {
        {"moved", [] { return gateway().movePickedModel(10, 0, 0); }},
        {"given the other extruder",
         [] { return gateway().setPickedModelExtruder(cubeState().extruder == 1 ? 2 : 1, 0); }},
        {"deleted", [] { return gateway().deletePickedModel(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row with an empty project, so that the cube is the single model and the undo
        // below meets no step of an earlier row.
        gateway().newProj();
        loadOne(dataFile("mesh/openscad-cube.stl"));
        gateway().pickAll();
        gateway().showCutPlane(3);
        const graph::CutSnapshot snapshot = gateway().cutSnapshot();
        ASSERT_EQ(1u, snapshot.models.size());
        const CubeState before = cubeState();
        gateway().pickAll();
        ASSERT_TRUE(row.edit());
        const CubeState edited = cubeState();
        TaskCut::instance().setParams(snapshot, false);
        // Ends with the same code and text as a cut that misses the model.
        EXPECT_EQ(erroredEvent(11, 486), outcome(recorder.run(TaskCut::instance())));
        QCoreApplication::processEvents();
        EXPECT_TRUE(cubeState() == edited) << "the edit stays, and no pieces came in";
        // The edit is the last step: one undo takes it back, nothing else was added for the cut.
        ASSERT_TRUE(gateway().undoEdit());
        EXPECT_TRUE(cubeState() == before);
    }
}

TEST_F(GatewaySceneJob, SupportsAreGeneratedWhileEditingSupports) {
    loadOne(dataFile("mesh/openscad-gamma.stl"));
    // These parameters are set once and serve both runs below; just the mode differs between them.
    const SupportSettings settings = MachineTable::instance().supportDefaults;
    // Outside support editing the generator refuses: the job's code and text.
    TaskGenSupport::instance().setParams(settings, false);
    EXPECT_EQ(erroredEvent(4, 466), outcome(recorder.run(TaskGenSupport::instance())));

    // UI mode 2 takes the scene to its mode 2, in which the same job succeeds.
    UiStateMgr::instance().setUiMode(2, nullptr);
    ASSERT_EQ(2, gateway().sceneMode());
    log->names.clear();
    const QStringList events = recorder.run(TaskGenSupport::instance());
    EXPECT_EQ("updated 0 " + TaskGenSupport::instance().name(), events.value(1));
    EXPECT_EQ("finished", outcome(events));
    EXPECT_GT(gateway().totalSupportCount(), 0);
    EXPECT_EQ(QStringList({"projStateUpdated", "sceneUpdated"}), log->names);
    expectAllInGuiThread();
    // All generated supports form one step, so the count goes straight back to 0.
    EXPECT_TRUE(gateway().undoEdit());
    EXPECT_EQ(0, gateway().totalSupportCount());
}

TEST_F(GatewaySceneJob, ReliefFromAPictureBecomesAModel) {
    QImage picture(32, 24, QImage::Format_Grayscale8);
    // A ramp from left to right: column 0 is black and column 31 gets 31 * 8 = 248, which still
    // fits a grey value of 0 to 255.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 8, x * 8, x * 8));
    ReliefParams params;
    params.shape = static_cast<int>(ReliefShape::Plane);
    params.width = 32;
    params.depth = 24;
    params.reliefDepth = 3;
    params.baseThickness = 1;
    params.sampleStep = 0.5f;
    TaskLoadAnaglyph::instance().setParams(picture, temp("ramp.png"), params);
    const QStringList events = recorder.run(TaskLoadAnaglyph::instance());
    // Compared in full: this job reports no progress between start and finish.
    EXPECT_EQ(QStringList({"started", "finished", "stoped"}), events);
    EXPECT_EQ(1, gateway().modelCount());
    ASSERT_EQ(1u, log->loaded.size());
    expectAllInGuiThread();
    // The picture's path becomes the current file name, as if it had been a model file.
    EXPECT_EQ(temp("ramp.png"), gateway().currentFileName());

    // A picture with nothing in it: the job's code and text.
    QImage empty;
    TaskLoadAnaglyph::instance().setParams(empty, temp("none.png"), params);
    EXPECT_EQ(erroredEvent(6, 485), outcome(recorder.run(TaskLoadAnaglyph::instance())));
    // Still the relief of the first run; the failed one added nothing.
    EXPECT_EQ(1, gateway().modelCount());
}

}  // namespace
