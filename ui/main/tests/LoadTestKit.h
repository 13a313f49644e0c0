#pragma once
// Helpers of the load front end's tests: answering the modal dialogs that a call opens, a clean
// scene per test, and waiting for the background job that a call submitted.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/tests/TaskTestKit.h"
#include "ui/main/GraphMgr.h"

// Once a modal widget of type T shows (a dialog opened by the code under test), act on it once;
// act must close it. Polls the event loop that the dialog runs; gives up after a minute.
template <class T>
void whenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer();
    auto* guard = new QElapsedTimer();
    guard->start();
    QObject::connect(timer, &QTimer::timeout, [timer, guard, act] {
        T* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!widget && !guard->hasExpired(60000)) return;
        timer->stop();
        timer->deleteLater();
        delete guard;
        if (widget) act(widget);
    });
    timer->start(10);
}

// An empty untitled project in model editing, no undo history, no automatic layout, and message
// boxes scripted with the given answers.
inline void freshScene(std::deque<QMessageBox::StandardButton> answers = {}) {
    UiStateMgr::instance().setUiMode(0, nullptr);
    GraphMgr& graph = GraphMgr::instance();
    graph.newProj();
    graph.clearUndo();
    ConfigMgr::instance().general.autoLayout = false;
    MsgBox::script(std::move(answers));
}

// The texts of the boxes asked since the script started.
inline QStringList askedTexts() {
    QStringList texts;
    for (const MsgBox::Asked& asked : MsgBox::asked()) texts << asked.text;
    return texts;
}

// Runs the call, which submits one job, waits until that job stopped and lets the GUI thread handle
// what it left behind; the job's events ("refused" when it never stopped).
inline QStringList runJob(const std::function<void()>& call) {
    TaskRecorder recorder;
    call();
    if (!recorder.waitStoped()) return {QStringLiteral("refused")};
    QCoreApplication::processEvents();
    return recorder.events;
}
