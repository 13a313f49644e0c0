// The real main window: the time from the start of the program to the first frame painted in
// the 3D view (split into building the window and showing it), then a binary STL of about a million
// triangles handed to the load front end as the command line hands it. Printed for the load: when
// the job sent its result (file read, mesh check, display lists), when the models were in the scene,
// when the job had ended and the checks after it had run, when the frame that first draws the model
// began and ended, and the longest stall of the GUI thread apart from that frame. Times are seconds
// from the load's start. Run it under Xvfb, also held to two cores (taskset -c 0,1). A private
// settings folder is used.
//   bench_window [triangles]
#include <GL/gl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGLWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/MainWindow.h"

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

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Times each paint of the view, the frame finished before the clock stops: the filter lets the view
// paint inside it.
class PaintTimer : public QObject {
public:
    struct Frame {
        Clock::time_point start, end;
        int models = 0;
    };
    std::vector<Frame> frames;

    explicit PaintTimer(QGLWidget* gl) : gl_(gl) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside_) return false;
        inside_ = true;
        Frame f;
        f.start = Clock::now();
        QCoreApplication::sendEvent(watched, event);
        gl_->makeCurrent();
        glFinish();
        f.end = Clock::now();
        f.models = GraphMgr::instance().modelCount();
        frames.push_back(f);
        inside_ = false;
        return true;
    }

    const Frame* firstWithModel() const {
        for (const Frame& f : frames)
            if (f.models > 0) return &f;
        return nullptr;
    }

private:
    QGLWidget* gl_;
    bool inside_ = false;
};

// Runs the event loop until `done` holds, asking every 5 ms. The thread sleeps in between, as it
// does in the program's own loop, and leaves the cores to the task and render threads.
void runUntil(const std::function<bool()>& done) {
    if (done()) return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    const int triangles = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
    {
        // A known version: no machine question at the first show.
        QSettings config(home.path() + "/config/Mondrel/config", QSettings::IniFormat);
        config.setValue("version", "3.26.3");
        config.setValue("general_/autoLayout", true);
        config.setValue("general_/autoCheckUpdate", false);
    }
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    int count = 1;
    Application app(count, argv);
    const double atMain = secondsSinceProcessStart() - clock.elapsed() / 1000.0;

    auto* window = new MainWindow;
    const double built = clock.elapsed() / 1000.0;
    PaintTimer painter(window->view().glWidget());
    window->view().viewport()->installEventFilter(&painter);
    window->show();
    runUntil([&] { return !painter.frames.empty(); });
    const double firstFrame = clock.elapsed() / 1000.0;
    std::printf("start to first frame: %.3f s (process start to main %.3f s, window built %.3f s, shown and "
                "painted %.3f s)\n",
                atMain + firstFrame, atMain, built, firstFrame - built);

    const QString stl = home.path() + "/sphere.stl";
    const int stacks = 500;
    const int slices = triangles / (2 * stacks);
    tvmesh::saveMesh(stl.toStdString(), {{Simple3DObject::makeSphere(50.0f, slices, stacks), tvmesh::Mat4::IDENTITY}}, true);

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
    runUntil([&] { return stopped != Clock::time_point() && painter.firstWithModel(); });
    ticks.push_back(Clock::now());
    ticker.stop();
    const PaintTimer::Frame* shown = painter.firstWithModel();
    // A later frame of the same scene, for comparison with the first.
    const size_t painted = painter.frames.size();
    window->view().viewport()->update();
    runUntil([&] { return painter.frames.size() > painted; });
    const PaintTimer::Frame later = painter.frames.back();
    shown = painter.firstWithModel();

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
