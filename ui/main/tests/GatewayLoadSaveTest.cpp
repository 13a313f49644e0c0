// Loading and saving through the real gateway and the real jobs on the task thread, on files made
// by OpenSCAD, assimp's test models, PrusaSlicer and our own writers: what reaches the scene, in
// which thread, and the codes and texts of failures.
#include <QFile>

#include "GatewayTestKit.h"
#include "app/MachineTable.h"
#include "app/ConfigMgr.h"

namespace {

struct LoadRow {
    const char* name;
    QString file;
    // Number of models the file must add to the scene; instances count one by one.
    int models;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const LoadRow& row, std::ostream* os) { *os << row.name; }

class GatewayLoad : public GatewayTest, public testing::WithParamInterface<LoadRow> {};

// Runs once for each file listed below, on the fresh scene made by the fixture, so the counts are
// absolute.
TEST_P(GatewayLoad, AddsTheFilesModelsAsOneUndoableStepInTheGuiThread) {
    const LoadRow& row = GetParam();
    const QStringList events = load({row.file});
    EXPECT_EQ(QStringList({"started", "updated -1 " + TaskLoadFile::instance().name() + " " + row.file}),
              events.mid(0, 2));
    // outcome() takes the last but one event, as the run's closing event comes after its result.
    EXPECT_EQ("finished", outcome(events));
    EXPECT_EQ(row.models, gateway().modelCount());
    // One signal for the whole file: the three instances of prusa-three-instances.3mf arrive as
    // one list of three.
    ASSERT_EQ(1u, log->loaded.size());
    EXPECT_EQ(static_cast<size_t>(row.models), log->loaded[0].size());
    // The complete list is compared, so an additional signal or another order fails as well.
    EXPECT_EQ(QStringList({"modelCntChanged", "projStateUpdated", "sceneUpdated", "modelLoaded"}), log->names);
    EXPECT_TRUE(log->offGuiThread.isEmpty()) << log->offGuiThread.join(' ').toStdString();
    // Not picked, and gone again with one undo.
    EXPECT_EQ(0, gateway().pickedCount());
    EXPECT_TRUE(gateway().undoEdit());
    EXPECT_EQ(0, gateway().modelCount());
}

INSTANTIATE_TEST_SUITE_P(
    Files, GatewayLoad,
    testing::Values(LoadRow{"OpenscadAsciiStl", dataFile("mesh/openscad-cube.stl"), 1},
                    LoadRow{"AdmeshBinaryStl", dataFile("mesh/openscad-sphere-binary.stl"), 1},
                    LoadRow{"AssimpObj", "/usr/share/assimp/models/OBJ/box.obj", 1},
                    LoadRow{"Openscad3mf", dataFile("io/openscad-two-parts.3mf"), 1},
                    LoadRow{"PrusaTwoObjects3mf", dataFile("io/prusa-two-objects.3mf"), 2},
                    LoadRow{"PrusaThreeInstances3mf", dataFile("io/prusa-three-instances.3mf"), 3}),
    [](const testing::TestParamInfo<LoadRow>& info) { return std::string(info.param.name); });

TEST_F(GatewayTest, LoadListSkipsUnknownSuffixesAndNamesEveryFailedFile) {
    // A binary STL cut off in its header, and a 3MF that is no zip archive.
    const std::string whole = testkit::readFile(dataFile("mesh/openscad-sphere-binary.stl").toStdString());
    // 60 bytes end inside the 80-byte header of a binary STL, before the triangle count.
    testkit::writeFile(dir.file("cut.stl"), whole.substr(0, 60));
    testkit::writeFile(dir.file("notes.txt"), "not a model");
    const QStringList files = {dataFile("mesh/openscad-cube.stl"), temp("notes.txt"), temp("cut.stl"),
                               dataFile("io/not-a-zip.3mf"), "/usr/share/assimp/models/OBJ/box.obj"};
    const QStringList events = load(files);
    // Progress is reported for all five files, also for notes.txt, which is then skipped.
    QStringList named;
    for (const QString& file : files) named << "updated -1 " + TaskLoadFile::instance().name() + " " + file;
    for (const QString& line : named) EXPECT_TRUE(events.contains(line)) << line.toStdString();
    const QString failed = UiTextTable::text(492) + " ";
    // The run goes on after a failure and ends with one error, holding a line for each failed file
    // in load order. notes.txt is not among them: a skipped file is no failure.
    EXPECT_EQ(QStringLiteral("errored 5 ") + failed + temp("cut.stl") + "\n" + failed + dataFile("io/not-a-zip.3mf"),
              outcome(events));
    // The good files before and after the failures are both in the scene.
    EXPECT_EQ(2, gateway().modelCount());
    // One signal for each of the two files that loaded.
    EXPECT_EQ(2u, log->loaded.size());
    EXPECT_TRUE(log->offGuiThread.isEmpty()) << log->offGuiThread.join(' ').toStdString();
}

TEST_F(GatewayTest, LoadedModelsAreHandedOverFromTheTaskThread) {
    QStringList handOver;
    // The direct connection runs the lambda in whichever thread emits. The default type would
    // queue it to the gateway's thread, and the lambda would see that thread instead.
    const QMetaObject::Connection c = QObject::connect(
        &gateway(), &GraphMgr::_modelLoaded, &gateway(),
        [&](graph::ModelPtrs) {
            handOver << (QThread::currentThread() == QCoreApplication::instance()->thread() ? "gui" : "task");
        },
        Qt::DirectConnection);
    load({dataFile("mesh/openscad-cube.stl")});
    QObject::disconnect(c);
    EXPECT_EQ(QStringList({"task"}), handOver);
    // ... and added in the GUI thread, where every change signal came from.
    EXPECT_EQ(1, gateway().modelCount());
    EXPECT_TRUE(log->offGuiThread.isEmpty()) << log->offGuiThread.join(' ').toStdString();
}

TEST_F(GatewayTest, NewModelsTakeTheDefaultExtruderOnlyOnTwoExtruderMachines) {
    const QVector<MachineDef>& machines = MachineTable::instance().machines;
    const auto dual = std::find_if(machines.begin(), machines.end(), [](const MachineDef& m) { return m.dualExtruder; });
    const auto single = std::find_if(machines.begin(), machines.end(), [](const MachineDef& m) { return !m.dualExtruder; });
    // Both iterators are dereferenced below, so the table must hold a machine of each kind.
    ASSERT_TRUE(dual != machines.end() && single != machines.end());
    // The machine and the default extruder belong to singletons that outlive this test, so both
    // are set back at its end.
    const int before = UiStateMgr::instance().machineId();
    ConfigMgr::instance().general.defExtruder = 1;
    struct Row {
        const char* name;
        int machine;
        int extruder;
    };
    // With defExtruder at 1, the two-extruder machine gives the model extruder 1. The other
    // machine gives 2, so the setting has no effect there.
    for (const Row& row : {Row{"two extruders", dual->id, 1}, Row{"one extruder", single->id, 2}}) {
        SCOPED_TRACE(row.name);
        UiStateMgr::instance().setMachineId(row.machine, nullptr);
        gateway().newProj();
        // Without this, loaded[0] in the second round would still be the model of the first.
        log->loaded.clear();
        load({dataFile("mesh/openscad-cube.stl")});
        ASSERT_EQ(1u, log->loaded.size());
        EXPECT_EQ(row.extruder, log->loaded[0][0]->extruder());
    }
    ConfigMgr::instance().general.defExtruder = 0;
    UiStateMgr::instance().setMachineId(before, nullptr);
}

TEST_F(GatewayTest, PrintFileLoadSwitchesToThePreview) {
    const QStringList events = load({dataFile("gcode/prusa-box.gx")});
    EXPECT_EQ("finished", outcome(events));
    // Runs what is still queued for the GUI thread before the mode and the preview are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(1, UiStateMgr::instance().uiMode());
    EXPECT_EQ(1, gateway().sceneMode());
    EXPECT_GT(gateway().previewLayerCount(), 0);
    EXPECT_TRUE(log->names.contains("gcodeLoaded"));
    EXPECT_TRUE(log->offGuiThread.isEmpty()) << log->offGuiThread.join(' ').toStdString();
}

TEST_F(GatewayTest, APrintFileWithoutMovesFailsAndLeavesThePlateAndThePreviewAsTheyWere) {
    // Temperature and motor commands but no move, so there is nothing to preview.
    testkit::writeFile(dir.file("notes.g"), "; a text named as a print file\nM104 S200\nM84\n");
    const QString failed = erroredEvent(5, 492) + " " + temp("notes.g");
    // First half: with a cube on the plate, the failed load must neither leave model editing nor
    // touch the cube.
    load({dataFile("mesh/openscad-cube.stl")});
    EXPECT_EQ(failed, outcome(load({temp("notes.g")})));
    QCoreApplication::processEvents();
    EXPECT_EQ(0, UiStateMgr::instance().uiMode());
    EXPECT_EQ(1, gateway().modelCount());
    EXPECT_FALSE(log->names.contains("gcodeLoaded"));

    // Second half: with a preview already open, the failed load must keep that preview and its
    // layers.
    load({dataFile("gcode/prusa-box.gx")});
    QCoreApplication::processEvents();
    const int layers = gateway().previewLayerCount();
    // With 0 layers the comparison further down would hold without showing anything.
    ASSERT_GT(layers, 0);
    EXPECT_EQ(failed, outcome(load({temp("notes.g")})));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, UiStateMgr::instance().uiMode());
    EXPECT_EQ(layers, gateway().previewLayerCount());
}

TEST_F(GatewayTest, SavedModelsLoadAgain) {
    load({dataFile("io/prusa-two-objects.3mf")});
    for (const char* name : {"both.stl", "both.obj", "both.3mf"}) {
        SCOPED_TRACE(name);
        // A null image: saving as a model file works without a preview picture.
        QImage preview;
        TaskSaveFile::instance().setParams(preview, temp(name), true);
        EXPECT_EQ("finished", outcome(recorder.run(TaskSaveFile::instance())));
        ASSERT_TRUE(QFile::exists(temp(name)));
        const int before = gateway().modelCount();
        EXPECT_EQ("finished", outcome(load({temp(name)})));
        // Asks only that models were added, not how many each format gives back.
        EXPECT_GT(gateway().modelCount(), before);
        // Takes the reloaded models out again, so that the next format saves the two original
        // objects and not their copies too.
        gateway().undoEdit();
    }
}

TEST_F(GatewayTest, SavingToASuffixNeitherModelNorProjectIsAnError) {
    load({dataFile("mesh/openscad-cube.stl")});
    QImage preview;
    TaskSaveFile::instance().setParams(preview, temp("cube.doc"), true);
    EXPECT_EQ(erroredEvent(7, 523) + " " + temp("cube.doc"), outcome(recorder.run(TaskSaveFile::instance())));
    // The refused save must not leave a file behind either.
    EXPECT_FALSE(QFile::exists(temp("cube.doc")));
}

TEST_F(GatewayTest, ProjectSavedAndOpenedGivesTheSameModels) {
    load({dataFile("io/prusa-three-instances.3mf")});
    QImage preview(80, 60, QImage::Format_RGB32);
    // A QImage of a given size starts with undefined pixels, so it is filled before use.
    preview.fill(Qt::gray);
    TaskSaveFile::instance().setParams(preview, temp("plate.svp"), true);
    EXPECT_EQ("finished", outcome(recorder.run(TaskSaveFile::instance())));
    // Saving as .svp also gives the project its name, and it no longer counts as untitled.
    EXPECT_EQ(temp("plate.svp"), gateway().projectName());
    EXPECT_FALSE(gateway().isProjectUntitled());
    // The save's state change is the one signal that comes from the task thread.
    EXPECT_EQ(QStringList({"projStateUpdated"}), log->offGuiThread);

    gateway().newProj();
    EXPECT_EQ(0, gateway().modelCount());
    // Drops the signals of the load, the save and newProj(), so that the list below is the
    // opening's alone.
    log->names.clear();
    EXPECT_EQ("finished", outcome(load({temp("plate.svp")})));
    EXPECT_EQ(3, gateway().modelCount());
    // Unlike a model file, a project announces itself with projLoaded and sends no modelLoaded.
    EXPECT_EQ(QStringList({"projLoaded", "modelCntChanged", "pickedModelChanged", "projStateUpdated", "sceneUpdated"}),
              log->names);
    EXPECT_FALSE(gateway().isProjectModified());
}

TEST_F(GatewayTest, SavingUnderTheCurrentNameThatFailsNamesTheProject) {
    load({dataFile("mesh/openscad-cube.stl")});
    QImage preview;
    TaskSaveFile::instance().setParams(preview, temp("plate.svp"), true);
    ASSERT_EQ("finished", outcome(recorder.run(TaskSaveFile::instance())));
    // Loaded models are not picked, and the move acts on picked ones.
    gateway().pickAll();
    ASSERT_TRUE(gateway().movePickedModel(5, 0, 0));
    // Moved right after the save, before anything read the model's box again: still a change.
    EXPECT_TRUE(gateway().isProjectModified());
    // The saved file has to go first, as create_directory fails where a regular file has the name.
    QFile::remove(temp("plate.svp"));
    // A folder in the project's place: it can never be written.
    std::filesystem::create_directory(dir.file("plate.svp"));
    TaskSaveFile::instance().setParams(preview, temp("plate.svp"), false);
    EXPECT_EQ(erroredEvent(7, 523) + " " + temp("plate.svp"), outcome(recorder.run(TaskSaveFile::instance())));
}

}  // namespace
