/*
 * Reacts to changes of machine and UI mode and to a loaded project by asking the user what has to
 * be settled, such as moving models to one extruder or saving supports. It listens to UiStateMgr,
 * reads the scene through SceneGateway and acts through two registered hooks, which are skipped
 * while empty. A machine change in UI mode 1 is not asked about at once: a flag remembers it, and
 * the change from mode 1 to mode 0 asks the question and clears the flag. The hooks are shared by
 * the whole program, while the flag belongs to the object.
 */
#include "UiStateDlg.h"

#include "ConfigMgr.h"
#include "MsgBox.h"
#include "SceneGateway.h"
#include "UiStateMgr.h"
#include "UiTextTable.h"

namespace {
// The one set of hooks, built on first use, so that setHooks may be called before a UiStateDlg
// exists.
UiStateDlg::Hooks& hooks() {
    static UiStateDlg::Hooks h;
    return h;
}

// Used by the three places that ask about the extruder. Calling an empty std::function would
// throw, hence the test.
void confirmSingleExtruder() {
    if (hooks().confirmSingleExtruder) hooks().confirmSingleExtruder();
}
}  // namespace

// Replaces both actions together: one left empty in the new set is no longer called, even if it
// was registered before.
void UiStateDlg::setHooks(Hooks h) { hooks() = std::move(h); }

UiStateDlg::UiStateDlg() {
    UiStateMgr& ui = UiStateMgr::instance();
    connect(&ui, &UiStateMgr::machineIdChanged, this, &UiStateDlg::onMachineIdChanged);
    connect(&ui, &UiStateMgr::uiModeChanged, this, &UiStateDlg::onUiModeChanged);
}

// In mode 1 the question is put off, and several machine changes there still lead to a single
// question, as the flag only records that one is due. In other modes it is asked immediately. The
// mode is read from UiStateMgr, which stores the new machine before it emits, so the hook already
// finds that machine in place.
void UiStateDlg::onMachineIdChanged() {
    if (UiStateMgr::instance().uiMode() == 1) {
        pendingCheck_ = true;
        return;
    }
    confirmSingleExtruder();
}

// First brings the saved support type in line with the supports that came with the project, then
// asks about the extruder. A project without supports, or a missing gateway, leaves the support
// settings alone but still leads to the question.
void UiStateDlg::onProjLoaded() {
    const SceneGateway* gateway = SceneGateway::instance();
    if (gateway && gateway->totalSupportCount() != 0) {
        // The support options follow the loaded supports; the tree node variant has no option.
        const int type = gateway->supportType();
        // Only types 0 and 1 are taken over and saved; with another type the configuration keeps
        // the user's last choice.
        if (type == 0 || type == 1) {
            ConfigMgr& config = ConfigMgr::instance();
            config.support.type = type;
            config.saveSupport();
        }
    }
    confirmSingleExtruder();
}

// Acts only on entering mode 0, and what it does depends on the mode just left. Coming from mode 2
// it may offer to save the supports; coming from mode 1 it makes up for a check that was put off.
// For example, a machine change in mode 1 followed by a switch to mode 0 asks the extruder
// question once, and the next switch from 1 to 0 asks nothing.
void UiStateDlg::onUiModeChanged(int mode, int lastMode) {
    if (mode != 0) return;
    const SceneGateway* gateway = SceneGateway::instance();
    if (lastMode == 2) {
        // The order of the conditions matters: the message box is itself one of them, so it
        // appears only when the project is modified and has supports. The save hook runs only
        // after Yes.
        if (gateway && gateway->isProjectModified() && gateway->totalSupportCount() != 0 &&
            MsgBox::show(QMessageBox::Question, UiTextTable::text(14), UiTextTable::text(517),
                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes &&
            hooks().saveProj)
            hooks().saveProj();
    } else if (lastMode == 1 && pendingCheck_) {
        confirmSingleExtruder();
        // Marks the question as asked, whatever the answer was, so that it is not repeated on the
        // next return from mode 1.
        pendingCheck_ = false;
    }
}
