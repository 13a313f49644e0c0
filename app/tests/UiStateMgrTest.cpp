// The UI state's setters: the scene calls they make, in order, and their signals with the source.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <stdexcept>

#include "SceneGatewayDouble.h"
#include "TaskTestKit.h"
#include "app/ConfigMgr.h"
#include "app/MachineTable.h"
#include "app/SceneTasks.h"
#include "app/UiStateMgr.h"

namespace {

// UiStateMgr::instance() is one object shared by the tests in the process, so the values a test
// sets are still there when the next one starts. SetUp therefore drives the four modes back
// through the setters; other state, such as the font size level, carries over.
class UiStateMgrTest : public testing::Test {
protected:
    void SetUp() override {
        // Installed before the setters below run, because their scene calls go to the gateway
        // instance and the double records them in sceneCalls.
        SceneGateway::setInstance(&gateway);
        // A known state: model editing, view panel, rotate and support modes 0.
        ui.setUiMode(0, nullptr);
        ui.setModelRotateMode(0, nullptr);
        ui.setModelEditMode(5, nullptr);
        ui.setSupportEditMode(0, nullptr);
        // Drops the calls the four setters above made, so that a test compares its own calls
        // alone.
        gateway.sceneCalls.clear();
    }
    // The double is a member and ends with the fixture, while the UI state lives on; the global
    // pointer must not outlast it.
    void TearDown() override { SceneGateway::setInstance(nullptr); }
    SceneGatewayDouble gateway;
    UiStateMgr& ui = UiStateMgr::instance();
    QObject source;
};

// One row: the rotate mode set beforehand, the edit mode under test, and the scene calls that
// setting the edit mode must make, in order.
struct EditCase {
    const char* name;
    int rotateMode;
    int editMode;
    QStringList calls;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in EditCase's namespace;
// failures then show the row's name instead of raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class UiStateEditModeTest : public UiStateMgrTest, public testing::WithParamInterface<EditCase> {};

TEST_P(UiStateEditModeTest, EditToolAndFaceMarkerFollow) {
    const EditCase& c = GetParam();
    // Set while the edit mode is still the 5 from SetUp; its calls are cleared next, leaving those
    // of the edit mode change for the comparison.
    ui.setModelRotateMode(c.rotateMode, nullptr);
    gateway.sceneCalls.clear();
    QSignalSpy spy(&ui, &UiStateMgr::modelEditModeChanged);
    ui.setModelEditMode(c.editMode, &source);
    EXPECT_EQ(c.calls, gateway.sceneCalls);
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(c.editMode, spy[0][0].toInt());
    EXPECT_EQ(&source, spy[0][1].value<QObject*>());
}

// With rotate mode 0, edit modes 0, 1 and 2 give edit tools 1, 2 and 3. The face marker takes both
// edit mode 1 and rotate mode 1: "Cut" has rotate mode 1 too, yet expects "faceMarker 0".
INSTANTIATE_TEST_SUITE_P(
    Modes, UiStateEditModeTest,
    testing::Values(EditCase{"Move", 0, 0, {"editTool 1", "faceMarker 0"}},
                    EditCase{"FreeRotate", 0, 1, {"editTool 2", "faceMarker 0"}},
                    EditCase{"SurfaceToPlatform", 1, 1, {"editTool 0", "faceMarker 1"}},
                    EditCase{"Scale", 0, 2, {"editTool 3", "faceMarker 0"}},
                    EditCase{"Cut", 1, 3, {"editTool 0", "faceMarker 0"}},
                    EditCase{"View", 0, 5, {"editTool 0", "faceMarker 0"}}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(UiStateMgrTest, SupportModesSetRenderOptionAndSelection) {
    ui.setUiMode(2, nullptr);
    gateway.sceneCalls.clear();
    // The lists are compared with their order. Modes 1 and 2 both start with "clearActive" and
    // "hideHeightLine", but only mode 2 adds "clearPicked"; going back to 0 starts with
    // "resetPicked" instead.
    ui.setSupportEditMode(1, &source);
    EXPECT_EQ(QStringList({"clearActive", "hideHeightLine", "render 3"}), gateway.sceneCalls);
    gateway.sceneCalls.clear();
    ui.setSupportEditMode(2, &source);
    EXPECT_EQ(QStringList({"clearActive", "hideHeightLine", "render 1", "clearPicked"}), gateway.sceneCalls);
    gateway.sceneCalls.clear();
    ui.setSupportEditMode(0, &source);
    EXPECT_EQ(QStringList({"resetPicked", "render 0", "clearPicked"}), gateway.sceneCalls);
}

TEST_F(UiStateMgrTest, UiModeThreeKeepsTheSceneMode) {
    QSignalSpy spy(&ui, &UiStateMgr::uiModeChanged);
    ui.setUiMode(3, &source);
    // There is no "sceneMode" entry here, whereas the changes to UI modes 2 and 0 in the next test
    // each begin with one.
    EXPECT_EQ(QStringList({"faceMarker 0", "render 0", "clearPicked"}), gateway.sceneCalls);
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(3, spy[0][0].toInt());
    // Expects 0, the UI mode that SetUp set before this change.
    EXPECT_EQ(0, spy[0][1].toInt());
}

TEST_F(UiStateMgrTest, FaceMarkerOffInSupportEditingAndOnAgain) {
    ui.setModelEditMode(1, nullptr);
    ui.setModelRotateMode(1, nullptr);
    gateway.sceneCalls.clear();
    // Edit mode and rotate mode both stay 1 through the two changes. UI mode 2 alone turns the
    // marker off, and the return to 0 turns it on again without either setter being called.
    ui.setUiMode(2, nullptr);
    ui.setUiMode(0, nullptr);
    EXPECT_EQ(QStringList({"sceneMode 2", "faceMarker 0", "render 0", "clearPicked", "sceneMode 0", "faceMarker 1",
                           "render 1", "clearPicked"}),
              gateway.sceneCalls);
}

TEST_F(UiStateMgrTest, MachineChangeMovesTheBuildVolumeAndIsStored) {
    // Takes whatever machine is current, so the test sets an id equal to the stored one: the
    // setter must make its scene calls and emit its signal even then, which is why both signal
    // arguments below are the same id.
    const int id = ui.machineId();
    const MachineDef& machine = MachineTable::machine(id);
    QSignalSpy spy(&ui, &UiStateMgr::machineIdChanged);
    ui.setMachineId(id, &source);
    EXPECT_EQ(QStringList({QString("buildVolume %1 %2 %3")
                               .arg(double(machine.sizeX))
                               .arg(double(machine.sizeY))
                               .arg(double(machine.sizeZ)),
                           QString("extruderDistance %1").arg(double(machine.extruderDistance))}),
              gateway.sceneCalls);
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(id, spy[0][0].toInt());
    EXPECT_EQ(id, spy[0][1].toInt());
    EXPECT_EQ(id, ConfigMgr::instance().history.machineId);
    // An id without a machine must throw before anything changes: the id stays, and the count
    // stays at the one signal from the valid call.
    EXPECT_THROW(ui.setMachineId(-12345, &source), std::runtime_error);
    EXPECT_EQ(id, ui.machineId());
    EXPECT_EQ(1, spy.count());
}

TEST_F(UiStateMgrTest, FontSizeLevels) {
    QSignalSpy spy(&ui, &UiStateMgr::fontSizeChanged);
    ui.setFontSize(1, &source);
    // pixels() gives a plain pointer; the five sizes from it are copied into a vector so that they
    // compare as a whole.
    EXPECT_EQ(std::vector<int>({18, 20, 22, 26, 30}), std::vector<int>(ui.pixels(), ui.pixels() + 5));
    ui.setFontSize(7, &source);
    EXPECT_EQ(7, ui.fontSize());
    EXPECT_EQ(24, ui.pixels()[0]);
    EXPECT_EQ(2, spy.count());
}

TEST_F(UiStateMgrTest, PrintFileLoadSwitchesToPreviewInTheGuiThread) {
    QThread* seenOn = nullptr;
    QObject* seenSource = nullptr;
    // Connected without a receiver object, the lambda runs directly in the thread that emits, so
    // currentThread() tells where the mode was changed.
    const auto connection = QObject::connect(&ui, &UiStateMgr::uiModeChanged, [&](int mode, int, QObject* s) {
        if (mode == 1) seenOn = QThread::currentThread(), seenSource = s;
    });
    // Only this file gets the result 1; a.gx has no entry, so the two files of the task end
    // differently.
    gateway.results["/m/b.gx"] = 1;
    TaskLoadFile::instance().setFiles({"/m/b.gx", "/m/a.gx"});
    TaskRecorder recorder;
    recorder.run(TaskLoadFile::instance());
    // Lets this thread handle events still queued for it before the lambda is cut off and the
    // results are checked.
    QCoreApplication::processEvents();
    // The lambda holds references to locals of this test, and ui outlives them; left connected,
    // the next mode change would write through dangling references.
    QObject::disconnect(connection);
    EXPECT_EQ(QCoreApplication::instance()->thread(), seenOn);
    EXPECT_EQ(&TaskLoadFile::instance(), seenSource);
    EXPECT_EQ(1, ui.uiMode());
    EXPECT_EQ(1, gateway.sceneCalls.count("sceneMode 1"));  // only for the file that loaded
}

}  // namespace
