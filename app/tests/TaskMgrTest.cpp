// The task thread: signal order, exceptions turned into codes, one job at a time, abort, and the
// context shared with the view.
#include <gtest/gtest.h>

#include <QGLWidget>

#include <new>
#include <stdexcept>

#include "TaskTestKit.h"
#include "app/UiTextTable.h"
#include "app/WaitFlag.h"

namespace {

TEST(TaskMgrTest, ReportsInOrderAndFinishes) {
    TestJob job;
    job.body = [](TestJob& j) {
        j.progress(0, QStringLiteral("a"));
        j.progress(50, QStringLiteral("b"));
    };
    // The recorder connects in its constructor, so it has to exist before the job is submitted or
    // it would miss the first signals.
    TaskRecorder recorder;
    EXPECT_EQ(QStringList({"started", "updated 0 a", "updated 50 b", "finished", "stoped"}), recorder.run(job));
    EXPECT_EQ(&job, recorder.lastTask);
}

TEST(TaskMgrTest, PassesOnProgressOfOperationsOnlyWhenThePercentChanges) {
    TestJob job;
    job.body = [](TestJob& j) {
        j.progress(-1, QStringLiteral("start"));
        // Progress -1 was already reported by the line above, so the first entry is dropped
        // although its text differs. Then 0, 1 and 2 each pass once and their repeats are dropped.
        for (const int percent : {-1, 0, 0, 0, 1, 1, 2}) j.progressChange(percent, QStringLiteral("p"));
    };
    TaskRecorder recorder;
    EXPECT_EQ(QStringList({"started", "updated -1 start", "updated 0 p", "updated 1 p", "updated 2 p", "finished",
                           "stoped"}),
              recorder.run(job));
}

// The expected event is a function because the rows are built while GoogleTest starts up, before
// the test main has made the home folder; it is called only in the test body.
struct Outcome {
    const char* name;
    std::function<void(TestJob&)> body;
    std::function<QString()> expected;
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << o.name; }

class TaskOutcomeTest : public testing::TestWithParam<Outcome> {};

TEST_P(TaskOutcomeTest, OneOutcomeThenStoped) {
    TestJob job;
    job.body = GetParam().body;
    TaskRecorder recorder;
    // Comparing the whole list also proves that there is no second outcome and no progress event.
    EXPECT_EQ(QStringList({"started", GetParam().expected(), "stoped"}), recorder.run(job));
}

// An error given to fail() is only kept until the body ends: a later one replaces it, and a thrown
// exception replaces both code and text. The names become part of the test names, so they must be
// unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, TaskOutcomeTest,
    testing::Values(
        Outcome{"JobError", [](TestJob& j) { j.fail(7, QStringLiteral("bad")); }, [] { return QStringLiteral("errored 7 bad"); }},
        Outcome{"LaterErrorWins", [](TestJob& j) { j.fail(7, "one"), j.fail(9, "two"); }, [] { return QStringLiteral("errored 9 two"); }},
        Outcome{"OutOfMemory", [](TestJob&) { throw std::bad_alloc(); }, [] { return erroredEvent(3, 508); }},
        Outcome{"StandardException", [](TestJob&) { throw std::runtime_error("x"); }, [] { return QStringLiteral("errored 2 x"); }},
        Outcome{"OtherException", [](TestJob&) { throw 5; }, [] { return erroredEvent(1, 538); }},
        Outcome{"ExceptionReplacesError",
                [](TestJob& j) {
                    j.fail(7, "bad");
                    throw std::runtime_error("x");
                },
                [] { return QStringLiteral("errored 2 x"); }},
        Outcome{"AbortedWinsOverErrored",
                [](TestJob& j) {
                    // The abort signal is sent while the body still runs; the error reported after
                    // it must not produce a second outcome.
                    j.stopEarly();
                    j.fail(7, "bad");
                },
                [] { return QStringLiteral("aborted"); }}),
    [](const testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

TEST(TaskMgrTest, RefusesASecondJobUntilTheOutcomeArrives) {
    WaitFlag release;
    TestJob first;
    // Keeps the first job on the task thread until the test sets the flag, so the busy and refusal
    // checks below cannot race with its end.
    first.body = [&release](TestJob&) { release.waitSet(-1); };
    TestJob second;
    TaskRecorder recorder;
    bool acceptedOnOutcome = false;
    recorder.onOutcome = [&] {
        // Runs on the GUI thread when the outcome arrives, before that job's "stoped" is recorded.
        // The check of lastTask keeps the second job's own outcome from submitting it again.
        if (recorder.lastTask == &first) acceptedOnOutcome = TaskMgr::instance().addTask(&second);
    };
    ASSERT_TRUE(TaskMgr::instance().addTask(&first));
    EXPECT_TRUE(TaskMgr::instance().isBusy());
    EXPECT_FALSE(TaskMgr::instance().addTask(&second));
    release.set(true);
    // One "stoped" for each job; the second has no body and ends by itself.
    ASSERT_TRUE(recorder.waitStoped(2));
    EXPECT_TRUE(acceptedOnOutcome);
    EXPECT_EQ(&second, recorder.lastTask);
}

TEST(TaskMgrTest, AbortReachesOnlyARunningAbortableJob) {
    for (const bool abortable : {false, true}) {
        SCOPED_TRACE(abortable ? "abortable" : "not abortable");
        WaitFlag release;
        TestJob job;
        job.abortable = abortable;
        // abort() of the test job only counts its calls and does not end the body, so the flag has
        // to be set in both passes.
        job.body = [&release](TestJob&) { release.waitSet(-1); };
        TaskMgr::instance().abortTask();  // idle: nothing
        TaskRecorder recorder;
        ASSERT_TRUE(TaskMgr::instance().addTask(&job));
        TaskMgr::instance().abortTask();
        release.set(true);
        // Once the manager is idle the task thread no longer uses the job or the flag, which are
        // locals of this loop; after that the GUI thread still has to take in the posted events.
        TaskMgr::instance().waitIdle(-1);
        ASSERT_TRUE(recorder.waitStoped());
        EXPECT_EQ(abortable ? 1 : 0, job.abortCalls);
    }
}

TEST(TaskMgrTest, DisplayListsBuiltOnTheTaskThreadAreSeenByTheView) {
    ASSERT_TRUE(TaskMgr::instance().hasContext());
    GLuint list = 0;
    TestJob job;
    job.body = [&list](TestJob&) {
        list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        glBegin(GL_POINTS);
        glVertex3f(0, 0, 0);
        glEnd();
        glEndList();
        // Completes the commands in this thread's context before another context looks at the
        // list.
        glFinish();
    };
    TaskRecorder recorder;
    ASSERT_EQ(QStringList({"started", "finished", "stoped"}), recorder.run(job));
    // OpenGL calls act on the context current in the calling thread, so the view's has to be made
    // current here. The list is known in it only if the two contexts share their objects.
    taskTestView->makeCurrent();
    // glGenLists gives 0 on failure, for example without a current context.
    ASSERT_NE(0u, list);
    EXPECT_EQ(GL_TRUE, glIsList(list));
    glDeleteLists(list, 1);
}

TEST(WaitFlagTest, WaitsOnlyWhenClear) {
    WaitFlag flag;
    EXPECT_FALSE(flag.waitSet(0));
    flag.set(true);
    EXPECT_TRUE(flag.waitSet(-1));
    DualWaitFlag dual(true);
    // Both waits have no time limit, so a wrong condition would show as a hanging test, not as a
    // failed expectation.
    dual.waitWhileClear(-1);  // set: returns at once
    dual.set(false);
    dual.waitWhileSet(-1);  // clear: returns at once
    EXPECT_FALSE(dual.get());
}

}  // namespace
