// Print pressed on the main window's overlay to the first frame of the preview, on a sphere of about
// a million triangles made by OpenSCAD, against our engine alone on the same TVM and parameter file.
// The split, in seconds from the press: the dialog's first paint, the job and the questions (OK to
// the save dialog), the thumbnail and plate copy (save dialog closed to the job's start), the TVM
// save, the engine, conversion and estimate, the preview load (to the start of the frame that first
// shows it) and that frame. The
// engine alone then runs with the arguments the program gave it (read from its debug output) on
// hard links of its input files, made while it ran. Run it under Xvfb; a private settings folder
// is used.
//   bench_slice [openscad-$fn]      (needs openscad; 1000 gives about 1,000,000 triangles)
#include <GL/gl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "app/Application.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "app/TaskMgr.h"
#include "app/TaskSlice.h"
#include "app/UiStateMgr.h"
#include "ui/main/FileSaveDlg.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/MainWindow.h"
#include "ui/main/OverlayMenu.h"
#include "ui/slice/SliceDlg.h"

#include "WindowBench.h"

namespace {

using bench::Clock;
using bench::runUntil;

// Moments by name, written from the GUI and the task thread.
class Marks {
public:
    void set(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!times_.count(name)) times_[name] = Clock::now();
    }
    bool has(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        return times_.count(name) != 0;
    }
    double seconds(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto at = times_.find(name);
        return at == times_.end() ? -1.0 : std::chrono::duration<double>(at->second - times_.at("press")).count();
    }

private:
    std::mutex mutex_;
    std::map<std::string, Clock::time_point> times_;
};

Marks marks;

// The engine's command line as the caller prints it through qDebug.
QStringList engineArguments;

void keepDebug(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg && text.startsWith(QLatin1String("(\"")) && engineArguments.isEmpty()) {
        const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
        for (auto it = quoted.globalMatch(text); it.hasNext();) engineArguments << it.next().captured(1);
    }
}

// Marks the first paint of a widget of type T ("<name>"), glFinish'ed for the 3D view.
class PaintMark : public QObject {
public:
    std::function<bool(QObject*)> matches;
    std::string name;
    QGLWidget* gl = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside_ || !matches(watched) || marks.has(name)) return false;
        inside_ = true;
        marks.set(name + " start");
        QCoreApplication::sendEvent(watched, event);
        if (gl) {
            gl->makeCurrent();
            glFinish();
        }
        marks.set(name);
        inside_ = false;
        return true;
    }

private:
    bool inside_ = false;
};

// Presses OK in the slicing dialog and names the file in the save dialog, as each shows.
void answerDialogs(const QString& output) {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer, output] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<SliceDlg*>(modal)) {
            if (!marks.has("dialog painted") || marks.has("ok")) return;
            marks.set("ok");
            // Queued: the save dialog opens inside the click, and this timer must fire meanwhile.
            QMetaObject::invokeMethod(&dialog->okButton(), "click", Qt::QueuedConnection);
        } else if (auto* save = qobject_cast<FileSaveDlg*>(modal)) {
            marks.set("save dialog");
            save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(output);
            marks.set("named");
            QMetaObject::invokeMethod(save, "accept");
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(1);
}

// Hard links of the engine's inputs while it runs (the program removes them after).
void linkInputs(const QString& into) {
    const QDir temp(PathTable::path(TempDir));
    for (const QString& name : temp.entryList({QStringLiteral("TVTemp*")}, QDir::Files))
        ::link(QFile::encodeName(temp.filePath(name)).constData(), QFile::encodeName(into + '/' + name).constData());
}

// The OpenSCAD sphere as binary STL; empty when OpenSCAD failed.
QString makeSphere(const QString& dir, int fn) {
    const QString scad = dir + "/sphere.scad";
    const QString stl = dir + "/sphere.stl";
    QFile file(scad);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("sphere(r = 40, $fn = %1);\n").arg(fn).toUtf8());
    file.close();
    const QStringList arguments = {QStringLiteral("--export-format"), QStringLiteral("binstl"), QStringLiteral("-o"),
                                   stl, scad};
    return QProcess::execute(QStringLiteral("openscad"), arguments) == 0 ? stl : QString();
}

// The slice job's steps as the task thread reports them, and its inputs kept while the engine runs.
void markSliceSteps(const QString& inputs) {
    TaskMgr& tasks = TaskMgr::instance();
    QObject::connect(
        &tasks, &TaskMgr::taskStarted, &tasks,
        [](TaskBase* t) {
            if (t == &TaskSlice::instance()) marks.set("slice started");
        },
        Qt::DirectConnection);
    // Progress 1 follows the TVM save and the engine's start, 99 the engine's end.
    QObject::connect(
        &tasks, &TaskMgr::taskUpdated, &tasks,
        [inputs](TaskBase* t, TaskStatus s) {
            if (t != &TaskSlice::instance()) return;
            if (s.progress >= 1 && !marks.has("tvm saved")) {
                linkInputs(inputs);
                marks.set("tvm saved");
            }
            if (s.progress >= 99) marks.set("engine done");
        },
        Qt::DirectConnection);
    QObject::connect(
        &tasks, &TaskMgr::taskFinished, &tasks,
        [](TaskBase* t) {
            if (t == &TaskSlice::instance()) marks.set("sliced");
        },
        Qt::DirectConnection);
    QObject::connect(&tasks, &TaskMgr::taskErrored, [] { marks.set("failed"); });
    QObject::connect(&tasks, &TaskMgr::taskAborted, [] { marks.set("failed"); });
}

void printSplit(qint64 triangles) {
    std::printf("%lld-triangle OpenSCAD sphere, Print to the preview's first frame: %.3f s\n",
                static_cast<long long>(triangles), marks.seconds("preview frame"));
    const char* const steps[][3] = {
        {"dialog open (press to first paint)", "dialog painted", "press"},
        {"job and questions", "save dialog", "ok"},
        {"thumbnail and plate copy", "slice started", "named"},
        {"TVM save", "tvm saved", "slice started"},
        {"engine (in the program)", "engine done", "tvm saved"},
        {"conversion and estimate", "sliced", "engine done"},
        {"preview load (to the frame)", "preview frame start", "sliced"},
        {"first frame", "preview frame", "preview frame start"}};
    for (const auto& step : steps)
        std::printf("  %-36s %.3f s\n", step[0], marks.seconds(step[1]) - marks.seconds(step[2]));
    if (marks.has("view frame while opening"))
        std::printf("  (of the dialog's time: a frame of the 3D view from %.3f to %.3f s)\n",
                    marks.seconds("view frame while opening start"), marks.seconds("view frame while opening"));
}

// The engine alone, with the program's arguments on the kept input files, writing beside them.
void runEngineAlone(const QString& inputs) {
    const QString temp = QDir(PathTable::path(TempDir)).absolutePath();
    QStringList arguments;
    for (QString a : engineArguments) arguments << a.replace(temp, inputs);
    QProcess engine;
    QElapsedTimer clock;
    clock.start();
    engine.start(PathTable::path(EngineDir) + QStringLiteral("/tvslicer"), arguments);
    engine.waitForFinished(-1);
    std::printf("  %-36s %.3f s (exit %d, %d arguments)\n", "tvslicer alone", clock.elapsed() / 1000.0,
                engine.exitCode(), static_cast<int>(arguments.size()));
}

}  // namespace

int main(int argc, char** argv) {
    const int fn = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir home;
    bench::usePrivateSettings(home);
    const QString stl = makeSphere(home.path(), fn);
    if (stl.isEmpty()) {
        std::fprintf(stderr, "openscad failed\n");
        return 1;
    }
    const qint64 triangles = (QFileInfo(stl).size() - 84) / 50;

    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    int count = 1;
    Application app(count, argv);
    qInstallMessageHandler(keepDebug);
    auto* window = new MainWindow;
    window->show();
    UiStateMgr::instance().setMachineId(9, nullptr);
    MsgBox::script({});

    bool loaded = false;
    QObject::connect(&TaskMgr::instance(), &TaskMgr::taskStoped, [&] { loaded = true; });
    LoadDlgMgr::instance().loadFile(QStringList{stl});
    runUntil([&] { return loaded; });
    // The view shows the loaded sphere before the press, as a user sees it before pressing Print.
    QCoreApplication::processEvents();
    window->view().viewport()->repaint();
    window->view().glWidget()->makeCurrent();
    glFinish();

    const QString inputs = home.path() + "/engine-inputs";
    QDir().mkpath(inputs);
    markSliceSteps(inputs);

    PaintMark dialogPaint;
    dialogPaint.name = "dialog painted";
    dialogPaint.matches = [](QObject* o) { return qobject_cast<SliceDlg*>(o) != nullptr; };
    app.installEventFilter(&dialogPaint);
    // A frame of the 3D view drawn while the dialog opens (the dialog uncovers nothing, but the
    // window system may ask for one): part of the dialog's time that is not the dialog's own.
    PaintMark openingPaint;
    openingPaint.name = "view frame while opening";
    openingPaint.gl = window->view().glWidget();
    openingPaint.matches = [](QObject*) { return marks.has("press") && !marks.has("dialog painted"); };
    window->view().viewport()->installEventFilter(&openingPaint);
    PaintMark previewPaint;
    previewPaint.name = "preview frame";
    previewPaint.gl = window->view().glWidget();
    // The load's end may reach the GUI thread after the view has painted its result.
    previewPaint.matches = [&](QObject*) { return marks.has("sliced") && GraphMgr::instance().previewLayerCount() > 0; };
    window->view().viewport()->installEventFilter(&previewPaint);

    const QString output = home.path() + "/sphere.gx";
    auto* print = window->overlayMenu().findChild<QAbstractButton*>(QStringLiteral("printBtn"));
    answerDialogs(output);
    marks.set("press");
    print->click();
    runUntil([&] { return marks.has("preview frame") || marks.has("failed"); });

    printSplit(triangles);
    runEngineAlone(inputs);

    MsgBox::script({QMessageBox::No});
    window->close();
    delete window;
    return 0;
}
