#pragma once
// The task thread: runs one job at a time, with an OpenGL context that shares its objects with the
// 3D view's context. There is no queue: a submission while a job runs is refused. Per job it emits
// taskStarted, any number of taskUpdated, exactly one of taskAborted, taskErrored or taskFinished,
// and last taskStoped; busy is cleared before the outcome, so a receiver may submit the next job.
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

#include "TaskBase.h"
#include "WaitFlag.h"

class QGLContext;

class TaskMgr : public QThread {
    Q_OBJECT
public:
    // Created on first use, never destroyed.
    static TaskMgr& instance();

    // GUI thread, once, right after the view made its context. A failed context creation is not
    // reported: jobs then run without a current context. The caller makes its own context current
    // again afterwards. Without a view context (programs without a view) jobs run without one.
    void startThread(QGLContext* viewContext);
    // False, changing nothing, while a job runs.
    bool addTask(TaskBase* task);
    bool isBusy() const { return busy_.get(); }
    // Runs the current job's abort on the calling thread when the job is abortable.
    void abortTask();
    // Returns when the running job's run returned, or after ms (-1: no limit).
    void waitIdle(int ms) { busy_.waitWhileSet(ms); }
    // Lets a running job finish and report, then ends the loop; waits at most ms for the thread.
    void stop(int ms);
    // Whether the task thread has its shared context current.
    bool hasContext() const { return contextReady_.get(); }

signals:
    void taskAborted(TaskBase* task);
    void taskErrored(TaskBase* task, TaskError error);
    void taskFinished(TaskBase* task);
    void taskStarted(TaskBase* task);
    void taskStoped(TaskBase* task);
    void taskUpdated(TaskBase* task, TaskStatus status);

protected:
    void run() override;

private slots:
    void onTaskAborted();
    void onTaskErrored(TaskError error);
    void onTaskUpdated(TaskStatus status);

private:
    TaskMgr();
    ~TaskMgr() override;
    void runOne(TaskBase* task);
    bool waitForJob();

    std::unique_ptr<QGLContext> context_;
    WaitFlag contextReady_{false};
    DualWaitFlag busy_{false};
    TaskBase* currentTask_ = nullptr;
    bool abortedFlag_ = false;
    int errorCode_ = 0;
    QString errorText_;
    std::atomic<bool> stopRequested_{false};
};
