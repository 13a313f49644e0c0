// The machine as the window's user chooses it, and as a connected printer sets it: the machine
// selection of a first start, the machine type menu and the status strip, against the simulated
// printer's program on 127.0.0.1.
#include "PrinterTestKit.h"
#include "WindowTestKit.h"

#include <QGLWidget>

#include "app/MachineTable.h"
#include "app/PathTable.h"
#include "testkit/ShotKit.h"
#include "ui/main/StatusBar.h"
#include "ui/printer/MInfoDlg.h"
#include "ui/main/tests/DialogTestKit.h"

namespace {

using WindowPrinterTest = WindowTest;

StatusBar* strip() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* bar = widget->findChild<StatusBar*>()) return bar;
    ADD_FAILURE() << "no status strip";
    return nullptr;
}

QString stripText() {
    QLabel* label = strip() ? strip()->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

// The empty plate as the view draws it now.
QImage plate() {
    QCoreApplication::processEvents();
    window().view().viewport()->repaint();
    return window().view().glWidget()->grabFrameBuffer();
}

QString checkedType() {
    for (QAction* entry : action("Machine Type")->menu()->actions())
        if (entry->isChecked()) return entry->text();
    return QString();
}

// The choice that the window offers after a first start: the plate, the strip, the type menu, the
// connect modes and the stored setting all follow it.
TEST_F(WindowPrinterTest, TheMachineChoiceSetsTheMachineAndTheWindowFollows) {
    const int first = UiStateMgr::instance().machineId();
    UiStateMgr::instance().setMachineId(9, nullptr);
    const QImage unoPlate = plate();
    UiStateMgr::instance().setMachineId(10, nullptr);
    const QImage gorskPlate = plate();
    UiStateMgr::instance().setMachineId(9, nullptr);
    ASSERT_NE(unoPlate, gorskPlate) << "the two build volumes look alike";

    whenModal<MSelectDlg>([](MSelectDlg* dialog) {
        dialog->machineCombo()->setCurrentIndex(dialog->machineCombo()->findText(QStringLiteral("Mondrel GORSK")));
        dialog->okButton()->click();
    });
    QMetaObject::invokeMethod(&window().machineSelectDlg(), "exec");
    EXPECT_EQ(UiStateMgr::instance().machineId(), 10);
    EXPECT_EQ(plate(), gorskPlate);
    EXPECT_EQ(stripText(), QStringLiteral("Mondrel GORSK"));
    EXPECT_EQ(checkedType(), QStringLiteral("Mondrel GORSK"));
    const MachineDef& gorsk = MachineTable::machine(10);
    EXPECT_EQ(action("Recent Connections")->isVisible(), gorsk.wifiLink || gorsk.ethernetLink);
    // The next start reads the machine from the settings file.
    const QString settingsFile = joinPath(PathTable::path(ConfigDir), QStringLiteral("config"));
    QSettings(settingsFile, QSettings::IniFormat).sync();
    QFile stored(settingsFile);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().contains("\nmachineId=10\n"));

    // Closing the dialog any other way keeps the machine.
    whenModal<MSelectDlg>([](MSelectDlg* dialog) {
        dialog->machineCombo()->setCurrentIndex(dialog->machineCombo()->findText(QStringLiteral("Mondrel UNO")));
        dialog->reject();
    });
    QMetaObject::invokeMethod(&window().machineSelectDlg(), "exec");
    EXPECT_EQ(UiStateMgr::instance().machineId(), 10);
    UiStateMgr::instance().setMachineId(first, nullptr);
}

// A connected printer sets the machine, which the strip names; while it stays connected no other
// can be chosen.
TEST_F(WindowPrinterTest, AConnectedPrinterSetsTheMachineAndLocksTheTypeMenu) {
    const int first = UiStateMgr::instance().machineId();
    UiStateMgr::instance().setMachineId(12, nullptr);
    {
        printertest::SimConnection link({QStringLiteral("--machine-type"), QStringLiteral("Tornvale BriscoIII"),
                                         QStringLiteral("--tools"), QStringLiteral("1")});
        ASSERT_TRUE(link.connected);
        ASSERT_TRUE(printertest::waitUntil([] { return UiStateMgr::instance().machineId() == 9; }));
        EXPECT_EQ(checkedType(), QStringLiteral("Mondrel UNO"));
        EXPECT_EQ(stripText(), QStringLiteral("Mondrel UNO"));
        for (QAction* entry : action("Machine Type")->menu()->actions()) EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
    }
    for (QAction* entry : action("Machine Type")->menu()->actions()) EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    UiStateMgr::instance().setMachineId(first, nullptr);
}

// Machine Information, a dialog the window keeps, opened the first time after each change of the
// font size level (and language): laid out anew, its texts fit and it lies on the screen.
TEST_F(WindowPrinterTest, MachineInformationAfterAFontChangeFitsAndLiesOnTheScreen) {
    EnglishSmallAfter restore;
    const int first = UiStateMgr::instance().machineId();
    printertest::SimConnection link({QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57")});
    ASSERT_TRUE(link.connected);
    QAction* const information = action("Machine Information");
    testkit::forEveryLanguageAndLevel([&](const QString& prefix) {
        whenModal<MInfoDlg>([&](MInfoDlg* dialog) {
            QTest::qWait(50);
            testkit::checkAndShoot(*dialog, QStringLiteral("window-machine-information-") + prefix);
            dialog->reject();
        });
        information->trigger();
    });
    UiStateMgr::instance().setMachineId(first, nullptr);
}

}  // namespace
