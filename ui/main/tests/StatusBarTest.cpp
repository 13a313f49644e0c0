// The status strip on real jobs: a load and a slice of our engine drive its text, progress and
// Abort; a failing load gives exactly one critical box and the strip returns to the machine name;
// the printer button at its right end follows the printer link.
#include <QDir>
#include <QLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

#include "LoadTestKit.h"
#include "ViewTestKit.h"
#include "app/MachineTable.h"
#include "app/TaskAbortMgr.h"
#include "app/TaskSlice.h"
#include "app/UiTextTable.h"
#include "engine/SliceParams.h"
#include "testkit/ShotKit.h"
#include "testkit/TempDir.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/StatusBar.h"
#include "ui/printer/ComMgr.h"
#include "ui/printer/MStatusBtn.h"
#include "ui/printer/MStatusDlg.h"

namespace {

const QString kData = QStringLiteral(MONDREL_TEST_DATA);

// What the strip showed after it handled each job signal (its own connections come first, so a
// recorder connected afterwards sees the result).
struct StripLog {
    explicit StripLog(StatusBar& strip) : strip(strip) {
        TaskMgr& tasks = TaskMgr::instance();
        connect(&tasks, &TaskMgr::taskStarted, [this](TaskBase* task) { note("started", task->name()); });
        connect(&tasks, &TaskMgr::taskUpdated, [this](TaskBase*, TaskStatus status) { note("updated", status.text); });
        connect(&tasks, &TaskMgr::taskStoped, [this](TaskBase*) { note("stoped", machineName()); });
    }
    // The slots use this log, while the strip and the task manager live on after it. Connections
    // left in place would call into a destroyed log at the next job.
    ~StripLog() {
        for (const QMetaObject::Connection& c : connections) QObject::disconnect(c);
    }
    template <class Signal, class Slot>
    void connect(TaskMgr* tasks, Signal signal, Slot slot) {
        // Every connection is kept so that the destructor can undo it. The strip is the context
        // object, so the slot runs in the strip's thread.
        connections << QObject::connect(tasks, signal, &strip, slot);
    }
    // The signal, whether the strip's text is the expected one, and its bar and Abort.
    void note(const char* signal, const QString& expectedText) {
        // A matching text is logged as the bare word "text" and any other is spelled out, so a
        // failed comparison shows what stood there. isVisibleTo(&strip) tells whether a child
        // would be seen if the strip were shown. The tests that keep a log never show it, and
        // plain isVisible() would be false throughout.
        lines << QStringLiteral("%1 %2 bar:%3 abort:%4")
                     .arg(QLatin1String(signal), strip.text() == expectedText ? QStringLiteral("text") : "other text:" + strip.text())
                     .arg(bar()->isVisibleTo(&strip) ? "shown" : "hidden")
                     .arg(abortButton()->isVisibleTo(&strip) ? "shown" : "hidden");
        // The bar is hidden again once the task has stopped, so its value has to be noted while it
        // can be seen.
        if (bar()->isVisibleTo(&strip)) lastProgress = bar()->value();
    }
    QLabel* label() const { return strip.findChild<QLabel*>(); }
    QProgressBar* bar() const { return strip.findChild<QProgressBar*>(); }
    QPushButton* abortButton() const { return strip.findChild<QPushButton*>(); }
    static QString machineName() { return UiStateMgr::instance().machine()->name; }

    StatusBar& strip;
    QList<QMetaObject::Connection> connections;
    QStringList lines;
    // Stays -1 until the bar was seen, so a check for at least 0 also proves that some progress
    // was shown.
    int lastProgress = -1;
};

class StatusBarTest : public testing::Test {
protected:
    void SetUp() override { freshScene(); }
    void TearDown() override {
        MsgBox::stopScript();
        GraphMgr::instance().newProj();
    }
    void load(const QStringList& files) {
        runJob([&] { LoadDlgMgr::instance().loadFile(files); });
    }
    // Must stay above the strip: the strip is given its address at construction, and members are
    // destroyed in reverse order, so the panel outlives it.
    MStatusDlg panel;
    StatusBar strip{&panel};
};

TEST_F(StatusBarTest, IdleShowsTheMachineNameAndFollowsAMachineChange) {
    StripLog log(strip);
    EXPECT_EQ(strip.text(), StripLog::machineName());
    EXPECT_EQ(log.label()->text(), StripLog::machineName());
    EXPECT_TRUE(log.bar()->isHidden());
    EXPECT_TRUE(log.abortButton()->isHidden());
    EXPECT_EQ(log.abortButton()->text(), UiTextTable::text(108));
    // The overlay base paints the whole strip in its blue.
    strip.resize(400, 48);
    const QImage picture = strip.grab().toImage();
    for (const QPoint& corner : {QPoint(0, 0), QPoint(399, 47), QPoint(399, 0), QPoint(0, 47)})
        EXPECT_EQ(picture.pixelColor(corner), QColor(15, 100, 180)) << corner.x() << "," << corner.y();
    const int before = UiStateMgr::instance().machineId();
    // Takes the first machine of the table, or the second when the first is already in force, so
    // that the change below is a real one. The table needs at least two entries.
    const MachineDef& other = MachineTable::instance().machines.value(0).id == before
                                  ? MachineTable::instance().machines.at(1)
                                  : MachineTable::instance().machines.at(0);
    UiStateMgr::instance().setMachineId(other.id, nullptr);
    EXPECT_EQ(strip.text(), other.name);
    UiStateMgr::instance().setMachineId(before, nullptr);
    EXPECT_EQ(strip.text(), StripLog::machineName());
}

TEST_F(StatusBarTest, ALoadShowsItsNameProgressAndAbortThenTheMachineAgain) {
    StripLog log(strip);
    load({kData + "/mesh/openscad-sphere-binary.stl"});
    ASSERT_EQ(GraphMgr::instance().modelCount(), 1);
    // At least the start, one update and the stop.
    ASSERT_GE(log.lines.size(), 3) << log.lines.join("\n").toStdString();
    EXPECT_EQ(log.lines.first(), "started text bar:hidden abort:shown");
    // Each update shows its text, and the bar once a progress came.
    const QStringList updates = log.lines.filter(QStringLiteral("updated"));
    ASSERT_FALSE(updates.isEmpty());
    for (const QString& line : updates) EXPECT_TRUE(line.startsWith("updated text ")) << line.toStdString();
    // Only the last update has to show the bar, since earlier ones may come before any progress is
    // known.
    EXPECT_TRUE(updates.last().contains("bar:shown")) << log.lines.join("\n").toStdString();
    EXPECT_GE(log.lastProgress, 0);
    EXPECT_EQ(log.lines.last(), "stoped text bar:hidden abort:hidden");
    for (const MsgBox::Asked& asked : MsgBox::asked()) EXPECT_NE(asked.icon, QMessageBox::Critical);
}

// A load from the command line names its whole path; where the strip lacks the room (a large
// font level, a narrow window, the running job's bar and Abort beside it) the text is shortened
// in the middle, keeping its start and the file's name, and never cut off.
TEST_F(StatusBarTest, ALongTextIsShortenedInTheMiddleNotCut) {
    // Twelve times "folder/" gives 84 characters and the whole text 111, meant to be more than the
    // label can hold at the widths below.
    const QString text = QStringLiteral("Loading file /tmp/") + QString(QStringLiteral("folder/")).repeated(12) +
                         QStringLiteral("model.stl");
    // The slot is called directly with no task, so no job has to run for the text to be set.
    strip.onTaskUpdated(nullptr, TaskStatus{40, text});
    strip.show();
    for (const int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        UiStateMgr::instance().setFontSize(level, nullptr);
        // Only the width is fixed. The height is read anew in each round because it may differ
        // between font levels.
        strip.resize(800, strip.height());
        // Lets the pending layout and resize events run, so that the label is measured at its
        // final size.
        QCoreApplication::processEvents();
        testkit::expectTextsFit(strip, QStringLiteral("status strip"));
        const QString shown = strip.findChild<QLabel*>()->text();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Loading"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("model.stl"))) << shown.toStdString();
        // text() keeps returning the full text; only what the label displays is shortened.
        EXPECT_EQ(strip.text(), text);
    }
    UiStateMgr::instance().setFontSize(0, nullptr);
}

TEST_F(StatusBarTest, AFailingLoadGivesOneCriticalBoxAndTheStripReturnsToTheMachine) {
    testkit::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    // The uncut file loads without trouble in an earlier test, so the failure here comes from the
    // cut alone.
    const QString cut = truncatedCopy(kData + "/mesh/openscad-sphere-binary.stl", folder + "/cut.stl", 60);
    StripLog log(strip);
    load({cut});
    // ASSERT, because the lines below index the first box.
    ASSERT_EQ(MsgBox::asked().size(), 1u) << askedTexts().join("\n").toStdString();
    EXPECT_EQ(MsgBox::asked()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(MsgBox::asked()[0].title, UiTextTable::text(10));
    EXPECT_TRUE(MsgBox::asked()[0].text.contains(cut)) << MsgBox::asked()[0].text.toStdString();
    EXPECT_EQ(log.lines.last(), "stoped text bar:hidden abort:hidden");
    EXPECT_EQ(GraphMgr::instance().modelCount(), 0);
}

TEST_F(StatusBarTest, AbortOnARunningSliceAsksAndStopsItThroughTheTaskManager) {
    load({kData + "/mesh/openscad-cube.stl"});
    testkit::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    SliceJob job;
    defaultSliceParams(job.params);
    job.enginePath = TVSLICER_PATH;
    job.configPath = MONDREL_ENGINE_DATA_DIR "/default-fdm.cfg";
    job.tempDir = folder + "/work";
    job.sizeX = job.sizeY = job.sizeZ = 200;
    QDir().mkpath(job.tempDir);
    QImage thumbnail(80, 60, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkGray);
    TaskSlice::instance().setJob(job, folder + "/cube.gx", &thumbnail);
    // Set before the slice starts and removed right after it, so no other run is affected. A slice
    // that finished too early would leave nothing to abort.
    qputenv("TVSLICER_FAULT", "slow");
    // The answer has to be waiting before the click, since the question is asked while the slice
    // is running.
    MsgBox::script({QMessageBox::Yes});

    StripLog log(strip);
    bool clicked = false;
    bool abortShown = false;
    QMetaObject::Connection running = QObject::connect(
        &TaskMgr::instance(), &TaskMgr::taskUpdated, &strip, [&](TaskBase*, TaskStatus status) {
            // The first update with a progress of at least 1 shows that the slice is under way.
            // The flag is set before the click, so that an update arriving while the question is
            // open cannot press the button again.
            if (clicked || status.progress < 1) return;
            clicked = true;
            abortShown = log.abortButton()->isVisibleTo(&strip);
            log.abortButton()->click();
        });
    TaskRecorder recorder;
    const QStringList events = recorder.run(TaskSlice::instance());
    // The lambda holds references to locals of this test, while the strip it is tied to belongs to
    // the fixture and lives longer.
    QObject::disconnect(running);
    qunsetenv("TVSLICER_FAULT");

    EXPECT_TRUE(clicked);
    EXPECT_TRUE(abortShown);
    EXPECT_TRUE(events.contains("aborted")) << events.join("\n").toStdString();
    ASSERT_EQ(MsgBox::asked().size(), 1u);
    EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(471));
    EXPECT_EQ(log.lines.last(), "stoped text bar:hidden abort:hidden");
}

}  // namespace

TEST_F(StatusBarTest, ThePrinterButtonSitsAtTheRightEndAndShowsThePanelWhileConnected) {
    auto* button = strip.findChild<MStatusBtn*>();
    ASSERT_NE(button, nullptr);
    UiStateMgr& state = UiStateMgr::instance();
    for (int level : {1, 0}) {
        state.setFontSize(level, nullptr);
        strip.resize(600, strip.height());
        // The strip is never shown here, so its layout would not run by itself and the button
        // would keep its old place and size.
        strip.layout()->activate();
        // 32 pixels at level 0 and 48 at level 1.
        const int side = 32 + 16 * level;
        EXPECT_EQ(button->size(), QSize(side, side)) << level;
        // QRect::right() is the last column inside, so 1 is added. At level 0 the button covers
        // columns 558 to 589 and ends at 590, ten pixels from the edge of the 600 wide strip.
        EXPECT_EQ(button->geometry().right() + 1, 600 - 10) << level << ": the right end, inside the margin";
    }
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(panel.isHidden());

    // The printer-link thread tells of links opened and closed.
    ComMgr* com = ComMgr::instance();
    const struct {
        const char* name;
        std::function<void()> change;
        bool enabled;
        bool checked;
        bool panelShown;
    } rows[] = {
        {"connected", [com] { emit com->connectChanged(true); }, true, true, true},
        {"support editing", [&state] { state.setUiMode(2, nullptr); }, true, true, false},
        {"layer heights", [&state] { state.setUiMode(3, nullptr); }, true, true, false},
        {"preview", [&state] { state.setUiMode(1, nullptr); }, true, true, true},
        {"unchecked", [button] { button->click(); }, true, false, false},
        {"checked again", [button] { button->click(); }, true, true, true},
        {"disconnected", [com] { emit com->connectChanged(false); }, false, false, false},
    };
    // The rows are one sequence, each starting from the state the last one left. In modes 2 and 3
    // the panel is hidden while the button stays checked, so going to mode 1 brings it back
    // without a click. Emitting connectChanged here takes the place of a real printer link.
    for (const auto& row : rows) {
        row.change();
        EXPECT_EQ(button->isEnabled(), row.enabled) << row.name;
        EXPECT_EQ(button->isChecked(), row.checked) << row.name;
        EXPECT_EQ(!panel.isHidden(), row.panelShown) << row.name;
    }
    // The mode is shared state, so it is not left at the preview for later tests.
    state.setUiMode(0, nullptr);
}
