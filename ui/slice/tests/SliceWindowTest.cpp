// The main window's Print button on the overlay: the basic slicing dialog, our engine, the preview,
// and the dialog's stored choices across runs of the real program.
#include "OverlayTestKit.h"
#include "WindowTestKit.h"
#include "testkit/EventWait.h"
#include "ui/slice/tests/SliceTestKit.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <cmath>

#include "app/PathTable.h"
#include "app/TaskSlice.h"
#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"
#include "testkit/CatalogMachines.h"
#include "testkit/RunningInstance.h"

namespace {

constexpr int PLA = 1;
constexpr int PVA = 8;

QAbstractButton* printButton() {
    return window().overlayMenu().findChild<QAbstractButton*>(QStringLiteral("printBtn"));
}

// Opens the dialog from the overlay, acts in it, then cancels it.
void inDialogFromOverlay(const std::function<void(SliceDlg&)>& act) {
    bool opened = false;
    whenModal<SliceDlg>([&](SliceDlg* d) {
        opened = true;
        act(*d);
        d->cancelButton().click();
    });
    printButton()->click();
    EXPECT_TRUE(opened);
}

TEST_F(WindowTest, PrintOnTheOverlaySlicesTheCubeAndPreviewsIt) {
    UiStateMgr::instance().setMachineId(9, nullptr);
    ConfigMgr::instance().slice = SliceConfig();
    const testkit::TempDir dir;
    const QString output = QString::fromStdString(dir.file("cube.gx"));
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(dataFile("slicing/cube.stl")); })
                    .contains(QStringLiteral("finished")));
    QAbstractButton* print = printButton();
    ASSERT_TRUE(print);
    bool opened = false;
    whenModal<SliceDlg>([&](SliceDlg* d) {
        opened = true;
        nameInSaveDialog(output);
        d->okButton().click();
    });
    TaskRecorder recorder;
    print->click();
    recorder.waitStoped(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_EQ(2, recorder.events.count(QStringLiteral("finished")));
    EXPECT_TRUE(askedTexts().isEmpty()) << askedTexts().join('|').toStdString();
    EXPECT_EQ(1, UiStateMgr::instance().uiMode());
    const QByteArray file = contents(output);
    ASSERT_GT(file.size(), 58);
    EXPECT_EQ("BM", file.mid(static_cast<int>(u32At(file, 16)), 2));
    EXPECT_GT(GraphMgr::instance().previewLayerCount(), 0);
}

// The user asks to abort a slice, and while the question is open the slice ends. Yes means what it
// says: no preview, and in the chosen folder no new print file, the earlier print of the name kept
// byte for byte.
TEST_F(WindowTest, YesToAbortingASliceThatEndedMeanwhileLeavesNoPreviewAndTheEarlierFile) {
    UiStateMgr::instance().setMachineId(9, nullptr);
    ConfigMgr::instance().slice = SliceConfig();
    const testkit::TempDir dir;
    const QString output = QString::fromStdString(dir.file("cube.gx"));
    static const char kEarlier[] = "xgcode 1.0\n\0\0\0\x3a\r\nan earlier print\n";
    const QByteArray earlier(kEarlier, sizeof kEarlier - 1);
    {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
    }
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(dataFile("slicing/cube.stl")); })
                    .contains(QStringLiteral("finished")));
    bool replaceAsked = false;
    whenModal<SliceDlg>([&](SliceDlg* d) {
        // The save dialog's own question whether to replace the file of that name.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            replaceAsked = true;
            box->button(QMessageBox::Yes)->click();
        });
        nameInSaveDialog(output);
        d->okButton().click();
    });

    QSemaphore questionOpen;
    TaskRecorder recorder;
    bool abortClicked = false;
    QString question;
    bool endedWhileAsked = false;
    QMetaObject::Connection running = QObject::connect(
        &TaskMgr::instance(), &TaskMgr::taskUpdated, &window(), [&](TaskBase* task, TaskStatus) {
            if (task != &TaskSlice::instance() || abortClicked) return;
            abortClicked = true;
            whenModal<QMessageBox>([&](QMessageBox* box) {
                question = box->text();
                questionOpen.release();
                QElapsedTimer guard;
                guard.start();
                while (!TaskSlice::instance().isWaitingToFinish() && !recorder.events.contains(QStringLiteral("stoped")) &&
                       !guard.hasExpired(60000))
                    testkit::awaitEvents(50);
                endedWhileAsked = TaskSlice::instance().isWaitingToFinish() ||
                                  recorder.events.contains(QStringLiteral("finished"));
                box->button(QMessageBox::Yes)->click();
            });
            MsgBox::stopScript();  // the question is a real box
            overlayPart<StatusBar>()->findChild<QPushButton*>()->click();
        });
    // The slice's first report holds the task thread until the question is open, so that the whole
    // slice runs while it is asked, however late the window gets to the click. Connected after the
    // window's handler, so that the report is posted to the window before the thread waits.
    QMetaObject::Connection holding = QObject::connect(
        &TaskMgr::instance(), &TaskMgr::taskUpdated, &TaskMgr::instance(),
        [&questionOpen](TaskBase* task, TaskStatus status) {
            if (task == &TaskSlice::instance() && status.progress == 0) questionOpen.tryAcquire(1, 60000);
        },
        Qt::DirectConnection);
    printButton()->click();
    recorder.waitStoped();
    QObject::disconnect(running);
    QObject::disconnect(holding);
    // Whatever the slice's end set going (a preview load) has ended too.
    QElapsedTimer guard;
    guard.start();
    while (TaskMgr::instance().isBusy() && !guard.hasExpired(60000))
        testkit::awaitEvents(50);
    QCoreApplication::processEvents();

    EXPECT_TRUE(replaceAsked);
    EXPECT_EQ(UiTextTable::text(471), question);
    EXPECT_TRUE(endedWhileAsked);
    EXPECT_TRUE(recorder.events.contains(QStringLiteral("aborted"))) << recorder.events.join('|').toStdString();
    EXPECT_FALSE(recorder.events.contains(QStringLiteral("finished"))) << recorder.events.join('|').toStdString();
    EXPECT_EQ(0, UiStateMgr::instance().uiMode()) << "no preview";
    EXPECT_TRUE(earlier == contents(output)) << "the earlier print was changed";
    EXPECT_EQ("cube.gx", QDir(QString::fromStdString(dir.path().string()))
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                             .join(' ')
                             .toStdString());
}

// A failed slice in the real window: the status bar's error box names the cause under the general
// text, and Enter and Escape close it. Of two models, the one a part of which would begin in the
// air is named by its file's name, with the height of the part's underside, in English and German.
// With MONDREL_SHOT_DIR set, the boxes of a crashed engine, of a print file outside the machine, of
// nothing to print, of supports and of a model that would begin in the air and of a folder that
// cannot take the file are photographed in English and German at each font level.
TEST_F(WindowTest, TheFailureBoxNamesTheCause) {
    UiStateMgr& state = UiStateMgr::instance();
    ConfigMgr& config = ConfigMgr::instance();
    state.setMachineId(9, nullptr);
    config.slice = SliceConfig();
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(dataFile("slicing/cube.stl")); })
                    .contains(QStringLiteral("finished")));
    MsgBox::stopScript();
    const testkit::TempDir dir;
    testkit::writeFile(dir.file("outside.gcode"), ";layer:0.3\nG1 X0 Y0 Z0.3 F1200\nG1 X10 Y0 E1\nG1 X900 Y0 E2\n");
    testkit::writeFile(dir.file("engine.sh"), "#!/bin/sh\ncp \"$(dirname \"$0\")/outside.gcode\" \"$2\"\n");
    QFile::setPermissions(QString::fromStdString(dir.file("engine.sh")), QFile::ReadOwner | QFile::ExeOwner);
    // As our engine ends when the models leave nothing to print.
    testkit::writeFile(dir.file("nothing.sh"), "#!/bin/sh\necho 'tvslicer: nothing to print' >&2\nexit 5\n");
    QFile::setPermissions(QString::fromStdString(dir.file("nothing.sh")), QFile::ReadOwner | QFile::ExeOwner);
    // As our engine ends when a piece of the supports would begin in the air.
    testkit::writeFile(dir.file("supports.sh"),
                       "#!/bin/sh\necho 'tvslicer: the print would begin at z 3.33 mm (x 1, y 2 mm), above nothing: a part "
                       "of the supports begins there, more than 1 mm over the plate and held up by nothing under it' >&2\nexit 6\n");
    QFile::setPermissions(QString::fromStdString(dir.file("supports.sh")), QFile::ReadOwner | QFile::ExeOwner);
    const QString shots = qEnvironmentVariable("MONDREL_SHOT_DIR");
    if (!shots.isEmpty()) QDir().mkpath(shots);

    // Slices with the engine given, waits for the box and closes it with the key.
    const auto failedBox = [&](const QString& engine, const char* fault, Qt::Key key, const QString& shot) {
        SliceJob job;
        EXPECT_TRUE(SliceDlgAid::get().buildJob(job));
        if (!engine.isEmpty()) job.enginePath = engine;
        qputenv("TVSLICER_FAULT", fault);
        QString text;
        bool closed = false;
        whenModal<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            QTest::qWait(50);
            if (!shot.isEmpty()) box->grab().save(QDir(shots).filePath(shot + ".png"));
            QTest::keyClick(box, key);
            closed = !box->isVisible();
            if (!closed) box->close();
        });
        TaskRecorder recorder;
        SliceDlgAid::get().startSlice(QString::fromStdString(dir.file("cube.gx")), job, false, false, nullptr, nullptr);
        recorder.waitStoped();
        for (int i = 0; i < 500 && text.isEmpty(); ++i) QTest::qWait(10);
        qunsetenv("TVSLICER_FAULT");
        EXPECT_TRUE(closed);
        return text;
    };
    EXPECT_EQ(UiTextTable::text(529) + "\n" + UiTextTable::text(684), failedBox({}, "crash", Qt::Key_Return, {}));
    EXPECT_EQ(UiTextTable::text(529) + "\n" + UiTextTable::text(490),
              failedBox(QString::fromStdString(dir.file("engine.sh")), "", Qt::Key_Escape, {}));
    EXPECT_EQ(UiTextTable::text(529) + "\n" + UiTextTable::text(690),
              failedBox(QString::fromStdString(dir.file("nothing.sh")), "", Qt::Key_Return, {}));
    EXPECT_EQ(UiTextTable::text(529) + "\n" + UiTextTable::text(695).arg(QStringLiteral("3.33")),
              failedBox(QString::fromStdString(dir.file("supports.sh")), "", Qt::Key_Escape, {}));

    // Beside the cube, one file of a 20 mm cube on the plate and a 10 mm cube 5 mm over it.
    const std::string floating = dir.file("Floating Part.stl");
    ASSERT_EQ(0, tvmesh::saveMesh(floating, {{Simple3DObject::makeCube(20), tvmesh::Mat4()},
                                            {Simple3DObject::makeCube(10), tvmesh::Mat4::translation({20, 0, 5})}},
                                  true));
    ASSERT_TRUE(runJob([&] { LoadDlgMgr::instance().loadFile(QString::fromStdString(floating)); })
                    .contains(QStringLiteral("finished")));
    // The height the box gives where the model's text has its place; NaN for another text.
    const auto heightIn = [](const QString& text) {
        const QString form = UiTextTable::text(529) + "\n" + UiTextTable::text(694).arg("Floating Part.stl", "\x01");
        const int at = form.indexOf('\x01');
        const QString before = form.left(at), after = form.mid(at + 1);
        if (text.size() <= before.size() + after.size() || !text.startsWith(before) || !text.endsWith(after))
            return std::nan("");
        bool number = false;
        const double height = text.mid(before.size(), text.size() - before.size() - after.size()).toDouble(&number);
        return number ? height : std::nan("");
    };
    SliceJob job;
    ASSERT_TRUE(SliceDlgAid::get().buildJob(job));
    const QString english = failedBox({}, "", Qt::Key_Return, {});
    const double height = heightIn(english);
    // The engine gives the underside of the part's lowest layer.
    EXPECT_NEAR(5, height, job.params.layerHeight) << english.toStdString();
    config.general.language = QStringLiteral("de_DE");
    UiTextTable::reload();
    const QString german = failedBox({}, "", Qt::Key_Return, {});
    EXPECT_EQ(height, heightIn(german)) << german.toStdString();
    EXPECT_TRUE(german.contains(QString::fromUtf8(u8"Ein Teil des Modells „Floating Part.stl“ beginnt")))
        << german.toStdString();
    config.general.language = QStringLiteral("en_US");
    UiTextTable::reload();
    if (shots.isEmpty()) return;

    for (const QString& language : {QStringLiteral("en_US"), QStringLiteral("de_DE")}) {
        config.general.language = language;
        UiTextTable::reload();
        for (int level = 0; level < 3; ++level) {
            state.setFontSize(level, nullptr);
            const QString prefix = QStringLiteral("failure-%1-level%2-").arg(language.left(2)).arg(level);
            failedBox({}, "crash", Qt::Key_Return, prefix + "crash");
            failedBox(QString::fromStdString(dir.file("engine.sh")), "", Qt::Key_Return, prefix + "outside");
            failedBox(QString::fromStdString(dir.file("nothing.sh")), "", Qt::Key_Return, prefix + "nothing");
            failedBox(QString::fromStdString(dir.file("supports.sh")), "", Qt::Key_Return, prefix + "supports");
            failedBox({}, "", Qt::Key_Return, prefix + "model");
            whenModal<FileSaveDlg>([](FileSaveDlg* d) {
                d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("/proc/cube.gx"));
                QMetaObject::invokeMethod(d, "accept");
            });
            whenModal<QMessageBox>([&](QMessageBox* box) {
                QTest::qWait(50);
                box->grab().save(QDir(shots).filePath(prefix + "folder.png"));
                QTest::keyClick(box, Qt::Key_Return);
            });
            QString chosen;
            EXPECT_FALSE(SliceDlgAid::get().chooseOutputFile(chosen, &window()));
        }
    }
    config.general.language = QStringLiteral("en_US");
    UiTextTable::reload();
    state.setFontSize(0, nullptr);
}

// What Save Configuration stored on the 57 outlives two runs of the real program and shows again
// in the dialog: materials on both sides, supports, raft, quality, wall, brim, the after-slice
// choice and a changed preset value. The same starts remove the slicing files that ended copies
// of the program left in the temp work folder (a crash, a kill) and keep those of running ones.
TEST_F(WindowTest, SavedChoicesAndPresetsSurviveRestartsOfTheProgram) {
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    ConfigMgr& config = ConfigMgr::instance();
    config.slice = SliceConfig();
    const auto solutionsBefore = config.solutions;
    // A model on the right extruder: the preset shown is then the right material's.
    loadOnPlate(dataFile("slicing/cube.stl"));
    const int shells = MachineTable::materialPresets(kMondrel57, PLA)[0].shellCnt + 1;
    inDialogFromOverlay([&](SliceDlg& d) {
        SliceCfgWgt& s = d.settings();
        s.previewCheck().setChecked(false);
        s.rightMaterialList().setCurrentIndex(s.rightMaterialList().findData(PLA));
        s.leftMaterialList().setCurrentIndex(s.leftMaterialList().findData(PVA));
        s.supportList().setCurrentIndex(s.supportList().findData(2));
        s.raftList().setCurrentIndex(s.raftList().findData(1));
        s.qualityButton(0).click();
        s.wallCheck().setChecked(true);
        s.brimCheck().setChecked(true);
        s.moreButton().click();
        s.moreTab().field(SliceMoreTab::Shells).setValue(shells);
        d.saveButton().click();
    });

    const testkit::TempDir dir;
    const QString home = QString::fromStdString(dir.path().string());
    const QString stored = home + "/.config/Mondrel/config";
    QDir().mkpath(home + "/.config/Mondrel");
    ASSERT_TRUE(QFile::copy(joinPath(PathTable::path(ConfigDir), QStringLiteral("config")), stored));
    const QString temp = home + "/.cache/Mondrel";
    QDir().mkpath(temp);
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const testkit::RunningInstance running(temp);
    const QStringList ended = {"TVTemp_999999999.gcode.part1234-0", "TVTemp0_999999999.tvm", "TVTempConf_999999999.cfg"};
    const QStringList kept = {"TVTemp_" + running.pid() + ".gcode", "TVTemp0_" + running.pid() + ".tvm"};
    for (const QString& name : ended + kept) {
        QFile file(temp + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const char* run : {"first run", "second run"}) {
        SCOPED_TRACE(run);
        const QDateTime before = QFileInfo(stored).lastModified();
        ASSERT_EQ(0, runProgram(home));
        EXPECT_GT(QFileInfo(stored).lastModified(), before) << "the program writes its settings as it closes";
        for (const QString& name : ended) EXPECT_FALSE(QFile::exists(temp + "/" + name)) << name.toStdString();
        for (const QString& name : kept) EXPECT_TRUE(QFile::exists(temp + "/" + name)) << name.toStdString();
        const ConfigMgr after(stored);
        EXPECT_EQ(kMondrel57, after.history.machineId);
        EXPECT_FALSE(after.slice.previewAfterSlice);
        EXPECT_EQ(PLA, after.slice.materialR);
        EXPECT_EQ(PVA, after.slice.materialL);
        EXPECT_EQ(2, after.slice.support);
        EXPECT_EQ(1, after.slice.raft);
        EXPECT_EQ(0, after.slice.solution);
        EXPECT_TRUE(after.slice.wall);
        EXPECT_TRUE(after.slice.brim);
        EXPECT_EQ(shells, after.solutions.value(kMondrel57).value(PLA).value(0).shellCnt);
    }

    // This process starts over from what the program left: the dialog shows the choices unchanged.
    const ConfigMgr after(stored);
    config.slice = after.slice;
    config.solutions = after.solutions;
    inDialogFromOverlay([&](SliceDlg& d) {
        SliceCfgWgt& s = d.settings();
        EXPECT_FALSE(d.saveButton().isEnabled());
        EXPECT_FALSE(s.previewCheck().isChecked());
        EXPECT_EQ(PLA, s.rightMaterialList().currentData().toInt());
        EXPECT_EQ(PVA, s.leftMaterialList().currentData().toInt());
        EXPECT_EQ(2, s.supportList().currentData().toInt());
        EXPECT_EQ(1, s.raftList().currentData().toInt());
        EXPECT_TRUE(s.qualityButton(0).isChecked());
        EXPECT_TRUE(s.wallCheck().isChecked());
        EXPECT_TRUE(s.brimCheck().isChecked());
        EXPECT_EQ(shells, s.moreTab().field(SliceMoreTab::Shells).value());
    });
    config.slice = SliceConfig();
    config.solutions = solutionsBefore;
    config.saveSlice();
    config.saveSolutions(kMondrel57, PLA, 0);
    GraphMgr::instance().newProj();
}

// A model of assimp's test set, given the automatic supports as a new user makes them (Supports,
// Auto Supports with the Supports Options untouched, Back) and printed: it prints on them. Pieces of
// those supports were cut where the model's side comes near, resumed above in the air, and got the
// print refused.
struct SupportedPrintRow {
    const char* name;
    const char* model;
    int supportType;   // 0 tree-like, 1 linear
    std::vector<TextId> asked;  // before slicing, left unanswered
};

void PrintTo(const SupportedPrintRow& row, std::ostream* os) { *os << row.name; }

class AutoSupportedPrint : public WindowTest, public testing::WithParamInterface<SupportedPrintRow> {
protected:
    void TearDown() override {
        // A job still running after a failed wait would outlive the test program's end.
        TaskMgr::instance().waitIdle(-1);
        UiStateMgr::instance().setSupportEditMode(0, nullptr);
        MsgBox::script({});
        UiStateMgr::instance().setUiMode(0, nullptr);
        WindowTest::TearDown();
    }
};

TEST_P(AutoSupportedPrint, PrintsOnItsSupports) {
    const SupportedPrintRow& row = GetParam();
    UiStateMgr::instance().setMachineId(12, nullptr);
    ConfigMgr::instance().slice = SliceConfig();
    ConfigMgr::instance().support = SupportSettings();
    ConfigMgr::instance().support.type = row.supportType;
    ASSERT_TRUE(runJob([&] { LoadDlgMgr::instance().loadFile(QString::fromLatin1(row.model)); })
                    .contains(QStringLiteral("finished")));
    MsgBox::script({});
    QTest::mouseClick(overlayButton("supportBtn"), Qt::LeftButton);
    ASSERT_EQ(UiStateMgr::instance().uiMode(), 2);
    MsgBox::script({QMessageBox::Ok});
    const QStringList made = runJob([] { QTest::mouseClick(overlayButton("autoSupportBtn"), Qt::LeftButton); });
    ASSERT_TRUE(made.contains(QStringLiteral("finished"))) << made.join(", ").toStdString();
    ASSERT_GT(GraphMgr::instance().totalSupportCount(), 0);
    // Leaving support editing asks whether to save the supports in a project: unanswered, they
    // stay on the plate.
    MsgBox::script({});
    QTest::mouseClick(overlayButton("backBtn"), Qt::LeftButton);
    ASSERT_EQ(UiStateMgr::instance().uiMode(), 0);
    ASSERT_GT(GraphMgr::instance().totalSupportCount(), 0) << "the supports kept on leaving their editing";
    MsgBox::script({});

    const testkit::TempDir dir;
    const QString output = QString::fromStdString(dir.file("supported.gx"));
    whenModal<SliceDlg>([&](SliceDlg* d) {
        nameInSaveDialog(output);
        d->okButton().click();
    });
    TaskRecorder recorder;
    printButton()->click();
    // The slice and the preview's load of a model of a thousand layers, on however busy a machine:
    // each wait is bounded, ten of them at the most.
    bool stopped = false;
    for (int wait = 0; wait < 10 && !stopped; ++wait) stopped = recorder.waitStoped(2);
    ASSERT_TRUE(stopped) << "the slice and the preview load did not end: " << recorder.events.join('|').toStdString();
    QCoreApplication::processEvents();
    QStringList asked;
    for (const TextId id : row.asked) asked << UiTextTable::text(id);
    EXPECT_EQ(asked, askedTexts());
    EXPECT_EQ(2, recorder.events.count(QStringLiteral("finished"))) << recorder.events.join('|').toStdString();
    EXPECT_TRUE(contents(output).contains(";support-start:"));
}

INSTANTIATE_TEST_SUITE_P(
    AssimpModels, AutoSupportedPrint,
    testing::Values(SupportedPrintRow{"SpiderOnLineSupports", "/usr/share/assimp/models/OBJ/spider.obj", 1, {}},
                    // Tree supports suggest a raft or a brim: no answer adds none.
                    SupportedPrintRow{"SpiderOnTreeSupports", "/usr/share/assimp/models/OBJ/spider.obj", 0,
                                      {510}}),
    [](const testing::TestParamInfo<SupportedPrintRow>& info) { return std::string(info.param.name); });

}  // namespace
