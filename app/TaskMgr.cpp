/*
 * Runs submitted jobs one at a time on its own thread. addTask stores the job and sets busy_,
 * which wakes waitForJob; runOne then runs the job and turns its signals, or an exception, into a
 * single outcome. busy_ thus serves both as the wake-up and as the refusal of a second job. Jobs
 * run only after startThread, and stop sets busy_ once more to wake an idle loop so that it can
 * end.
 */
#include "TaskMgr.h"

#include <QGLContext>

#include <exception>
#include <new>

#include "UiTextTable.h"

TaskMgr& TaskMgr::instance() {
    static TaskMgr* const mgr = new TaskMgr;
    return *mgr;
}

TaskMgr::TaskMgr() {
    qRegisterMetaType<TaskError>("TaskError");
    qRegisterMetaType<TaskStatus>("TaskStatus");
    // The slots take the job's emissions on the task thread, inside the emission.
    moveToThread(this);
}

TaskMgr::~TaskMgr() = default;

void TaskMgr::startThread(QGLContext* viewContext) {
    stopRequested_ = false;
    if (!viewContext) {
        start(QThread::InheritPriority);
        return;
    }
    context_ = std::make_unique<QGLContext>(viewContext->format(), viewContext->device());
    if (context_->create(viewContext)) {
        // The context must belong to the task thread before run() makes it current there; the
        // caller then blocks until that has happened.
        context_->moveToThread(this);
        start(QThread::InheritPriority);
        while (!contextReady_.get()) contextReady_.waitSet(-1);
    } else {
        context_.reset();
        start(QThread::InheritPriority);
    }
}

bool TaskMgr::addTask(TaskBase* task) {
    if (busy_.get()) return false;
    // Stored before busy_ is set, because the flag wakes the task thread, which reads this pointer
    // at once.
    currentTask_ = task;
    busy_.set(true);
    return true;
}

void TaskMgr::abortTask() {
    if (!busy_.get()) return;
    TaskBase* task = currentTask_;
    if (task && task->isAbortable()) task->abort();
}

void TaskMgr::stop(int ms) {
    // Set before busy_, so that the woken loop sees the request instead of running the last job
    // again.
    stopRequested_ = true;
    busy_.set(true);
    wait(ms < 0 ? ULONG_MAX : static_cast<unsigned long>(ms));
}

bool TaskMgr::waitForJob() {
    // A wait can end without a wake (spuriously, or by its own rules): wait again rather than rerun
    // the last job.
    while (!busy_.get() && !stopRequested_) busy_.waitWhileClear(-1);
    return !stopRequested_;
}

void TaskMgr::run() {
    if (context_ && context_->isValid()) {
        context_->makeCurrent();
        contextReady_.set(true);
    }
    while (waitForJob()) runOne(currentTask_);
    // Leaves the context itself for the view's sharing group; only this thread lets go of it.
    if (contextReady_.get()) context_->doneCurrent();
}

void TaskMgr::runOne(TaskBase* task) {
    emit taskStarted(task);
    abortedFlag_ = false;
    errorCode_ = 0;
    errorText_.clear();
    connect(task, &TaskBase::aborted, this, &TaskMgr::onTaskAborted);
    connect(task, &TaskBase::errored, this, &TaskMgr::onTaskErrored);
    connect(task, &TaskBase::updated, this, &TaskMgr::onTaskUpdated);
    try {
        task->run();
    } catch (const std::bad_alloc&) {
        errorCode_ = 3;
        errorText_ = UiTextTable::text(508);
    } catch (const std::exception& e) {
        errorCode_ = 2;
        errorText_ = QString::fromUtf8(e.what());
    } catch (...) {
        errorCode_ = 1;
        errorText_ = UiTextTable::text(538);
    }
    // Jobs may be run again: a connection left in place would call each slot twice on the next
    // run.
    disconnect(task, nullptr, this, nullptr);
    const bool aborted = abortedFlag_;
    const TaskError error{errorCode_, errorText_};
    busy_.set(false);
    // An abort outranks an error reported in the same run; a job that returns with neither counts
    // as finished.
    if (aborted) emit taskAborted(task);
    else if (error.code == 0) emit taskFinished(task);
    else emit taskErrored(task, error);
    emit taskStoped(task);
}

void TaskMgr::onTaskAborted() { abortedFlag_ = true; }

void TaskMgr::onTaskErrored(TaskError error) {
    errorCode_ = error.code;
    errorText_ = error.message;
}

void TaskMgr::onTaskUpdated(TaskStatus status) { emit taskUpdated(currentTask_, status); }
