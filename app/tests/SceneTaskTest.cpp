// The scene and file jobs against a double of the scene gateway: which operation each file or
// setting reaches, and the codes and texts of failures.
#include <gtest/gtest.h>

#include <QDir>

#include "SceneGatewayDouble.h"
#include "TaskTestKit.h"
#include "app/MsgBox.h"
#include "app/SceneTasks.h"
#include "app/TaskAbortMgr.h"
#include "app/TaskSlice.h"
#include "testkit/EventWait.h"

namespace {

// The gateway double is new for each test, but the jobs are single instances that outlive it, so a
// test sets the parameters of a job that takes some before running it.
class SceneTaskTest : public testing::Test {
protected:
    void SetUp() override {
        SceneGateway::setInstance(&gateway);
    }
    void TearDown() override {
        // The double goes away with the fixture, so the program must not keep pointing at it. The
        // message box script is shared by the tests too and would carry over into the next one.
        SceneGateway::setInstance(nullptr);
        MsgBox::stopScript();
    }
    SceneGatewayDouble gateway;
    TaskRecorder recorder;
};

// Suffixes match whatever their case, so a.STL is loaded as a model. The text file is announced
// but reaches no gateway operation, and skipping it does not turn the run into a failure.
TEST_F(SceneTaskTest, LoadsKnownSuffixesAndNamesEachFile) {
    TaskLoadFile& job = TaskLoadFile::instance();
    job.setFiles({"/m/a.STL", "/m/b.txt", "/m/c.obj"});
    const QString a = job.name() + " /m/a.STL";
    const QString b = job.name() + " /m/b.txt";
    const QString c = job.name() + " /m/c.obj";
    // Here -1 announces a file before any progress. The double reports 0, 0, 1, and the repeated 0
    // leaves no event, so a loaded file shows -1, 0 and 1.
    EXPECT_EQ(QStringList({"started", "updated -1 " + a, "updated 0 " + a, "updated 1 " + a, "updated -1 " + b,
                           "updated -1 " + c, "updated 0 " + c, "updated 1 " + c, "finished", "stoped"}),
              recorder.run(job));
    EXPECT_EQ(QStringList({"loadModels /m/a.STL", "loadModels /m/c.obj"}), gateway.calls);
}

// A failure does not end the run: the project between the two bad files is still loaded. The
// failures are gathered into one error event at the end, one line per file.
TEST_F(SceneTaskTest, LoadNamesEveryFailedFileAndGoesOn) {
    gateway.results["/m/a.stl"] = 1;
    gateway.results["/m/c.gx"] = 2;
    TaskLoadFile::instance().setFiles({"/m/a.stl", "/m/p.mpj", "/m/c.gx"});
    const QStringList events = recorder.run(TaskLoadFile::instance());
    const QString failed = UiTextTable::text(492);
    // Result 1 adds just the file's line, while result 2 also puts text 508 on a last line of its
    // own. The outcome is the last event but one, since "stoped" closes the run.
    EXPECT_EQ("errored 5 " + failed + " /m/a.stl\n" + failed + " /m/c.gx\n" + UiTextTable::text(508),
              events.value(events.size() - 2));
    EXPECT_EQ(QStringList({"loadModels /m/a.stl", "loadProject /m/p.mpj", "loadGcode /m/c.gx"}), gateway.calls);
}

// With saveAs set, the suffix picks the operation, and an unknown suffix fails without a gateway
// call. Without it the current project is saved, and a failure names the gateway's project,
// /p/current.mpj, not the file passed in.
TEST_F(SceneTaskTest, SavesByTheTargetsSuffix) {
    struct Row {
        const char* name;
        QString file;
        bool saveAs;
        int result;
        QString call;
        QString outcome;
    };
    const QString failed = UiTextTable::text(523) + " ";
    for (const Row& row :
         {Row{"models", "/m/x.STL", true, 0, "saveModels /m/x.STL", "finished"},
          Row{"project as", "/m/x.mpj", true, 0, "saveProjectAs /m/x.mpj", "finished"},
          Row{"project as fails", "/m/x.mpj", true, 1, "saveProjectAs /m/x.mpj", "errored 7 " + failed + "/m/x.mpj"},
          Row{"unknown suffix", "/m/x.doc", true, 0, "", "errored 7 " + failed + "/m/x.doc"},
          Row{"project fails", "/m/x.mpj", false, 2, "saveProject saveProject", "errored 7 " + failed + "/p/current.mpj"}}) {
        SCOPED_TRACE(row.name);
        gateway.calls.clear();
        gateway.results.clear();
        // The double looks a plain save up by its operation name and the others by file, so the
        // row's result must go under the matching key.
        gateway.results[row.saveAs ? row.file : "saveProject"] = row.result;
        QImage preview(4, 4, QImage::Format_RGB32);
        TaskSaveFile::instance().setParams(preview, row.file, row.saveAs);
        // The job takes the picture over and leaves the caller's image null, which is why the loop
        // makes a new one for each row.
        EXPECT_TRUE(preview.isNull());
        const QStringList events = recorder.run(TaskSaveFile::instance());
        EXPECT_EQ("updated -1 " + TaskSaveFile::instance().name() + " " + row.file, events.value(1));
        EXPECT_EQ(row.outcome, events.value(events.size() - 2));
        EXPECT_EQ(row.call.isEmpty() ? QStringList() : QStringList{row.call}, gateway.calls);
    }
    EXPECT_TRUE(TaskSaveFile::instance().isSceneTask());
}

TEST_F(SceneTaskTest, EditJobsMapTheirResults) {
    struct Row {
        const char* name;
        TaskBase* job;
        QString key;
        int result;
        QString outcome;
    };
    // These parameters hold for the whole table. The cut gets true, so its result is looked up
    // under "keep", and true for the supports leads to the picked ones.
    TaskCut::instance().setParams({}, true);
    TaskGenSupport::instance().setParams(SupportSettings{}, true);
    const QString oom = "\n" + UiTextTable::text(508);
    for (const Row& row : {Row{"repair", &TaskRepairModel::instance(), "repairModels", 0, "finished"},
                           Row{"repair fails", &TaskRepairModel::instance(), "repairModels", 1, erroredEvent(10, 520)},
                           Row{"repair out of memory", &TaskRepairModel::instance(), "repairModels", 2,
                               erroredEvent(10, 520) + oom},
                           Row{"cut fails", &TaskCut::instance(), "keep", 1, erroredEvent(11, 486)},
                           Row{"picked supports fail", &TaskGenSupport::instance(), "generatePickedSupports", 2,
                               erroredEvent(4, 466) + oom}}) {
        SCOPED_TRACE(row.name);
        gateway.results.clear();
        gateway.results[row.key] = row.result;
        const QStringList events = recorder.run(*row.job);
        // An edit job starts at 0 with its bare name, unlike the file jobs, which start at -1 and
        // add the file.
        EXPECT_EQ("updated 0 " + row.job->name(), events.value(1));
        EXPECT_EQ(row.outcome, events.value(events.size() - 2));
        EXPECT_TRUE(row.job->isSceneTask());
    }
}

// No progress callback reaches this operation, so the run has just three events. Result 2 adds the
// line of text 508 to the job's own message, and the image is released even though the job failed.
TEST_F(SceneTaskTest, ReliefTakesTheImageAndLetsItGo) {
    QImage image(8, 6, QImage::Format_Grayscale8);
    gateway.results["/m/pic.png"] = 2;
    TaskLoadAnaglyph::instance().setParams(image, "/m/pic.png", ReliefParams{});
    EXPECT_TRUE(image.isNull());
    const QStringList events = recorder.run(TaskLoadAnaglyph::instance());
    EXPECT_EQ(QStringList({"started", erroredEvent(6, 485) + "\n" + UiTextTable::text(508), "stoped"}), events);
    EXPECT_EQ(QSize(8, 6), gateway.reliefImageSize);
    EXPECT_FALSE(TaskLoadAnaglyph::instance().hasImage());
}

// Unlike the save and edit jobs, slicing does not count as a scene task. It does take over the
// caller's image as the save job does, leaving the thumbnail null.
TEST_F(SceneTaskTest, SliceWithNothingToSliceIsAnError) {
    QImage thumbnail(4, 4, QImage::Format_RGB32);
    TaskSlice::instance().setJob(SliceJob{}, QDir::tempPath() + "/mondrel-none.gx", &thumbnail);
    EXPECT_TRUE(thumbnail.isNull());
    EXPECT_TRUE(TaskSlice::instance().hasJob());
    EXPECT_FALSE(TaskSlice::instance().isSceneTask());
    const QStringList events = recorder.run(TaskSlice::instance());
    EXPECT_EQ("updated 0 " + TaskSlice::instance().name(), events.value(1));
    // An empty job names no engine, so the box's second line says the engine cannot be started.
    EXPECT_EQ(erroredEvent(8, 529) + "\n" + UiTextTable::text(682).arg(QString()), events.value(events.size() - 2));
}

TEST_F(SceneTaskTest, WithoutGatewayJobsFail) {
    SceneGateway::setInstance(nullptr);
    TaskLoadFile::instance().setFiles({"/m/a.stl"});
    // The missing gateway is reported as an ordinary failure of the file. The error stands at
    // index 2, after "started" and the file's announcement.
    EXPECT_EQ(erroredEvent(5, 492) + " /m/a.stl", recorder.run(TaskLoadFile::instance()).value(2));
}

// Shows that a Yes to the question does not cut a running save short: abortAll returns true while
// the job is still busy, and the save then ends as "finished".
TEST_F(SceneTaskTest, SavingIsAskedAboutButNotStopped) {
    WaitFlag release;
    struct Blocking : SceneGatewayDouble {
        WaitFlag* release;
        // The save stays inside this call until the test sets the flag, which keeps the job busy
        // while the abort is tried.
        int saveModels(const QString&) override { return release->waitSet(-1) ? 0 : 1; }
    } blocking;
    blocking.release = &release;
    SceneGateway::setInstance(&blocking);
    MsgBox::script({QMessageBox::Yes});
    QImage none;
    TaskSaveFile::instance().setParams(none, "/m/x.stl", true);
    ASSERT_TRUE(TaskMgr::instance().addTask(&TaskSaveFile::instance()));
    while (!recorder.events.contains("started")) testkit::awaitEvents(50);
    EXPECT_TRUE(TaskAbortMgr::instance().abortAll());
    EXPECT_TRUE(TaskMgr::instance().isBusy());
    release.set(true);
    // The job still uses the flag and the blocking gateway, both locals of this test, so it must
    // have ended before they go out of scope.
    ASSERT_TRUE(recorder.waitStoped());
    EXPECT_EQ("finished", recorder.events.value(recorder.events.size() - 2));
    ASSERT_EQ(1u, MsgBox::asked().size());
    EXPECT_EQ(UiTextTable::text(470), MsgBox::asked()[0].text);
}

}  // namespace
