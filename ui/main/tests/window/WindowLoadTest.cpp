// Files reach the scene through every door of the window: the open dialog, the command line, a
// drop on the view and the desktop's open request; a project saved with Ctrl+S opens again with
// the same models; bad files, fifos, devices and folders and a failed save each end in one box and
// change nothing; a load never keeps the window from closing.
#include <QDir>
#include <QDropEvent>
#include <QFileOpenEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTextCodec>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "OverlayTestKit.h"
#include "WindowTestKit.h"
#include "app/SceneGateway.h"
#include "app/TaskMgr.h"
#include "app/UiTextTable.h"
#include "testkit/EventWait.h"
#include "testkit/LongNames.h"
#include "testkit/TempDir.h"
#include "ui/main/RecentFileMenu.h"

namespace {

// The tests hand files to the window and mostly wait for the load or save job with runJob() or
// pressAndWait(), which return the job's events; file dialogs and message boxes are given their
// answers beforehand. The outcome is then read from several sides: the events, the model count,
// the box around the models, the window title and the boxes that MsgBox recorded. A substitute
// gateway takes the place of the scene's own for the one test that needs a load still running
// while the window closes, and it has to be taken out again once that job has ended.
const QString kData = QStringLiteral(MONDREL_TEST_DATA);
const QString kStl = kData + "/mesh/openscad-cube.stl";
const QString kObj = kData + "/mesh/assimp-holed-plate.obj";
// Counts as two models, so loading it beside kStl is expected to give 3.
const QString k3mf = kData + "/io/prusa-two-objects.3mf";

GraphMgr& graph() { return GraphMgr::instance(); }

QString folderOf(const testkit::TempDir& dir) { return QString::fromStdString(dir.path().string()); }

// The boxes asked since the script started, as "title: text".
QStringList boxes() {
    // Leaves out the icon; tests that must tell an error from a question read MsgBox::asked()
    // themselves.
    QStringList shown;
    for (const MsgBox::Asked& asked : MsgBox::asked()) shown << asked.title + ": " + asked.text;
    return shown;
}

// Where the models stand: the box around all of them in world coordinates, to 0.01 mm.
QStringList modelBoxes() {
    float min[3];
    float max[3];
    graph().sceneBoundingBox(min, max, true);
    QStringList out;
    // Rounding to text lets a saved and reopened scene compare equal despite float noise: 9.999
    // and 10.001 both give 10.00. The order is min x, max x, min y and so on.
    for (int i = 0; i < 3; ++i) out << QString::number(min[i], 'f', 2) << QString::number(max[i], 'f', 2);
    return out;
}

// The window's own gateway, except that a print file loads without end: its reader reports
// progress again and again until the progress function stops it, as one over a huge file would.
class EndlessPrintFileGateway : public SceneGateway {
public:
    // Written by the thread that runs the job and polled by the test's thread, hence atomic.
    std::atomic<bool> reading{false};
    std::atomic<bool> stoppedByProgress{false};

    static SceneGateway& real() { return GraphMgr::instance(); }

    // Apart from loadGcode() everything is passed on, so the suffix lists, the other loads and the
    // project's state stay those of the real scene. A virtual function added to SceneGateway needs
    // its forward here too.
    QStringList projectSuffixes() const override { return real().projectSuffixes(); }
    QStringList modelSuffixes() const override { return real().modelSuffixes(); }
    QStringList slcSuffixes() const override { return real().slcSuffixes(); }
    QStringList gcodeSuffixes() const override { return real().gcodeSuffixes(); }
    QStringList gxSuffixes() const override { return real().gxSuffixes(); }
    QStringList x3gSuffixes() const override { return real().x3gSuffixes(); }
    int loadProject(const QString& f, ProgressCallback cb, void* u) override { return real().loadProject(f, cb, u); }
    int loadModels(const QString& f, ProgressCallback cb, void* u) override { return real().loadModels(f, cb, u); }
    int loadGcode(const QString&, ProgressCallback cb, void* u) override {
        reading = true;
        // Bounded, so that a load that is never stopped fails the test instead of hanging it.
        for (int i = 0; i < 100000; ++i) {
            try {
                cb(static_cast<unsigned>(i % 100), u);
            } catch (...) {
                // An abort arrives as an exception out of the callback. It is noted for the test
                // and thrown on, so the job ends as it would with a real reader that is stopped.
                stoppedByProgress = true;
                throw;
            }
            // At 1 ms or more a step the 100000 steps last at least 100 seconds, which leaves the
            // test time to close the window while the load still runs.
            QThread::msleep(1);
        }
        // Reached only when nothing stopped the loop; stoppedByProgress is then still false and
        // the test fails on it.
        return 1;
    }
    int saveProject(const QImage& p) override { return real().saveProject(p); }
    int saveProjectAs(const QString& f, const QImage& p) override { return real().saveProjectAs(f, p); }
    int saveModels(const QString& f) override { return real().saveModels(f); }
    QString projectName() const override { return real().projectName(); }
    int repairModels(const graph::ModelPtrs& m, ProgressCallback cb, void* u) override {
        return real().repairModels(m, cb, u);
    }
    int cutModels(const graph::CutSnapshot& s, bool keep, ProgressCallback cb, void* u) override {
        return real().cutModels(s, keep, cb, u);
    }
    int generateSupports(const SupportParams& p, ProgressCallback cb, void* u) override {
        return real().generateSupports(p, cb, u);
    }
    int generatePickedSupports(const SupportParams& p, ProgressCallback cb, void* u) override {
        return real().generatePickedSupports(p, cb, u);
    }
    graph::ModelPtrs collectSliceModels() const override { return real().collectSliceModels(); }
    int loadRelief(const QImage& i, const QString& f, const ReliefParams& p) override {
        return real().loadRelief(i, f, p);
    }
    void setSceneMode(int m) override { real().setSceneMode(m); }
    void setEditTool(int t) override { real().setEditTool(t); }
    void setFaceMarkerMode(int m) override { real().setFaceMarkerMode(m); }
    void setRenderOption(int o) override { real().setRenderOption(o); }
    void clearPickedSupports() override { real().clearPickedSupports(); }
    void resetPickedSupports() override { real().resetPickedSupports(); }
    void clearActiveSupport() override { real().clearActiveSupport(); }
    void hideHeightLine() override { real().hideHeightLine(); }
    void setBuildVolume(float x, float y, float z) override { real().setBuildVolume(x, y, z); }
    void setExtruderDistance(float d) override { real().setExtruderDistance(d); }
    int totalSupportCount() const override { return real().totalSupportCount(); }
    int supportType() const override { return real().supportType(); }
    bool isProjectModified() const override { return real().isProjectModified(); }
};

class WindowLoadTest : public WindowTest {
protected:
    // The fixture is made anew for each test, and this folder with it, so no test finds the files
    // of another.
    testkit::TempDir dir_;
};

TEST_F(WindowLoadTest, ARequestFromTheDesktopBeforeTheWindowExistedIsLoaded) {
    EXPECT_TRUE(startRecord().machineAsked) << "a first start asks for the machine";
    EXPECT_TRUE(startRecord().servicesStartedAfterAnswer) << "the services wait for the machine";
    EXPECT_EQ(startRecord().modelsFromEarlyRequest, 1);
    EXPECT_FALSE(startRecord().earlyRequestEvents.join(" ").contains("errored"));
}

TEST_F(WindowLoadTest, TheOpenDialogLoadsStlObjAnd3mf) {
    const struct {
        const char* name;
        QString file;
        int models;
    } rows[] = {
        {"STL", kStl, 1},
        {"OBJ", kObj, 1},
        {"3MF with two objects", k3mf, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        freshPlate();
        const QFileInfo file(row.file);
        // The choice is laid down before the shortcut, because the dialog is modal and runs inside
        // the key press.
        chooseInOpenDialog(file.absolutePath(), {file.fileName()});
        const QStringList events = pressAndWait(QKeySequence(Qt::CTRL + Qt::Key_O));
        EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
        EXPECT_EQ(graph().modelCount(), row.models);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
        // Models put on the plate are an unsaved change, and a 3MF counts as models here, not as
        // an opened project.
        EXPECT_TRUE(window().windowTitle().endsWith("*")) << window().windowTitle().toStdString();
    }
}

TEST_F(WindowLoadTest, TheCommandLineLoadsItsModelsAndDropsTheRest) {
    const QStringList events = runJob([] { loadCommandLineFiles(); });
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    EXPECT_EQ(graph().modelCount(), 1);  // the OBJ; the script has no loadable suffix
}

TEST_F(WindowLoadTest, ADropOnTheViewLoadsTheModels) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(kStl), QUrl::fromLocalFile(k3mf)});
    QWidget* viewport = window().view().viewport();
    const QPoint at = viewport->rect().center();
    // Qt asks with an enter event whether the data is wanted before it sends a drop; the test
    // keeps to that order.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    const QStringList events = runJob([&] {
        // Sent inside runJob() so that the events of the load it starts are caught. The data
        // belongs to the test, which waits here until the job is over.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
    });
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    EXPECT_EQ(graph().modelCount(), 3);
}

// Linux names are bytes: models whose names are no UTF-8 load through the open dialog, a drop and
// the recent files from the files they name, and a project saved beside them under such a name
// lands under exactly those bytes, with no file of another name beside them.
TEST_F(WindowLoadTest, NamesThatAreNoUtf8LoadAndSaveAsTheirBytes) {
    const QString folder = folderOf(dir_);
    // 0xff occurs in no UTF-8 text. The escape ends at the dot; a hex digit straight after it
    // would be taken as part of the number.
    const QByteArray model = QFile::encodeName(folder) + "/model\xff.stl";
    ASSERT_TRUE(QFile::copy(kStl, QFile::decodeName(model)));
    ASSERT_TRUE(QFile::copy(k3mf, QFile::decodeName(QFile::encodeName(folder) + "/parts\xff.3mf")));
    chooseInOpenDialog(folder, {QFile::decodeName("model\xff.stl"), QFile::decodeName("parts\xff.3mf")});
    QStringList events = pressAndWait(QKeySequence(Qt::CTRL + Qt::Key_O));
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    EXPECT_EQ(graph().modelCount(), 3);

    nameInSaveDialog(QFile::decodeName(QFile::encodeName(folder) + "/plate\xfe.svp"));
    events = runJob([] { LoadDlgMgr::instance().saveFileAs(); });
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    std::vector<std::string> names = testkit::namesIn(dir_.path());
    std::sort(names.begin(), names.end());
    // Comparing the whole list also catches an extra file saved under a replaced name.
    EXPECT_EQ(names, (std::vector<std::string>{"model\xff.stl", "parts\xff.3mf", "plate\xfe.svp"}));
    // The title shows the byte as four characters, a backslash followed by xfe, since it has no
    // character of its own.
    EXPECT_TRUE(window().windowTitle().contains(folder + "/plate\\xfe.svp")) << window().windowTitle().toStdString();

    QMimeData data;
    // The slashes are kept while 0xff becomes %FF, so the URL carries the exact byte and not a
    // character in its place.
    data.setUrls({QUrl::fromEncoded("file://" + model.toPercentEncoding("/"))});
    QWidget* viewport = window().view().viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    events = runJob([&] {
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
    });
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    EXPECT_EQ(graph().modelCount(), 4);

    auto* recent = window().findChild<RecentFileMenu*>();
    ASSERT_TRUE(recent);
    QAction* newest = recent->actions().value(0);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->text(), folder + "/model\\xff.stl");
    events = runJob([newest] { newest->trigger(); });
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    // 3 from the dialog, 1 from the drop and 1 from the recent files; saving under a new name left
    // the plate as it was.
    EXPECT_EQ(graph().modelCount(), 5);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}

// Where the locale's codec cannot carry a name's bytes (Qt here reads every locale as UTF-8, whose
// codec the program replaces; EUC-JP stands in for one that it keeps), the name is refused in a
// box that names it with those bytes escaped, and no file is looked for under another name.
TEST_F(WindowLoadTest, ANameTheLocaleCannotCarryIsRefusedByItsBytes) {
    const QByteArray folder = QFile::encodeName(folderOf(dir_));
    // The file does exist, so the refusal below cannot come from a missing one. It is copied while
    // the program's codec is still set, which decodeName() needs for this name.
    ASSERT_TRUE(QFile::copy(kStl, QFile::decodeName(folder + "/model\xff.stl")));
    QTextCodec* const programs = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("EUC-JP"));
    const bool started = LoadDlgMgr::instance().loadGivenFiles({folder + "/model\xff.stl"});
    // Put back before the first check, so that the texts below and the later tests are handled
    // with the program's codec again.
    QTextCodec::setCodecForLocale(programs);
    EXPECT_FALSE(started);
    EXPECT_EQ(boxes(), QStringList{UiTextTable::text(14) + ": " + UiTextTable::text(492) + " " +
                                   QString::fromLatin1(folder) + "/model\\xff.stl"});
    EXPECT_EQ(graph().modelCount(), 0);
}

TEST_F(WindowLoadTest, AnOpenRequestOfTheDesktopLoadsTheFile) {
    const QStringList events = runJob([] {
        // Qt delivers such a request to the application object, so it is sent there and not to the
        // window.
        QFileOpenEvent request(k3mf);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &request);
    });
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    EXPECT_EQ(graph().modelCount(), 2);
}

TEST_F(WindowLoadTest, AProjectSavedWithCtrlSOpensWithTheSameModels) {
    // A new project has no file yet, so Ctrl+S asks for the name prepared below.
    graph().newProj();
    runJob([] { LoadDlgMgr::instance().loadFile(QStringList{kStl, kObj}); });
    ASSERT_EQ(graph().modelCount(), 2);
    const QStringList before = modelBoxes();
    const QString project = folderOf(dir_) + "/plate.svp";
    nameInSaveDialog(project);
    const QStringList saved = pressAndWait(QKeySequence(Qt::CTRL + Qt::Key_S));
    EXPECT_FALSE(saved.join(" ").contains("errored")) << saved.join("\n").toStdString();
    ASSERT_TRUE(QFile::exists(project));
    EXPECT_FALSE(window().windowTitle().endsWith("*"));
    EXPECT_TRUE(window().windowTitle().contains("plate.svp")) << window().windowTitle().toStdString();

    // The project is saved, so emptying the plate asks nothing; a question would show up in the
    // check of boxes() at the end.
    press(QKeySequence(Qt::CTRL + Qt::Key_N));
    ASSERT_EQ(graph().modelCount(), 0);
    chooseInOpenDialog(folderOf(dir_), {"plate.svp"});
    pressAndWait(QKeySequence(Qt::CTRL + Qt::Key_O));
    EXPECT_EQ(graph().modelCount(), 2);
    EXPECT_EQ(modelBoxes(), before);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}

TEST_F(WindowLoadTest, BadFilesGiveOneBoxAndLeaveSceneHistoryAndProjectAlone) {
    const QString folder = folderOf(dir_);
    runJob([] { LoadDlgMgr::instance().loadFile(kStl); });
    const QString project = folder + "/good.svp";
    nameInSaveDialog(project);
    pressAndWait(QKeySequence(Qt::CTRL + Qt::Key_S));
    ASSERT_TRUE(QFile::exists(project));
    const QString sphere = kData + "/mesh/openscad-sphere-binary.stl";

    // The damaged copies are written once, as the table is built. A project of 1000 bytes is cut
    // to 600, the sphere to half of its size.
    const struct {
        const char* name;
        QString file;
    } rows[] = {
        {"truncated binary STL",
         truncatedCopy(sphere, folder + "/cut.stl", static_cast<int>(QFileInfo(sphere).size() / 2))},
        {"garbage 3MF", kData + "/io/not-a-zip.3mf"},
        {"truncated project",
         truncatedCopy(project, folder + "/cut.svp", static_cast<int>(contents(project).size() * 3 / 5))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The saved project, then one more model: an open project with a change to undo.
        freshPlate();
        runJob([&] { LoadDlgMgr::instance().loadFile(project); });
        runJob([] { LoadDlgMgr::instance().loadFile(kObj); });
        ASSERT_EQ(graph().modelCount(), 2);
        ASSERT_TRUE(graph().canUndo());
        // Remembered along with the title and the positions, since a failed load may not touch the
        // undo history either.
        const bool couldRedo = graph().canRedo();
        const QString title = window().windowTitle();
        const QStringList where = modelBoxes();

        MsgBox::script({QMessageBox::No});  // keeps the changed project when a project is opened
        const QFileInfo file(row.file);
        chooseInOpenDialog(file.absolutePath(), {file.fileName()});
        pressAndWait(QKeySequence(Qt::CTRL + Qt::Key_O));
        const std::vector<MsgBox::Asked> asked = MsgBox::asked();
        const auto errors = std::count_if(asked.begin(), asked.end(),
                                          [](const MsgBox::Asked& box) { return box.icon == QMessageBox::Critical; });
        EXPECT_EQ(errors, 1) << boxes().join("\n").toStdString();
        if (errors == 1) {
            // The error comes after any question, so it is the last box; the condition above also
            // keeps back() off an empty list.
            const MsgBox::Asked& box = asked.back();
            EXPECT_EQ(box.title, UiTextTable::text(10));
            EXPECT_TRUE(box.text.contains(file.fileName())) << box.text.toStdString();
        }
        EXPECT_EQ(graph().modelCount(), 2);
        EXPECT_EQ(modelBoxes(), where);
        EXPECT_EQ(window().windowTitle(), title);
        EXPECT_TRUE(graph().canUndo());
        EXPECT_EQ(graph().canRedo(), couldRedo);
        EXPECT_TRUE(action("Undo")->isEnabled());
    }
}

TEST_F(WindowLoadTest, AFailedSaveShowsABoxAndKeepsTheOldFile) {
    runJob([] { LoadDlgMgr::instance().loadFile(kStl); });
    const QString project = folderOf(dir_) + "/keep.svp";
    nameInSaveDialog(project);
    pressAndWait(QKeySequence(Qt::CTRL + Qt::Key_S));
    const QByteArray before = contents(project);
    ASSERT_FALSE(before.isEmpty());
    runJob([] { LoadDlgMgr::instance().loadFile(kData + "/mesh/openscad-sphere-fine.stl"); });

    // The bigger project cannot be written past the old one's size.
    QStringList events;
    {
        // The limit is meant for this one save; the block ends its scope before the checks read
        // the file.
        const FileSizeLimit limit(before.size());
        // Starts the list of boxes anew with no answer prepared, so the single box counted below
        // belongs to the failed save.
        MsgBox::script({});
        events = pressAndWait(QKeySequence(Qt::CTRL + Qt::Key_S));
    }

    EXPECT_TRUE(events.join(" ").contains("errored 7")) << events.join("\n").toStdString();
    ASSERT_EQ(MsgBox::asked().size(), 1u) << boxes().join("\n").toStdString();
    EXPECT_EQ(MsgBox::asked().front().icon, QMessageBox::Critical);
    // The old file must survive byte for byte; a save that wrote straight over it would leave a
    // cut project here.
    EXPECT_EQ(contents(project), before);
    EXPECT_TRUE(graph().isProjectModified());
    EXPECT_TRUE(window().windowTitle().endsWith("*"));
}

TEST_F(WindowLoadTest, FifosDevicesAndFoldersGiveTheLoadFailedBox) {
    const QString folder = folderOf(dir_);
    // Opening a fifo without a writer blocks and /dev/zero has no end, so a loader that simply
    // read them would hang; that runJob() comes back is part of the test.
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
    } kinds[] = {
        {"fifo", [](const QString& p) { return mkfifo(p.toUtf8().constData(), 0600) == 0; }},
        {"dev-zero", [](const QString& p) { return symlink("/dev/zero", p.toUtf8().constData()) == 0; }},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }},
    };
    const char* const suffixes[] = {"stl", "obj", "gcode", "gx", "x3g", "svp"};
    for (const auto& kind : kinds) {
        for (const char* suffix : suffixes) {
            const QString file = folder + QString("/%1.%2").arg(kind.name, suffix);
            SCOPED_TRACE(file.toStdString());
            ASSERT_TRUE(kind.make(file));
            freshPlate();
            const QStringList events = runJob([&] { LoadDlgMgr::instance().loadFile(file); });
            EXPECT_TRUE(events.join(" ").contains("errored 5")) << events.join("\n").toStdString();
            ASSERT_EQ(MsgBox::asked().size(), 1u) << boxes().join("\n").toStdString();
            const MsgBox::Asked& box = MsgBox::asked().front();
            EXPECT_EQ(box.icon, QMessageBox::Critical);
            EXPECT_EQ(box.title, UiTextTable::text(10));
            EXPECT_TRUE(box.text.contains(UiTextTable::text(492) + " " + file)) << box.text.toStdString();
            EXPECT_EQ(graph().modelCount(), 0);
            // A print file suffix may not leave the window in another mode once the load has
            // failed.
            EXPECT_EQ(UiStateMgr::instance().uiMode(), 0);
            EXPECT_FALSE(TaskMgr::instance().isBusy());
        }
    }
}

TEST_F(WindowLoadTest, ClosingWhileAFileLoadsStopsTheLoadFirst) {
    // Leaves a changed project, without which closing would have nothing to ask.
    runJob([] { LoadDlgMgr::instance().loadFile(kStl); });
    ASSERT_TRUE(graph().isProjectModified());
    // Declared before restore and so destroyed after it: the job can still be inside this object
    // until restore has waited for it.
    EndlessPrintFileGateway endless;
    SceneGateway::setInstance(&endless);
    // The window's own gateway back, also when the test ends early with the load still running.
    const std::shared_ptr<void> restore(nullptr, [](void*) {
        // Abort, then wait, then swap: a job still running must not lose the gateway it reads
        // from, and waiting without the abort would last as long as the endless load.
        TaskMgr::instance().abortTask();
        TaskMgr::instance().waitIdle(-1);
        SceneGateway::setInstance(&GraphMgr::instance());
    });
    TaskRecorder recorder;
    ASSERT_TRUE(LoadDlgMgr::instance().loadFile(kData + "/gcode/prusa-box.gcode"));
    // Two signs are awaited: the flag is set by the job's thread, while the event comes through
    // this thread's event loop, which therefore has to run meanwhile.
    for (int i = 0; i < 100000 && (!endless.reading || !recorder.events.contains("started")); ++i)
        testkit::awaitEvents(10);
    ASSERT_TRUE(endless.reading);
    const QPushButton* abort = overlayPart<StatusBar>()->findChild<QPushButton*>();
    ASSERT_TRUE(abort);
    EXPECT_EQ(abort->text(), UiTextTable::text(108));
    EXPECT_TRUE(abort->isVisible()) << "a load can be aborted";

    // Cancel at the question about the changed project keeps the window for the checks below; the
    // question comes only once the load has ended.
    MsgBox::script({QMessageBox::Cancel});
    // Returns only after the load was stopped and the question answered; Cancel makes it false.
    const bool closed = window().close();
    recorder.waitStoped();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(endless.stoppedByProgress);
    EXPECT_TRUE(recorder.events.contains("aborted")) << recorder.events.join("\n").toStdString();
    EXPECT_FALSE(TaskMgr::instance().isBusy());
    // One box and that a question: an aborted load reports no error.
    ASSERT_EQ(MsgBox::asked().size(), 1u) << boxes().join("\n").toStdString();
    EXPECT_EQ(MsgBox::asked().front().icon, QMessageBox::Question);
    EXPECT_EQ(graph().modelCount(), 1);
    EXPECT_EQ(UiStateMgr::instance().uiMode(), 0);
}

}  // namespace
