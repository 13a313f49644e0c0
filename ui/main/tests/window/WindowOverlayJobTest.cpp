// The layer's buttons in the real window on real models and jobs: when Supports, Print, Auto
// Supports and Clear Supports may be used, what a running job disables, the support job from
// Auto Supports with the strip following it and its finish message, the questions before it, and
// one box for a failing load.
#include <QTest>

#include <functional>

#include "OverlayTestKit.h"
#include "app/SceneTasks.h"
#include "testkit/TempDir.h"

namespace {

// The tests click the buttons of the layer, or set the modes behind them, and check what the
// buttons, the progress strip, the message boxes and the scene show. A click on Auto Supports
// leads to the support job in the task manager, whose signals the strip follows and whose result
// is read as the scene's support count. A held job stands in for a long one: it is started, the
// buttons are read, and it is released. Mode, edit mode and settings are shared by the whole
// program, so the fixture turns the automatic layout off before a test and resets both modes after
// it.
const QString kData = QStringLiteral(MONDREL_TEST_DATA);
// A model with an overhang, so the support job has work to do.
const QString kGamma = kData + "/mesh/openscad-gamma.stl";

GraphMgr& graph() { return GraphMgr::instance(); }

// Loads the model where its file puts it (the question whether to centre it gets no answer),
// then clears what was asked.
void load(const QString& file) {
    runJob([&] { LoadDlgMgr::instance().loadFile(file); });
    // Answers scripted before a load are replaced here, so a test has to script its own boxes
    // after calling this.
    MsgBox::script({});
}

// Whether the button is enabled and shows the picture of that state.
QString buttonState(const char* name, const char* picture) {
    ImgPushBtn* button = overlayButton(name);
    // For the picture "print" this gives ":/menu-print" while the button is enabled and
    // ":/menu-printDisable" while it is not.
    const QString expected = QStringLiteral(":/menu-%1%2").arg(picture, button->isEnabled() ? "" : "Disable");
    const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A match of 0.9 or more counts as the same picture, so the drawing need not be identical to
    // the resource.
    const bool drawn = pictureMatch(shown, shown.rect(), expected) >= 0.9;
    // State and picture go into one string, so a single comparison covers both: "enabled but
    // another picture" equals neither "enabled" nor "disabled".
    return QString(button->isEnabled() ? "enabled" : "disabled") + (drawn ? "" : " but another picture");
}

// The supports from the real job, made with the stored settings.
int generateSupports() {
    // The job is a single shared object, so its settings are set before each run and do not depend
    // on what an earlier run left in it.
    TaskGenSupport::instance().setParams(ConfigMgr::instance().support, false);
    const QStringList events = runJob([] { EXPECT_TRUE(TaskMgr::instance().addTask(&TaskGenSupport::instance())); });
    // An EXPECT, because the function returns a value and the ASSERT macros can only be used in
    // functions returning void.
    EXPECT_TRUE(events.contains("finished")) << events.join(", ").toStdString();
    // Counts the supports of the whole scene, which equals the job's own result only if no others
    // were there before.
    return graph().totalSupportCount();
}

// The plate is not laid out: the automatic layout lays this model on its largest face, its top,
// which leaves nothing overhanging; where its file puts it, it needs supports.
class WindowOverlayJobTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Comes after the base set-up and before a test loads its model, because the layout takes
        // effect with a load.
        ConfigMgr::instance().general.autoLayout = false;
    }
    void TearDown() override {
        // Some tests leave the edit mode at 1 or 2. It is put back to 0 first, while the mode is
        // still the one the test ended in.
        UiStateMgr::instance().setSupportEditMode(0, nullptr);
        // Leaving support editing with supports asks whether to keep them: unanswered, they stay.
        MsgBox::script({});
        UiStateMgr::instance().setUiMode(0, nullptr);
        WindowTest::TearDown();
    }
};

// The rows are steps of one sequence, not separate cases. The model loaded in the second row is
// still there until the last row empties the plate, so the rows cannot be reordered.
TEST_F(WindowOverlayJobTest, SupportsAndPrintNeedModelsAndModelEditing) {
    const struct {
        const char* name;
        std::function<void()> setup;
        const char* expected;
    } rows[] = {
        {"empty plate", [] {}, "disabled"},
        {"a model loaded", [] { load(kGamma); }, "enabled"},
        {"with supports",
         [] {
             UiStateMgr::instance().setUiMode(2, nullptr);
             // Inside the lambda a failing ASSERT leaves only the lambda. The loop goes on and the
             // failure is reported under this row's name.
             ASSERT_GT(generateSupports(), 0);
             // Leaving with supports may raise the question whether to keep them. The empty script
             // set by load() is still in force, so it stays unanswered.
             UiStateMgr::instance().setUiMode(0, nullptr);
         },
         "enabled"},
        {"in support editing", [] { UiStateMgr::instance().setUiMode(2, nullptr); }, "disabled"},
        {"back to model editing", [] { UiStateMgr::instance().setUiMode(0, nullptr); }, "enabled"},
        {"plate emptied", [] { graph().newProj(); }, "disabled"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.setup();
        EXPECT_EQ(buttonState("supportBtn", "support"), row.expected);
        EXPECT_EQ(buttonState("printBtn", "print"), row.expected);
    }
}

TEST_F(WindowOverlayJobTest, AutoAndClearSupportsFollowTheEditModeThePickAndTheJobs) {
    load(kGamma);
    const struct {
        const char* name;
        int uiMode;
        // 0 adds supports, 1 deletes them and 2 selects models. Only in 2 does the pick decide
        // whether the two buttons may be used.
        int editMode;
        bool picked;
        bool busy;
        // Stays true while a job runs, unlike the flag for clearing. A click on Auto Supports
        // during a job is answered with a message, which a later test checks.
        bool autoEnabled;
        bool clearEnabled;
    } rows[] = {
        {"adding", 2, 0, false, false, true, true},
        {"deleting", 2, 1, false, false, true, true},
        {"selecting with nothing picked", 2, 2, false, false, false, false},
        {"selecting with a model picked", 2, 2, true, false, true, true},
        {"selecting with a model picked, a job running", 2, 2, true, true, true, false},
        {"adding, a job running", 2, 0, false, true, true, false},
        {"model editing", 0, 0, false, false, false, false},
    };
    UiStateMgr& state = UiStateMgr::instance();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Models are picked in model editing; support editing keeps the pick.
        state.setUiMode(0, nullptr);
        // The pick outlives a row, so a row without one has to clear it explicitly.
        if (row.picked)
            graph().pickAll();
        else
            graph().clearPicked();
        state.setUiMode(row.uiMode, nullptr);
        HeldJob job;
        if (row.busy) {
            ASSERT_TRUE(job.start());
        }
        // Set after the job has started, so the buttons are read after a change of edit mode that
        // happened while the job was running.
        state.setSupportEditMode(row.editMode, nullptr);
        // Makes sure the pick came through the change of mode. Without this a wrong button state
        // could stem from a lost pick and not from the rule being tested.
        ASSERT_EQ(graph().pickedCount() != 0, row.picked);
        EXPECT_EQ(overlayButton("autoSupportBtn")->isEnabled(), row.autoEnabled);
        EXPECT_EQ(overlayButton("clearSupportBtn")->isEnabled(), row.clearEnabled);
        // Also called in rows that never started the job. In the others it has to come before the
        // next row changes the mode.
        job.release();
    }
}

TEST_F(WindowOverlayJobTest, AJobDisablesTheEditingButtonsInEveryModeUntilItEnds) {
    load(kGamma);
    // Pairs of object name and picture name. They have to be listed together because one does not
    // follow from the other: "doneBtn" shows "ok".
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"supportOptBtn", "supportOpt"}, {"clearSupportBtn", "clear"}, {"backBtn", "back"}, {"addDelBtn", "addDel"},
        {"doneBtn", "ok"}};
    const struct {
        const char* name;
        int mode;
        // The buttons that come back once the job has ended. Those not named must stay disabled in
        // that mode.
        std::vector<const char*> enabledAfter;
    } rows[] = {
        {"model editing", 0, {}},
        {"preview", 1, {}},
        {"support editing", 2, {"supportOptBtn", "clearSupportBtn", "backBtn"}},
        {"layer heights", 3, {"addDelBtn", "doneBtn"}},
    };
    // The buttons join the layer with their first arrangement.
    for (int mode : {2, 3}) UiStateMgr::instance().setUiMode(mode, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        UiStateMgr::instance().setUiMode(row.mode, nullptr);
        HeldJob job;
        ASSERT_TRUE(job.start());
        // All five are off during the job in each mode. In support editing three of them then
        // return, while "addDelBtn" and "doneBtn" stay off because they belong to layer heights.
        for (const auto& button : buttons) EXPECT_EQ(buttonState(button.first, button.second), "disabled") << button.first;
        job.release();
        for (const auto& button : buttons) {
            const bool enabled = std::find_if(row.enabledAfter.begin(), row.enabledAfter.end(), [&](const char* name) {
                                     // Compares the characters, because two equal string literals
                                     // need not share one address.
                                     return qstrcmp(name, button.first) == 0;
                                 }) != row.enabledAfter.end();
            EXPECT_EQ(buttonState(button.first, button.second), enabled ? "enabled" : "disabled") << button.first;
        }
    }
}

// What the strip showed while the job ran, read after the strip handled each signal.
struct StripWatch : QObject {
    // Qt calls the slots of a signal in the order they were connected. The window and its strip
    // exist before the watch is made, so the strip has already changed when these lambdas read it.
    StripWatch() {
        TaskMgr& tasks = TaskMgr::instance();
        connect(&tasks, &TaskMgr::taskStarted, this, [this](TaskBase* task) {
            startedText = stripText();
            jobName = task->name();
        });
        connect(&tasks, &TaskMgr::taskUpdated, this, [this](TaskBase*, TaskStatus status) {
            // The comparison adds 1 when the strip shows exactly the text of this update and 0
            // when it does not.
            updatesShown += stripText() == status.text;
            // Asks whether the bar is shown within its parent, which does not depend on the window
            // around it being visible. Once true, the flag stays true for later updates.
            barShown |= stripBar()->isVisibleTo(stripBar()->parentWidget());
        });
    }
    QString startedText;
    QString jobName;
    int updatesShown = 0;
    bool barShown = false;
};

TEST_F(WindowOverlayJobTest, AutoSupportsRunsTheSupportJobWhichTheStripFollows) {
    load(kGamma);
    // The click itself switches to support editing, where Auto Supports becomes usable.
    QTest::mouseClick(overlayButton("supportBtn"), Qt::LeftButton);
    ASSERT_EQ(UiStateMgr::instance().uiMode(), 2);
    // Answers the finish message. It has to be scripted before the run, because the box comes up
    // while the job is being waited for.
    MsgBox::script({QMessageBox::Ok});
    StripWatch watch;
    const QStringList events = runJob([] { QTest::mouseClick(overlayButton("autoSupportBtn"), Qt::LeftButton); });
    ASSERT_TRUE(events.contains("finished")) << events.join(", ").toStdString();
    EXPECT_EQ(watch.jobName, TaskGenSupport::instance().name());
    EXPECT_EQ(watch.startedText, watch.jobName);
    // Only a lower bound, since the number of updates a job sends is not fixed here.
    EXPECT_GT(watch.updatesShown, 0);
    EXPECT_TRUE(watch.barShown);
    EXPECT_GT(graph().totalSupportCount(), 0);
    // The finish message is the only box. The question of text 477 does not appear, because the
    // plate had no supports before.
    ASSERT_EQ(askedTexts(), QStringList{UiTextTable::text(533)});
    EXPECT_EQ(MsgBox::asked().front().title, UiTextTable::text(14));
    EXPECT_EQ(stripText(), UiStateMgr::instance().machine()->name);
    EXPECT_FALSE(stripBar()->isVisible());
}

TEST_F(WindowOverlayJobTest, AutoSupportsWhileAJobRunsOnlySaysSo) {
    load(kGamma);
    UiStateMgr::instance().setUiMode(2, nullptr);
    HeldJob job;
    ASSERT_TRUE(job.start());
    MsgBox::script({});
    QTest::mouseClick(overlayButton("autoSupportBtn"), Qt::LeftButton);
    EXPECT_EQ(askedTexts(), QStringList{UiTextTable::text(534)});
    job.release();
    // The one start belongs to the held job, so a second one would mean that the click had
    // submitted the support job.
    EXPECT_EQ(job.recorder.events.count("started"), 1) << "nothing else was submitted";
    EXPECT_EQ(graph().totalSupportCount(), 0);
}

TEST_F(WindowOverlayJobTest, AutoSupportsOverSupportsAsksFirst) {
    const struct {
        const char* name;
        int editMode;  // 2: the picked models only
        // NoButton stands for a question closed without an answer, which must count as No.
        QMessageBox::StandardButton answer;
        bool runs;
    } rows[] = {
        {"No keeps them", 0, QMessageBox::No, false},
        {"closing the question keeps them", 0, QMessageBox::NoButton, false},
        {"Yes makes new ones", 0, QMessageBox::Yes, true},
        {"picked only, No keeps them", 2, QMessageBox::No, false},
        {"picked only, Yes makes new ones", 2, QMessageBox::Yes, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Without a new scene the supports and models of the previous row would add to the counts
        // compared below.
        freshScene();
        load(kGamma);
        graph().pickAll();
        UiStateMgr::instance().setUiMode(2, nullptr);
        const int supports = generateSupports();
        ASSERT_GT(supports, 0);
        // All supports belong to the picked model, so edit modes 0 and 2 concern the same supports
        // and both must ask.
        ASSERT_EQ(graph().pickedModelSupportCount(), supports);
        UiStateMgr::instance().setSupportEditMode(row.editMode, nullptr);
        // The first answer is for the question, the second for the finish message, which comes
        // only after Yes. Scripting here also drops what was recorded while the first supports
        // were made.
        MsgBox::script({row.answer, QMessageBox::Ok});
        TaskRecorder recorder;
        QTest::mouseClick(overlayButton("autoSupportBtn"), Qt::LeftButton);
        // Waiting is right only for rows that run: after No, no job starts, so no end would come.
        if (row.runs) {
            ASSERT_TRUE(recorder.waitStoped());
        }
        // Lets events that are still queued arrive, so that a late box or an unwanted start is
        // recorded before the checks.
        QCoreApplication::processEvents();
        const QStringList expected = row.runs ? QStringList{UiTextTable::text(477), UiTextTable::text(533)}
                                              : QStringList{UiTextTable::text(477)};
        EXPECT_EQ(askedTexts(), expected);
        EXPECT_EQ(MsgBox::asked().front().buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(recorder.events.contains("started"), row.runs);
        if (row.runs) {
            EXPECT_TRUE(recorder.events.contains("finished")) << recorder.events.join(", ").toStdString();
        } else {
            EXPECT_EQ(graph().totalSupportCount(), supports);
        }
    }
}

TEST_F(WindowOverlayJobTest, ClearSupportsAsksNothing) {
    load(kGamma);
    UiStateMgr::instance().setUiMode(2, nullptr);
    ASSERT_GT(generateSupports(), 0);
    MsgBox::script({});
    QTest::mouseClick(overlayButton("clearSupportBtn"), Qt::LeftButton);
    // Read straight after the click with no waiting, so the supports have to be gone when the
    // click returns.
    EXPECT_EQ(graph().totalSupportCount(), 0);
    EXPECT_TRUE(MsgBox::asked().empty());
}

TEST_F(WindowOverlayJobTest, AFailingLoadGivesOneBoxAndTheStripShowsTheMachineAgain) {
    testkit::TempDir dir;
    const QString cut =
        truncatedCopy(kData + "/mesh/openscad-sphere-binary.stl", QString::fromStdString(dir.file("cut.stl")), 60);
    MsgBox::script({});
    // Loads without the helper, which would clear the record of boxes that this test has to read.
    const QStringList events = runJob([&] { LoadDlgMgr::instance().loadFile(cut); });
    // The list is joined and searched because the error event carries its code in its text, unlike
    // the plain "finished".
    EXPECT_TRUE(events.join(" ").contains("errored 5")) << events.join(", ").toStdString();
    ASSERT_EQ(MsgBox::asked().size(), 1u) << askedTexts().join("\n").toStdString();
    EXPECT_EQ(MsgBox::asked().front().icon, QMessageBox::Critical);
    EXPECT_EQ(MsgBox::asked().front().title, UiTextTable::text(10));
    EXPECT_EQ(stripText(), UiStateMgr::instance().machine()->name);
    EXPECT_FALSE(stripBar()->isVisible());
    // A load that works gives no finish message of the support job.
    MsgBox::script({});
    load(kGamma);
    EXPECT_FALSE(askedTexts().contains(UiTextTable::text(533)));
}

}  // namespace
