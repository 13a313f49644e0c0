#pragma once
// Asks the user before a running job is aborted. Its notion of the running job follows TaskMgr's
// taskStarted and taskStoped as the GUI thread receives them, so it lags the task thread by the
// event queue. GUI thread only.
#include <QObject>
#include <QString>

class TaskBase;

class TaskAbortMgr : public QObject {
    Q_OBJECT
public:
    static TaskAbortMgr& instance();

public slots:
    // Whether the caller may go on (close the window, leave the job): asks for saving and slicing,
    // else as abortCom.
    bool abortAll();
    // The same for jobs that use the printer link: asks for a print start, refuses for firmware.
    bool abortCom();

private slots:
    void onTaskStarted(TaskBase* task);
    void onTaskStoped();

private:
    TaskAbortMgr();
    bool confirmAbort(const QString& text);

    TaskBase* runningTask_ = nullptr;
};
