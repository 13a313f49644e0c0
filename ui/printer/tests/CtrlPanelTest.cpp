// The control panel against the simulated printer's program on 127.0.0.1: what each control sends,
// what the panel shows of each model, temperatures with their plot, and when it closes.
#include <gtest/gtest.h>

#include "PrinterTestKit.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest/QTest>

#include <functional>

#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/ImgPushBtn.h"
#include "ui/printer/CtrlExtruderWgt.h"
#include "ui/printer/CtrlJogImgWgt.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "ui/printer/CtrlTempPlot.h"
#include "ui/printer/CtrlTempWgt.h"

using namespace printertest;

namespace {

const QStringList k57 = {QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57")};
const QStringList kUno = {QStringLiteral("--machine-type"), QStringLiteral("Tornvale BriscoIII"),
                          QStringLiteral("--tools"), QStringLiteral("1")};
const QStringList kGorsk = {QStringLiteral("--machine-type"), QStringLiteral("Mondrel GORSK"),
                            QStringLiteral("--tools"), QStringLiteral("1")};

// A panel opened on a connected printer; the panel is made first, so that it sees the connection.
class CtrlPanelTest : public testing::Test {
protected:
    void SetUp() override { MsgBox::script({}); }
    void TearDown() override {
        link.reset();
        MsgBox::stopScript();
    }
    void open(const QStringList& options) {
        link = std::make_unique<SimConnection>(options);
        ASSERT_TRUE(link->connected);
        panel.show();
        ASSERT_TRUE(panel.isVisible());
        QCoreApplication::processEvents();
    }
    // The requests since the mark, once the last one expected has arrived.
    QStringList sentAfter(int mark, const QString& last, int count = 1) {
        waitUntil([&] { return link->since(mark).count(last) >= count; });
        return link->since(mark);
    }
    // The requests without the position reads at their start that a move or homing before brings
    // once the printer comes to rest, unless the first line expected is such a read.
    static QStringList withoutRestReads(QStringList sent, const QStringList& expected) {
        while (!sent.isEmpty() && sent.first() == QLatin1String("~M114") && expected.first() != sent.first())
            sent.removeFirst();
        return sent;
    }
    CtrlJogImgWgt* jog() const {
        const auto& p = panel.parts();
        return p.jogImg->isVisibleTo(&panel) ? p.jogImg : static_cast<CtrlJogImgWgt*>(p.jogTabs->currentWidget());
    }

    CtrlPanelDlg panel;
    std::unique_ptr<SimConnection> link;
};

// Two quick steps of X +20 mm, the second clicked while the first move runs: a button reports its
// release before its click, so a stop sent for the release would reach the printer before the
// step's own move and cut the move before it short. Both moves run in full, and the panel ends
// showing where they ended, not a position read on the way.
TEST_F(CtrlPanelTest, QuickStepsAddUpAndShowWhereTheyEnded) {
    open(kUno);
    const auto& p = panel.parts();
    p.step->setCurrentIndex(5);  // 20mm
    // The simulator starts at X 1.5; at 2000 mm/min a step of 20 mm takes 0.6 s.
    ASSERT_TRUE(waitUntil([&] { return p.coord[0]->text() == QLatin1String("1.5"); }));
    const int mark = link->mark();
    const QString move = QStringLiteral("~G1 X20.000 F2000.000");
    QTest::mouseClick(jog()->button(0), Qt::LeftButton);  // X+
    ASSERT_TRUE(waitUntil([&] { return link->since(mark).contains(move); }));
    QTest::mouseClick(jog()->button(0), Qt::LeftButton);
    waitUntil([&] { return link->since(mark).count(move) == 2 && p.coord[0]->text() == QLatin1String("41.5"); });
    const QStringList sent = link->since(mark);
    EXPECT_EQ(sent.count(move), 2) << sent.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(sent.count(QStringLiteral("~M112")), 0) << sent.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(p.coord[0]->text(), QStringLiteral("41.5"));
    EXPECT_FLOAT_EQ(ComDatMgr::instance()->pos.x, 41.5f);
    EXPECT_TRUE(p.coord[0]->isReadOnly());
}

// What a jog button's click and the Stop button send in each jog mode: a release stops only the
// continuous jog that its press began; Stop stops in either mode.
TEST_F(CtrlPanelTest, ReleaseStopsOnlyAContinuousJog) {
    open(kUno);
    const auto& p = panel.parts();
    const auto click = [&] { QTest::mouseClick(jog()->button(3), Qt::LeftButton); };  // Y-
    const auto stop = [&] { p.stop->click(); };
    const struct {
        const char* name;
        int step;  // index in the step list
        std::function<void()> act;
        QStringList lines;
    } rows[] = {
        {"step click", 4, click, {QStringLiteral("~G1 Y-10.000 F2000.000"), QStringLiteral("~M114")}},
        {"continuous click", 7, click,
         {QStringLiteral("~G1 Y-200.000 F2000.000"), QStringLiteral("~M112"), QStringLiteral("~M114")}},
        {"Stop in step mode", 4, stop, {QStringLiteral("~M112"), QStringLiteral("~M114")}},
    };
    const QString fence = QStringLiteral("~M17");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        waitUntil([] { return ComDatMgr::instance()->status.state == 0; });
        p.step->setCurrentIndex(row.step);
        const int mark = link->mark();
        row.act();
        // What the row sent, fenced off by a command of another control queued after it.
        p.motor[0]->click();
        const QStringList sent = withoutRestReads(sentAfter(mark, fence), row.lines);
        EXPECT_EQ(sent.mid(0, sent.indexOf(fence)), row.lines);
    }
}

TEST_F(CtrlPanelTest, ContinuousJogCrossesTheBuildVolumeUntilReleased) {
    open(kUno);
    const int mark = link->mark();
    QTest::mousePress(jog()->button(0), Qt::LeftButton);  // X+
    const QStringList pressed = sentAfter(mark, QStringLiteral("~G1 X220.000 F2000.000"));
    EXPECT_EQ(pressed, QStringList({QStringLiteral("~G1 X220.000 F2000.000")}));
    QTest::mouseRelease(jog()->button(0), Qt::LeftButton);
    EXPECT_EQ(sentAfter(mark, QStringLiteral("~M114")),
              QStringList({QStringLiteral("~G1 X220.000 F2000.000"), QStringLiteral("~M112"), QStringLiteral("~M114")}));
}

// A continuous jog whose button release can no longer reach the panel is stopped at once.
TEST_F(CtrlPanelTest, ContinuousJogStopsWhenItsReleaseCanNoLongerCome) {
    open(kUno);
    QWidget window;
    window.show();
    const struct {
        const char* name;
        std::function<void()> lose;
    } rows[] = {
        {"panel closed", [this] { panel.close(); }},
        {"panel hidden", [this] { panel.hide(); }},
        {"another window activated", [&window] { QApplication::setActiveWindow(&window); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        panel.show();
        QApplication::setActiveWindow(&panel);
        QCoreApplication::processEvents();
        // Showing queues the panel's own requests first; the jog's come after them, in order.
        const int shown = link->mark();
        QTest::mousePress(jog()->button(2), Qt::LeftButton);  // Y+
        sentAfter(shown, QStringLiteral("~G1 Y200.000 F2000.000"));
        const int jogging = link->mark();
        // No release reaches the button from here on (the pointer may move off it meanwhile, which
        // would release it): the stop must come from the panel alone.
        const QSignalBlocker noRelease(jog()->button(2));
        row.lose();
        EXPECT_EQ(sentAfter(jogging, QStringLiteral("~M114")), QStringList({QStringLiteral("~M112"), QStringLiteral("~M114")}))
            << "since shown: " << link->since(shown).join(QLatin1Char(' ')).toStdString();
        jog()->button(2)->setDown(false);
    }
}

TEST_F(CtrlPanelTest, EachControlSendsItsCommands) {
    open(kGorsk);
    const auto& p = panel.parts();
    p.xySpeed->setValue(3000);
    EXPECT_EQ(p.xySpeedEdit->text(), QStringLiteral("3000"));
    const struct {
        const char* name;
        std::function<void()> act;
        QStringList lines;
    } rows[] = {
        {"center Y", [&] { p.center[2]->click(); },
         {QStringLiteral("~G90"), QStringLiteral("~G1 Y0.000 F3000.000"), QStringLiteral("~G91"), QStringLiteral("~M114")}},
        {"make zero", [&] { p.zero->click(); }, {QStringLiteral("~G92 X0.000 Y0.000 Z0.000"), QStringLiteral("~M114")}},
        {"homing X", [&] { p.homing[1]->trigger(); }, {QStringLiteral("~G28 X"), QStringLiteral("~M114")}},
        {"homing all", [&] { p.homing[0]->trigger(); }, {QStringLiteral("~G28 X Y Z"), QStringLiteral("~M114")}},
        {"fan on", [&] { p.fan[0]->click(); }, {QStringLiteral("~M106")}},
        {"fan off", [&] { p.fan[1]->click(); }, {QStringLiteral("~M107")}},
        {"motors on", [&] { p.motor[0]->click(); }, {QStringLiteral("~M17")}},
        {"motors off", [&] { p.motor[1]->click(); }, {QStringLiteral("~M18")}},
        {"servo on", [&] { p.servo[0]->click(); }, {QStringLiteral("~M116")}},
        {"servo off", [&] { p.servo[1]->click(); }, {QStringLiteral("~M117")}},
        {"stop", [&] { p.stop->click(); }, {QStringLiteral("~M112"), QStringLiteral("~M114")}},
        {"feed forward", [&] { p.extruder->forwardButton()->click(); }, {QStringLiteral("~G1 E14.399 F172.787")}},
        {"feed reverse", [&] { p.extruder->reverseButton()->click(); }, {QStringLiteral("~G1 E-14.399 F172.787")}},
        {"feed stop", [&] { p.extruder->stopButton()->click(); }, {QStringLiteral("~M112")}},
    };
    for (const auto& row : rows) {
        // Homing keeps the printer busy a while; the next control waits until it is idle again.
        // The position query that the end of homing brings may still arrive first.
        waitUntil([] { return ComDatMgr::instance()->status.state == 0; });
        const int mark = link->mark();
        row.act();
        QStringList sent;
        waitUntil([&] {
            sent = withoutRestReads(link->since(mark), row.lines);
            return sent.count(row.lines.last()) >= row.lines.count(row.lines.last());
        });
        EXPECT_EQ(sent, row.lines) << row.name;
    }
}

TEST_F(CtrlPanelTest, LeftTabSelectsTheLeftExtruderOnA57) {
    UiStateMgr::instance().setMachineId(12, nullptr);
    open(k57);
    const auto& p = panel.parts();
    // Opening on a two-tool printer selects the current tab's extruder.
    ASSERT_TRUE(waitUntil([&] { return link->sim.count(QStringLiteral("~M108 T0")) == 1; }));
    const int mark = link->mark();
    p.jogTabs->setCurrentIndex(1);
    EXPECT_EQ(p.extruderTabs->currentIndex(), 1);
    EXPECT_FALSE(p.center[0]->isEnabled());
    EXPECT_TRUE(p.center[1]->isEnabled());
    EXPECT_EQ(sentAfter(mark, QStringLiteral("~M108 T1")), QStringList({QStringLiteral("~M108 T1")}));
}

// Enter typed into a field of the panel, as a user ends an entry: a target is applied as its Apply
// button would, every other field only keeps its value, and no button is clicked by it (the jog
// Stop used to be, so that Enter in a target stopped the printer instead). Enter on a button the
// user gave the focus clicks that button.
TEST_F(CtrlPanelTest, EnterInEachFieldSendsOnlyWhatTheFieldDoes) {
    open(k57);
    // Opening selects the current tab's extruder; the rows start once that has reached the printer.
    ASSERT_TRUE(waitUntil([&] { return link->sim.count(QStringLiteral("~M108 T0")) == 1; }));
    const auto& p = panel.parts();
    QApplication::setActiveWindow(&panel);
    auto* feed = static_cast<CtrlExtruderWgt*>(p.extruderTabs->currentWidget());
    const struct {
        const char* name;
        QWidget* field;
        const char* typed;  // replaces the field's text; null: only Enter
        QStringList lines;
        std::function<bool()> kept;
    } rows[] = {
        {"right target", p.temp[0]->targetEdit(), "60", {QStringLiteral("~M104 S60 T0")}, nullptr},
        {"left target", p.temp[1]->targetEdit(), "70", {QStringLiteral("~M104 S70 T1")}, nullptr},
        {"platform target", p.temp[2]->targetEdit(), "50", {QStringLiteral("~M140 S50")}, nullptr},
        {"right target above the 57's 300", p.temp[0]->targetEdit(), "400", {QStringLiteral("~M104 S300 T0")},
         [&] { return p.temp[0]->targetEdit()->text() == QLatin1String("300"); }},
        {"X/Y speed", p.xySpeedEdit, "3000", {},
         [&] { return p.xySpeed->value() == 3000 && p.xySpeedEdit->text() == QLatin1String("3000"); }},
        {"Z speed below its 300", p.zSpeedEdit, "100", {},
         [&] { return p.zSpeed->value() == 300 && p.zSpeedEdit->text() == QLatin1String("300"); }},
        {"X coordinate", p.coord[0], nullptr, {}, nullptr},
        {"jog step", p.step, nullptr, {}, [&] { return p.step->currentIndex() == 7; }},
        {"feed speed", feed->speedSpin(), "7", {}, [&] { return feed->speedSpin()->value() == 7; }},
        {"feed duration", feed->durationCombo(), nullptr, {},
         [&] { return feed->durationCombo()->currentIndex() == 2; }},
        {"the jog Stop with the focus", p.stop, nullptr, {QStringLiteral("~M112"), QStringLiteral("~M114")}, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.field->isVisible());
        row.field->setFocus();
        if (row.typed) {
            if (auto* edit = qobject_cast<QLineEdit*>(row.field)) edit->selectAll();
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(row.field)) spin->selectAll();
            QTest::keyClicks(row.field, QLatin1String(row.typed));
        }
        const int mark = link->mark();
        QTest::keyClick(row.field, Qt::Key_Return);
        // What the field sent, fenced off by a command of another control queued after it.
        p.motor[0]->click();
        EXPECT_EQ(sentAfter(mark, QStringLiteral("~M17")), QStringList(row.lines) << QStringLiteral("~M17"));
        EXPECT_TRUE(panel.isVisible());
        if (row.kept) {
            EXPECT_TRUE(row.kept());
        }
    }
}

// The centring buttons of each machine a panel is opened on, in turn: a button is shown and enabled
// ('E'), shown and disabled ('D') or hidden ('-'), for "Center X", the X Left row's, "Center Y" and
// "Center Z".
TEST_F(CtrlPanelTest, CenterButtonsFollowTheMachineAndTheExtruderTab) {
    const struct {
        const char* name;
        QStringList options;
        int tab;  // the extruder tab then chosen; -1: none
        const char* buttons;
    } rows[] = {
        {"57 on its right tab", k57, 0, "EDEE"},
        {"57 on its left tab", k57, 1, "DEEE"},
        {"UNO after the 57's left tab", kUno, -1, "E-EE"},
        {"GORSK", kGorsk, -1, "E-EE"},
        {"57 again, its left tab still chosen", k57, -1, "DEEE"},
        {"57 back on its right tab", k57, 0, "EDEE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        link.reset();
        open(row.options);
        const auto& p = panel.parts();
        if (row.tab >= 0) p.jogTabs->setCurrentIndex(row.tab);
        QString state;
        for (const QPushButton* button : p.center) {
            const bool shown = button->isVisibleTo(&panel);
            state += !shown ? QLatin1Char('-') : button->isEnabled() ? QLatin1Char('E') : QLatin1Char('D');
        }
        EXPECT_EQ(state, QString::fromLatin1(row.buttons));
    }
}

TEST_F(CtrlPanelTest, ShowsWhatEachModelHas) {
    const struct {
        const char* name;
        QStringList options;
        bool xRight, jogTabs, extruderGroup, limit, fan, servo;
        TextId zSwitch;
    } rows[] = {
        {"57", k57, true, true, false, false, false, false, 362},
        {"UNO", kUno, false, false, true, true, false, false, 361},
        {"GORSK", kGorsk, false, false, true, true, true, true, 361},
    };
    for (const auto& row : rows) {
        open(row.options);
        const auto& p = panel.parts();
        EXPECT_EQ(p.xCaption->text() == UiTextTable::text(354), row.xRight) << row.name;
        EXPECT_EQ(p.jogTabs->isVisibleTo(&panel), row.jogTabs) << row.name;
        EXPECT_EQ(p.jogImg->isVisibleTo(&panel), !row.jogTabs) << row.name;
        EXPECT_EQ(p.xLeftRow->isVisibleTo(&panel), row.jogTabs) << row.name;
        EXPECT_EQ(p.extruderGroup->isVisibleTo(&panel), row.extruderGroup) << row.name;
        EXPECT_EQ(p.extruderTabs->isVisibleTo(&panel), !row.extruderGroup) << row.name;
        EXPECT_EQ(p.limitGroup->isVisibleTo(&panel), row.limit) << row.name;
        EXPECT_TRUE(p.filamentGroup->isVisibleTo(&panel)) << row.name;
        EXPECT_EQ(p.fanGroup->isVisibleTo(&panel), row.fan) << row.name;
        EXPECT_EQ(p.servoGroup->isVisibleTo(&panel), row.servo) << row.name;
        EXPECT_TRUE(p.motorGroup->isVisibleTo(&panel)) << row.name;
        EXPECT_FALSE(p.ledColor->isVisibleTo(&panel)) << row.name;
        EXPECT_TRUE(p.led[0]->isVisibleTo(&panel)) << row.name;
        EXPECT_EQ(p.switchCaption[2]->text(), UiTextTable::textWithColon(row.zSwitch)) << row.name;
        link.reset();
        EXPECT_FALSE(panel.isVisible()) << row.name;  // a disconnection closes it
    }
}

TEST_F(CtrlPanelTest, SwitchesAndFilamentInColour) {
    open(kGorsk);
    ASSERT_TRUE(link->sim.send(QStringLiteral("endstops 1 0 0")));
    ASSERT_TRUE(link->sim.send(QStringLiteral("filament 0")));
    const auto& p = panel.parts();
    ASSERT_TRUE(waitUntil([&] { return p.switchValue[0]->text().contains(UiTextTable::text(367)); }));
    EXPECT_TRUE(p.switchValue[0]->text().contains(QStringLiteral("#800000")));
    EXPECT_TRUE(p.switchValue[1]->text().contains(UiTextTable::text(368)));
    ASSERT_TRUE(waitUntil([&] { return p.filamentValue->text().contains(UiTextTable::text(366)); }));
    EXPECT_TRUE(p.filamentValue->text().contains(QStringLiteral("#800000")));
}

TEST_F(CtrlPanelTest, ClosesWhenThePrinterHeatsUpButNotWhileHoming) {
    open(kGorsk);
    ASSERT_TRUE(link->sim.send(QStringLiteral("status READY HOMING")));
    ASSERT_TRUE(waitUntil([] { return ComDatMgr::instance()->status.state == 3; }));
    EXPECT_TRUE(panel.isVisible());
    ASSERT_TRUE(link->sim.send(QStringLiteral("status BUILDING_FROM_SD WAIT_ON_TOOL")));
    ASSERT_TRUE(waitUntil([] { return ComDatMgr::instance()->status.state == 5; }));
    EXPECT_FALSE(panel.isVisible());
    // Busy: it does not open again.
    panel.show();
    EXPECT_FALSE(panel.isVisible());
    ASSERT_FALSE(MsgBox::asked().empty());
    EXPECT_EQ(MsgBox::asked().back().text, UiTextTable::text(494));
}

TEST_F(CtrlPanelTest, AppliedTargetRampsInTheRowAndThePlot) {
    open(QStringList(kUno) << QStringLiteral("--temperatures") << QStringLiteral("T0:25/0 B:25/0")
                           << QStringLiteral("--heat-rate") << QStringLiteral("400"));
    const auto& p = panel.parts();
    // The plot's own timer samples, at a shorter period than the second a user sees.
    p.plot->setConnected(false);
    p.plot->setTickMs(20);
    p.plot->setConnected(true);
    EXPECT_EQ(p.plot->attachedCurves(), 4);  // one tool: right and platform, current and target
    CtrlTempWgt* row = p.temp[0];
    row->targetEdit()->clear();
    QTest::keyClicks(row->targetEdit(), QStringLiteral("210"));
    const int mark = link->mark();
    row->applyButton()->click();
    EXPECT_EQ(sentAfter(mark, QStringLiteral("~M104 S210 T0")).filter(QStringLiteral("M104")),
              QStringList({QStringLiteral("~M104 S210 T0")}));
    ASSERT_TRUE(waitUntil([&] {
        return row->currentEdit()->text() == QLatin1String("210") && !p.plot->values(0).isEmpty() &&
               p.plot->values(0).last() == 210;
    }));
    // The plot sampled the ramp: currents rising to the target, the target line at 210.
    const QVector<double>& current = p.plot->values(0);
    ASSERT_GE(current.size(), 2);
    EXPECT_EQ(current.last(), 210);
    EXPECT_EQ(p.plot->values(3).last(), 210);
    EXPECT_TRUE(std::is_sorted(current.begin(), current.end()));
    link.reset();
    EXPECT_TRUE(p.plot->times().isEmpty());
    EXPECT_TRUE(p.plot->values(0).isEmpty());
}

TEST(CtrlTempPlot, SixCurvesOnTwoToolsAndAWindowOf180) {
    SimConnection link(k57);
    ASSERT_TRUE(link.connected);
    CtrlTempPlot plot(Qt::red, QColor(0, 240, 0), Qt::blue);
    plot.setConnected(true);
    EXPECT_EQ(plot.attachedCurves(), 6);
    for (int i = 0; i < 200; ++i) plot.tick();
    ASSERT_EQ(plot.times().size(), 180);
    EXPECT_EQ(plot.times().first(), 0);
    EXPECT_EQ(plot.times().last(), 179);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(plot.values(c).size(), 180) << c;
    plot.setConnected(false);
}

TEST(CtrlJogImg, ClickOrderAndGeometry) {
    CtrlJogImgWgt jog;
    QStringList events;
    QObject::connect(&jog, &CtrlJogImgWgt::clickJog, [&](int t) { events << QStringLiteral("click %1").arg(t); });
    QObject::connect(&jog, &CtrlJogImgWgt::startPressJog, [&](int t) { events << QStringLiteral("press %1").arg(t); });
    QObject::connect(&jog, &CtrlJogImgWgt::stopPressJog, [&] { events << QStringLiteral("release"); });
    jog.applyMachineStyle(12, 1);
    jog.show();
    QTest::mouseClick(jog.button(3), Qt::LeftButton);
    EXPECT_EQ(events, QStringList({QStringLiteral("press 3"), QStringLiteral("release"), QStringLiteral("click 3")}));
    const struct {
        int id, level, type;
        QSize widget, button;
        QPoint at;
    } rows[] = {
        {12, 1, 4, {269, 220}, {53, 74}, {214, 106}},
        {9, 2, 3, {362, 296}, {38, 110}, {6, 98}},
        {10, 2, 4, {362, 296}, {70, 96}, {290, 140}},
        {5, 0, 0, {173, 190}, {39, 39}, {85, 145}},
        {0, 0, 1, {216, 148}, {39, 39}, {50, 105}},
    };
    for (const auto& row : rows) {
        jog.applyMachineStyle(row.id, row.level);
        EXPECT_EQ(jog.size(), row.widget) << row.id << " " << row.level;
        EXPECT_EQ(jog.button(row.type)->size(), row.button) << row.id << " " << row.level;
        EXPECT_EQ(jog.button(row.type)->pos(), row.at) << row.id << " " << row.level;
    }
    jog.applyMachineStyle(5, 0);
    EXPECT_TRUE(jog.styleSheet().contains(QStringLiteral(":/ctrl-ostrel2")));
}

TEST(CtrlExtruder, FeedOfWorkedValues) {
    const struct {
        double rpm, minutes;
        float feed, length;
    } rows[] = {{5, 5 / 60.0, 172.78745f, 14.398954f}, {2, 1 / 60.0, 69.114983f, 1.1519164f}, {10, 5, 345.57489f, 1727.8745f}};
    for (const auto& row : rows) {
        const float feed = CtrlExtruderWgt::feedRate(row.rpm);
        EXPECT_FLOAT_EQ(feed, row.feed) << row.rpm;
        EXPECT_FLOAT_EQ(CtrlExtruderWgt::feedLength(row.minutes, feed), row.length) << row.rpm;
    }
}

}  // namespace
