#pragma once
// What the benchmarks of the real main window share: a private settings folder that lets the
// window start without questions, an event loop run until a condition holds, steps timed apart from
// the redraws they post, frames of the 3D view timed as they are painted or when asked for, and a
// sphere of a given triangle count on disk.
#include <GL/gl.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGLWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/MainWindow.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}
inline double msSince(Clock::time_point start) { return msBetween(start, Clock::now()); }

struct Stats {
    double median = 0, max = 0;
};

inline Stats statsOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// Times `step` `repeats` times after `prepare` (untimed); the event loop runs in between, outside
// the timing, so the posted repaints happen there.
inline Stats timeRepeated(int repeats, const std::function<void(int)>& step,
                          const std::function<void(int)>& prepare = [](int) {}) {
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        prepare(i);
        QCoreApplication::processEvents();
        const Clock::time_point start = Clock::now();
        step(i);
        ms.push_back(msSince(start));
        QCoreApplication::processEvents();
    }
    return statsOf(ms);
}

// Points HOME and the XDG folders into `home` and stores a known version there, so that the first
// show asks for no machine, with the automatic layout on and no update check.
inline void usePrivateSettings(const QTemporaryDir& home) {
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
    QSettings config(home.path() + "/config/Mondrel/config", QSettings::IniFormat);
    config.setValue("version", "3.26.3");
    config.setValue("general_/autoLayout", true);
    config.setValue("general_/autoCheckUpdate", false);
}

// Runs the event loop until `done` holds, asking every 5 ms. The thread sleeps in between, as it
// does in the program's own loop, and leaves the cores to the task and render threads.
inline void runUntil(const std::function<bool()>& done) {
    if (done()) return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    loop.exec();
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

    // The first frame drawn with more than `models` models in the scene.
    const Frame* firstWithMore(int models = 0) const {
        for (const Frame& f : frames)
            if (f.models > models) return &f;
        return nullptr;
    }

private:
    QGLWidget* gl_;
    bool inside_ = false;
};

// One frame of the view drawn anew now, finished on the GPU.
inline double frameMs(MainWindow& window) {
    QGLWidget* gl = window.view().glWidget();
    const Clock::time_point start = Clock::now();
    // Announced as a change of the scene: otherwise the view shows the frame it kept.
    emit GraphMgr::instance().sceneUpdated();
    window.view().viewport()->repaint();
    gl->makeCurrent();
    glFinish();
    return msSince(start);
}

// A binary STL sphere of radius 50 mm with about `triangles` triangles in `home`.
inline QString writeSphere(const QTemporaryDir& home, int triangles) {
    const QString stl = home.path() + "/sphere.stl";
    const int stacks = 500;
    const int slices = triangles / (2 * stacks);
    tvmesh::saveMesh(stl.toStdString(), {{Simple3DObject::makeSphere(50.0f, slices, stacks), tvmesh::Mat4::IDENTITY}},
                     true);
    return stl;
}

}  // namespace bench
