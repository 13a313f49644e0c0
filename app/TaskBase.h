#pragma once
// A background job: run on the task thread by TaskMgr, one at a time. A job reports progress with
// updated, a failure with errored and an early stop with aborted, and returns normally in all cases.
#include <QMetaType>
#include <QObject>
#include <QString>

struct TaskError {
    int code = 0;  // 1 to 3: exceptions caught by TaskMgr; 4 to 11: one per job kind
    QString message;
};

struct TaskStatus {
    int progress = -1;  // percent; -1 while the job cannot tell
    QString text;
};

Q_DECLARE_METATYPE(TaskError)
Q_DECLARE_METATYPE(TaskStatus)

class TaskBase : public QObject {
    Q_OBJECT
public:
    // Moves the job to the task thread, creating TaskMgr on first use.
    TaskBase();

    // Called from the GUI thread while run() runs on the task thread: must only set a request.
    virtual void abort() {}
    virtual bool isAbortable() const { return false; }
    virtual bool isSceneTask() const { return false; }
    virtual QString name() const = 0;
    virtual void run() = 0;

signals:
    void aborted();
    void errored(TaskError error);
    void updated(TaskStatus status);

protected:
    void reportError(int code, const QString& message) { emit errored(TaskError{code, message}); }
    void reportProgress(int percent, const QString& text) {
        lastPercent_ = percent;
        emit updated(TaskStatus{percent, text});
    }
    // For the progress callbacks of long operations, which report far more often than the percent
    // moves: passed on only when the percent changed.
    void reportProgressChange(int percent, const QString& text) {
        if (percent != lastPercent_) reportProgress(percent, text);
    }

private:
    int lastPercent_ = -2;
};
