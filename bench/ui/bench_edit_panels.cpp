// The edit panels' own work on a large model, in the real main window: an OpenSCAD sphere of about a
// million triangles is loaded, then (1) the pick changes (every receiver of the pick signal, the move
// and scale panels among them, refreshes its fields from the gateway's position and size queries),
// (2) X positions are set in the move panel's field, (3) percentages in the scale panel's field
// (each one slot, the gateway's queries, one undoable command and the field refresh). Drawing is
// apart: it follows later from the posted repaint; one frame drawing the model is timed for
// comparison. Printed: median and maximum milliseconds of each over the repeats. Run it under Xvfb,
// also held to two cores (taskset -c 0,1). A private settings folder is used.
//   bench_edit_panels [sphere $fn, default 1000: about 1,000,000 triangles] [repeats, default 20]
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "WindowBench.h"
#include "app/Application.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "ui/edit/EditMenu.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/MainWindow.h"

int main(int argc, char** argv) {
    const int fn = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    QTemporaryDir home;
    bench::usePrivateSettings(home);
    const QString scad = home.path() + "/sphere.scad", stl = home.path() + "/sphere.stl";
    {
        QFile file(scad);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write(QStringLiteral("sphere(r=50, $fn=%1);\n").arg(fn).toUtf8());
    }
    QElapsedTimer made;
    made.start();
    if (QProcess::execute("openscad", {"-o", stl, scad}) != 0) {
        std::fprintf(stderr, "openscad failed\n");
        return 1;
    }
    std::printf("OpenSCAD sphere $fn=%d written in %.1f s\n", fn, made.elapsed() / 1000.0);

    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    int count = 1;
    Application app(count, argv);
    auto* window = new MainWindow;
    window->show();
    GraphMgr& graph = GraphMgr::instance();
    bool stopped = false;
    QObject::connect(&TaskMgr::instance(), &TaskMgr::taskStoped, [&] { stopped = true; });
    LoadDlgMgr::instance().loadFile(QStringList{stl});
    bench::runUntil([&] { return stopped && graph.modelCount() > 0; });
    MsgBox::script({});
    graph.pickAll();
    QCoreApplication::processEvents();

    EditMenu* menu = window->overlayMenu().findChild<EditMenu*>();
    auto* moveX = menu->panel(EditMenu::Move)->findChild<QDoubleSpinBox*>("xSpin");
    auto* scaleX = menu->panel(EditMenu::Scale)->findChild<QDoubleSpinBox*>("xPercent");
    float size[3];
    graph.pickedSize(&size[0], &size[1], &size[2]);

    bench::frameMs(*window);  // the first frame with the model builds its buffers
    const double frame = bench::frameMs(*window);
    // Each pick change: the signal to all its receivers, with a fresh box (the model moved between).
    const bench::Stats pick = bench::timeRepeated(
        repeats, [&](int) { emit graph.pickedModelChanged(); },
        [&](int i) { graph.movePickedModel(i % 2 ? 1.0f : -1.0f, 0, 0); });
    const bench::Stats pickOnly = bench::timeRepeated(repeats, [&](int) { emit graph.pickedModelChanged(); });
    const bench::Stats move =
        bench::timeRepeated(repeats, [&](int i) { moveX->setValue(moveX->value() + (i % 2 ? -5 : 5)); });
    const bench::Stats scale = bench::timeRepeated(repeats, [&](int i) { scaleX->setValue(i % 2 ? 100 : 110); });
    std::printf("%d-triangle sphere (%.0f x %.0f x %.0f mm), %d repeats, milliseconds median / max:\n",
                graph.modelCount() > 0 ? fn * ((fn + 1) / 2) * 2 : 0, size[0], size[1], size[2], repeats);
    std::printf("  pick change, all receivers, box cached: %.2f / %.2f\n", pickOnly.median, pickOnly.max);
    std::printf("  move then pick change (box measured afresh): %.2f / %.2f\n", pick.median, pick.max);
    std::printf("  move panel, typed X: %.2f / %.2f\n", move.median, move.max);
    std::printf("  scale panel, typed percent: %.2f / %.2f\n", scale.median, scale.max);
    std::printf("  one frame drawing the model: %.1f\n", frame);
    MsgBox::script({QMessageBox::No});
    window->close();
    delete window;
    return 0;
}
