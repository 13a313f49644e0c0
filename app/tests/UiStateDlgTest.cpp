// The questions after changes of the UI state and after a project loaded.
#include <gtest/gtest.h>

#include "SceneGatewayDouble.h"
#include "TaskTestKit.h"
#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/UiStateDlg.h"
#include "app/UiStateMgr.h"

namespace {

class UiStateDlgTest : public testing::Test {
protected:
    void SetUp() override {
        SceneGateway::setInstance(&gateway);
        // Each test starts in mode 0. The mode is set before the hooks are installed, so this
        // change cannot add to the counters.
        ui.setUiMode(0, nullptr);
        UiStateDlg::setHooks({[this] { ++checks; }, [this] { ++saves; }});
        MsgBox::script({});
    }
    void TearDown() override {
        // The hooks capture the fixture, so they must be removed before it is destroyed.
        UiStateDlg::setHooks({});
        SceneGateway::setInstance(nullptr);
        MsgBox::stopScript();
    }
    SceneGatewayDouble gateway;
    UiStateMgr& ui = UiStateMgr::instance();
    UiStateDlg dlg;
    int checks = 0;
    int saves = 0;
};

TEST_F(UiStateDlgTest, MachineChangeInPreviewOwesOneCheckUntilModelEditing) {
    // Setting the id it already has still counts as a change, and in mode 0 the check runs at
    // once.
    ui.setMachineId(ui.machineId(), nullptr);
    EXPECT_EQ(1, checks);
    ui.setUiMode(1, nullptr);
    // In mode 1 the check is put off. Two changes here leave one check owed, so the count stays at
    // 1 through modes 2 and 1 and becomes 2, not 3, on the return to mode 0.
    ui.setMachineId(ui.machineId(), nullptr);
    ui.setMachineId(ui.machineId(), nullptr);
    ui.setUiMode(2, nullptr);  // not model editing: still owed
    ui.setUiMode(1, nullptr);
    EXPECT_EQ(1, checks);
    EXPECT_TRUE(dlg.pendingCheck());
    ui.setUiMode(0, nullptr);
    EXPECT_EQ(2, checks);
    EXPECT_FALSE(dlg.pendingCheck());
}

TEST_F(UiStateDlgTest, LeavingSupportEditingAsksOnlyForUnsavedSupports) {
    struct Row {
        const char* name;
        bool modified;
        int supports;
        QMessageBox::StandardButton answer;
        size_t questions;
        int saves;
    };
    for (const Row& row : {Row{"saved project", false, 3, QMessageBox::Yes, 0, 0},
                           Row{"no supports", true, 0, QMessageBox::Yes, 0, 0},
                           Row{"answer no", true, 3, QMessageBox::No, 1, 0},
                           Row{"answer yes", true, 3, QMessageBox::Yes, 1, 1}}) {
        SCOPED_TRACE(row.name);
        gateway.modified = row.modified;
        gateway.supports = row.supports;
        saves = 0;
        // A new script for each row also starts a new list of asked questions, so the count below
        // belongs to this row alone.
        MsgBox::script({row.answer});
        // Entering mode 2 and leaving it for 0 is what triggers the question; both an unsaved
        // project and at least one support are needed for it.
        ui.setUiMode(2, nullptr);
        ui.setUiMode(0, nullptr);
        EXPECT_EQ(row.questions, MsgBox::asked().size());
        EXPECT_EQ(row.saves, saves);
        // Rows without a question have an empty list, so index 0 may be read only here.
        if (row.questions) {
            EXPECT_EQ(UiTextTable::text(517), MsgBox::asked()[0].text);
        }
    }
}

TEST_F(UiStateDlgTest, LoadedProjectSetsTheSupportKind) {
    ConfigMgr& config = ConfigMgr::instance();
    for (const int kind : {1, 2, 0}) {
        SCOPED_TRACE(kind);
        config.support.type = 1 - (kind == 0 ? 1 : 0);
        const int before = config.support.type;
        gateway.supports = 4;
        gateway.loadedSupportType = kind;
        dlg.onProjLoaded();
        // Kind 2 is not taken over: the type was set to 1 before the load and must still be 1
        // after it.
        EXPECT_EQ(kind == 2 ? before : kind, config.support.type);
    }
    // Each of the three loads runs the check once, whatever the support kind.
    EXPECT_EQ(3, checks);
}

}  // namespace
