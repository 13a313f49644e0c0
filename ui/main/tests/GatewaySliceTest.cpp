// Slicing the plate with our own engine through the slice job: a whole slice into a print file,
// and a slow one stopped through the task manager and through the question before aborting.
#include <QDir>
#include <QFile>

#include "GatewayTestKit.h"
#include "app/TaskAbortMgr.h"
#include "app/TaskSlice.h"

namespace {

class GatewaySlice : public GatewayTest {
protected:
    void SetUp() override {
        GatewayTest::SetUp();
        defaultSliceParams(job.params);
        job.enginePath = TVSLICER_PATH;
        job.configPath = MONDREL_ENGINE_DATA_DIR "/default-fdm.cfg";
        job.tempDir = temp("work");
        job.sizeX = job.sizeY = job.sizeZ = 200;
        QDir().mkpath(job.tempDir);
        ASSERT_EQ("finished", outcome(load({dataFile("mesh/openscad-cube.stl")})));
        log->names.clear();
    }
    void TearDown() override {
        qunsetenv("TVSLICER_FAULT");
        GatewayTest::TearDown();
    }

    // Fills the job with the plate as it is now and a thumbnail.
    void fill(const QString& output) {
        QImage thumbnail(80, 60, QImage::Format_RGB32);
        thumbnail.fill(Qt::darkGray);
        TaskSlice::instance().setJob(job, output, &thumbnail);
    }

    // Runs the slice; `onRunning` is called once in the GUI thread when the engine reports its
    // first progress (the engine is then running and polled).
    QStringList slice(const std::function<void()>& onRunning) {
        bool called = false;
        const QMetaObject::Connection c = QObject::connect(
            &TaskMgr::instance(), &TaskMgr::taskUpdated, &recorder, [&](TaskBase*, TaskStatus status) {
                if (called || status.progress < 1) return;
                called = true;
                onRunning();
            });
        const QStringList events = recorder.run(TaskSlice::instance());
        QObject::disconnect(c);
        return events;
    }

    SliceJob job;
};

TEST_F(GatewaySlice, SlicesThePlateIntoAPrintFile) {
    fill(temp("cube.gx"));
    const QStringList events = recorder.run(TaskSlice::instance());
    EXPECT_EQ("updated 0 " + TaskSlice::instance().name(), events.value(1));
    EXPECT_EQ("updated 100 " + TaskSlice::instance().name(), events.value(events.size() - 3));
    EXPECT_EQ("finished", outcome(events));
    QFile file(temp("cube.gx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(16).startsWith("xgcode 1.0"));
    // Slicing leaves the scene alone.
    EXPECT_EQ(1, gateway().modelCount());
    EXPECT_FALSE(log->names.contains("modelCntChanged"));
}

TEST_F(GatewaySlice, SliceTakesThePlateAsItWasWhenFilled) {
    fill(temp("cube.gx"));
    // Deleted after the job was filled: the slice still has the cube.
    gateway().pickAll();
    ASSERT_TRUE(gateway().deletePickedModel());
    EXPECT_EQ("finished", outcome(recorder.run(TaskSlice::instance())));
    EXPECT_TRUE(QFile::exists(temp("cube.gx")));
}

TEST_F(GatewaySlice, AbortThroughTheTaskManagerEndsAsAborted) {
    qputenv("TVSLICER_FAULT", "slow");
    fill(temp("cube.gx"));
    const QStringList events = slice([] { TaskMgr::instance().abortTask(); });
    EXPECT_EQ("aborted", outcome(events));
    EXPECT_FALSE(events.join(' ').contains("errored"));
    EXPECT_FALSE(QFile::exists(temp("cube.gx")));
}

TEST_F(GatewaySlice, QuestionBeforeAbortingARunningSlice) {
    struct Row {
        const char* name;
        QMessageBox::StandardButton answer;
        bool goOn;
        QString outcome;
    };
    for (const Row& row : {Row{"yes aborts and waits", QMessageBox::Yes, true, "aborted"},
                           Row{"no lets it run", QMessageBox::No, false, "finished"}}) {
        SCOPED_TRACE(row.name);
        // Slow enough to be asked about, then let run through when the answer is No.
        qputenv("TVSLICER_FAULT", row.answer == QMessageBox::Yes ? "slow" : "");
        fill(temp("cube.gx"));
        MsgBox::script({row.answer});
        bool goOn = !row.goOn;
        bool busyAfter = true;
        const QStringList events = slice([&] {
            goOn = TaskAbortMgr::instance().abortAll();
            busyAfter = TaskMgr::instance().isBusy();
        });
        EXPECT_EQ(row.goOn, goOn);
        // Yes waited until the job's run had returned.
        if (row.goOn) {
            EXPECT_FALSE(busyAfter);
        }
        EXPECT_EQ(row.outcome, outcome(events));
        ASSERT_EQ(1u, MsgBox::asked().size());
        EXPECT_EQ(UiTextTable::text(471), MsgBox::asked()[0].text);
        EXPECT_EQ(UiTextTable::text(14), MsgBox::asked()[0].title);
        MsgBox::stopScript();
    }
}

}  // namespace
