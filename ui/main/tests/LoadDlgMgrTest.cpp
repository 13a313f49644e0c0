/*
 * Drives the LoadDlgMgr singleton through file lists, command line names and the open and save
 * dialogs, and checks what reaches the scene, the project, the last used folder and the message
 * boxes. Answers are laid out before the call that needs them: MsgBox::script for the boxes,
 * chooseInOpenDialog and nameInSaveDialog for the file dialogs. Loads, saves and repairs run as
 * jobs of TaskMgr, so a test wraps the call in runJob or keeps a TaskRecorder alive, and looks at
 * the results once the job has stopped. The managers are singletons shared by the tests, which is
 * why each test begins with a fresh scene.
 */
#include "ui/main/LoadDlgMgr.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "LoadTestKit.h"
#include "app/SceneTasks.h"
#include "app/UiTextTable.h"
#include "testkit/TempDir.h"
#include "ui/main/FileSaveDlg.h"

// The events of a load that was requested before the loader existed, and the model count after it.
// The first test only reads them: that order cannot be replayed once the singleton is there.
extern QStringList earlyRequestEvents;
extern int earlyRequestModels;

namespace {

// These constants are initialised from top to bottom, so kData has to stay above the ones built
// from it.
const QString kData = QStringLiteral(MONDREL_TEST_DATA);
const QString kCube = kData + "/mesh/openscad-cube.stl";
const QString kSphere = kData + "/mesh/openscad-sphere.stl";  // centred on the origin: half below the plate
const QString kOpenAndClosed = kData + "/io/open-and-closed.3mf";  // two models, the second with a hole

LoadDlgMgr& loader() { return LoadDlgMgr::instance(); }
GraphMgr& graph() { return GraphMgr::instance(); }

QString folderOf(const testkit::TempDir& dir) { return QString::fromStdString(dir.path().string()); }

// The line a recorder keeps for a failed job, such as "errored 5", the text, then the file. Text
// and file go into one arg call, which replaces both in a single pass; with chained calls a place
// marker inside the text would swallow the file name.
QString errored(int code, TextId text, const QString& file) {
    return QStringLiteral("errored %1 %2 %3").arg(code).arg(UiTextTable::text(text), file);
}

class LoadDlgMgrTest : public testing::Test {
protected:
    void SetUp() override { freshScene(); }
    // Drops answers a test left unused and turns the automatic layout off again, since ConfigMgr
    // outlives the fixture and many tests turn it on.
    void TearDown() override {
        MsgBox::stopScript();
        ConfigMgr::instance().general.autoLayout = false;
    }

    // Loads the files through the front end and waits for the load job; its events.
    static QStringList load(const QStringList& files) {
        // A true return only says that the job was started. How the load went is in the events,
        // which runJob returns once the job is over.
        return runJob([&] { EXPECT_TRUE(loader().loadFile(files)); });
    }
    // Saves the scene as a project under the path, through the save dialog.
    static QStringList saveAsProject(const QString& path, QString* filtersSeen = nullptr) {
        // Has to come before the save, which opens the dialog inside saveProj. A project that
        // already has a name is written without the dialog.
        nameInSaveDialog(path, filtersSeen);
        return runJob([] { EXPECT_TRUE(loader().saveProj()); });
    }

    // Each test has a fixture of its own and so a folder of its own, and file names may repeat
    // between tests.
    testkit::TempDir dir_;
};

TEST_F(LoadDlgMgrTest, ARequestFromTheDesktopBeforeTheLoaderExistedIsLoadedOnceItDoes) {
    // The load must have run from start to stop without an error and left exactly one model.
    EXPECT_EQ(earlyRequestEvents.first(), "started");
    EXPECT_EQ(earlyRequestEvents.last(), "stoped");
    EXPECT_FALSE(earlyRequestEvents.join(" ").contains("errored"));
    EXPECT_EQ(earlyRequestModels, 1);
}

TEST_F(LoadDlgMgrTest, WhichFilesMayBeLoadedTogetherDependsOnTheUiMode) {
    // An empty kept list means that nothing of the request may be loaded. A forbidden combination
    // empties the whole list, as a print file with a model does, while an unknown suffix only
    // drops its own file. Suffixes match in any case, but the names come back as they were
    // spelled.
    const struct {
        const char* name;
        int mode;
        QStringList files;
        QStringList kept;
    } rows[] = {
        {"models of every kind together, any case", 0, {"a.STL", "b.obj", "c.3mf", "d.slc"}, {"a.STL", "b.obj", "c.3mf", "d.slc"}},
        {"a print file alone", 0, {"a.gx"}, {"a.gx"}},
        {"G-code of each suffix", 0, {"a.gcode"}, {"a.gcode"}},
        {"G-code, short suffix", 0, {"a.G"}, {"a.G"}},
        {"a print file with a model", 0, {"a.gx", "b.stl"}, {}},
        {"two projects", 0, {"a.svp", "b.svp"}, {}},
        {"an image alone", 0, {"a.PNG"}, {"a.PNG"}},
        {"unknown suffixes dropped silently", 0, {"a.stl", "b.txt", "c.svgx"}, {"a.stl"}},
        {"preview: models dropped", 1, {"a.stl"}, {}},
        {"preview: a print file", 1, {"a.g"}, {"a.g"}},
        {"support editing: nothing", 2, {"a.stl"}, {}},
        {"scaffold editing: nothing", 3, {"a.stl"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        UiStateMgr::instance().setUiMode(row.mode, nullptr);
        EXPECT_EQ(loader().filterFiles(row.files), row.kept);
    }
    // The mode is kept in a singleton, so the last row's mode 3 must not stay behind.
    UiStateMgr::instance().setUiMode(0, nullptr);
}

TEST_F(LoadDlgMgrTest, TheOpenDialogLoadsAnUpperCaseStlAndAnObjTogether) {
    ConfigMgr::instance().general.autoLayout = true;  // placed without questions
    const QString folder = folderOf(dir_);
    copyFile(kCube, folder + "/CUBE.STL");
    copyFile(kData + "/mesh/assimp-holed-plate.obj", folder + "/plate.obj");
    QSignalSpy loaded(&loader(), &LoadDlgMgr::fileLoaded);
    QStringList filters;
    // loadFile without arguments opens the dialog, so the choice has to be set up first.
    chooseInOpenDialog(folder, {"CUBE.STL", "plate.obj"}, &filters);
    const QStringList events = runJob([] { EXPECT_TRUE(loader().loadFile()); });
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    // The first filter joins every suffix the other filters offer, so that a mixed choice like
    // this one is possible.
    EXPECT_EQ(filters.size(), 5);
    EXPECT_EQ(filters.first(), "*.svp *.stl *.obj *.3mf *.slc *.gcode *.g *.gx *.x3g *.bmp *.png *.jpg *.jpeg");
    // One signal per file, in the order of the choice, with the full path.
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0][0].toString(), folder + "/CUBE.STL");
    EXPECT_EQ(loaded[1][0].toString(), folder + "/plate.obj");
    EXPECT_EQ(graph().modelCount(), 2);
    // The folder of the chosen files becomes the one remembered for the next dialog.
    EXPECT_EQ(ConfigMgr::instance().history.loadFileDir, folder);
    EXPECT_TRUE(askedTexts().isEmpty());
}

TEST_F(LoadDlgMgrTest, TheOpenDialogRefusesAPrintFileTogetherWithAModel) {
    const QString folder = folderOf(dir_);
    copyFile(kData + "/gcode/prusa-box.gx", folder + "/box.gx");
    copyFile(kCube, folder + "/cube.stl");
    QSignalSpy loaded(&loader(), &LoadDlgMgr::fileLoaded);
    chooseInOpenDialog(folder, {"box.gx", "cube.stl"});
    // The refusal comes before any job: a false return, one box with text 493, and no file
    // announced as loaded.
    EXPECT_FALSE(loader().loadFile());
    EXPECT_EQ(askedTexts(), QStringList{UiTextTable::text(493)});
    EXPECT_EQ(MsgBox::asked()[0].title, UiTextTable::text(14));
    EXPECT_FALSE(TaskMgr::instance().isBusy());
    EXPECT_TRUE(loaded.isEmpty());
}

// Files named together on the command line that are refused together get the open dialog's box;
// names relative to the current folder load, and go to the recent files, by their absolute paths:
// ".." after a linked folder leads up from the link's target, as the kernel reads the name. A name
// relative to a folder that was removed names no file and is refused, never kept relative.
TEST_F(LoadDlgMgrTest, TheCommandLineWarnsOfRefusedCombinationsAndNamesFilesAbsolutely) {
    const QString folder = folderOf(dir_);
    copyFile(kCube, folder + "/cube.stl");
    copyFile(kData + "/gcode/prusa-box.gx", folder + "/box.gx");
    ASSERT_TRUE(QFile::copy(kCube, folder + "/plate.svp"));  // refused before it is read
    ASSERT_TRUE(QDir().mkpath(folder + "/other/real"));
    // The link's target is other/real, so lnk/.. leads to other, whose t.stl is the cube.
    // Shortening the name as plain text would give the t.stl beside the link, which is the ring.
    // The expected path therefore keeps the "..".
    ASSERT_TRUE(QFile::link(folder + "/other/real", folder + "/lnk"));
    copyFile(kCube, folder + "/other/t.stl");
    copyFile(kData + "/mesh/openscad-ring.stl", folder + "/t.stl");
    const QString gone = folder + "/gone";
    // The current folder belongs to the whole process. It is remembered here and set back at the
    // end, before the temporary folder is removed.
    const QString started = QDir::currentPath();
    const struct {
        const char* name;
        // Raw bytes, as a program receives its arguments, and not yet a decoded string.
        QList<QByteArray> given;
        QStringList loaded;  // else the box's text
        QString warning;
        // Has a default, so only the row about the removed folder names one.
        QString in = {};  // the folder it is given in, when not the test's
    } rows[] = {
        {"a project with a model", {"plate.svp", "cube.stl"}, {}, UiTextTable::text(493)},
        {"a print file with a model", {"box.gx", folder.toUtf8() + "/cube.stl"}, {}, UiTextTable::text(493)},
        {"nothing readable", {"notes.txt"}, {}, UiTextTable::text(670)},
        {"a relative name", {"cube.stl"}, {folder + "/cube.stl"}, {}},
        {"up from a linked folder", {"lnk/../t.stl"}, {folder + "/lnk/../t.stl"}, {}},
        {"in a folder that was removed", {"g.stl"}, {}, UiTextTable::text(492) + " g.stl", gone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.in == gone) {
            // The folder is entered first and removed afterwards, which leaves the process in a
            // folder without a path. The relative name g.stl then cannot be made absolute.
            ASSERT_TRUE(QDir().mkpath(gone));
            ASSERT_TRUE(QDir::setCurrent(gone));
            ASSERT_TRUE(QDir().rmdir(gone));
        } else {
            ASSERT_TRUE(QDir::setCurrent(folder));
        }
        freshScene();
        QSignalSpy loaded(&loader(), &LoadDlgMgr::fileLoaded);
        // A row without files to load expects the refusal: false, exactly one box and no job.
        if (row.loaded.isEmpty()) {
            EXPECT_FALSE(loader().loadGivenFiles(row.given));
            EXPECT_EQ(askedTexts(), QStringList{row.warning});
            EXPECT_FALSE(TaskMgr::instance().isBusy());
        } else {
            const QStringList events = runJob([&] { EXPECT_TRUE(loader().loadGivenFiles(row.given)); });
            EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
            EXPECT_TRUE(askedTexts().isEmpty()) << askedTexts().join("\n").toStdString();
        }
        // Compared for refused rows too, where the list has to be empty.
        QStringList names;
        for (const QList<QVariant>& signal : loaded) names << signal.at(0).toString();
        EXPECT_EQ(names, row.loaded);
    }
    QDir::setCurrent(started);
}

TEST_F(LoadDlgMgrTest, InPrintFilePreviewTheOpenDialogOffersOnlyPrintFiles) {
    UiStateMgr::instance().setUiMode(1, nullptr);
    QStringList filters;
    // No folder and no files stand for a dialog that is left without a choice, so loadFile returns
    // false.
    chooseInOpenDialog(QString(), {}, &filters);
    EXPECT_FALSE(loader().loadFile());
    // A single filter: in mode 1 neither the joined list nor models, projects or images are
    // offered.
    EXPECT_EQ(filters, QStringList{"*.gcode *.g *.gx *.x3g"});
}

TEST_F(LoadDlgMgrTest, ATypedNameLoadsAsItsSuffixSaysOrTheBoxNamesTheUnreadSuffix) {
    const QString folder = folderOf(dir_);
    copyFile(kData + "/gcode/prusa-box.gcode", folder + "/x.gcode");
    // Real G-code under a suffix nothing reads: the suffix decides, not the content.
    copyFile(kData + "/gcode/prusa-box.gcode", folder + "/notes.txt");
    const struct {
        const char* name;
        QString typed;
        bool loads;
        QStringList boxes;
    } rows[] = {
        {"print file with the long G-code suffix", "x.gcode", true, {}},
        {"a suffix nothing reads", "notes.txt", false, {UiTextTable::text(670)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A print file that loaded leaves the program in mode 1, so each row starts from a fresh
        // scene, and the test ends with one.
        freshScene();
        chooseInOpenDialog(folder, {row.typed});
        if (row.loads) {
            const QStringList events = runJob([] { EXPECT_TRUE(loader().loadFile()); });
            EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
            EXPECT_EQ(UiStateMgr::instance().uiMode(), 1);
        } else {
            EXPECT_FALSE(loader().loadFile());
            EXPECT_FALSE(TaskMgr::instance().isBusy());
        }
        EXPECT_EQ(askedTexts(), row.boxes);
    }
    freshScene();
}

TEST_F(LoadDlgMgrTest, AnImageInTheListIsHandedOnAndNothingLoads) {
    QSignalSpy images(&loader(), &LoadDlgMgr::imageSelected);
    QSignalSpy loaded(&loader(), &LoadDlgMgr::fileLoaded);
    // The image takes the request over: the call returns true, yet the cube beside it is not
    // loaded. The picture's path is passed on just as it was given.
    EXPECT_TRUE(loader().loadFile(QStringList{kCube, "/pictures/mark.PNG"}));
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0][0].toString(), "/pictures/mark.PNG");
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_FALSE(TaskMgr::instance().isBusy());
    EXPECT_EQ(graph().modelCount(), 0);
}

TEST_F(LoadDlgMgrTest, AProjectOverAModifiedSceneWaitsForTheAnswer) {
    load({kCube});
    // The question is only asked about unsaved changes, so the loaded cube must have marked the
    // project as modified.
    ASSERT_TRUE(graph().isProjectModified());
    const QString project = kData + "/project/v3900-levels.svp";
    QSignalSpy loaded(&loader(), &LoadDlgMgr::fileLoaded);

    // Cancel keeps the scene: loadFile returns false after the one question, text 516.
    MsgBox::script({QMessageBox::Cancel});
    EXPECT_FALSE(loader().loadFile(project));
    EXPECT_EQ(askedTexts(), QStringList{UiTextTable::text(516)});

    // Yes on an untitled project asks for a name; cancelling it loads nothing either.
    MsgBox::script({QMessageBox::Yes});
    // An empty name stands for a cancelled save dialog. Without the save that Yes asked for, the
    // project may not replace the scene.
    nameInSaveDialog(QString());
    EXPECT_FALSE(loader().loadFile(project));

    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_FALSE(TaskMgr::instance().isBusy());
    EXPECT_EQ(graph().modelCount(), 1);
    // The cancelled save must not have given the project a name either.
    EXPECT_TRUE(graph().isProjectUntitled());
}

TEST_F(LoadDlgMgrTest, ASavedProjectReopensWithTheSameModels) {
    ConfigMgr::instance().general.autoLayout = true;
    load({kCube, kSphere});
    ASSERT_EQ(graph().modelCount(), 2);
    const QString plate = folderOf(dir_) + "/plate.svp";
    QString filters;
    const QStringList saved = saveAsProject(folderOf(dir_) + "/plate", &filters);  // the suffix comes from the filter
    EXPECT_EQ(filters, "*.svp");
    EXPECT_EQ(saved.last(), "stoped");
    EXPECT_FALSE(saved.join(" ").contains("errored")) << saved.join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(plate));
    EXPECT_FALSE(graph().isProjectModified());
    EXPECT_EQ(ConfigMgr::instance().history.loadFileDir, folderOf(dir_));

    // Changed again, then another project opened: Yes saves under the project's name first.
    load({kCube});
    ASSERT_EQ(graph().modelCount(), 3);
    // Copied before the question is answered, because Yes overwrites plate.svp; the copy keeps the
    // two models of the first save.
    copyFile(plate, folderOf(dir_) + "/copy.svp");
    MsgBox::script({QMessageBox::Yes});
    QStringList events;
    {
        // Created before the call, so that it sees both jobs from their start; the wait has to
        // last until the second one has stopped.
        TaskRecorder recorder;
        EXPECT_TRUE(loader().loadFile(folderOf(dir_) + "/copy.svp"));
        recorder.waitStoped(2);  // the save, then the load
        QCoreApplication::processEvents();
        events = recorder.events;
    }
    EXPECT_EQ(askedTexts(), QStringList{UiTextTable::text(516)});
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    EXPECT_EQ(graph().modelCount(), 2);  // the copy of the first save
    EXPECT_TRUE(graph().projectName().endsWith("copy.svp"));

    // Empties the scene first, so that the three models counted below come from the file alone.
    graph().newProj();
    load({plate});
    EXPECT_EQ(graph().modelCount(), 3);  // the save that Yes made
}

TEST_F(LoadDlgMgrTest, BadFilesLeaveSceneUndoHistoryAndProjectAsTheyWere) {
    ConfigMgr::instance().general.autoLayout = true;
    load({kCube});
    const QString project = folderOf(dir_) + "/good.svp";
    // Gives the project a name and clears its modified mark, so that a failed load which touched
    // either one would show.
    saveAsProject(project);
    ASSERT_EQ(graph().modelCount(), 1);
    ASSERT_FALSE(graph().isProjectModified());
    // Remembered instead of assumed: what matters is that a failed load does not change it.
    const bool couldUndo = graph().canUndo();

    const QString folder = folderOf(dir_);
    // 60 bytes end within the 80 byte header that a binary STL starts with. The project is cut to
    // three fifths of its size, so for a file of 1000 bytes 600 are kept.
    const struct {
        const char* name;
        QString file;
    } rows[] = {
        // Cut inside its header (a binary STL cut between records loads the records it holds).
        {"truncated STL", truncatedCopy(kData + "/mesh/openscad-sphere-binary.stl", folder + "/cut.stl", 60)},
        {"garbage 3MF", kData + "/io/not-a-zip.3mf"},
        {"truncated project", truncatedCopy(project, folder + "/cut.svp", static_cast<int>(contents(project).size() * 3 / 5))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // No answers are laid out, because the loader itself is not expected to ask anything here.
        MsgBox::script({});
        const QStringList events = load({row.file});
        // Exactly one error per file, and the next check wants it to carry code 5, text 492 and
        // the path as given.
        EXPECT_EQ(events.filter("errored").size(), 1) << events.join("\n").toStdString();
        EXPECT_TRUE(events.contains(errored(5, 492, row.file))) << events.join("\n").toStdString();
        EXPECT_EQ(graph().modelCount(), 1);
        EXPECT_EQ(graph().canUndo(), couldUndo);
        EXPECT_EQ(graph().projectName(), project);
        EXPECT_FALSE(graph().isProjectModified());
        EXPECT_TRUE(askedTexts().isEmpty()) << askedTexts().join("\n").toStdString();  // the one box is the window's, from taskErrored
    }
}

TEST_F(LoadDlgMgrTest, AFailedSaveKeepsTheOldFileAndTheOfferToSaveSaysSo) {
    ConfigMgr::instance().general.autoLayout = true;
    load({kCube});
    const QString project = folderOf(dir_) + "/keep.svp";
    saveAsProject(project);
    const QByteArray before = contents(project);
    ASSERT_FALSE(before.isEmpty());
    // The fine sphere makes the project larger than the file saved before, which the size limit
    // below depends on.
    load({kData + "/mesh/openscad-sphere-fine.stl"});
    ASSERT_TRUE(graph().isProjectModified());

    // The bigger project cannot be written past the old one's size.
    QStringList events;
    {
        // Limits the size of written files while it lives. Its scope ends before the checks, so
        // they run without it.
        const FileSizeLimit limit(before.size());
        MsgBox::script({QMessageBox::Yes});
        // Yes starts a save that fails, so the answer is false and whoever asked must not go on to
        // discard the scene.
        EXPECT_FALSE(loader().querySaveProj(QString()));
        // Saving directly returns true all the same, since the job was started; the failure
        // arrives later as an error event.
        events = runJob([] { EXPECT_TRUE(loader().saveProj()); });
    }

    EXPECT_TRUE(events.contains(errored(7, 523, project))) << events.join("\n").toStdString();
    // The old file has to survive byte for byte, and the project has to stay modified so that
    // saving is offered again.
    EXPECT_EQ(contents(project), before);
    EXPECT_TRUE(graph().isProjectModified());
}

TEST_F(LoadDlgMgrTest, SavingLineSupportsAsAModelAsksFirst) {
    load({kData + "/project/v3200-line.svp"});
    // The question depends on supports of type 1 being present, so the test stops here if the file
    // did not bring them.
    ASSERT_GT(graph().totalSupportCount(), 0);
    ASSERT_EQ(graph().supportType(), 1);
    const QString folder = folderOf(dir_);

    // Decides the folder that the save dialog proposes below.
    ConfigMgr::instance().history.loadFileDir = folder;
    MsgBox::script({QMessageBox::No});
    QString filters;
    QString proposed;
    nameInSaveDialog(folder + "/copy.stl", &filters, &proposed);
    loader().saveFileAs();
    EXPECT_EQ(filters, "*.svp *.stl *.obj *.3mf;;*.svp;;*.stl *.obj *.3mf");
    EXPECT_EQ(proposed, folder + "/v3200-line.svp");  // the project's name in the last folder, with the filter's suffix
    // The text has a place for the suffix, filled here with that of the chosen name. After No
    // there is neither a job nor a file.
    EXPECT_EQ(askedTexts(), QStringList{UiTextTable::text(480).arg(".stl")});
    EXPECT_FALSE(TaskMgr::instance().isBusy());
    EXPECT_FALSE(QFile::exists(folder + "/copy.stl"));

    // A project name in any case is a project: no question, and the project is written.
    MsgBox::script({});
    // The file has to appear with the suffix as typed, .SVP, with nothing appended.
    nameInSaveDialog(folder + "/copy.SVP");
    const QStringList events = runJob([] { loader().saveFileAs(); });
    EXPECT_TRUE(askedTexts().isEmpty());
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(folder + "/copy.SVP"));
}

TEST_F(LoadDlgMgrTest, AModelOffThePlatformIsPutOnItWhenTheUserSaysYesOrByTheAutomaticLayout) {
    // Without the automatic layout the answer decides whether the model is moved. With it no box
    // may appear, and the model has to end up on the platform anyway.
    const struct {
        const char* name;
        bool autoLayout;
        QMessageBox::StandardButton answer;
        bool asked;
        bool placed;
    } rows[] = {
        {"Yes", false, QMessageBox::Yes, true, true},
        {"No", false, QMessageBox::No, true, false},
        {"automatic layout asks nothing", true, QMessageBox::NoButton, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        freshScene({row.answer});
        ConfigMgr::instance().general.autoLayout = row.autoLayout;
        QSignalSpy models(&graph(), &GraphMgr::modelLoaded);
        // The sphere is centred on the origin and reaches below the plate, so it cannot stay where
        // its file puts it.
        load({kSphere});
        ASSERT_EQ(models.size(), 1);
        // The models come from the signal, so the check below covers exactly what this load
        // brought.
        const auto loaded = models[0][0].value<graph::ModelPtrs>();
        EXPECT_EQ(askedTexts(), row.asked ? QStringList{UiTextTable::text(498)} : QStringList());
        if (row.asked) {
            // The box names no default button, so neither answer is proposed.
            EXPECT_EQ(MsgBox::asked()[0].defaultButton, QMessageBox::NoButton);
        }
        EXPECT_EQ(graph().modelsPlaced(loaded), row.placed);
    }
}

TEST_F(LoadDlgMgrTest, ModelsWithMeshErrorsAreOfferedRepairDeleteOrIgnore) {
    // Only the second of the file's two models has a hole, yet delete removes both: the answer
    // applies to the whole load. Closing the box must not lose models, so it counts as ignore.
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        int modelsLeft;
    } rows[] = {
        {"delete removes every model of the load", QMessageBox::No, 0},
        {"ignore keeps them", QMessageBox::Ignore, 2},
        {"closing the box is ignore", QMessageBox::NoButton, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        freshScene({row.answer});
        // Placed without a question; the mesh check still asks.
        ConfigMgr::instance().general.autoLayout = true;
        load({kOpenAndClosed});
        EXPECT_EQ(askedTexts(), QStringList{UiTextTable::text(497)});
        const MsgBox::Asked& asked = MsgBox::asked()[0];
        EXPECT_EQ(asked.title, UiTextTable::text(35));
        // Yes is the default here, and it is the answer that starts the repair in the next test.
        EXPECT_EQ(asked.defaultButton, QMessageBox::Yes);
        // The indexing below needs all three labels, so the test stops if one is absent.
        ASSERT_EQ(asked.labels.size(), 3u);
        EXPECT_EQ(asked.labels[0].text, UiTextTable::text(134));
        EXPECT_EQ(asked.labels[1].text, UiTextTable::text(135));
        EXPECT_EQ(asked.labels[2].text, UiTextTable::text(136));
        EXPECT_EQ(graph().modelCount(), row.modelsLeft);
    }
}

TEST_F(LoadDlgMgrTest, RepairRunsAsAJobAndSaysWhenItIsDone) {
    // Yes accepts the repair; Ok closes the box that reports its end.
    freshScene({QMessageBox::Yes, QMessageBox::Ok});
    ConfigMgr::instance().general.autoLayout = true;
    TaskRecorder recorder;
    EXPECT_TRUE(loader().loadFile(kOpenAndClosed));
    // Two jobs, so the wait is for two stops. After the first one only the load is done and the
    // repair has still to run.
    ASSERT_TRUE(recorder.waitStoped(2));  // the load, then the repair its check started
    QCoreApplication::processEvents();
    // Tells that the second job was the repair and not another load.
    EXPECT_EQ(recorder.lastTask, &TaskRepairModel::instance());
    EXPECT_FALSE(recorder.events.join(" ").contains("errored")) << recorder.events.join("\n").toStdString();
    EXPECT_EQ(askedTexts(), (QStringList{UiTextTable::text(497), UiTextTable::text(518)}));
}

TEST_F(LoadDlgMgrTest, AMultiFileLoadIsCheckedAfterTheJobOneLoadAfterAnother) {
    // Two answers for each file: Yes to its repair, then Ok to the report.
    freshScene({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok});
    ConfigMgr::instance().general.autoLayout = true;
    const QString second = folderOf(dir_) + "/second.3mf";
    copyFile(kOpenAndClosed, second);
    // No check may run between the loads of one job.
    QList<int> askedWhenLoaded;
    // Notes how many boxes had been shown each time models arrived. The expected {0, 0} means that
    // both files were in the scene before the first question.
    const QMetaObject::Connection watch = QObject::connect(
        &graph(), &GraphMgr::modelLoaded, [&] { askedWhenLoaded << static_cast<int>(MsgBox::asked().size()); });
    TaskRecorder recorder;
    EXPECT_TRUE(loader().loadFile(QStringList{kOpenAndClosed, second}));
    // The load, the first load's repair, then (once that ended) the second load's repair.
    ASSERT_TRUE(recorder.waitStoped(3));
    QCoreApplication::processEvents();
    // The lambda refers to local variables while the sender is a singleton that outlives them, so
    // the connection is cut before the test ends.
    QObject::disconnect(watch);
    EXPECT_EQ(askedWhenLoaded, (QList<int>{0, 0}));
    // The order shows that the second load's question waits until the first repair has been
    // reported.
    EXPECT_EQ(askedTexts(), (QStringList{UiTextTable::text(497), UiTextTable::text(518), UiTextTable::text(497),
                                         UiTextTable::text(518)}));
    EXPECT_FALSE(recorder.events.join(" ").contains("errored")) << recorder.events.join("\n").toStdString();
    // Two files of two models each; repairing keeps all four.
    EXPECT_EQ(graph().modelCount(), 4);
}

TEST_F(LoadDlgMgrTest, EverythingWaitsWhileAJobRuns) {
    WaitFlag release(false);
    TestJob job;
    // The job waits for the flag, which keeps TaskMgr busy for as long as the calls below take.
    job.body = [&](TestJob&) { release.waitSet(-1); };
    TaskRecorder recorder;
    ASSERT_TRUE(TaskMgr::instance().addTask(&job));
    QSignalSpy loaded(&loader(), &LoadDlgMgr::fileLoaded);
    EXPECT_FALSE(loader().loadFile(kCube));
    // No dialog choice is laid out for these calls: the refusal has to come before any dialog
    // opens.
    EXPECT_FALSE(loader().loadFile());
    EXPECT_FALSE(loader().saveProj());
    // Returns nothing, so its refusal shows only in the number of boxes.
    loader().saveFileAs();
    EXPECT_FALSE(loader().repairModels({}));
    // Set after the last call, and before the wait, which could not see the job stop otherwise.
    // The job and its flag are local, so the job has to be over before the test returns.
    release.set(true);
    recorder.waitStoped();
    // Five boxes in all and five with text 534: each of the five calls was refused with this
    // message and no other box came up.
    EXPECT_EQ(askedTexts().size(), 5);
    EXPECT_EQ(askedTexts().filter(UiTextTable::text(534)).size(), 5);
    EXPECT_TRUE(loaded.isEmpty());
}

}  // namespace
