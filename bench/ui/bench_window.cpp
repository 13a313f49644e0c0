// The real main window: the time from the start of the program to the first frame painted in
// the 3D view (split into building the window and showing it), then a binary STL of about a million
// triangles handed to the load front end as the command line hands it: the load job, the frame
// that first shows the model, and the longest stall of the GUI thread while the job ran. Run it
// under Xvfb, also held to two cores (taskset -c 0,1). A private settings folder is used.
//   bench_window [triangles]
#include <GL/gl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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

// Counts paint events of the view, as they happen.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Runs the event loop until the view has painted once more than `paints`; the paint has been
// handled when processEvents returns.
void waitForPaint(const PaintCounter& counter, int paints) {
    while (counter.paints <= paints) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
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
    PaintCounter counter;
    window->view().viewport()->installEventFilter(&counter);
    window->show();
    waitForPaint(counter, 0);
    window->view().glWidget()->makeCurrent();
    glFinish();
    const double firstFrame = clock.elapsed() / 1000.0;
    std::printf("start to first frame: %.3f s (process start to main %.3f s, window built %.3f s, shown and "
                "painted %.3f s)\n",
                atMain + firstFrame, atMain, built, firstFrame - built);

    const QString stl = home.path() + "/sphere.stl";
    const int stacks = 500;
    const int slices = triangles / (2 * stacks);
    tvmesh::saveMesh(stl.toStdString(), {{Simple3DObject::makeSphere(50.0f, slices, stacks), tvmesh::Mat4::IDENTITY}}, true);

    // The longest time between two ticks of a 5 ms timer while the job runs.
    qint64 longestGapMs = 0;
    QElapsedTimer tick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, tick.restart());
    });
    bool stopped = false;
    QObject::connect(&TaskMgr::instance(), &TaskMgr::taskStoped, [&] { stopped = true; });
    bool shown = false;
    QObject::connect(&GraphMgr::instance(), &GraphMgr::modelCntChanged, [&] { shown = true; });
    QElapsedTimer load;
    load.start();
    tick.start();
    ticker.start(5);
    LoadDlgMgr::instance().loadFile(QStringList{stl});
    while (!stopped || !shown) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double jobDone = load.elapsed() / 1000.0;
    ticker.stop();
    const int paints = counter.paints;
    window->view().viewport()->update();
    waitForPaint(counter, paints);
    window->view().glWidget()->makeCurrent();
    glFinish();
    const double modelShown = load.elapsed() / 1000.0;
    std::printf("%d-triangle binary STL: model shown after %.3f s (load job and hand-over %.3f s, first "
                "frame with it %.3f s); longest GUI stall while loading %lld ms\n",
                GraphMgr::instance().modelCount() > 0 ? triangles : 0, modelShown, jobDone, modelShown - jobDone,
                static_cast<long long>(longestGapMs));

    MsgBox::script({QMessageBox::No});
    window->close();
    delete window;
    return 0;
}
