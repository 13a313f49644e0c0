// The real main window: the time from the start of the program to the first frame painted in
// the 3D view (split into building the window and showing it), then a binary STL of about a million
// triangles handed to the load front end as the command line hands it. Printed for the load: when
// the job sent its result (file read, mesh check, display lists), when the models were in the scene,
// when the job had ended and the checks after it had run, when the frame that first draws the model
// began and ended, and the longest stall of the GUI thread apart from that frame. Times are seconds
// from the load's start. Run it under Xvfb, also held to two cores (taskset -c 0,1). A private
// settings folder is used.
//   bench_window [triangles]
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "WindowBench.h"
#include "app/Application.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/MainWindow.h"

using bench::Clock;
using bench::msBetween;

namespace {

// Seconds since the process began, from the kernel's start time of this process.
double secondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; ++i) {
    }
    const double startTicks = std::atof(field.c_str());
    std::ifstream uptime("/proc/uptime");
    double up = 0;
    uptime >> up;
    return up - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    const int triangles = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir home;
    bench::usePrivateSettings(home);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    int count = 1;
    Application app(count, argv);
    const double atMain = secondsSinceProcessStart() - clock.elapsed() / 1000.0;

    auto* window = new MainWindow;
    const double built = clock.elapsed() / 1000.0;
    bench::PaintTimer painter(window->view().glWidget());
    window->view().viewport()->installEventFilter(&painter);
    window->show();
    bench::runUntil([&] { return !painter.frames.empty(); });
    const double firstFrame = clock.elapsed() / 1000.0;
    std::printf("start to first frame: %.3f s (process start to main %.3f s, window built %.3f s, shown and "
                "painted %.3f s)\n",
                atMain + firstFrame, atMain, built, firstFrame - built);

    const QString stl = bench::writeSphere(home, triangles);

    // Ticks of a 5 ms timer: a long gap between two is a stall of the GUI thread.
    std::vector<Clock::time_point> ticks;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks.push_back(Clock::now()); });
    // The job's result leaves the task thread; the GUI thread has put the models into the scene; the
    // job has ended and the checks after the load have run.
    std::atomic<Clock::time_point> resultSent{Clock::time_point()};
    Clock::time_point inScene, stopped;
    QObject::connect(&GraphMgr::instance(), &GraphMgr::_modelLoaded, &GraphMgr::instance(),
                     [&] { resultSent = Clock::now(); }, Qt::DirectConnection);
    QObject::connect(&GraphMgr::instance(), &GraphMgr::modelCntChanged, [&] { inScene = Clock::now(); });
    QObject::connect(&TaskMgr::instance(), &TaskMgr::taskStoped, [&] { stopped = Clock::now(); });
    const Clock::time_point start = Clock::now();
    ticks.push_back(start);
    ticker.start(5);
    LoadDlgMgr::instance().loadFile(QStringList{stl});
    bench::runUntil([&] { return stopped != Clock::time_point() && painter.firstWithMore(); });
    ticks.push_back(Clock::now());
    ticker.stop();
    const bench::PaintTimer::Frame* shown = painter.firstWithMore();
    // A later frame of the same scene, for comparison with the first.
    const size_t painted = painter.frames.size();
    window->view().viewport()->update();
    bench::runUntil([&] { return painter.frames.size() > painted; });
    const bench::PaintTimer::Frame later = painter.frames.back();
    shown = painter.firstWithMore();

    // The frame that first draws the model is the one stall allowed; the longest of the others.
    double longestMs = 0;
    Clock::time_point longestEnd = start;
    for (size_t i = 1; i < ticks.size(); ++i) {
        const double gapMs = msBetween(ticks[i - 1], ticks[i]);
        if (!(ticks[i - 1] <= shown->start && shown->end <= ticks[i]) && gapMs > longestMs) {
            longestMs = gapMs;
            longestEnd = ticks[i];
        }
    }
    const auto at = [&](Clock::time_point t) { return t == Clock::time_point() ? -1.0 : msBetween(start, t) / 1000.0; };
    std::printf("%d-triangle binary STL: model shown after %.3f s (load job %.3f s, in the scene %.3f s, job ended "
                "and checked %.3f s, frame with the model %.3f to %.3f s); longest GUI stall while loading %.0f ms "
                "(ending at %.3f s) apart from that frame's %.0f ms (a later frame %.0f ms)\n",
                GraphMgr::instance().modelCount() > 0 ? triangles : 0, at(shown->end), at(resultSent.load()),
                at(inScene), at(stopped), at(shown->start), at(shown->end), longestMs, at(longestEnd),
                msBetween(shown->start, shown->end), msBetween(later.start, later.end));

    MsgBox::script({QMessageBox::No});
    window->close();
    delete window;
    return 0;
}
