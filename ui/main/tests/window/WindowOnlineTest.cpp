// The feedback and firmware dialogs as the window's menus run them.
#include <QCryptographicHash>
#include <QLabel>
#include <QScrollArea>

#include "WindowTestKit.h"
#include "app/PathTable.h"
#include "ui/main/tests/DialogTestKit.h"
#include "ui/online/FirmwareDlg.h"
#include "ui/online/FirmwareMgr.h"
#include "ui/online/tests/TestServer.h"

namespace {

using WindowOnlineTest = WindowTest;

// An installation without a feedback account says so and opens no form; Update Firmware runs the
// window's own firmware dialog for the current machine.
TEST_F(WindowOnlineTest, FeedbackWithoutAccountAndFirmwareRunFromTheMenus) {
    MsgBox::script({});
    action("Feedback")->trigger();  // returns at once: the box is scripted and no form opens
    ASSERT_EQ(1u, MsgBox::asked().size());
    EXPECT_EQ(UiTextTable::text(680), MsgBox::asked()[0].text);

    QDialog* opened = nullptr;
    whenModal<QDialog>([&opened](QDialog* dialog) {
        opened = dialog;
        dialog->reject();
    });
    action("Update Firmware")->trigger();
    auto* firmware = dynamic_cast<FirmwareDlg*>(opened);
    ASSERT_NE(nullptr, firmware);
    EXPECT_EQ(&window(), firmware->parentWidget());
    auto* type = firmware->findChild<QComboBox*>(QStringLiteral("machineType"));
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(UiStateMgr::instance().machine()->name, type->currentText());
}

// Newer firmware on the service: the manager that the window started downloads it, the window says
// so (text 487), and Update Firmware offers it first with its notes.
TEST_F(WindowOnlineTest, NewerFirmwareIsDownloadedAnnouncedAndOfferedFirst) {
    const int first = UiStateMgr::instance().machineId();
    UiStateMgr::instance().setMachineId(9, nullptr);  // the UNO: one board, checked at once
    const MachineDef machine = *UiStateMgr::instance().machine();
    const QString type = firmwareTypeName(machine.id, machine.usbProductId);
    const QByteArray image = "newer firmware 2031-01-01";
    ServedFolder served;
    ASSERT_TRUE(served.write("fw/w_20310101.bin", image));
    ASSERT_TRUE(served.write("fw/w_20310101_en_US.intro", "\xEF\xBB\xBF" "FIRMWARE_INTRO:Quieter fans"));
    ASSERT_TRUE(served.writeDescription(
        "firmwareInfo",
        QStringLiteral("[general0]\nmagic=2.00\nmachineType=%1\nsha1=%2\nfirmwareUrl=%3/fw/w_20310101.bin\n"
                       "introUrl=%3/fw/w_20310101_en_US.intro\n")
            .arg(type, QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex()),
                 served.server().url(""))
            .toUtf8()));
    served.useAsService();
    FirmwareMgr& mgr = FirmwareMgr::instance();
    // The start-up check of this board was an hour ago as far as the hourly rule can tell; the
    // clock is set while the manager's thread sleeps, before the wake below.
    mgr.setClock([] { return QDateTime::currentDateTime().addDays(1); });
    mgr.setMachine(machine);
    const auto announced = [] {
        for (const MsgBox::Asked& a : MsgBox::asked())
            if (a.text == UiTextTable::text(487)) return true;
        return false;
    };
    for (int i = 0; i < 1200 && !announced(); ++i) QTest::qWait(50);
    qunsetenv("MONDREL_SERVICE_HOST");
    EXPECT_TRUE(announced());

    QStringList offered;
    QString notes;
    whenModal<QDialog>([&](QDialog* dialog) {
        if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("firmware")))
            for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
        if (auto* area = dialog->findChild<QScrollArea*>(QStringLiteral("notes")))
            if (auto* label = qobject_cast<QLabel*>(area->widget())) notes = label->text();
        dialog->reject();
    });
    action("Update Firmware")->trigger();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(QStringLiteral("w_20310101"), offered.first());
    EXPECT_TRUE(notes.contains(QStringLiteral("Quieter fans"))) << notes.toStdString();

    QDir(PathTable::path(FirmwareCacheDir) + "/" + type).removeRecursively();
    UiStateMgr::instance().setMachineId(first, nullptr);
}

}  // namespace
