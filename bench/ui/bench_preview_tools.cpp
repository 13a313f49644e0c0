// The preview tools' own work in the real main window, one part per run:
//   layers [file.gcode]  the layer slider of print-file preview on the G-code file of about 100 MB
//                        that bench_gcode_preview slices, stepped by the Down key from the top layer
//                        to the first with no event loop in between, as keys queued faster than
//                        frames arrive: the widget's own work per step (key event to its return; the
//                        view's redraw is only posted) and the frames drawn after the last step (all
//                        steps coalesced: one), beside a frame of the whole preview and of half its
//                        layers.
//   relief               a 4000 x 3000 JPEG from the loader's imageSelected to the relief dialog
//                        shown and painted, against QImage's own load of the file (best of five);
//                        then OK to the end of the first frame with the relief (split into the job's
//                        result, which the job thread sends once the model's display lists are
//                        compiled, the model in the scene and that first frame), against the
//                        relief builder alone plus a later frame of the relief.
//   bar [triangles]      the variable layer height bar in layer-height editing over a sphere of about
//                        a million triangles: per mouse move, the move handled (height line into the
//                        scene) plus the bar's own paint in the frame that follows (the overlay is
//                        an item of the view's scene, painted within the view's frame); the rest of
//                        that frame is the scene's and is reported apart.
// Run it under Xvfb, also held to two cores (taskset -c 0,1). A private settings folder is used.
//   bench_preview_tools layers|relief|bar [argument]
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../BusyPicture.h"
#include "WindowBench.h"
#include "app/Application.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "graph/io/relief/ReliefMesh.h"
#include "ui/edit/GlayerWgt.h"
#include "ui/edit/Img2StlDlg.h"
#include "ui/edit/LHeightEditWgt.h"
#include "ui/edit/VarLayerHeights.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/MainWindow.h"

using bench::Clock;

namespace {

// Loads the file through the load front end and runs the event loop until the job has ended and
// the result is in the scene or the preview.
void load(const QString& file) {
    bool stopped = false;
    const QMetaObject::Connection c =
        QObject::connect(&TaskMgr::instance(), &TaskMgr::taskStoped, [&] { stopped = true; });
    LoadDlgMgr::instance().loadFile(QStringList{file});
    bench::runUntil([&] { return stopped; });
    QObject::disconnect(c);
    QCoreApplication::processEvents();
}

// Best of `repeats` runs of `work`, milliseconds.
template <typename Work>
double bestMs(int repeats, Work work) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const Clock::time_point start = Clock::now();
        work();
        best = std::min(best, bench::msSince(start));
    }
    return best;
}

// Milliseconds of each of `steps` presses of the Down key on the slider, one after the other.
std::vector<double> stepsDown(QSlider& slider, int steps) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        const Clock::time_point start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(&slider, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(&slider, &release);
        ms.push_back(bench::msSince(start));
    }
    return ms;
}

int layers(MainWindow& window, const QString& gcode) {
    if (!QFileInfo::exists(gcode)) {
        std::printf("no file %s: run bench_gcode_preview first, or name a G-code file\n", qPrintable(gcode));
        return 1;
    }
    const Clock::time_point loadStart = Clock::now();
    load(gcode);
    GraphMgr& graph = GraphMgr::instance();
    const int count = graph.previewLayerCount();
    auto* widget = window.overlayMenu().findChild<GlayerWgt*>();
    if (UiStateMgr::instance().uiMode() != 1 || count < 2 || !widget) {
        std::printf("the file was not previewed\n");
        return 1;
    }
    std::printf("%s: %.1f MB, %d layers, previewed after %.1f s\n", qPrintable(gcode),
                QFileInfo(gcode).size() / 1e6, count, bench::msSince(loadStart) / 1000);
    QSlider* slider = widget->findChild<QSlider*>();
    bench::frameMs(window);  // the first frame puts the bars into buffers
    const double whole = bestMs(3, [&] { bench::frameMs(window); });
    slider->setValue(count / 2);
    const double half = bestMs(3, [&] { bench::frameMs(window); });
    slider->setValue(count);
    const Clock::time_point settle = Clock::now();
    bench::runUntil([&] { return bench::msSince(settle) > 500; });

    bench::PaintTimer painter(window.view().glWidget());
    window.view().viewport()->installEventFilter(&painter);
    // What the view draws by itself meanwhile, for comparison with the frames after the steps.
    const Clock::time_point idle = Clock::now();
    bench::runUntil([&] { return bench::msSince(idle) > 500; });
    const size_t idleFrames = painter.frames.size();
    painter.frames.clear();
    const std::vector<double> steps = stepsDown(*slider, count - 1);
    const size_t framesDuringSteps = painter.frames.size();
    const Clock::time_point lastStep = Clock::now();
    bench::runUntil([&] { return !painter.frames.empty(); });
    // Time for any further frame the steps might have posted.
    bench::runUntil([&] { return bench::msSince(lastStep) > 500; });
    double total = 0;
    for (double ms : steps) total += ms;
    const bench::Stats stats = bench::statsOf(steps);
    std::printf("  %zu steps by the Down key to layer %d: widget's own work per step median %.3f ms, max %.3f ms, "
                "mean %.3f ms (target: 1 ms)\n",
                steps.size(), slider->value(), stats.median, stats.max, total / steps.size());
    std::printf("  frames drawn during the steps %zu, within 0.5 s after the last %zu (target: 1; %zu in 0.5 s "
                "without steps); the first %.1f ms, ended %.1f ms after the last step\n",
                framesDuringSteps, painter.frames.size() - framesDuringSteps, idleFrames,
                painter.frames.empty() ? 0.0 : bench::msBetween(painter.frames[0].start, painter.frames[0].end),
                painter.frames.empty() ? 0.0 : bench::msBetween(lastStep, painter.frames[0].end));
    std::printf("  frame of the whole preview %.1f ms, of half its layers %.1f ms (best of 3)\n", whole, half);
    window.view().viewport()->removeEventFilter(&painter);
    return 0;
}

// The milliseconds of each paint of one widget, the paint run inside the filter.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }
    ~PaintClock() override { widget_.removeEventFilter(this); }
    std::vector<double> ms;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside_) return false;
        inside_ = true;
        const Clock::time_point start = Clock::now();
        QCoreApplication::sendEvent(watched, event);
        ms.push_back(bench::msSince(start));
        inside_ = false;
        return true;
    }

private:
    QWidget& widget_;
    bool inside_ = false;
};

// Notes when the dialog has been shown and painted (the event loop is back after its first paint),
// then runs `then` on it.
class ShownWatch : public QObject {
public:
    ShownWatch(Img2StlDlg& dialog, std::function<void(Img2StlDlg&)> then) : dialog_(dialog), then_(std::move(then)) {
        dialog.installEventFilter(this);
    }
    ~ShownWatch() override { dialog_.removeEventFilter(this); }
    Clock::time_point shown, painted;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && shown == Clock::time_point()) shown = Clock::now();
        if (event->type() == QEvent::Paint && painted == Clock::time_point())
            QTimer::singleShot(0, this, [this] {
                painted = Clock::now();
                then_(dialog_);
            });
        return false;
    }

private:
    Img2StlDlg& dialog_;
    std::function<void(Img2StlDlg&)> then_;
};

// imageSelected to the dialog shown, against QImage's own load; the dialog's values are kept.
void reliefDialog(Img2StlDlg& dialog, const QString& path, ReliefParams& params) {
    // QImage's load and the dialog taken in turns, so that both meet the same load of the machine.
    double imageLoad = 1e30;
    std::vector<double> toShown, toPainted;
    for (int i = 0; i < 7; ++i) {
        imageLoad = std::min(imageLoad, bestMs(1, [&] {
            const QImage image(path);
            if (image.isNull()) std::printf("QImage did not load the picture\n");
        }));
        ShownWatch watch(dialog, [&](Img2StlDlg& d) {
            params = d.params();
            d.cancel().click();
        });
        const Clock::time_point start = Clock::now();
        emit LoadDlgMgr::instance().imageSelected(path);
        toShown.push_back(bench::msBetween(start, watch.shown));
        toPainted.push_back(bench::msBetween(start, watch.painted));
    }
    const double shown = *std::min_element(toShown.begin(), toShown.end());
    const double painted = *std::min_element(toPainted.begin(), toPainted.end());
    std::printf("  imageSelected to the dialog shown %.0f ms, shown and painted %.0f ms (best of 7); QImage's own "
                "load %.0f ms (best of 7); ratio %.2f, painted %.2f (target: 1.2)\n",
                shown, painted, imageLoad, shown / imageLoad, painted / imageLoad);
}

// When each stage after OK happened.
struct OkStages {
    Clock::time_point ok, resultSent, inScene, jobEnded;
    bench::PaintTimer::Frame drawn;
};

// OK in the dialog: the relief job builds the model, the scene takes it, the view draws it.
OkStages reliefOk(MainWindow& window, Img2StlDlg& dialog, const QString& path) {
    bench::PaintTimer painter(window.view().glWidget());
    window.view().viewport()->installEventFilter(&painter);
    const int before = GraphMgr::instance().modelCount();
    OkStages at;
    const QMetaObject::Connection ended =
        QObject::connect(&TaskMgr::instance(), &TaskMgr::taskStoped, [&] { at.jobEnded = Clock::now(); });
    // The job's result leaves the task thread.
    std::atomic<Clock::time_point> resultSent{Clock::time_point()};
    const QMetaObject::Connection sent = QObject::connect(
        &GraphMgr::instance(), &GraphMgr::_modelLoaded, &GraphMgr::instance(), [&] { resultSent = Clock::now(); },
        Qt::DirectConnection);
    const QMetaObject::Connection added =
        QObject::connect(&GraphMgr::instance(), &GraphMgr::modelCntChanged, [&] { at.inScene = Clock::now(); });
    {
        ShownWatch watch(dialog, [&](Img2StlDlg& d) {
            painter.frames.clear();
            at.ok = Clock::now();
            d.ok().click();
        });
        emit LoadDlgMgr::instance().imageSelected(path);
    }
    bench::runUntil([&] { return at.jobEnded != Clock::time_point() && painter.firstWithMore(before); });
    for (const QMetaObject::Connection& c : {ended, sent, added}) QObject::disconnect(c);
    window.view().viewport()->removeEventFilter(&painter);
    at.resultSent = resultSent;
    at.drawn = *painter.firstWithMore(before);
    return at;
}

int relief(MainWindow& window, const QTemporaryDir& home) {
    const QString path = home.path() + "/picture.jpg";
    if (!bench::busyPicture(4000, 3000).save(path, "JPEG", 90)) return 1;
    std::printf("4000 x 3000 JPEG of %.1f MB\n", QFileInfo(path).size() / 1e6);
    auto* dialog = window.findChild<Img2StlDlg*>();
    ReliefParams params;
    reliefDialog(*dialog, path, params);

    // The builder alone on the picture with the dialog's values, its first call apart.
    const QImage picture(path);
    size_t triangles = 0;
    const auto build = [&] {
        const tvmesh::MeshPtr mesh = graph::buildReliefMesh(picture, params);
        triangles = mesh ? mesh->indices.size() / 3 : 0;
    };
    const double firstBuild = bestMs(1, build);
    const double builder = std::min(firstBuild, bestMs(3, build));

    const OkStages at = reliefOk(window, *dialog, path);
    const double frame = bestMs(3, [&] { bench::frameMs(window); });
    const auto since = [&](Clock::time_point t) { return bench::msBetween(at.ok, t); };
    const double okToDrawn = since(at.drawn.end);
    std::printf("  OK to the relief drawn %.0f ms: the job's result (built, display lists compiled) sent at %.0f ms, "
                "in the scene at %.0f ms, job ended at %.0f ms, its first frame %.0f to %.0f ms\n",
                okToDrawn, since(at.resultSent), since(at.inScene), since(at.jobEnded), since(at.drawn.start),
                okToDrawn);
    std::printf("  builder alone %.0f ms (%zu triangles, best of 4; its first call %.0f ms), a later frame %.1f ms; "
                "target %.0f ms (builder + one frame), ratio %.2f\n",
                builder, triangles, firstBuild, frame, builder + frame, okToDrawn / (builder + frame));
    return 0;
}

int bar(MainWindow& window, const QTemporaryDir& home, int triangles) {
    load(bench::writeSphere(home, triangles));
    if (GraphMgr::instance().modelCount() == 0) {
        std::printf("the sphere was not loaded\n");
        return 1;
    }
    UiStateMgr::instance().setUiMode(3, nullptr);
    QCoreApplication::processEvents();
    auto* widget = window.overlayMenu().findChild<LHeightEditWgt*>();
    if (!widget || !widget->isVisible()) {
        std::printf("no layer height bar\n");
        return 1;
    }
    // Ten stops, as a user might have set them.
    HeightTable& table = varLayerHeights();
    for (int i = 1; i <= 10; ++i) table.append(QPointF(9.0 * i, 40 + 15 * (i % 4)));
    widget->updateLayerHeights(true);
    bench::frameMs(window);
    const double frame = bestMs(3, [&] { bench::frameMs(window); });
    const int rows = widget->height();
    // The bar is painted inside the view's frame (the overlay is an item of the view's scene): its
    // own paint is timed there; the rest of the frame is the scene's.
    PaintClock barPaints(*widget);
    std::vector<double> handled, work;
    const int moves = 40;
    for (int i = 0; i < moves; ++i) {
        const QPointF at(widget->width() / 2.0, 2 + (i * 37) % std::max(1, rows - 4));
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        const size_t painted = barPaints.ms.size();
        const Clock::time_point start = Clock::now();
        QCoreApplication::sendEvent(widget, &move);
        handled.push_back(bench::msSince(start));
        bench::runUntil([&] { return barPaints.ms.size() > painted; });
        work.push_back(handled.back() + barPaints.ms.back());
    }
    const bench::Stats move = bench::statsOf(handled), paint = bench::statsOf(barPaints.ms),
                       both = bench::statsOf(work);
    std::printf("%d-triangle sphere, bar %d x %d px with %d stops, %d mouse moves, milliseconds median / max:\n",
                triangles, widget->width(), rows, table.size(), moves);
    std::printf("  move handled (height line into the scene): %.3f / %.3f\n", move.median, move.max);
    std::printf("  the bar's paint in the following frame: %.3f / %.3f\n", paint.median, paint.max);
    std::printf("  bar work per move, both: %.3f / %.3f (target: 2 ms)\n", both.median, both.max);
    std::printf("  one frame of the 3D view with the height line: %.1f\n", frame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string part = argc > 1 ? argv[1] : "";
    if (part != "layers" && part != "relief" && part != "bar") {
        std::printf("usage: bench_preview_tools layers [file.gcode] | relief | bar [triangles]\n");
        return 2;
    }
    const QString argument = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir home;
    bench::usePrivateSettings(home);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    int count = 1;
    Application app(count, argv);
    auto* window = new MainWindow;
    window->show();
    bench::runUntil([&] { return window->view().viewport()->isVisible(); });
    QCoreApplication::processEvents();
    int result = 0;
    if (part == "layers")
        result = layers(*window, argument.isEmpty()
                                     ? QString::fromStdString((std::filesystem::temp_directory_path() /
                                                               "mondrel-bench-gcode" / "cylinder-100mb.gcode")
                                                                  .string())
                                     : argument);
    else if (part == "relief")
        result = relief(*window, home);
    else
        result = bar(*window, home, argument.isEmpty() ? 1000000 : argument.toInt());
    MsgBox::script({QMessageBox::No});
    window->close();
    delete window;
    return result;
}
