// The address editor, the recent-address menu, the clamping validators and the connect dialog's
// choices, offscreen.
#include <gtest/gtest.h>

#include "PrinterTestKit.h"

#include <QAction>
#include <QComboBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/UiTextTable.h"
#include "app/UiStateMgr.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/Ip4Edit.h"
#include "ui/printer/RecentIPPortMenu.h"
#include "ui/printer/Validators.h"

using namespace printertest;

namespace {

// An address is taken only as a whole: four pieces and a port, or the edit keeps what it had.
// Within a well-shaped address each part is judged by itself.
TEST(Ip4Edit, TakesWholeAddressesAndInRangeParts) {
    Ip4Edit edit(QStringLiteral("192.168.0.1"), QStringLiteral("8899"));
    EXPECT_EQ(edit.ipPort(), QStringLiteral("192.168.0.1:8899"));
    edit.setIpPort(QStringLiteral("10.0.0.2"));  // no port: nothing changes
    EXPECT_EQ(edit.ipPort(), QStringLiteral("192.168.0.1:8899"));
    edit.setIpPort(QStringLiteral("10.0.0:80"));  // three pieces
    EXPECT_EQ(edit.ipPort(), QStringLiteral("192.168.0.1:8899"));
    // 400 is above 255, so the last part keeps its old 1 while the other three parts and the port
    // are replaced.
    edit.setIpPort(QStringLiteral("10.20.30.400:81"));
    EXPECT_EQ(edit.ipPort(), QStringLiteral("10.20.30.1:81"));
    EXPECT_EQ(edit.ip(), QStringLiteral("10.20.30.1"));
    EXPECT_EQ(edit.port(), QStringLiteral("81"));
    // Here there is no earlier value to keep. Three pieces fill none of the four address parts and
    // 99999 is above the highest port, 65535, so only the separators are left in the joined text.
    Ip4Edit wrongShape(QStringLiteral("1.2.3"), QStringLiteral("99999"));
    EXPECT_EQ(wrongShape.ipPort(), QStringLiteral("...:"));
}

// Parts 0 to 3 are the address and part 4 is the port, which may have five digits and so gets more
// room.
TEST(Ip4Edit, PartSizes) {
    Ip4Edit edit(QStringLiteral("0.0.0.0"), QStringLiteral("0"));
    EXPECT_EQ(edit.part(0)->maximumWidth(), 40);
    EXPECT_EQ(edit.part(4)->maximumWidth(), 64);
}

TEST(Ip4Edit, FullPartMovesOnAndSelectsTheNext) {
    Ip4Edit edit(QStringLiteral("1.2.3.4"), QStringLiteral("5"));
    edit.show();
    // Cleared first, so that the digits typed build up from an empty text. 1 and 19 can both take
    // another digit (19 is not above 255 / 10 = 25), 192 cannot, so the move to the next part
    // comes with the third key.
    edit.part(0)->clear();
    QTest::keyClicks(edit.part(0), QStringLiteral("192"));
    EXPECT_EQ(edit.part(0)->text(), QStringLiteral("192"));
    // The part just moved to has its text selected, so that typing replaces it, and is not fresh
    // yet.
    EXPECT_FALSE(edit.part(1)->isFresh());
    EXPECT_EQ(edit.part(1)->selectedText(), QStringLiteral("2"));

    QSignalSpy finished(edit.part(2), &_Ip4PartEdit::textFinished);
    edit.part(2)->clear();
    QTest::keyClicks(edit.part(2), QStringLiteral("3"));
    EXPECT_EQ(finished.count(), 0);  // 3 could still become 30 or 255
    QTest::keyClicks(edit.part(2), QStringLiteral("0"));
    EXPECT_EQ(finished.count(), 1);  // 255 / 10 is 25, less than 30
}

TEST(Ip4Edit, DotFinishesAFreshPartOnly) {
    Ip4Edit edit(QStringLiteral("1.2.3.4"), QStringLiteral("5"));
    QSignalSpy finished(edit.part(1), &_Ip4PartEdit::textFinished);
    // Brings the part into the state it has when the edit has just moved on to it. Someone who
    // types the dot after a full part does so after the move has already happened, and that dot
    // must not skip this part.
    edit.part(1)->select();
    QTest::keyClick(edit.part(1), Qt::Key_Period);  // right after entering: a habit, not a request
    EXPECT_EQ(finished.count(), 0);
    QTest::keyClick(edit.part(1), Qt::Key_Period);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(edit.part(1)->text(), QStringLiteral("2"));  // the validator takes no dot
    // The spy keeps counting over the whole test: a total still at 1 below means that this dot
    // added nothing.
    edit.part(1)->clear();
    QTest::keyClick(edit.part(1), Qt::Key_Period);
    EXPECT_EQ(finished.count(), 1);  // an empty part does not finish
}

TEST(Ip4Edit, CursorKeysCrossBetweenParts) {
    Ip4Edit edit(QStringLiteral("1.22.3.4"), QStringLiteral("5"));
    _Ip4PartEdit* part = edit.part(1);
    // The signals are watched at the part itself; how the edit moves the focus on them is not
    // checked here.
    QSignalSpy home(part, &_Ip4PartEdit::curToHome), end(part, &_Ip4PartEdit::curToEnd),
        previous(part, &_Ip4PartEdit::curToPre), next(part, &_Ip4PartEdit::curToNext);
    // Between the two digits of 22: the first Left only moves the cursor to 0, the second has
    // nowhere to go within the part and asks for the previous one.
    part->setCursorPosition(1);
    QTest::keyClick(part, Qt::Key_Left);  // inside the text
    EXPECT_EQ(previous.count(), 0);
    QTest::keyClick(part, Qt::Key_Left);  // at position 0
    EXPECT_EQ(previous.count(), 1);
    // Position 2 is behind the last digit, so Right asks for the next part at once.
    part->setCursorPosition(2);
    QTest::keyClick(part, Qt::Key_Right);
    EXPECT_EQ(next.count(), 1);
    QTest::keyClick(part, Qt::Key_Home);
    QTest::keyClick(part, Qt::Key_End);
    EXPECT_EQ(home.count(), 1);
    EXPECT_EQ(end.count(), 1);
}

// The recent addresses live in the program-wide configuration, which the menu reads and writes.
// Each test starts from an empty list and leaves one behind, so the order of the tests does not
// matter.
class RecentMenuTest : public testing::Test {
protected:
    void SetUp() override { ConfigMgr::instance().history.recentIpPort.clear(); }
    void TearDown() override { ConfigMgr::instance().history.recentIpPort.clear(); }

    static QStringList entries(const RecentIPPortMenu& menu) {
        QStringList texts;
        for (QAction* action : menu.actions()) {
            // The addresses stand above the separator; the clear action below it is no entry.
            if (action->isSeparator()) break;
            texts << action->text();
        }
        return texts;
    }
};

// The stored list runs from oldest to newest, the menu from newest to oldest. Adding a known
// address moves it to the newest place instead of storing it twice.
TEST_F(RecentMenuTest, NewestOnTopMovesAndLimits) {
    // A reference to the stored list itself, so the checks see what the menu writes. It is filled
    // before the menu is built, as the menu takes its first entries from it.
    QStringList& list = ConfigMgr::instance().history.recentIpPort;
    list = QStringList{"1.1.1.1:1", "2.2.2.2:2"};
    RecentIPPortMenu menu;
    // The parentheses keep the commas within the braces from splitting the macro's arguments.
    EXPECT_EQ(entries(menu), (QStringList{"2.2.2.2:2", "1.1.1.1:1"}));
    EXPECT_TRUE(menu.isEnabled());

    menu.addIpPort(QStringLiteral("2.2.2.2:2"));  // already the newest: nothing at all
    EXPECT_EQ(list, (QStringList{"1.1.1.1:1", "2.2.2.2:2"}));
    menu.addIpPort(QStringLiteral("1.1.1.1:1"));
    EXPECT_EQ(list, (QStringList{"2.2.2.2:2", "1.1.1.1:1"}));
    EXPECT_EQ(entries(menu), (QStringList{"1.1.1.1:1", "2.2.2.2:2"}));

    for (int i = 3; i <= 16; ++i) menu.addIpPort(QStringLiteral("10.0.0.%1:80").arg(i));
    EXPECT_EQ(list.size(), RecentIPPortMenu::kMaxCount);
    EXPECT_EQ(list.first(), QStringLiteral("1.1.1.1:1"));
    EXPECT_EQ(entries(menu).size(), RecentIPPortMenu::kMaxCount);
    EXPECT_EQ(entries(menu).first(), QStringLiteral("10.0.0.16:80"));
    EXPECT_EQ(entries(menu).last(), QStringLiteral("1.1.1.1:1"));

    QSignalSpy clicked(&menu, &RecentIPPortMenu::ipPortClicked);
    menu.actions().at(1)->trigger();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("10.0.0.15:80"));

    menu.clearIpPort();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(entries(menu).isEmpty());
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_EQ(menu.actions().size(), 2);  // separator and the clear action
}

TEST_F(RecentMenuTest, EmptyListDisablesTheMenu) {
    RecentIPPortMenu menu;
    EXPECT_FALSE(menu.isEnabled());
    menu.addIpPort(QStringLiteral("9.9.9.9:9"));
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(entries(menu), QStringList{"9.9.9.9:9"});
}

// One row is a range with its decimals, the text typed and the exact text that fixup must leave,
// trailing zeros included.
struct DblRow {
    const char* name;
    double bottom, top;
    int decimals;
    const char* input;
    const char* fixed;
};

// Text that is no number counts as 0 and is then clamped: 0.00 within -5 to 5, but 0.5 where the
// range starts there. The text nan has a row of its own because Qt reads it as a number, and NaN
// compares false with both bounds, so a plain clamp would let it through.
const DblRow kDblRows[] = {
    {"aboveTop", -1000, 1000, 1, "2000", "1000.0"},
    {"belowBottom", -1000, 1000, 1, "-5000", "-1000.0"},
    {"moreDecimals", -1000, 1000, 1, "12.34", "12.3"},
    {"zeroRange", 0, 0, 0, "7", "0"},
    {"notANumberInRange", -5, 5, 2, "abc", "0.00"},
    {"notANumberAboveZero", 0.5, 3, 1, "abc", "0.5"},
    {"nanText", 0.5, 3, 1, "nan", "0.5"},
};

class DblFixup : public testing::TestWithParam<DblRow> {};

// The validator's base range is slightly wider than the range set, so clamping to the base bounds
// would be wrong: 2000 must become 1000.0, not a value from the widened edge.
TEST_P(DblFixup, ClampsToTheExactBound) {
    DblValidator validator;
    validator.setRange(GetParam().bottom, GetParam().top, GetParam().decimals);
    QString text = QString::fromLatin1(GetParam().input);
    validator.fixup(text);
    EXPECT_EQ(text, QString::fromLatin1(GetParam().fixed));
}

// The row's name becomes the end of the test's name, so it must be unique within the table and
// made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Rows, DblFixup, testing::ValuesIn(kDblRows),
                         [](const testing::TestParamInfo<DblRow>& info) { return std::string(info.param.name); });

// With one decimal the last place is 0.1 and a hundredth of it 0.001; with none it is 1 and 0.01.
// Both bounds move outwards, so even the range 0 to 0 keeps some width.
TEST(DblValidator, WidensTheBaseRangeByAHundredthOfTheLastDecimal) {
    DblValidator validator;
    validator.setRange(-1000, 1000, 1);
    EXPECT_DOUBLE_EQ(validator.bottom(), -1000.001);
    EXPECT_DOUBLE_EQ(validator.top(), 1000.001);
    EXPECT_EQ(validator.decimals(), 1);
    validator.setRange(0, 0, 0);
    EXPECT_DOUBLE_EQ(validator.bottom(), -0.01);
    EXPECT_DOUBLE_EQ(validator.top(), 0.01);
}

struct IntRow {
    const char* name;
    int bottom, top;
    const char* input;
    const char* fixed;
};

// Leading zeros do not make a number larger: 0012 is 12 and goes up to 500. Text that is no number
// ends at the lower bound here.
const IntRow kIntRows[] = {
    {"below", 500, 9000, "50", "500"},
    {"leadingZeros", 500, 9000, "0012", "500"},
    {"above", 500, 9000, "12000", "9000"},
    {"inside", 500, 9000, "750", "750"},
    {"negative", 0, 255, "-3", "0"},
    {"notANumber", 10, 20, "x", "10"},
};

class IntFixup : public testing::TestWithParam<IntRow> {};

TEST_P(IntFixup, ClampsToTheBound) {
    IntValidator validator(GetParam().bottom, GetParam().top);
    QString text = QString::fromLatin1(GetParam().input);
    validator.fixup(text);
    EXPECT_EQ(text, QString::fromLatin1(GetParam().fixed));
}

INSTANTIATE_TEST_SUITE_P(Rows, IntFixup, testing::ValuesIn(kIntRows),
                         [](const testing::TestParamInfo<IntRow>& info) { return std::string(info.param.name); });

class ConnectDlgTest : public testing::Test {
protected:
    // The dialog opens with what the history holds. With no recent address and mode 0 it starts in
    // USB mode where the machine offers one, and otherwise in network mode.
    void SetUp() override {
        HistoryConfig& history = ConfigMgr::instance().history;
        history.recentIpPort.clear();
        history.connectMode = 0;
    }
    void TearDown() override { UiStateMgr::instance().setMachineId(9, nullptr); }

    static QList<int> modes(const ConnectDlg& dialog) {
        QList<int> data;
        // The item data is the connect mode, which Wi-Fi and Ethernet share; only their texts tell
        // them apart.
        for (int i = 0; i < dialog.modeList()->count(); ++i) data << dialog.modeList()->itemData(i).toInt();
        return data;
    }
    // Opens the dialog, reads it while it runs, and closes it.
    static void openAndRead(ConnectDlg& dialog, const QString& ipPort, const std::function<void()>& read) {
        // Queued before exec, which returns only when the dialog closes: the timer fires inside
        // the dialog's own loop. The reject ends that loop; without it the test would hang. The
        // captured references stay valid because exec is still running then.
        QTimer::singleShot(0, &dialog, [&] {
            read();
            dialog.reject();
        });
        dialog.exec(ipPort);
    }
};

TEST_F(ConnectDlgTest, ModesFollowTheMachine) {
    UiStateMgr::instance().setMachineId(9, nullptr);
    ConnectDlg dialog;
    EXPECT_EQ(modes(dialog), (QList<int>{ConnectDlg::kNetwork, ConnectDlg::kNetwork}));  // Wi-Fi and Ethernet
    // The dialog already exists: its list has to follow the change of the machine without being
    // built anew.
    UiStateMgr::instance().setMachineId(10, nullptr);
    EXPECT_EQ(modes(dialog), (QList<int>{ConnectDlg::kUsb, ConnectDlg::kNetwork, ConnectDlg::kNetwork}));
    EXPECT_EQ(dialog.modeList()->itemText(0), QStringLiteral("USB"));
}

TEST_F(ConnectDlgTest, FirstOpeningShowsTheDefaultAddressInNetworkMode) {
    UiStateMgr::instance().setMachineId(9, nullptr);  // no USB: a stored USB mode selects nothing new
    ConnectDlg dialog;
    openAndRead(dialog, QString(), [&] {
        EXPECT_EQ(dialog.modeList()->currentData().toInt(), ConnectDlg::kNetwork);
        EXPECT_EQ(dialog.addressEdit()->ipPort(), QStringLiteral("10.10.100.254:8899"));
        // Visibility can only be checked while the dialog is open, as the children of a hidden
        // window are not visible.
        EXPECT_TRUE(dialog.addressEdit()->isVisible());
        EXPECT_FALSE(dialog.usbList()->isVisible());
    });
    EXPECT_FALSE(ComMgr::instance()->isConnected());
}

TEST_F(ConnectDlgTest, RecentAddressOpensNetworkModeWithoutConnecting) {
    UiStateMgr::instance().setMachineId(10, nullptr);
    ConfigMgr::instance().history.recentIpPort = QStringList{"127.0.0.1:1"};
    RecentIPPortMenu menu;
    ConnectDlg dialog;
    // The click opens the dialog within the signal, so trigger below returns only after the dialog
    // has been read and closed. The history still says USB and machine 10 offers it, so network
    // mode can only come from the address handed over.
    QObject::connect(&menu, &RecentIPPortMenu::ipPortClicked, &dialog, [&](QString ipPort) {
        openAndRead(dialog, ipPort, [&] {
            EXPECT_EQ(dialog.modeList()->currentData().toInt(), ConnectDlg::kNetwork);
            EXPECT_EQ(dialog.addressEdit()->ipPort(), QStringLiteral("127.0.0.1:1"));
        });
    });
    // Listens from before the click, so that a connection attempt reported while the dialog is
    // open would be seen.
    ComEvents events;
    menu.actions().at(0)->trigger();
    EXPECT_TRUE(events.events.isEmpty());
    EXPECT_FALSE(ComMgr::instance()->isConnected());
}

TEST_F(ConnectDlgTest, UsbModeWithoutAPrinterWarns) {
    UiStateMgr::instance().setMachineId(10, nullptr);
    auto owned = std::make_unique<SimUsbFactory>();
    // Emptied before the factory is handed over, so the dialog finds no USB printer to list.
    owned->bus.devices.clear();
    ComMgr::instance()->setLinkFactory(std::move(owned));
    MsgBox::script({});
    ConnectDlg dialog;
    openAndRead(dialog, QString(), [&] {
        EXPECT_EQ(dialog.modeList()->currentData().toInt(), ConnectDlg::kUsb);
        EXPECT_EQ(dialog.usbList()->count(), 0);
        // Called directly, as the connect button would be with nothing to choose: the warning is
        // recorded by the scripted message box instead of waiting for a user.
        dialog.onConnect();
    });
    ASSERT_EQ(MsgBox::asked().size(), 1u);
    EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(503));
    MsgBox::stopScript();
    // The link factory belongs to the one program-wide manager; later tests need the ordinary one
    // again.
    ComMgr::instance()->setLinkFactory(std::make_unique<ComMgr::LinkFactory>());
}

}  // namespace
