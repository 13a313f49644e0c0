#pragma once
// The one main window of the window tests, built by the test main before the first test, and
// helpers that reach its menus by their English texts.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "ui/main/LoadDlgMgr.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/LoadTestKit.h"

MainWindow& window();

// What happened while the window was first shown (the machine question of a first start, the
// guide and the advertisement check after it, and the desktop's open request that came before the
// window).
struct StartRecord {
    bool machineAsked = false;
    bool servicesStartedAfterAnswer = false;
    int guidePageAfterAnswer = -1;
    bool adCheckedWhileGuiding = false;
    bool adCheckedAfterGuide = false;
    int modelsFromEarlyRequest = 0;
    QStringList earlyRequestEvents;
    // The machine question's texts that did not fit, and why it lay off the screen (empty: it did not).
    QStringList machineDialogUnfit;
    QString machineDialogOffScreen;
};
const StartRecord& startRecord();

// The menu of the menu bar with the given title ("&Edit").
inline QMenu* menu(const QString& title) {
    for (QAction* action : window().menuBar()->actions())
        if (action->menu() && action->menu()->title() == title) return action->menu();
    ADD_FAILURE() << "no menu " << title.toStdString();
    return nullptr;
}

// The action of that text in the menu or any of its sub-menus.
inline QAction* findIn(QMenu* menu, const QString& text) {
    if (!menu) return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
        if (QAction* inner = action->menu() ? findIn(action->menu(), text) : nullptr) return inner;
    }
    return nullptr;
}

// The action with that English text anywhere in the menus; a failure when there is none.
inline QAction* action(const QString& text) {
    for (QAction* entry : window().menuBar()->actions()) {
        if (QAction* found = findIn(entry->menu(), text)) return found;
    }
    ADD_FAILURE() << "no action " << text.toStdString();
    static QAction none;
    return &none;
}

// A shortcut typed into the active window.
inline void press(const QKeySequence& keys) {
    QApplication::setActiveWindow(&window());
    QTest::keySequence(&window(), keys);
}

// A shortcut that submits a job, run to the job's end.
inline QStringList pressAndWait(const QKeySequence& keys) {
    return runJob([&] { press(keys); });
}

// An empty untitled plate in model editing, message boxes scripted (none answered), loaded models
// placed by the automatic layout without questions.
inline void freshPlate() {
    freshScene();
    ConfigMgr::instance().general.autoLayout = true;
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override { freshPlate(); }
    void TearDown() override {
        MsgBox::stopScript();
        UiStateMgr::instance().setUiMode(0, nullptr);
        GraphMgr::instance().newProj();
    }
};
