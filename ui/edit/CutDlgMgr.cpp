/*
 * Decides whether a cut may start and queues it: it needs a plane, then an idle task manager, then
 * at least one model in the snapshot. A refusal at any step leaves the plane in place for another
 * try.
 */
#include "CutDlgMgr.h"

#include "app/MsgBox.h"
#include "app/SceneTasks.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {

void inform(int textId) {
    MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(textId), QMessageBox::Ok);
}

// Text 501: no available cut plane.
constexpr int kNoPlaneText = 501;

}  // namespace

void CutDlgMgr::hideCutPlane() {
    GraphMgr::instance().hideCutPlane();
    cutPlaneDrawn_ = false;
}

void CutDlgMgr::processStartCut() {
    if (UiStateMgr::instance().modelCutMode() == 0 && !cutPlaneDrawn_) {
        inform(kNoPlaneText);
        return;
    }
    TaskMgr& tasks = TaskMgr::instance();
    if (tasks.isBusy()) {
        inform(534);
        return;
    }
    const graph::CutSnapshot snapshot = GraphMgr::instance().cutSnapshot();
    // A plane beside every picked model would cut nothing; the user draws or places another.
    if (snapshot.models.empty()) {
        inform(kNoPlaneText);
        return;
    }
    // The job object is shared by all cuts, so it is filled only after isBusy() has said no;
    // otherwise a running cut could have its parameters replaced.
    TaskCut& job = TaskCut::instance();
    job.setParams(snapshot, UiStateMgr::instance().cutKeepPartsPos());
    if (!tasks.addTask(&job)) {
        inform(534);
        return;
    }
    hideCutPlane();
}
