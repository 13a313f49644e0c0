#pragma once
// Helpers of the task tests: a job with a body given by the test, and a recorder of TaskMgr's
// signals as the GUI thread receives them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

#include "app/TaskAbortMgr.h"
#include "app/TaskBase.h"
#include "app/TaskMgr.h"
#include "app/UiTextTable.h"
#include "testkit/EventWait.h"
#include "testkit/QStringPrint.h"

// The event of an errored job, for tables of cases (the text is read when the test runs, after the
// test main has set up the private home folder).
inline QString erroredEvent(int code, int textId) {
    return QStringLiteral("errored %1 %2").arg(code).arg(UiTextTable::text(textId));
}

class QGLWidget;
extern QGLWidget* taskTestView;

class TestJob : public TaskBase {
public:
    std::function<void(TestJob&)> body;
    bool abortable = false;
    int abortCalls = 0;

    QString name() const override { return QStringLiteral("test job"); }
    bool isAbortable() const override { return abortable; }
    void abort() override { ++abortCalls; }
    void run() override {
        if (body) body(*this);
    }
    void progress(int percent, const QString& text) { reportProgress(percent, text); }
    void progressChange(int percent, const QString& text) { reportProgressChange(percent, text); }
    void fail(int code, const QString& text) { reportError(code, text); }
    void stopEarly() { emit aborted(); }
};

// Records "started", "updated <percent> <text>", "finished", "aborted", "errored <code> <text>",
// "stoped" in the order the GUI thread receives them.
class TaskRecorder : public QObject {
public:
    QStringList events;
    TaskBase* lastTask = nullptr;
    std::function<void()> onOutcome;

    TaskRecorder() {
        // The task thread posts a signal to its listeners one by one, in the order they connected, and
        // the GUI thread may take the first before the next is posted. The abort manager is made
        // first, so whatever the recorder has seen, the manager has seen too.
        TaskAbortMgr::instance();
        TaskMgr& mgr = TaskMgr::instance();
        connect(&mgr, &TaskMgr::taskStarted, this, [this](TaskBase* t) { add(t, QStringLiteral("started")); });
        connect(&mgr, &TaskMgr::taskUpdated, this, [this](TaskBase* t, TaskStatus s) {
            add(t, QStringLiteral("updated %1 %2").arg(s.progress).arg(s.text));
        });
        connect(&mgr, &TaskMgr::taskFinished, this, [this](TaskBase* t) { outcome(t, QStringLiteral("finished")); });
        connect(&mgr, &TaskMgr::taskAborted, this, [this](TaskBase* t) { outcome(t, QStringLiteral("aborted")); });
        connect(&mgr, &TaskMgr::taskErrored, this, [this](TaskBase* t, TaskError e) {
            outcome(t, QStringLiteral("errored %1 %2").arg(e.code).arg(e.message));
        });
        connect(&mgr, &TaskMgr::taskStoped, this, [this](TaskBase* t) { add(t, QStringLiteral("stoped")); });
    }

    // Runs the GUI thread's events until count taskStoped arrived (a guard of a minute only keeps
    // a broken test from hanging).
    bool waitStoped(int count = 1) {
        QElapsedTimer guard;
        guard.start();
        while (events.count(QStringLiteral("stoped")) < count && !guard.hasExpired(60000))
            testkit::awaitEvents(50);
        return events.count(QStringLiteral("stoped")) >= count;
    }

    // Submits the job and waits for its end; the events of the run.
    QStringList run(TaskBase& job) {
        events.clear();
        if (!TaskMgr::instance().addTask(&job)) return {QStringLiteral("refused")};
        waitStoped();
        return events;
    }

private:
    void add(TaskBase* t, const QString& event) {
        lastTask = t;
        events << event;
    }
    void outcome(TaskBase* t, const QString& event) {
        add(t, event);
        if (onOutcome) onOutcome();
    }
};
