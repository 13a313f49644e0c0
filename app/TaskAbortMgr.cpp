#include "TaskAbortMgr.h"

#include "MsgBox.h"
#include "SceneTasks.h"
#include "TaskFirmware.h"
#include "TaskMgr.h"
#include "TaskSlice.h"
#include "TaskStartPrint.h"
#include "UiTextTable.h"

TaskAbortMgr& TaskAbortMgr::instance() {
    static TaskAbortMgr* const mgr = new TaskAbortMgr;
    return *mgr;
}

TaskAbortMgr::TaskAbortMgr() {
    connect(&TaskMgr::instance(), &TaskMgr::taskStarted, this, &TaskAbortMgr::onTaskStarted);
    connect(&TaskMgr::instance(), &TaskMgr::taskStoped, this, &TaskAbortMgr::onTaskStoped);
}

void TaskAbortMgr::onTaskStarted(TaskBase* task) { runningTask_ = task; }

void TaskAbortMgr::onTaskStoped() { runningTask_ = nullptr; }

bool TaskAbortMgr::abortAll() {
    if (!runningTask_) return true;
    // Saving is not abortable: on Yes the caller goes on while it runs.
    if (dynamic_cast<TaskSaveFile*>(runningTask_)) return confirmAbort(UiTextTable::text(470));
    if (auto* slice = dynamic_cast<TaskSlice*>(runningTask_)) {
        // While the user decides, the slice may end but not put its print file in place: Yes then
        // still finds it unfinished and leaves neither a new print file nor a preview.
        if (!slice->holdFinish()) return true;  // already in place: the slice has finished
        const bool goOn = confirmAbort(UiTextTable::text(471));
        slice->releaseFinish();
        return goOn;
    }
    // Stopping a load loses nothing, so nobody is asked; it ends at its next progress report.
    if (dynamic_cast<TaskLoadFile*>(runningTask_)) {
        TaskMgr::instance().abortTask();
        return true;
    }
    return abortCom();
}

bool TaskAbortMgr::abortCom() {
    if (!runningTask_) return true;
    if (dynamic_cast<TaskStartPrint*>(runningTask_)) return confirmAbort(UiTextTable::text(472));
    if (dynamic_cast<TaskFirmware*>(runningTask_)) {
        MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(537), QMessageBox::Ok);
        return false;
    }
    return true;
}

bool TaskAbortMgr::confirmAbort(const QString& text) {
    TaskBase* const asked = runningTask_;
    if (MsgBox::show(QMessageBox::Question, UiTextTable::text(14), text, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return false;
    if (runningTask_ == asked && asked && asked->isAbortable()) {
        TaskMgr::instance().abortTask();
        TaskMgr::instance().waitIdle(-1);
    }
    return true;
}
