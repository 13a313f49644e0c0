#pragma once
// The one main window of the window tests, built by the test main before the first test, and
// helpers that reach its menus by their English texts.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <cstdlib>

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
    // Once the start had settled: pixels of the view on the screen off a frame drawn anew.
    int viewPixelsOffFreshFrame = -1;
    // The machine question's texts that did not fit, and why it lay off the screen (empty: it did not).
    QStringList machineDialogUnfit;
    QString machineDialogOffScreen;
    // Why it did not lie centred over the window (empty: it did).
    QString machineDialogOffCentre;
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

// The view's picture as the screen shows it now.
inline QImage viewOnScreen() {
    const WId view = window().view().viewport()->winId();
    return QGuiApplication::primaryScreen()->grabWindow(view).toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the view the screen shows otherwise than a frame drawn anew after the
// gateway's notice of a change. The kept frame's samples are resolved apart from the window's, so a
// pixel counts only when a channel is off by more than a few steps.
inline int viewPixelsOffFreshFrame() {
    const QImage shown = viewOnScreen();
    emit GraphMgr::instance().sceneUpdated();
    window().view().viewport()->repaint();
    const QImage fresh = viewOnScreen();
    if (shown.size() != fresh.size()) return fresh.width() * fresh.height();
    const auto off = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) > 4 || std::abs(qGreen(a) - qGreen(b)) > 4 ||
               std::abs(qBlue(a) - qBlue(b)) > 4;
    };
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) count += off(a[x], b[x]);
    }
    return count;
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
