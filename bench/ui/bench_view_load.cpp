// A one-million-triangle binary STL (an OpenSCAD-like sphere) loaded through the load front end
// into a shown 800 x 600 3D view, as a file dropped on the view would be: the time until the model
// is drawn, split into the load job (file read and scene models, on the task thread), the first
// frame after it (which builds the display lists that the job left unbuilt) and a later frame of
// the same scene; and the GUI thread's longest stall, measured as the largest gap between the
// ticks of a 1 ms timer. Run it under Xvfb with a private HOME (the settings file is written).
//   bench_view_load [triangles]
#include <GL/gl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGLWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/MsgBox.h"
#include "app/SceneGateway.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/GraphicsView.h"
#include "ui/main/LoadDlgMgr.h"

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The view with its paints timed (the frame buffer finished before the clock stops).
class TimedView : public GraphicsView {
public:
    struct Frame {
        Clock::time_point start, end;
        int models = 0;
    };
    std::vector<Frame> frames;

protected:
    void paintEvent(QPaintEvent* event) override {
        Frame f;
        f.start = Clock::now();
        GraphicsView::paintEvent(event);
        glFinish();
        f.end = Clock::now();
        f.models = GraphMgr::instance().modelCount();
        frames.push_back(f);
    }
};

// The largest gap between ticks of a 1 ms timer, and where it ended.
class StallMeter : public QObject {
public:
    double longestMs = 0;
    Clock::time_point longestEnd;

    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, &StallMeter::tick);
    }
    void start() {
        last_ = Clock::now();
        timer_.start();
    }
    // Counts the gap up to now as well: the last stall may not have ended in a tick yet.
    void stop() {
        tick();
        timer_.stop();
    }

private:
    void tick() {
        const Clock::time_point now = Clock::now();
        const double gap = msBetween(last_, now);
        if (gap > longestMs) longestMs = gap, longestEnd = now;
        last_ = now;
    }

    QTimer timer_;
    Clock::time_point last_;
};

std::string writeSphere(const std::filesystem::path& folder, long triangles, size_t& written) {
    // A sphere of s slices and s / 2 + 1 stacks has about s * s triangles.
    const int slices = std::max(8, static_cast<int>(std::sqrt(static_cast<double>(triangles))));
    const tvmesh::MeshPtr mesh = Simple3DObject::makeSphere(40.0f, slices, slices / 2 + 1);
    written = mesh->triangleCount();
    const std::string path = (folder / "sphere.stl").string();
    tvmesh::MeshInstance instance{mesh, tvmesh::Mat4::translation({0, 0, 40})};
    if (tvmesh::saveMesh(path, {instance}, true) != 0) return {};
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const long triangles = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    char folderTemplate[] = "/tmp/bench-view-load-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::filesystem::path folder(folderTemplate);
    setenv("HOME", folderTemplate, 1);
    setenv("XDG_CONFIG_HOME", (folder / ".config").c_str(), 1);
    std::filesystem::create_directories(folder / "Documents");

    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QApplication app(argc, argv);
    TimedView view;
    view.resize(800, 600);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return 1;
    view.glWidget()->makeCurrent();
    SceneGateway::setInstance(&GraphMgr::instance());
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // The checks after the load ask nothing: every question takes its default answer.
    MsgBox::script({});

    size_t written = 0;
    Clock::time_point t = Clock::now();
    const std::string path = writeSphere(folder, triangles, written);
    if (path.empty()) return 1;
    std::printf("triangles: %zu, file %.1f MB written in %.0f ms\n", written,
                std::filesystem::file_size(path) / 1e6, msBetween(t, Clock::now()));

    Clock::time_point loaded;
    QObject::connect(&GraphMgr::instance(), &GraphMgr::modelLoaded, [&loaded] { loaded = Clock::now(); });
    QCoreApplication::processEvents();
    view.frames.clear();
    StallMeter stalls;
    stalls.start();
    const Clock::time_point start = Clock::now();
    if (!LoadDlgMgr::instance().loadFile(QStringList{QString::fromStdString(path)})) {
        std::fprintf(stderr, "the load was refused\n");
        return 1;
    }
    // Until a frame with the model has been drawn, and a second one after it.
    QElapsedTimer guard;
    guard.start();
    const auto framesWithModel = [&view] {
        return std::count_if(view.frames.begin(), view.frames.end(), [](const TimedView::Frame& f) { return f.models > 0; });
    };
    // The loop sleeps between events, as the program's own does: a loop that keeps asking for events
    // would hold a core that the task and render threads need.
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (framesWithModel() >= 1 || guard.hasExpired(600000)) wait.quit();
    });
    poll.start(5);
    wait.exec();
    stalls.stop();
    view.viewport()->repaint();
    if (framesWithModel() < 2) {
        std::fprintf(stderr, "the model was never drawn\n");
        return 1;
    }
    const auto first = std::find_if(view.frames.begin(), view.frames.end(), [](const TimedView::Frame& f) { return f.models > 0; });
    const TimedView::Frame& later = view.frames.back();

    std::printf("load job until the models reached the scene: %.0f ms\n", msBetween(start, loaded));
    std::printf("first frame with the model (display lists built where still missing): %.0f ms\n",
                msBetween(first->start, first->end));
    std::printf("later frame of the same scene: %.1f ms\n", msBetween(later.start, later.end));
    std::printf("until the model was drawn: %.0f ms\n", msBetween(start, first->end));
    std::printf("longest GUI-thread stall: %.0f ms, ending %.0f ms after the load began (%s)\n", stalls.longestMs,
                msBetween(start, stalls.longestEnd),
                stalls.longestEnd <= loaded ? "during the load job" : "while the scene took the model or drew it");

    TaskMgr::instance().stop(-1);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
