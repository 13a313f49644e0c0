// The status panel and its button, the board preferences, machine information, machine selection,
// the machine type menu and the board reset, against the simulated printer's program on 127.0.0.1
// (and, for the reset, the simulated board on a pseudo-terminal, in process).
#include <gtest/gtest.h>

#include "PrinterTestKit.h"
#include "PtyServer.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdlib>

#include "app/ConfigMgr.h"
#include "app/MachineTable.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/ImgPushBtn.h"
#include "ui/main/pictures/Pictures.h"
#include "ui/printer/BoardPrefDlg.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/MInfoDlg.h"
#include "ui/printer/MSelectDlg.h"
#include "ui/printer/MStatusBtn.h"
#include "ui/printer/MStatusDlg.h"
#include "ui/printer/MTypeMenu.h"
#include "ui/printer/ResetPrinterDLg.h"
#include "ui/printer/StartPrint.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "testkit/DefaultButtons.h"
#include "testkit/TempDir.h"

using namespace printertest;

namespace {

// One row per run of PanelTest. The type and tools strings go to the simulator as program
// arguments, and the id is what the user interface must have settled on once that printer is
// connected.
struct Model {
    const char* name;
    const char* type;  // as the printer reports it
    // Kept as text because it is passed on as an argument; the tests only compare its first
    // character with '2' to tell the two-nozzle model from the others.
    const char* tools;
    int id;
};

// Covers one-nozzle and two-nozzle printers, since the panel's rows differ between them.
const Model kModels[] = {
    {"GORSK", "Mondrel GORSK", "1", 10},
    {"UNO", "Tornvale BriscoIII", "1", 9},
    {"Mondrel57", "Mondrel 57", "2", 12},
};

// The temperatures are pairs of current and target value, such as "T0:200/210 B:25/0", and reach
// the program as one single argument.
QStringList optionsFor(const Model& m, const QString& temperatures) {
    return {QStringLiteral("--machine-type"), QLatin1String(m.type), QStringLiteral("--tools"), QLatin1String(m.tools),
            QStringLiteral("--temperatures"), temperatures};
}

// The label right of a title in the panel's row (the panel's labels in layout order).
QStringList visibleTexts(const QWidget& panel) {
    QStringList texts;
    // isVisibleTo asks whether the label would show if the panel did, so rows the panel has hidden
    // are left out even while the panel itself is not on screen.
    for (const QLabel* label : panel.findChildren<QLabel*>())
        if (label->isVisibleTo(&panel)) texts << label->text();
    return texts;
}

// Runs body once the next modal dialog is on screen, with the dialog; then the test goes on.
void whenModal(const std::function<void(QWidget*)>& body) {
    // The timer fires only once an event loop runs, which is the one inside exec(). So whenModal
    // has to be called before exec(), and body has to close the dialog or exec() does not return.
    // The function object is captured by copy because whenModal has long returned by then; what
    // body itself captures by reference must outlive exec().
    QTimer::singleShot(0, [body] {
        QWidget* modal = nullptr;
        waitUntil([&] { return (modal = QApplication::activeModalWidget()) != nullptr; });
        body(modal);
    });
}

class PanelTest : public testing::TestWithParam<Model> {
protected:
    // The scripted answers are shared by the whole process, so they are set for each test and
    // taken back in TearDown, which runs even after a failed ASSERT has left the test body early.
    void SetUp() override { MsgBox::script({}); }
    void TearDown() override { MsgBox::stopScript(); }
};

TEST_P(PanelTest, StatusPanelAndButtonFollowThePrinter) {
    const Model& m = GetParam();
    // Panel and button are built before the link, so what they show later is their reaction to the
    // connection. The link, declared last, is destroyed first and disconnects while both still
    // exist.
    MStatusDlg panel;
    MStatusBtn button(&panel);
    // Only the two-nozzle model reports a T1. The hot nozzle has a target and the others have
    // target 0, which gives both forms of the temperature text in one run.
    SimConnection link(optionsFor(m, m.tools[0] == '2' ? QStringLiteral("T0:200/210 T1:25/0 B:25/0")
                                                       : QStringLiteral("T0:200/210 B:25/0")));
    ASSERT_TRUE(link.connected);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(UiStateMgr::instance().machineId(), m.id);
    // Being connected does not mean the temperatures have arrived: they come with the polls, so
    // the first reading has to be waited for. 200 with target 210 reads "200/210℃", while 25 with
    // target 0 reads just "25℃".
    ASSERT_TRUE(waitUntil([&] { return visibleTexts(panel).contains(QStringLiteral("200/210℃")); }));
    const QStringList texts = visibleTexts(panel);
    EXPECT_TRUE(texts.contains(QStringLiteral("25℃")));
    EXPECT_TRUE(texts.contains(UiTextTable::text(170)));  // Ready
    EXPECT_EQ(texts.contains(UiTextTable::textWithColon(179)), m.tools[0] == '2');  // left extruder row
    // The title of the other nozzle depends on the count: 178 next to the left row when there are
    // two, 177 when there is only one.
    EXPECT_TRUE(texts.contains(UiTextTable::textWithColon(m.tools[0] == '2' ? 178 : 177)));
    EXPECT_FALSE(texts.contains(UiTextTable::textWithColon(181)));  // no progress while idle

    // The model's own pictures: the button draws the pressed picture while checked.
    const QString stem = MStatusBtn::pictureStem(m.id);
    ASSERT_FALSE(stem.isEmpty());
    // Both images are brought to the same pixel format, otherwise equal colours could compare as
    // different values.
    const QImage drawn = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The expected look is the pressed picture scaled to the button's size over a transparent
    // ground, with smooth scaling, so the test does not depend on the size of the picture file.
    QPixmap expected(button.size());
    expected.fill(Qt::transparent);
    {
        // The painter lives in its own block because it must have ended before the pixmap it
        // paints on is converted to an image below.
        QPainter p(&expected);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap pressed(stem + QStringLiteral("ConnectPress"));
        p.drawPixmap(QRectF(expected.rect()), pressed, QRectF(pressed.rect()));
    }
    // One pixel in the middle column, four rows from the top, stands for the whole picture.
    EXPECT_EQ(drawn.pixel(drawn.width() / 2, 4), expected.toImage().convertToFormat(QImage::Format_ARGB32).pixel(drawn.width() / 2, 4));

    // Disconnects by hand so that the effect can be checked; the link's destructor then finds no
    // connection and has nothing left to end.
    disconnectAll();
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(button.isChecked());
    EXPECT_FALSE(panel.isVisible());
}

// The generator turns the model's name into the end of the test name, as in
// Models/PanelTest.StatusPanelAndButtonFollowThePrinter/UNO. GoogleTest wants these names unique
// and made of letters, digits and underscores, so a new row's name must be too.
INSTANTIATE_TEST_SUITE_P(Models, PanelTest, testing::ValuesIn(kModels),
                         [](const testing::TestParamInfo<Model>& info) { return std::string(info.param.name); });

TEST(StatusPanel, PrintControlsReachThePrinterAndAbortAsksFirst) {
    MsgBox::script({});
    MStatusDlg panel;
    MStatusBtn button(&panel);
    SimConnection link({});
    ASSERT_TRUE(link.connected);
    ImgPushBtn* pause = nullptr;
    ImgPushBtn* resume = nullptr;
    ImgPushBtn* abort = nullptr;
    // The buttons are told apart by their tooltips. One that is not found stays null and stops the
    // test at the ASSERT below, before it is used.
    for (ImgPushBtn* b : panel.findChildren<ImgPushBtn*>()) {
        if (b->toolTip() == UiTextTable::text(183)) pause = b;
        if (b->toolTip() == UiTextTable::text(184)) resume = b;
        if (b->toolTip() == UiTextTable::text(185)) abort = b;
    }
    ASSERT_TRUE(pause && resume && abort);

    // send returns when the simulator has taken the new status, but the panel learns of it only
    // through the manager's next status poll, hence the wait. This status arrives as state 6,
    // whose text is 174.
    ASSERT_TRUE(link.sim.send(QStringLiteral("status BUILDING_FROM_SD MOVING")));
    ASSERT_TRUE(waitUntil([&] { return visibleTexts(panel).contains(UiTextTable::text(174)); }));  // Printing
    EXPECT_TRUE(pause->isVisibleTo(&panel));
    EXPECT_FALSE(resume->isVisibleTo(&panel));
    EXPECT_TRUE(abort->isVisibleTo(&panel));
    EXPECT_TRUE(visibleTexts(panel).contains(UiTextTable::textWithColon(181)));
    QTest::mouseClick(pause, Qt::LeftButton);
    // A click only hands the request to the manager; the transcript shows when it has really
    // reached the printer.
    ASSERT_TRUE(waitUntil([&] { return link.sim.count(QStringLiteral("~M25")) == 1; }));

    // The test sets the paused status itself, so the change of buttons is checked against what the
    // printer reports and not against the click on pause.
    ASSERT_TRUE(link.sim.send(QStringLiteral("status BUILDING_FROM_SD PAUSED")));
    ASSERT_TRUE(waitUntil([&] { return visibleTexts(panel).contains(UiTextTable::text(175)); }));  // Paused
    EXPECT_FALSE(pause->isVisibleTo(&panel));
    EXPECT_TRUE(resume->isVisibleTo(&panel));
    QTest::mouseClick(resume, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return link.sim.count(QStringLiteral("~M24")) == 1; }));

    // Each call of script also starts the record of asked questions anew, so the size of 1 below
    // counts this question alone.
    MsgBox::script({QMessageBox::No});
    QTest::mouseClick(abort, Qt::LeftButton);
    ASSERT_EQ(MsgBox::asked().size(), 1u);
    EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(469));
    EXPECT_EQ(MsgBox::asked()[0].defaultButton, QMessageBox::No);
    MsgBox::script({QMessageBox::Yes});
    QTest::mouseClick(abort, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return link.sim.count(QStringLiteral("~M26")) == 1; }));
    // The No before sent nothing: one abort in all.
    EXPECT_EQ(link.sim.count(QStringLiteral("~M26")), 1);

    // Support editing hides the panel while the button stays on.
    UiStateMgr::instance().setUiMode(2, nullptr);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(button.isChecked());
    UiStateMgr::instance().setUiMode(0, nullptr);
    EXPECT_TRUE(panel.isVisible());
    MsgBox::stopScript();
}

// A real print on the simulator: the control panel closes as the job starts, and the status panel
// follows the printer through preheating and printing with its progress rising.
TEST(StatusPanel, FollowsAPrintFromItsStart) {
    MsgBox::script({});
    MStatusDlg panel;
    MStatusBtn button(&panel);
    CtrlPanelDlg ctrl;
    SimConnection link({QStringLiteral("--machine-type"), QStringLiteral("Mondrel GORSK"), QStringLiteral("--tools"),
                        QStringLiteral("1"), QStringLiteral("--preheat-ms"), QStringLiteral("300"),
                        QStringLiteral("--print-rate"), QStringLiteral("2000")});
    ASSERT_TRUE(link.connected);
    ctrl.show();
    ASSERT_TRUE(ctrl.isVisible());
    testkit::TempDir dir;
    // The file lies in a temporary directory declared after the link, so it is there for the whole
    // job and is removed before the connection ends.
    const QString file = QString::fromStdString((dir.path() / "part.gx").string());
    {
        // The block closes the file, which writes out what is still buffered, before startPrint is
        // given its path.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(20000, 'g'));
    }
    ASSERT_TRUE(startPrint(file));
    ASSERT_TRUE(waitUntil([&] { return !ctrl.isVisible(); }));
    TaskMgr::instance().waitIdle(-1);
    ASSERT_TRUE(waitUntil([&] { return visibleTexts(panel).contains(UiTextTable::text(174)); }));  // Printing
    // The progress label is recognised by its percent sign, as its value depends on when the poll
    // came. "0%" is passed over, so the wait ends only when progress has really risen.
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& text : visibleTexts(panel))
            if (text.endsWith(QLatin1Char('%')) && text != QLatin1String("0%")) return true;
        return false;
    }));
    // Read from the cached record, which may already be ahead of the label just seen; that is why
    // a range is checked and not one value.
    const int percent = ComDatMgr::instance()->printInfo.percent;
    EXPECT_GT(percent, 0);
    EXPECT_LE(percent, 100);
    MsgBox::stopScript();
}

TEST(StatusPanel, TextsOfStatesAndTemperatures) {
    // Pairs of state number and text id. The two do not run in parallel: 3 gives 176 and 5 gives
    // 173, and 1 and 9 share text 171.
    const std::pair<int, TextId> states[] = {{0, 170}, {1, 171}, {2, 172}, {3, 176}, {4, 175}, {5, 173}, {6, 174}, {9, 171}};
    for (const auto& [state, text] : states) EXPECT_EQ(MStatusDlg::stateText(state), UiTextTable::text(text)) << state;
    EXPECT_EQ(MStatusDlg::tempText(25, 0), QStringLiteral("25℃"));
    EXPECT_EQ(MStatusDlg::tempText(200, 210), QStringLiteral("200/210℃"));
}

// Every picture the printer widgets name is painted by the build.
TEST(PrinterPictures, EveryNamedPictureIsCompiledIn) {
    // Comes before the first picture is loaded by name.
    registerMenuPictures();
    QStringList names;
    // Each id is combined with four suffixes, giving 44 names. Id 4 is left out here because it
    // has no pictures, which the last check of this test confirms.
    for (int id : {9, 12, 5, 0, 7, 11, 2, 8, 3, 6, 10})
        for (const char* suffix : {"Connect", "ConnectPress", "ConnectHover", "Disconnect"})
            names << MStatusBtn::pictureStem(id) + QLatin1String(suffix);
    for (const char* control : {"pause", "continue", "abort"})
        for (const char* suffix : {"", "Press", "Hover"})
            names << QStringLiteral(":/status-%1%2").arg(QLatin1String(control), QLatin1String(suffix));
    for (const char* jog : {"xInc", "xDec", "yInc", "yDec", "zInc", "zDec"})
        for (const char* suffix : {"", "Press", "Hover"})
            names << QStringLiteral(":/ctrl-%1%2").arg(QLatin1String(jog), QLatin1String(suffix));
    for (const char* drawing : {"volent", "ostrel", "tarsel", "brisco3", "quenby", "quenby2", "halvex3", "ostrel2"})
        names << QStringLiteral(":/ctrl-%1").arg(QLatin1String(drawing));
    // Loading an unknown name raises no error in Qt, it just gives a null pixmap and so an empty
    // widget; this check is what makes a missing picture visible.
    for (const QString& name : names) EXPECT_FALSE(QPixmap(name).isNull()) << name.toStdString();
    EXPECT_TRUE(MStatusBtn::pictureStem(4).isEmpty());
}

TEST(ComNameValidator, BytesSemicolonsAndControlCharacters) {
    // The limit is 32 bytes of UTF-8, not 32 characters. The sign U+20AC takes three bytes, so ten
    // of them make 30 and pass while eleven make 33 and are refused. A line break is refused
    // because the name travels inside a request line, and the rest after the break would stand as
    // a line of its own.
    const struct {
        const char* name;
        QString input;
        QValidator::State state;
    } rows[] = {
        {"32 ASCII", QString(32, QLatin1Char('a')), QValidator::Acceptable},
        {"33 ASCII", QString(33, QLatin1Char('a')), QValidator::Invalid},
        {"10 three-byte", QString(10, QChar(0x20AC)), QValidator::Acceptable},
        {"11 three-byte", QString(11, QChar(0x20AC)), QValidator::Invalid},
        {"semicolon", QStringLiteral("a;b"), QValidator::Invalid},
        {"line break", QStringLiteral("a\nM112"), QValidator::Invalid},
        {"tab", QStringLiteral("a\tb"), QValidator::Invalid},
        {"empty", QString(), QValidator::Acceptable},
    };
    _ComNameValidator validator;
    for (const auto& row : rows) {
        // validate takes its text by non-const reference, so each row hands it a copy.
        QString input = row.input;
        int pos = 0;
        EXPECT_EQ(validator.validate(input, pos), row.state) << row.name;
    }
}

TEST(BoardPreferences, RenameReachesThePrinterAndAnUntouchedOkSendsNothing) {
    MsgBox::script({});
    BoardPrefDlg prefs;
    MInfoDlg info;
    SimConnection link({QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57")});
    ASSERT_TRUE(link.connected);

    // The mark is the number of transcript lines so far; since(mark) later gives only what came
    // after it, without the regular polls.
    int mark = link.mark();
    whenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->findChild<QLineEdit*>()->text(), QStringLiteral("Sim"));
        // The 57 has a carriage per nozzle: no distance row.
        EXPECT_FALSE(dialog->findChild<QDoubleSpinBox*>()->isVisible());
        static_cast<BoardPrefDlg*>(dialog)->findChildren<QPushButton*>()[0]->click();  // OK
    });
    EXPECT_EQ(prefs.exec(), QDialog::Accepted);
    // A check that nothing was sent needs time for a wrong request to show up: the manager's queue
    // wait is 20 ms in these tests, so 50 ms covers it.
    QTest::qWait(50);
    // filter matches part of a line, so "~M61" catches the rename ~M610 as well as the nozzle
    // distance ~M612.
    EXPECT_EQ(link.since(mark).filter(QStringLiteral("~M61")).size(), 0);

    mark = link.mark();
    whenModal([](QWidget* dialog) {
        QLineEdit* name = dialog->findChild<QLineEdit*>();
        name->clear();
        // The name is typed key by key because setText would pass by the validator. The refused
        // ";" is dropped and the typing goes on, which leaves "Werkbank".
        QTest::keyClicks(name, QStringLiteral("Werk;bank"));  // the ";" cannot be typed
        dialog->findChildren<QPushButton*>()[0]->click();
    });
    EXPECT_EQ(prefs.exec(), QDialog::Accepted);
    // The cached name is filled from the printer's own report, so this wait ends only after the
    // rename has gone out and the printer has been asked again.
    ASSERT_TRUE(waitUntil([&] { return ComDatMgr::instance()->info.name == QLatin1String("Werkbank"); }));
    const QStringList sent = link.since(mark);
    const int rename = sent.indexOf(QStringLiteral("~M610 Werkbank"));
    ASSERT_GE(rename, 0) << sent.join(QLatin1Char(' ')).toStdString();
    // The information request must follow the rename. If it is absent, indexOf gives -1 and the
    // comparison fails as well.
    EXPECT_GT(sent.indexOf(QStringLiteral("~M115"), rename), rename);

    // Machine information shows what the printer now reports, as plain text.
    whenModal([](QWidget* dialog) {
        const QStringList texts = [&] {
            QStringList t;
            for (const QLabel* l : dialog->findChildren<QLabel*>()) t << l->text();
            return t;
        }();
        EXPECT_TRUE(texts.contains(QStringLiteral("Werkbank")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Mondrel 57")));
        EXPECT_TRUE(texts.contains(QStringLiteral("X 220MM, Y 200MM, Z 180MM")));
        EXPECT_TRUE(texts.contains(QStringLiteral("2")));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(info.exec(), QDialog::Accepted);
    MsgBox::stopScript();
}

// No machine of the catalogue carries two nozzles on one carriage, which is when the distance
// between them can be set; the test lends the Mondrel 57 one for its duration.
class OneCarriage57 {
public:
    // Changes the entry in the shared table itself, so that the dialog and whatever else looks up
    // machine 12 sees one carriage.
    OneCarriage57() : machine_(const_cast<MachineDef&>(MachineTable::machine(12))) { machine_.separatedExtruder = false; }
    // Puts the value back even when a failed ASSERT ends the test early. It writes true and not a
    // remembered value, so it relies on the catalogue saying true for this machine.
    ~OneCarriage57() { machine_.separatedExtruder = true; }

private:
    MachineDef& machine_;
};

// The stored 0.25 shows as 0.3 (one decimal): an untouched OK must not write 0.3 back; a changed
// box sends both axes and the printer's answer refills the cache.
TEST(BoardPreferences, NozzleDistanceIsSentOnlyWhenTheUserChangedIt) {
    MsgBox::script({});
    // Declared first, so the changed entry is in place before the dialog is built and lasts until
    // dialog and link are gone.
    const OneCarriage57 lent;
    BoardPrefDlg prefs;
    SimConnection link({QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57"), QStringLiteral("--tools"),
                        QStringLiteral("2")});
    ASSERT_TRUE(link.connected);
    // The checks below rest on a stored value that one decimal cannot show; with another start
    // value they would prove nothing about rounding.
    ASSERT_FLOAT_EQ(ComDatMgr::instance()->extruderDist.y, 0.25f);

    int mark = link.mark();
    whenModal([](QWidget* dialog) {
        // The boxes come in the order they were created, X first and Y second.
        const QList<QDoubleSpinBox*> spins = dialog->findChildren<QDoubleSpinBox*>();
        ASSERT_EQ(spins.size(), 2);
        EXPECT_TRUE(spins[0]->isVisible());
        EXPECT_EQ(spins[0]->text(), QStringLiteral("34.5mm"));
        EXPECT_EQ(spins[1]->text(), QStringLiteral("0.3mm"));
        dialog->findChildren<QPushButton*>()[0]->click();  // OK
    });
    EXPECT_EQ(prefs.exec(), QDialog::Accepted);
    QTest::qWait(50);
    EXPECT_EQ(link.since(mark).filter(QStringLiteral("~M612")), QStringList());

    mark = link.mark();
    whenModal([](QWidget* dialog) {
        // Only X is changed, yet Y goes out too, and with the value its box shows: 0.25 is shown
        // as 0.3, so the line reads "~M612 X35.000 Y0.300".
        dialog->findChildren<QDoubleSpinBox*>()[0]->setValue(35.0);
        dialog->findChildren<QPushButton*>()[0]->click();
    });
    EXPECT_EQ(prefs.exec(), QDialog::Accepted);
    // Comparing floats with == works here because 35 has an exact float value.
    ASSERT_TRUE(waitUntil([] { return ComDatMgr::instance()->extruderDist.x == 35.0f; }));
    const QStringList sent = link.since(mark);
    const int set = sent.indexOf(QStringLiteral("~M612 X35.000 Y0.300"));
    ASSERT_GE(set, 0) << sent.join(QLatin1Char(' ')).toStdString();
    // The distance is read back with ~M650 after it was set, and that answer is what fills the
    // cache.
    EXPECT_GT(sent.indexOf(QStringLiteral("~M650"), set), set);
    MsgBox::stopScript();
}

TEST(BoardPreferences, BusyPrinterGetsTheMessageAndNoDialog) {
    MsgBox::script({});
    BoardPrefDlg prefs;
    SimConnection link({});
    ASSERT_TRUE(link.connected);
    ASSERT_TRUE(link.sim.send(QStringLiteral("status BUILDING_FROM_SD MOVING")));
    // The simulator's status has to reach the cached record before the dialog is asked to open,
    // otherwise the printer would still count as idle.
    ASSERT_TRUE(waitUntil([] { return ComDatMgr::instance()->status.state == 6; }));
    // 0 is QDialog::Rejected; no whenModal is set up because no dialog may appear.
    EXPECT_EQ(prefs.exec(), 0);
    ASSERT_EQ(MsgBox::asked().size(), 1u);
    EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(494));
    MsgBox::stopScript();
}

TEST(MachineInfo, SizeText) {
    // A whole number gets no decimals, 140.5 keeps its one.
    EXPECT_EQ(MInfoDlg::sizeText(140, 150, 140.5f), QStringLiteral("X 140MM, Y 150MM, Z 140.5MM"));
}

// What a printer reports is shown as it is: markup in a name is text, not formatting.
TEST(MachineInfo, PrinterTextsAreShownAsPlainText) {
    MInfoDlg dialog;
    ComInfo info;
    info.machineId = 12;
    info.type = QStringLiteral("Mondrel 57");
    info.name = QStringLiteral("<b>Bench</b>");
    info.firmware = QStringLiteral("<i>V2</i>");
    // Hands the record straight to the data manager, so the test needs no connection. The dialog
    // already exists and has to take the new texts over.
    ComDatMgr::instance()->onInfoUpdated(info);
    int plainShown = 0;
    // A label's text() gives the raw string whatever its format, so the format has to be checked
    // apart. Left on automatic, a label would take "<b>" for markup. Name and firmware account for
    // one label each, which makes 2.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == info.name || label->text() == info.firmware)
            plainShown += label->textFormat() == Qt::PlainText ? 1 : 0;
    EXPECT_EQ(plainShown, 2);
}

TEST(MachineTypeMenu, ChoosesWhileDisconnectedAndFollowsTheConnectedPrinter) {
    UiStateMgr& state = UiStateMgr::instance();
    // Set before the menu is built, so the first check shows that the menu takes over the current
    // machine at once. The actions stand for 12, 9 and 10 in that order.
    state.setMachineId(12, nullptr);
    MTypeMenu menu;
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[0]->isChecked());
    actions[2]->trigger();  // Mondrel GORSK
    EXPECT_EQ(state.machineId(), 10);

    // Now the machine changes from outside while the menu exists, and the check mark has to
    // follow. It also sets the starting id 12 for the notices recorded below.
    state.setMachineId(12, nullptr);
    EXPECT_TRUE(actions[0]->isChecked());
    QStringList notices;
    QObject listener;
    QObject::connect(&state, &UiStateMgr::machineIdChanged, &listener,
                     [&](int id, int last, QObject* src) {
                         // Each notice is written as new id, previous id and who caused it.
                         notices << QStringLiteral("%1 %2 %3").arg(id).arg(last).arg(src == &menu ? "menu" : "other");
                     });
    {
        // The link lives in this block only; leaving it disconnects, and the actions must be
        // available again afterwards.
        SimConnection link({QStringLiteral("--machine-type"), QStringLiteral("Tornvale BriscoIII")});
        ASSERT_TRUE(link.connected);
        EXPECT_TRUE(actions[1]->isChecked());
        for (QAction* a : actions) EXPECT_FALSE(a->isEnabled());
    }
    for (QAction* a : actions) EXPECT_TRUE(a->isEnabled());
    ASSERT_GE(notices.size(), 2);
    // The connection moves the id from 12 to 9 with a source other than the menu.
    EXPECT_TRUE(notices.contains(QStringLiteral("9 12 other")));
    // The menu then sets the id that is already in force, so previous and new are both 9.
    // Listeners get this notice too and must cope with an id that did not change.
    EXPECT_TRUE(notices.contains(QStringLiteral("9 9 menu")));
}

TEST(MachineSelection, PreselectsTheSavedMachineAndSetsTheChoice) {
    // Saved id 4 has to come up as Mondrel 57, although that machine's own id is 12.
    const std::pair<int, QString> rows[] = {{9, QStringLiteral("Mondrel UNO")}, {4, QStringLiteral("Mondrel 57")}};
    for (const auto& [saved, shown] : rows) {
        // Written before the dialog is built, because the choice is already expected right after
        // construction.
        ConfigMgr::instance().history.machineId = saved;
        MSelectDlg dialog(nullptr);
        EXPECT_EQ(dialog.machineCombo()->currentText(), shown) << saved;
    }
    // The saved id is still 4 here, so the dialog starts on Mondrel 57 and choosing Mondrel GORSK
    // is a real change.
    MSelectDlg dialog(nullptr);
    dialog.machineCombo()->setCurrentIndex(dialog.machineCombo()->findText(QStringLiteral("Mondrel GORSK")));
    // Shown without exec, so the click returns here and the result can be read directly.
    dialog.show();
    dialog.okButton()->click();
    EXPECT_EQ(UiStateMgr::instance().machineId(), 10);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The board on a pseudo-terminal in this process, listed as a serial port.
class ResetTest : public testing::Test {
protected:
    void SetUp() override {
        board = std::make_unique<printersim::PtyServer>(printer);
        // Set before a test builds its dialog, so that the board's device is there when the ports
        // are listed.
        setenv("MONDREL_EXTRA_SERIAL_PORTS", board->devicePath().c_str(), 1);
        MsgBox::script({});
    }
    void TearDown() override {
        // The order matters. First the background work that may still use the device ends, then
        // its queued results are delivered while message boxes are still scripted, and only then
        // does the script stop.
        TaskMgr::instance().waitIdle(-1);
        QCoreApplication::processEvents();
        MsgBox::stopScript();
        unsetenv("MONDREL_EXTRA_SERIAL_PORTS");
    }

    // Declared before the board that is built on it, so it is destroyed after the board.
    printersim::Printer printer{printersim::Framing::SerialStream};
    std::unique_ptr<printersim::PtyServer> board;
};

TEST_F(ResetTest, YesClearsTheBoardAndSaysSo) {
    ResetPrinterDLg dialog;
    const QString port = QString::fromStdString(board->devicePath());
    whenModal([&](QWidget*) {
        dialog.portCombo()->setCurrentIndex(dialog.portCombo()->findText(port));
        // Two answers: Yes for the question, Ok for the message that reports the end.
        MsgBox::script({QMessageBox::Yes, QMessageBox::Ok});
        dialog.okButton()->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_EQ(MsgBox::asked().size(), 1u);
    EXPECT_EQ(MsgBox::asked()[0].text, ResetPrinterDLg::questionText(port));
    EXPECT_TRUE(MsgBox::asked()[0].text.contains(port));
    EXPECT_EQ(MsgBox::asked()[0].defaultButton, QMessageBox::No);
    // The dialog closes on Yes alone; the closing message comes later, once the reset is done and
    // its result reaches the event loop.
    ASSERT_TRUE(waitUntil([] { return MsgBox::asked().size() == 2; }));
    EXPECT_EQ(MsgBox::asked()[1].text, UiTextTable::text(522));
    // Erased memory reads 0xFF in every byte. The simulated board starts with zeros, as the next
    // test relies on, so the two states cannot be confused.
    for (uint8_t byte : printer.eeprom()) ASSERT_EQ(byte, 0xFF);
}

TEST_F(ResetTest, NoKeepsTheDialogAndNoPortWarns) {
    ResetPrinterDLg dialog;
    const QString port = QString::fromStdString(board->devicePath());
    whenModal([&](QWidget*) {
        dialog.portCombo()->setCurrentIndex(dialog.portCombo()->findText(port));
        MsgBox::script({QMessageBox::No});
        dialog.okButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.portCombo()->currentText(), port);
        // An empty list stands for a computer without any serial port.
        dialog.portCombo()->clear();
        MsgBox::script({QMessageBox::Ok});
        dialog.okButton()->click();
        // The record began anew with the last script call, so the one entry is the warning and no
        // question about a reset was asked.
        ASSERT_EQ(MsgBox::asked().size(), 1u);
        EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(503));
        // The dialog stayed open through both clicks, so it has to be closed here for exec() to
        // return.
        dialog.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    for (uint8_t byte : printer.eeprom()) ASSERT_EQ(byte, 0);
}

// Enter typed into a field of a printer dialog never clicks a button: none is the default button,
// none becomes it by taking the focus, also once the dialog is shown (which would otherwise make
// its first button the default one).
TEST(PrinterDialogs, NoButtonIsTheDefaultOne) {
    ConnectDlg connect;
    CtrlPanelDlg panel;
    BoardPrefDlg prefs;
    MSelectDlg select(nullptr);
    ResetPrinterDLg reset;
    MInfoDlg info;
    MStatusDlg status;
    const std::pair<const char*, QDialog*> rows[] = {
        {"connect", &connect}, {"control panel", &panel}, {"board preferences", &prefs}, {"machine selection", &select},
        {"reset", &reset},     {"machine information", &info}, {"status", &status},
    };
    for (const auto& [name, dialog] : rows) {
        // Showing the dialog is the moment when QDialog would pick a default button by itself.
        // setVisible does this without blocking as exec() would.
        dialog->setVisible(true);
        EXPECT_EQ(testkit::defaultButtons(*dialog), QStringList()) << name;
        dialog->setVisible(false);
    }
}

}  // namespace
