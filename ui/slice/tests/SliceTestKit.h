#pragma once
// Slicing from the basic dialog as a user does it: a solid on the plate, the dialog opened, choices
// made in its controls, OK, a name typed into the save dialog, questions answered by script, and the
// slice (and its preview load) run to their end by our engine.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>

#include <fstream>
#include <functional>

#include "app/MachineTable.h"
#include "app/SceneTasks.h"
#include "app/UiTextTable.h"
#include "engine/SliceParamFile.h"
#include "testkit/CatalogMachines.h"
#include "testkit/ShotKit.h"
#include "testkit/TempDir.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/tests/LoadTestKit.h"
#include "ui/slice/SliceDlg.h"
#include "ui/slice/SliceDlgAid.h"

inline QString dataFile(const char* name) { return QStringLiteral(MONDREL_TEST_DATA "/") + QLatin1String(name); }

inline quint32 u32At(const QByteArray& bytes, int offset) {
    return offset + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + offset) : 0;
}

// One model file loaded onto a fresh plate, placed by the automatic layout.
inline void loadOnPlate(const QString& path) {
    freshScene();
    ConfigMgr::instance().general.autoLayout = true;
    const QStringList events = runJob([&] { LoadDlgMgr::instance().loadFile(path); });
    ASSERT_TRUE(events.contains(QStringLiteral("finished"))) << events.join(' ').toStdString();
}

// Scenes that the questions before slicing are about, on the plate a test loaded.

// A copy of every model, on the left extruder (number 1; the right one is 2).
inline void secondCubeOnTheLeft() {
    GraphMgr& graph = GraphMgr::instance();
    graph.pickAll();
    graph.duplicatePickedModel();
    graph.setPickedModelExtruder(1, 0);
    graph.clearPicked();
}

inline void offThePlatform() {
    GraphMgr& graph = GraphMgr::instance();
    graph.pickAll();
    graph.movePickedModel(1000, 0, 0);
    graph.clearPicked();
}

// Half a millimetre below the machine's top: a raft of a millimetre would not fit.
inline void nearlyFullHeight() {
    GraphMgr& graph = GraphMgr::instance();
    float min[3], max[3];
    graph.sceneBoundingBox(min, max, true);
    const float height = UiStateMgr::instance().machine()->sizeZ - 0.5f;
    graph.pickAll();
    graph.scalePickedModel(1, 1, height / (max[2] - min[2]));
    graph.clearPicked();
}

// The gamma's arm standing on tree supports that the real support job made, on a fresh plate.
inline void supportedArm() {
    // Standing as made: the automatic layout would lay the arm flat.
    freshScene();
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-gamma.stl")); })
                    .contains("finished"));
    // Supports are made in support editing, as its Auto Supports button makes them.
    UiStateMgr::instance().setUiMode(2, nullptr);
    TaskGenSupport::instance().setParams(MachineTable::instance().supportDefaults, false);
    const QStringList events = runJob([] { TaskMgr::instance().addTask(&TaskGenSupport::instance()); });
    UiStateMgr::instance().setUiMode(0, nullptr);
    ASSERT_TRUE(events.contains("finished")) << events.join('|').toStdString();
    ASSERT_GT(GraphMgr::instance().totalSupportCount(), 0);
}

// Runs the real program on the settings folder under home; it closes itself once started, writing
// its settings as it closes. Its exit code, -1 if it crashed.
inline int runProgram(const QString& home) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("MONDREL_TEST_HOOK", "close");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(MONDREL_BINARY_DIR "/ui/main/mondrel"), QStringList());
    EXPECT_TRUE(program.waitForFinished(120000)) << "program did not end";
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

// What one slicing request left behind.
struct SliceRun {
    QStringList events;     // of the jobs that ran
    QStringList questions;  // texts of the boxes asked
    bool dialogOpen = false;  // the dialog was still open after OK
};

// Opens the dialog, lets choose() set its controls, presses OK with the output name typed into the
// save dialog (empty: no save dialog expected) and waits for jobs stopped jobs.
inline SliceRun sliceThroughDialog(SliceDlg& dialog, const std::function<void(SliceDlg&)>& choose,
                                   const QString& output, std::deque<QMessageBox::StandardButton> answers,
                                   int jobs) {
    SliceRun run;
    TaskRecorder recorder;
    MsgBox::script(std::move(answers));
    whenModal<SliceDlg>([&](SliceDlg* d) {
        choose(*d);
        if (!output.isEmpty()) nameInSaveDialog(output);
        d->okButton().click();
        run.dialogOpen = d->isVisible();
        if (d->isVisible()) d->cancelButton().click();
    });
    dialog.exec();
    if (jobs > 0) recorder.waitStoped(jobs);
    QCoreApplication::processEvents();
    run.events = recorder.events;
    run.questions = askedTexts();
    MsgBox::stopScript();
    return run;
}

// The parameters the engine received in its last run (the engine copies its parameter file).
inline SliceParams receivedParams(const std::string& copy) {
    SliceParams params;
    std::ifstream in(copy);
    EXPECT_TRUE(in.good()) << copy;
    if (in) readSliceParams(in, params);
    return params;
}

// The centres of the layers of an object height high: a first layer, then equal layers.
inline std::vector<double> layerCentres(double first, double layer, double height) {
    std::vector<double> centres{first / 2};
    for (double z = first; z + 1e-6 < height; z += layer) centres.push_back(z + layer / 2);
    return centres;
}

// The cuts of a solid (OpenSCAD source of module m()) at the given heights, one SVG with cut k
// moved by k x 1000 mm along x, as the print checker reads them.
inline QString makeCuts(const testkit::TempDir& dir, const QString& name, const QString& module,
                        const std::vector<double>& heights) {
    QStringList zs;
    for (const double z : heights) zs << QString::number(z, 'g', 10);
    const QString scad = QString::fromStdString(dir.file(name.toStdString() + ".scad"));
    const QString svg = QString::fromStdString(dir.file(name.toStdString() + "-cuts.svg"));
    QFile file(scad);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("%1 zs = [%2]; for (k = [0:len(zs) - 1]) translate([k * 1000, 0]) "
                              "projection(cut = true) translate([0, 0, -zs[k]]) m();\n")
                   .arg(module, zs.join(','))
                   .toUtf8());
    file.close();
    QProcess::execute(QStringLiteral("openscad"), {QStringLiteral("-o"), svg, scad});
    return svg;
}

inline int checkPrint(const QString& path, const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             QStringList{QStringLiteral(MONDREL_SOURCE_DIR "/tests/slicing/check_print.py"), path} +
                                 arguments);
}

// The dialogs in every language, machine and font size level: with a model on the plate (so that
// the two-extruder machine shows its right extruder's values), shoot(prefix) runs in English and
// German, on the UNO and the Mondrel 57, at the font levels of the run (0 to 2), with prefixes like
// "de-uno-level2"; it checks that the texts fit and pictures the dialog when MONDREL_SHOT_DIR names
// a folder. Afterwards English, level 0 and an empty project are back.
inline void shootAtEveryLevel(const std::function<void(const QString& prefix)>& shoot) {
    ConfigMgr& config = ConfigMgr::instance();
    UiStateMgr& state = UiStateMgr::instance();
    loadOnPlate(dataFile("slicing/cube.stl"));
    for (const QString& language : {QStringLiteral("en_US"), QStringLiteral("de_DE")}) {
        config.general.language = language;
        UiTextTable::reload();
        for (const int machineId : {kUno, kMondrel57}) {
            state.setMachineId(machineId, nullptr);
            for (const int level : testkit::levelsOfTheRun()) {
                config.general.fontSize = level;
                state.setFontSize(level, nullptr);
                const QString prefix = QStringLiteral("%1-%2-level%3")
                                           .arg(language.left(2), machineId == kUno ? "uno" : "mondrel57")
                                           .arg(level);
                SCOPED_TRACE(prefix.toStdString());
                shoot(prefix);
            }
        }
    }
    config.general.language = QStringLiteral("en_US");
    UiTextTable::reload();
    config.general.fontSize = 0;
    state.setFontSize(0, nullptr);
    MsgBox::stopScript();
    GraphMgr::instance().newProj();
}
