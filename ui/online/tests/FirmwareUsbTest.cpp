// The firmware dialog's upload over USB: the real link over a simulated bus with the simulated
// printer behind it, through the firmware job and the printer-link manager; and a printer already
// connected over USB or over Wi-Fi (the simulator's program on 127.0.0.1), which a flash would cut off.
#include "PrinterTestKit.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>

#include <functional>

#include "DialogKit.h"
#include "app/MsgBox.h"
#include "ui/printer/ComDatMgr.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "testkit/TempDir.h"
#include "ui/online/FirmwareDlg.h"

namespace {

// The catalogue's machine 9 with the board under test.
class BoardSource : public FirmwareSource {
public:
    BoardSource(const FirmwareMgr& mgr, int productId) : FirmwareSource(mgr), productId_(productId) {}
    // Changes the USB product id alone, so a row can swap the board while the rest of the machine
    // stays as the base class gives it.
    MachineDef machine() const override {
        MachineDef m = FirmwareSource::machine();
        m.usbProductId = productId_;
        return m;
    }

private:
    int productId_;
};

TEST(FirmwareUsbTest, EachBoardEndsWithItsMessage) {
    struct Row {
        const char* name;
        int productId;
        const char* storedAs;  // null: nothing stored
        QStringList texts;
        int errorText;  // of the job, 0 when it finished
    };
    // The two boards that finish ask text 481 first and show a closing message of their own, 488
    // or 489. The last row stops after the question: its failure comes as a task error with text
    // 527, not as a message box.
    const Row rows[] = {
        {"board 10 reboots", 10, "0:/sys/volentx.bin", {UiTextTable::text(481), UiTextTable::text(488)}, 0},
        {"board 4 finishes on its display", 4, "0:/sys/quenby2.bin", {UiTextTable::text(481), UiTextTable::text(489)}, 0},
        {"the catalogue's board has no firmware name", 235, nullptr, {UiTextTable::text(481)}, 527},
    };
    UiStateMgr::instance().setMachineId(9, nullptr);
    testkit::TempDir work;
    const QString installed = QString::fromStdString(work.file("installed"));
    QByteArray image;
    // The term i / 256 shifts the pattern by one from block to block: byte 0 is 0, while byte 256
    // is 1792 + 1, which cut to 8 bits is 1. A 256-byte block lost, repeated or swapped on the way
    // therefore shows in the comparison.
    for (int i = 0; i < 20000; ++i) image.append(static_cast<char>(i * 7 + i / 256));
    const QString type = installed + "/Mondrel UNO";
    QDir().mkpath(type);
    QFile bin(type + "/x_20200101.bin");
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    bin.write(image);
    // Closing writes out the buffered bytes, so the manager made below finds the whole image.
    bin.close();
    QFile notes(type + "/x_20200101_en_US.intro");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    FirmwareMgr mgr(installed, QString::fromStdString(work.file("cache")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The manager takes ownership of the factory. The raw pointer is kept to set up the bus
        // and to read the printer's files, and must not be used once the factory is replaced at
        // the end of the row.
        auto owned = std::make_unique<printertest::SimUsbFactory>();
        printertest::SimUsbFactory* factory = owned.get();
        // The simulated device gets the same product id as the row's machine definition, so both
        // sides speak of one board.
        factory->bus.devices[0].productId = static_cast<uint16_t>(row.productId);
        ComMgr::instance()->setLinkFactory(std::move(owned));
        // The spies must exist before the dialog starts the job, because a signal emitted earlier
        // is not recorded.
        QSignalSpy stopped(&TaskMgr::instance(), &TaskMgr::taskStoped);
        QSignalSpy errored(&TaskMgr::instance(), &TaskMgr::taskErrored);
        // Yes answers the question before the flash and Ok the closing message. The row that fails
        // uses only the first answer.
        MsgBox::script({QMessageBox::Yes, QMessageBox::Ok});
        FirmwareDlg dlg;
        dlg.setSource(std::make_unique<BoardSource>(mgr, row.productId));
        // The handler runs while exec() blocks. If onOk() leaves the dialog open, reject() closes
        // it, so the test fails on the result instead of hanging.
        ModalAnswer<FirmwareDlg> answer([](FirmwareDlg* d) {
            d->onOk();
            if (d->isVisible()) d->reject();
        });
        // Accepted is expected of the failing row too: the job's error travels through the task
        // manager and not through the dialog's result.
        EXPECT_EQ(QDialog::Accepted, dlg.exec());
        ASSERT_TRUE(printertest::waitUntil([&] { return stopped.count() == 1; }));
        // The closing message may appear after the job has stopped, so it is waited for on its
        // own. The comparison with >= lets the wait end on a surplus message too, which the exact
        // comparison below then reports.
        ASSERT_TRUE(printertest::waitUntil([&] { return MsgBox::asked().size() >= static_cast<size_t>(row.texts.size()); }));
        // Gives a message still queued the chance to appear before the texts are compared.
        QCoreApplication::processEvents();
        QStringList texts;
        for (const MsgBox::Asked& a : MsgBox::asked()) texts << a.text;
        EXPECT_EQ(row.texts, texts);
        EXPECT_EQ(row.errorText ? 1 : 0, errored.count());
        // The second condition keeps errored[0] from being read when the signal never came, which
        // the count above has already reported.
        if (row.errorText && errored.count()) {
            EXPECT_EQ(UiTextTable::text(row.errorText), errored[0][1].value<TaskError>().message);
        }
        const auto files = factory->printer.files();
        if (row.storedAs) {
            // This has to be fatal, since at() below throws for a missing name.
            ASSERT_EQ(1u, files.count(row.storedAs));
            const auto& stored = files.at(row.storedAs);
            EXPECT_TRUE(stored.data == image.toStdString());
            // toHex() gives lower-case digits, so the checksum kept by the printer must be lower
            // case as well.
            EXPECT_EQ(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex().toStdString(), stored.checksum);
        } else {
            EXPECT_TRUE(files.empty());
        }
        // Puts the ordinary factory back, so that later tests do not meet this row's simulated
        // bus.
        ComMgr::instance()->setLinkFactory(std::make_unique<ComMgr::LinkFactory>());
        MsgBox::stopScript();
    }
}

// A connected printer, over USB or over Wi-Fi: busy, it is left alone; idle, it is disconnected
// only after Yes. The printer reports its own state over Wi-Fi (the simulator's status words); the
// USB rows set the cached state, which nothing polls there.
void expectConnectedPrinterRows(const std::function<void(bool busy)>& setBusy) {
    ComMgr* mgr = ComMgr::instance();
    struct Row {
        const char* name;
        bool busy;
        std::deque<QMessageBox::StandardButton> answers;
        QStringList texts;
        // Whether exec() got as far as showing the dialog, read from the number of times
        // ModalAnswer was called.
        bool shown;
        bool connectedAfter;
    };
    // The order matters: the Yes row ends the connection that the two rows before it need, so it
    // has to stay last.
    const Row rows[] = {
        {"busy printer", true, {}, {UiTextTable::text(494)}, false, true},
        {"idle printer, No", false, {QMessageBox::No}, {UiTextTable::text(473)}, false, true},
        {"idle printer, Yes", false, {QMessageBox::Yes}, {UiTextTable::text(473)}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setBusy(row.busy);
        MsgBox::script(row.answers);
        FirmwareDlg dlg;
        // Closes the dialog as soon as it is up. When exec() gives up before showing it, the
        // handler is not called and the count stays 0.
        ModalAnswer<FirmwareDlg> answer([](FirmwareDlg* d) { d->reject(); });
        dlg.exec();
        EXPECT_EQ(row.shown ? 1 : 0, answer.count);
        QStringList texts;
        for (const MsgBox::Asked& a : MsgBox::asked()) texts << a.text;
        EXPECT_EQ(row.texts, texts);
        // The disconnection may complete after exec() has returned. The result of the wait is not
        // needed, as the next line checks the state in either case.
        if (!row.connectedAfter) printertest::waitUntil([&] { return !mgr->isConnected(); });
        EXPECT_EQ(row.connectedAfter, mgr->isConnected());
        MsgBox::stopScript();
    }
}

TEST(FirmwareUsbTest, ConnectedPrinterIsDisconnectedOnlyWhenIdleAndAfterYes) {
    UiStateMgr::instance().setMachineId(9, nullptr);
    ComMgr* mgr = ComMgr::instance();
    mgr->setLinkFactory(std::make_unique<printertest::SimUsbFactory>());
    // The result is unused: the call makes sure that the instance exists before the printer
    // connects.
    ComDatMgr::instance();
    std::vector<com::UsbDeviceInfo> devices;
    ASSERT_EQ(0, mgr->listUsbDevices(devices));
    ASSERT_EQ(1u, devices.size());
    // This only requests the connection, so the next line polls until it is up.
    ASSERT_TRUE(mgr->requestConnectUsb(devices[0]));
    ASSERT_TRUE(printertest::waitUntil([&] { return mgr->isConnected(); }));
    // State 0 means idle here, and 1 stands for busy.
    expectConnectedPrinterRows([](bool busy) { ComDatMgr::instance()->status.state = busy ? 1 : 0; });
    // The singleton outlives this test, so it is left idle for the next one.
    ComDatMgr::instance()->status.state = 0;
    mgr->setLinkFactory(std::make_unique<ComMgr::LinkFactory>());
}

TEST(FirmwareWifiTest, ConnectedPrinterIsDisconnectedOnlyWhenIdleAndAfterYes) {
    UiStateMgr::instance().setMachineId(9, nullptr);
    printertest::SimConnection link({});
    ASSERT_TRUE(link.connected);
    expectConnectedPrinterRows([&link](bool busy) {
        // The word "status" alone takes the busy words back. The fatal assertions are allowed here
        // because the lambda returns nothing.
        ASSERT_TRUE(link.sim.send(busy ? QStringLiteral("status BUILDING_FROM_SD MOVING") : QStringLiteral("status")));
        // The new state reaches the cache only when the printer has reported it, so the row must
        // not start before the cached state agrees with busy.
        ASSERT_TRUE(printertest::waitUntil([busy] { return (ComDatMgr::instance()->status.state != 0) == busy; }));
    });
}

}  // namespace
