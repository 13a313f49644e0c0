// The expert slicing dialog's opening and profile switching, in the real main window with expert
// mode on and a built-in preset as the choice: (1) the main window's start to its first paint, (2)
// the expert dialog's construction, which that start includes, (3) Print (Ctrl+P) to the expert
// dialog's first paint at font levels 0 and 2, the first Print after each level change also on its
// own, (4) choosing another profile in the open dialog (the tabs loaded from it and painted), and
// (5) OK to the slicing job's start (the save dialog's wait for a name left out), in the expert and
// in the basic dialog. Printed: median and maximum milliseconds over the repeats. A private
// settings folder is used. Run under Xvfb with a screen of at least 1360 x 960 for level 2:
//   xvfb-run -a -s "-screen 0 1920x1200x24" bench_expert_dialog [repeats, default 20]
#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Application.h"
#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "ui/main/FileSaveDlg.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/MainWindow.h"
#include "ui/slice/SliceDlg.h"
#include "ui/slice/SliceDlgExpert.h"

#include "bench/ui/WindowBench.h"

namespace {

using bench::Clock;
using bench::msSince;

// Calls done() once the widget's first paint event has been handled.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> done) : done_(std::move(done)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && done_) {
            auto done = std::move(done_);
            done_ = nullptr;
            QTimer::singleShot(0, done);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> done_;
};

void report(const char* what, const std::vector<double>& ms) {
    const bench::Stats stats = bench::statsOf(ms);
    std::printf("%-42s median %7.1f ms  max %7.1f ms  (%zu runs)\n", what, stats.median, stats.max, ms.size());
    std::fflush(stdout);
}

// Lets the jobs that the last one started (a preview load after a slice) run to their end too.
// The event loop keeps running: the jobs report to the GUI thread and wait for it.
void waitForJobs() {
    for (int i = 0; i < 3; ++i) {
        do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        while (TaskMgr::instance().isBusy());
    }
}

// OK pressed in the slicing dialog that Print opens, to the slicing job started in the task thread,
// without the time the save dialog waits for its name: OK to the save dialog's show, plus its accept
// to the job's start. ok() presses OK in the dialog once it shows; each run writes its own file.
double okToSubmitted(QAction& print, const QString& output, const std::function<void()>& ok) {
    double ms = 0;
    Clock::time_point mark;
    Clock::time_point started;
    const QMetaObject::Connection onStart = QObject::connect(
        &TaskMgr::instance(), &TaskMgr::taskStarted, &TaskMgr::instance(), [&](TaskBase*) { started = Clock::now(); },
        Qt::DirectConnection);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* save = qobject_cast<FileSaveDlg*>(modal)) {
            ms += msSince(mark);
            save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(output);
            mark = Clock::now();
            QMetaObject::invokeMethod(save, "accept", Qt::QueuedConnection);
        } else if (modal && modal->isVisible() && mark == Clock::time_point()) {
            mark = Clock::now();
            QTimer::singleShot(0, ok);  // not inside this timer: the save dialog needs it to fire again
        }
    });
    poll.start(1);
    print.trigger();
    poll.stop();
    waitForJobs();
    QObject::disconnect(onStart);
    return ms + std::chrono::duration<double, std::milli>(started - mark).count();
}

QAction* printAction(MainWindow& window) {
    for (QAction* action : window.findChildren<QAction*>())
        if (action->shortcut() == QKeySequence(Qt::CTRL + Qt::Key_P)) return action;
    return nullptr;
}

void timeConstruction(MainWindow& window, int repeats) {
    std::vector<double> made;
    for (int i = 0; i < repeats; ++i) {
        const Clock::time_point start = Clock::now();
        delete new SliceDlgExpert(&window);
        made.push_back(msSince(start));
    }
    report("expert dialog construction (in start-up)", made);
}

// Print to the dialog's first paint at the level, and switching profile in the open dialog.
void timeOpening(QApplication& app, MainWindow& window, QAction& print, SliceDlgExpert& dialog, int level, int repeats) {
    UiStateMgr::instance().setFontSize(level, nullptr);
    // The window lays itself out anew for the level first, as it does when the user sets it.
    FirstPaint relaid([&] { app.quit(); });
    window.installEventFilter(&relaid);
    window.update();
    app.exec();
    window.removeEventFilter(&relaid);
    std::vector<double> open, switching;
    for (int i = 0; i < repeats; ++i) {
        Clock::time_point start = Clock::now();
        FirstPaint painted([&] {
            open.push_back(msSince(start));
            QComboBox& profiles = dialog.profileList();
            for (int k = 1; k <= 4 && profiles.count() > 1; ++k) {
                const Clock::time_point pick = Clock::now();
                profiles.setCurrentIndex(k % profiles.count());
                dialog.repaint();  // the new values on screen
                switching.push_back(msSince(pick));
            }
            dialog.reject();
        });
        dialog.installEventFilter(&painted);
        start = Clock::now();
        print.trigger();
        dialog.removeEventFilter(&painted);
    }
    std::printf("%-42s %7.1f ms\n", level == 0 ? "first Print to first paint, level 0" : "first Print to first paint, level 2",
                open.front());
    report(level == 0 ? "Print to first paint, level 0" : "Print to first paint, level 2", open);
    report(level == 0 ? "switch profile, level 0" : "switch profile, level 2", switching);
}

// OK to the job's start with a cube on the plate, in the expert dialog, then in the basic one.
void timeOk(MainWindow& window, QAction& print, SliceDlgExpert& expertDialog, int repeats) {
    UiStateMgr::instance().setFontSize(0, nullptr);
    LoadDlgMgr::instance().loadFile(QStringLiteral(MONDREL_SOURCE_DIR "/tests/data/slicing/cube.stl"));
    waitForJobs();
    QTemporaryDir out;
    auto* basic = window.findChild<SliceDlg*>();
    for (const bool expert : {true, false}) {
        ConfigMgr::instance().general.expertMode = expert;
        std::vector<double> submitted;
        for (int i = 0; i < repeats; ++i) {
            const QString output = out.filePath(QStringLiteral("cube-%1-%2.gx").arg(expert).arg(i));
            submitted.push_back(okToSubmitted(print, output, [&] {
                if (expert) expertDialog.okButton().click();
                else if (basic) basic->okButton().click();
            }));
        }
        report(expert ? "OK to job submitted, expert dialog" : "OK to job submitted, basic dialog", submitted);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir home;
    bench::usePrivateSettings(home);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    int count = 1;
    Application app(count, argv);
    MsgBox::script({});

    const Clock::time_point started = Clock::now();
    double windowMs = 0;
    auto* window = new MainWindow;
    FirstPaint windowPainted([&] {
        windowMs = msSince(started);
        app.quit();
    });
    window->installEventFilter(&windowPainted);
    window->show();
    app.exec();
    std::printf("main window start to first paint: %.1f ms\n", windowMs);

    ConfigMgr::instance().general.expertMode = true;
    QAction* print = printAction(*window);
    auto* dialog = window->findChild<SliceDlgExpert*>();
    if (!print || !dialog) {
        std::fprintf(stderr, "no Print action or expert dialog\n");
        return 1;
    }
    timeConstruction(*window, repeats);
    for (const int level : {0, 2}) timeOpening(app, *window, *print, *dialog, level, repeats);
    timeOk(*window, *print, *dialog, std::max(3, repeats / 4));
    delete window;
    return 0;
}
