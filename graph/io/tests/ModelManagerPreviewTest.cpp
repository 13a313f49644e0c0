// The model manager's print-file previews: loading each kind for the scene, the failures and
// their messages, the queries about the preview shown, and the estimate for the engine bridge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "graph/GcodePreview.h"
#include "graph/GraphFactory.h"
#include "graph/Scene.h"
#include "graph/SceneManager.h"
#include "graph/SvgxPreview.h"
#include "graph/io/ModelManagerImpl.h"
#include "graph/io/PreviewLoaders.h"
#include "testkit/TempDir.h"

using graph::GcodeId;
using graph::GcodePreview;
using graph::Scene;
using testing::HasSubstr;
using testkit::dataFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

// Two tool changes; extruder 2 pushes 6 mm, extruder 1 2 mm.
const char* const kTwoHeads =
    ";layer:0.2\n"
    "G1 X0 Y0 Z0.2 F1800\n"
    "G1 X10 Y0 E3\n"
    "G1 X20 Y0 E6\n"
    "M108 T1\n"
    "G1 X20 Y10 E1\n"
    "G1 X10 Y10 E2\n"
    "M108 T0\n"
    "G1 X0 Y10 E6\n";

struct Loaded {
    int status;
    GcodeId id;
    std::string output;
};

// Loads with a manager that is gone when the function returns, so the preview in the result must
// outlive it. The result holds a plain pointer: the caller either takes it over or hands it to the
// scene.
Loaded load(const std::string& path) {
    graph::ModelManagerImpl manager;
    Loaded l;
    // A value that no expected result uses. If it is still there afterwards, the loader did not
    // write the extruder mode.
    l.id.extruderMode = -7;
    testing::internal::CaptureStdout();
    l.status = manager.loadGcode(l.id, QString::fromStdString(path), nullptr, nullptr);
    l.output = testing::internal::GetCapturedStdout();
    return l;
}

class PreviewQueries : public ::testing::Test {
protected:
    // The scene is one object shared by all tests in the program. A preview left in it would be
    // seen by NoPreviewShown or by any later test.
    void TearDown() override { Scene::instance()->clearPreview(); }
    graph::ModelManagerImpl manager;
};

}  // namespace

TEST(ModelManagerPreview, LoadsEachKind) {
    struct Row {
        const char* name;
        std::string path;
        int kind;
        int extruderMode;  // -7: not written
    };
    const Row rows[] = {
        {"G-code by prusa-slicer", dataFile("gcode/prusa-box.gcode"), GcodeId::KIND_GCODE, 0},
        {"G-code by CuraEngine", dataFile("gcode/cura-cylinder.gcode"), GcodeId::KIND_GCODE, 0},
        {"gx", dataFile("gcode/prusa-box.gx"), GcodeId::KIND_GCODE, 0},
        {"x3g", dataFile("gcode/prusa-box.x3g"), GcodeId::KIND_GCODE, -7},
        {"svgx", dataFile("gcode/resin-ramp.svgx"), GcodeId::KIND_SLICES, -7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded l = load(row.path);
        // Nothing shows this preview, so the test takes ownership, and does so before the first
        // assertion that can leave the loop early.
        std::unique_ptr<graph::PrintPreview> preview(l.id.preview);
        ASSERT_EQ(l.status, 0);
        ASSERT_TRUE(preview);
        EXPECT_EQ(l.id.kind, row.kind);
        EXPECT_EQ(l.id.extruderMode, row.extruderMode);
        // An empty box is a failure for the G-code kinds only; for slices the box is not judged.
        EXPECT_FALSE(preview->boundingBox().isEmpty() && row.kind == GcodeId::KIND_GCODE);
    }
}

TEST(ModelManagerPreview, FailuresAndUnknownSuffixes) {
    TempDir dir;
    const std::string notes = dir.file("notes.g");
    // M104 only sets a temperature. The file can be read and its suffix fits, but without a move
    // there is nothing to preview, and that counts as a failed load.
    writeFile(notes, "; a text, no print file\nM104 S200\n");
    struct Row {
        const char* name;
        std::string path;
        // 1 means that a file of a known kind could not be loaded, 4 that the suffix is not known.
        int status;
        std::string message;
    };
    // The suffix is compared without regard to case, as "a.G" shows, yet the message repeats the
    // path as given. A file merely called "gcode" has no suffix, so it is unknown too.
    const Row rows[] = {
        {"missing G-code", "/nonexistent/a.gcode", 1, "Fail To Load Gcode Model(/nonexistent/a.gcode)!\n"},
        {"missing g", "/nonexistent/a.G", 1, "Fail To Load Gcode Model(/nonexistent/a.G)!\n"},
        {"missing svgx", "/nonexistent/a.svgx", 1, "Fail To Load Svg Model(/nonexistent/a.svgx)!\n"},
        {"missing x3g", "/nonexistent/a.x3g", 1, "Fail To Load X3G Model(/nonexistent/a.x3g)!\n"},
        {"a text without moves", notes, 1, "Fail To Load Gcode Model(" + notes + ")!\n"},
        {"unknown suffix", "/nonexistent/a.stl", 4, "Unknown File Type(stl)\n"},
        {"no suffix", "/nonexistent/gcode", 4, "Unknown File Type()\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded l = load(row.path);
        EXPECT_EQ(l.status, row.status);
        // A loader may print lines of its own, so the message need not be the whole output.
        EXPECT_THAT(l.output, HasSubstr(row.message));
        EXPECT_EQ(l.id.preview, nullptr);
        EXPECT_EQ(l.id.extruderMode, -7);
    }
}

TEST_F(PreviewQueries, NoPreviewShown) {
    EXPECT_EQ(manager.previewLayerCount(), 0);
    EXPECT_EQ(manager.previewCurrentLayer(), -1);
    // Must do nothing while no preview is shown, and above all must not crash.
    manager.setPreviewLayer(3);
    EXPECT_EQ(manager.previewPrintTime(10), 0.0f);
    EXPECT_EQ(manager.previewFilament(1), 0.0f);
}

TEST_F(PreviewQueries, GcodePreviewShown) {
    TempDir dir;
    writeFile(dir.file("heads.gcode"), kTwoHeads);
    Loaded l = load(dir.file("heads.gcode"));
    ASSERT_EQ(l.status, 0);
    auto* preview = static_cast<GcodePreview*>(l.id.preview);
    // From here on the scene shows the preview and the test keeps just a borrowed pointer, which
    // is good until TearDown clears it.
    Scene::instance()->setGcodePreview(preview);
    EXPECT_EQ(manager.previewLayerCount(), 1);
    EXPECT_EQ(manager.previewCurrentLayer(), 0);
    // With one layer the current layer is held between -1 and 0: -5 becomes -1, which is below the
    // first layer, and 9 becomes 0, the last one.
    manager.setPreviewLayer(-5);
    EXPECT_EQ(manager.previewCurrentLayer(), -1);
    manager.setPreviewLayer(9);
    EXPECT_EQ(manager.previewCurrentLayer(), 0);
    // Two tool changes of 30 s each.
    EXPECT_FLOAT_EQ(manager.previewPrintTime(30), preview->printTime() + 1.0f);
    // Amounts are in metres. T0 is extruder 2 and T1 is extruder 1, and E is absolute for each:
    // the first head goes to E6, the second to E2, and the final E6 after the change back adds
    // nothing. Extruder 0, the default, answers like extruder 2.
    EXPECT_NEAR(manager.previewFilament(1), 0.002, 1e-6);
    EXPECT_NEAR(manager.previewFilament(2), 0.006, 1e-6);
    EXPECT_NEAR(manager.previewFilament(0), 0.006, 1e-6);
}

TEST_F(PreviewQueries, GxTimeHoldsItsToolChanges) {
    Loaded l = load(dataFile("gcode/prusa-box.gx"));
    ASSERT_EQ(l.status, 0);
    auto* preview = static_cast<GcodePreview*>(l.id.preview);
    Scene::instance()->setGcodePreview(preview);
    // Four changes of 30 s would add 2 minutes if they were counted. The result must stay at the
    // file's own 1234 s, about 20.57 minutes.
    preview->setToolChangeCount(4);
    EXPECT_FLOAT_EQ(manager.previewPrintTime(30), 1234 / 60.0f);
}

TEST_F(PreviewQueries, ResinPreviewShown) {
    Loaded l = load(dataFile("gcode/resin-ramp.svgx"));
    ASSERT_EQ(l.status, 0);
    auto* preview = static_cast<graph::SvgxPreview*>(l.id.preview);
    Scene::instance()->setSlicePreview(preview);
    EXPECT_EQ(manager.previewLayerCount(), 3);
    EXPECT_EQ(manager.previewCurrentLayer(), 0);
    // There are three layers, but unlike a G-code preview this one does not limit the index.
    manager.setPreviewLayer(7);  // stored as given
    EXPECT_EQ(manager.previewCurrentLayer(), 7);
    // Resin printing has no tool changes, so the 30 s have no effect, and the filament query
    // answers with the amount of resin.
    EXPECT_FLOAT_EQ(manager.previewPrintTime(30), preview->printTime());
    EXPECT_FLOAT_EQ(manager.previewFilament(1), preview->resinAmount());
}

TEST_F(PreviewQueries, TheSceneShowsWhatTheManagerLoaded) {
    TempDir dir;
    // The comment lines before the moves supply the print settings, and M109 T1 is what makes the
    // extruder mode 2 here.
    writeFile(dir.file("info.gcode"), std::string(";perimeter_shells:3\n;fill_pattern:grid\nM109 T1\n") + kTwoHeads);
    Loaded l = load(dir.file("info.gcode"));
    ASSERT_EQ(l.status, 0);
    EXPECT_EQ(l.id.extruderMode, 2);
    graph::GraphFactory factory;
    graph::SceneManager* scenes = factory.createSceneManager();
    // The scene manager puts the preview into the shared scene, and that is how the fixture's own
    // manager, which never loaded it, can answer for it further down.
    scenes->showPreview(l.id);
    EXPECT_EQ(Scene::instance()->extruderMode(), 2);
    graph::GcodeInfo info;
    ASSERT_TRUE(scenes->gcodeInfo(info));
    EXPECT_EQ(info.perimeterShells, 3);
    EXPECT_EQ(info.fillPattern, "grid");
    // A setting that the file does not mention is reported as -1.
    EXPECT_EQ(info.topSolidLayers, -1);
    EXPECT_EQ(manager.previewLayerCount(), 1);
    scenes->clearPreview();
    // Clearing the preview also takes back the extruder mode that it had set.
    EXPECT_EQ(Scene::instance()->extruderMode(), 0);
    factory.releaseSceneManager(scenes);
}

TEST(ModelManagerEstimate, ForTheEngineBridge) {
    TempDir dir;
    writeFile(dir.file("heads.gcode"), kTwoHeads);
    graph::ModelManagerImpl manager;
    struct Row {
        const char* name;
        std::string path;
        int extruderMode;
        int status;
        // True where the time must include the two changes of 30 s, which is one minute.
        bool toolChangesAdded;
    };
    const Row rows[] = {
        {"G-code with tool changes", dir.file("heads.gcode"), 0, 0, true},
        {"copy mode: both heads print extruder 2's", dir.file("heads.gcode"), 1, 0, true},
        {"gx: planned, without tool changes", dataFile("gcode/prusa-box.gx"), 0, 0, false},
        {"x3g", dataFile("gcode/prusa-box.x3g"), 0, 4, false},
        {"svgx", dataFile("gcode/resin-ramp.svgx"), 0, 4, false},
        {"missing", "/nonexistent/a.gcode", 0, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene::instance()->setExtruderMode(row.extruderMode);
        // Marks the outputs as unwritten, so a failed estimate can be seen to leave the time
        // alone.
        float minutes = -1, a = -1, b = -1;
        testing::internal::CaptureStdout();
        const int status = manager.estimateGcode(QString::fromStdString(row.path), 30, minutes, a, b);
        const std::string output = testing::internal::GetCapturedStdout();
        // The estimate reads the mode from the shared scene, so it is put back before the
        // assertion below can leave the test.
        Scene::instance()->setExtruderMode(0);
        ASSERT_EQ(status, row.status);
        if (status != 0) {
            EXPECT_EQ(minutes, -1);
            continue;
        }
        int mode = 0;
        // The expected numbers come from the preview loader itself, told to estimate from the
        // moves, so this test covers what estimateGcode adds to them and not the planning.
        const std::unique_ptr<GcodePreview> planned(
            graph::loadGcodePreview(row.path, nullptr, nullptr, graph::ESTIMATE_FROM_MOVES, mode));
        EXPECT_FLOAT_EQ(minutes, planned->printTime() + (row.toolChangesAdded ? 1.0f : 0.0f));
        // The first amount belongs to extruder 2 and the second to extruder 1. In a copying mode
        // both heads print the same thing, so the second amount is extruder 2's as well.
        EXPECT_FLOAT_EQ(a, planned->filament(2));
        EXPECT_FLOAT_EQ(b, row.extruderMode != 0 ? planned->filament(2) : planned->filament(1));
    }
    testing::internal::CaptureStdout();
    float m, a, b;
    manager.estimateGcode("/nonexistent/a.svgx", 30, m, a, b);
    // svgx can be previewed but not estimated, so here it counts as an unknown type, and nothing
    // else may be printed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unknown File Type(svgx)\n");
    testing::internal::CaptureStdout();
    manager.estimateGcode("/nonexistent/a.gcode", 30, m, a, b);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Fail To Load Model(/nonexistent/a.gcode)!\n"));
    // The slice was aborted: the estimate gives up and leaves the outputs alone.
    const std::atomic<bool> cancelled{true};
    m = -1;
    testing::internal::CaptureStdout();
    // The same file was estimated without trouble above, so the flag alone makes this call fail.
    EXPECT_NE(0, manager.estimateGcode(QString::fromStdString(dir.file("heads.gcode")), 30, m, a, b, &cancelled));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(-1, m);
}
