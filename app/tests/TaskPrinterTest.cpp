// The print start, printer reset and link firmware upload against a double of the printer side,
// and the abort questions for printer jobs.
#include <gtest/gtest.h>

#include <QThread>

#include <vector>

#include "PrinterSideDouble.h"
#include "TaskTestKit.h"
#include "app/MsgBox.h"
#include "app/TaskAbortMgr.h"
#include "app/TaskFirmware.h"
#include "app/TaskResetPrinter.h"
#include "app/TaskStartPrint.h"
#include "testkit/EventWait.h"

namespace {

class TaskPrinterTest : public testing::Test {
protected:
    // The task thread is held up right after posting to the recorder: the abort manager must have
    // been told before, or a test that saw a job start or stop would ask it too early.
    TaskPrinterTest() {
        // Connected without a receiver object, this lambda runs directly in the thread that emits
        // the signal, so the sleep holds up the task thread and not the GUI thread.
        const auto holdUp = [] { QThread::msleep(100); };
        // The recorder is a member and has connected before this constructor body runs, so its
        // event is already posted when the sleep begins.
        holdUps_ = {QObject::connect(&TaskMgr::instance(), &TaskMgr::taskStarted, holdUp),
                    QObject::connect(&TaskMgr::instance(), &TaskMgr::taskStoped, holdUp)};
    }
    ~TaskPrinterTest() override {
        // These connections have no receiver whose destruction would end them, and TaskMgr
        // outlives the fixture; left in place, they would add one more delay with each test.
        for (const QMetaObject::Connection& c : holdUps_) QObject::disconnect(c);
    }
    void SetUp() override { PrinterSide::setInstance(&side); }
    void TearDown() override {
        // The double is a member of the fixture, so the global pointer has to be cleared before it
        // is destroyed.
        PrinterSide::setInstance(nullptr);
        MsgBox::stopScript();
    }
    PrinterSideDouble side;
    TaskRecorder recorder;

private:
    std::vector<QMetaObject::Connection> holdUps_;
};

// A row sets what the double answers and which error text must follow; the error code is 8 in each
// failing row.
struct PrintCase {
    const char* name;
    bool connected;
    int result;
    int textId;  // of the error, 0 for finished
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

// The base fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TaskStartPrintTest : public TaskPrinterTest, public testing::WithParamInterface<PrintCase> {};

TEST_P(TaskStartPrintTest, EndsAsTheCommandSays) {
    const PrintCase& c = GetParam();
    side.connected = c.connected;
    side.printResult = c.result;
    TaskStartPrint& job = TaskStartPrint::instance();
    job.setFileName("/tmp/a.gx");
    const QString outcome = c.textId ? erroredEvent(8, c.textId) : QStringLiteral("finished");
    const QString name = job.name();
    // The progress text is the name, a space and the speed, which is still empty at 0 percent,
    // hence the trailing space. Without a connection the job ends before the 50 percent report.
    const QStringList expected = c.connected
        ? QStringList{"started", "updated 0 " + name + " ", "updated 50 " + name + " (12.3KB/S)", outcome, "stoped"}
        : QStringList{"started", "updated 0 " + name + " ", outcome, "stoped"};
    EXPECT_EQ(expected, recorder.run(job));
}

// Result 16 has its own text 535, while 5 gives the general 528. In the last row the result is 0,
// yet 528 is expected, because the missing connection alone makes the job fail.
INSTANTIATE_TEST_SUITE_P(Commands, TaskStartPrintTest,
                         testing::Values(PrintCase{"Printed", true, 0, 0}, PrintCase{"CardFull", true, 16, 535},
                                         PrintCase{"LinkFailed", true, 5, 528},
                                         PrintCase{"NoPrinterConnected", false, 0, 528}),
                         [](const testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

TEST_F(TaskPrinterTest, PrintStartWithoutPrinterSideIsAnError) {
    // Takes away the double that SetUp installed; the job must then report an error rather than
    // use a null pointer.
    PrinterSide::setInstance(nullptr);
    EXPECT_EQ(erroredEvent(8, 528), recorder.run(TaskStartPrint::instance()).value(2));
}

TEST_F(TaskPrinterTest, AbortedPrintAfterYes) {
    side.printResult = 15;
    // The answer has to be queued before abortAll() asks, since no user is there to close a real
    // box.
    MsgBox::script({QMessageBox::Yes});
    ASSERT_TRUE(TaskMgr::instance().addTask(&TaskStartPrint::instance()));
    // The question needs the GUI thread to have seen the job start.
    while (!recorder.events.contains("started")) testkit::awaitEvents(50);
    EXPECT_TRUE(TaskAbortMgr::instance().abortAll());
    ASSERT_TRUE(recorder.waitStoped());
    EXPECT_EQ("aborted", recorder.events.value(recorder.events.size() - 2));
    // Exactly one question may be asked, and this check also guards the index 0 used below.
    ASSERT_EQ(1u, MsgBox::asked().size());
    EXPECT_EQ(UiTextTable::text(472), MsgBox::asked()[0].text);
    EXPECT_EQ(UiTextTable::text(14), MsgBox::asked()[0].title);
}

TEST_F(TaskPrinterTest, FirmwareIsNeverAborted) {
    // Holds the upload so that it is still running when the abort is requested; the flag is set
    // again afterwards, or waitStoped() would run into its time limit.
    side.releaseLink.set(false);
    MsgBox::script({QMessageBox::Ok});
    TaskFirmware::instance().setParams("/tmp/f.bin", 1, QString());
    ASSERT_TRUE(TaskMgr::instance().addTask(&TaskFirmware::instance()));
    while (!recorder.events.contains("started")) testkit::awaitEvents(50);
    // The refusal is reported as false, with one message box (text 537), and the job goes on to
    // "finished".
    EXPECT_FALSE(TaskAbortMgr::instance().abortCom());
    side.releaseLink.set(true);
    ASSERT_TRUE(recorder.waitStoped());
    ASSERT_EQ(1u, MsgBox::asked().size());
    EXPECT_EQ(UiTextTable::text(537), MsgBox::asked()[0].text);
    EXPECT_EQ("finished", recorder.events.value(recorder.events.size() - 2));
    EXPECT_TRUE(TaskAbortMgr::instance().abortAll());  // nothing runs: no question
    EXPECT_EQ(1u, MsgBox::asked().size());
}

TEST_F(TaskPrinterTest, LinkJobsMapTheirResults) {
    struct Row {
        const char* name;
        TaskBase* job;
        int result;
        QString outcome;
    };
    // Both jobs are single instances that keep their parameters from run to run, so setting them
    // once serves all rows.
    TaskFirmware::instance().setParams("/tmp/f.bin", 1, QString());
    TaskResetPrinter::instance().setPortName("ttyUSB0");
    // Unlike in the print start job there is no space between the name and the speed. The report
    // is expected in failed uploads as well.
    const QString firmwareProgress = "updated 100 " + TaskFirmware::instance().name() + "(12.3KB/S)";
    // Firmware results 16 and 3 give texts 535 and 527, and a failed reset gives 521. All of these
    // errors carry code 9.
    for (const Row& row : {Row{"firmware uploaded", &TaskFirmware::instance(), 0, "finished"},
                           Row{"firmware card full", &TaskFirmware::instance(), 16, erroredEvent(9, 535)},
                           Row{"firmware failed", &TaskFirmware::instance(), 3, erroredEvent(9, 527)},
                           Row{"reset", &TaskResetPrinter::instance(), 0, "finished"},
                           Row{"reset failed", &TaskResetPrinter::instance(), 1, erroredEvent(9, 521)}}) {
        SCOPED_TRACE(row.name);
        side.linkResult = row.result;
        const QStringList events = recorder.run(*row.job);
        EXPECT_EQ(row.outcome, events.value(events.size() - 2));
        if (row.job == &TaskFirmware::instance()) {
            EXPECT_EQ(firmwareProgress, events.value(2));
        }
    }
    // The reset rows come last, so the port the double saw last is the one given to the reset job.
    EXPECT_EQ("ttyUSB0", side.lastPort);
}

}  // namespace
