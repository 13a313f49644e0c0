// The printer-link manager with USB links to simulated printers: the order of its signals, its
// failure policy, the data cache, the requests refused in the wrong state, a connection cycle that
// throws, the firmware upload and the factory reset over a pseudo-terminal.
#include <gtest/gtest.h>

#include "PrinterTestKit.h"
#include "PtyServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTimer>

#include <cstring>
#include <stdexcept>

#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/printer/ComDatMgr.h"
#include "ui/printer/ConnectMgr.h"

using namespace printertest;

namespace {

// Gives each test a manager with a fresh simulated bus and printer. The manager is a singleton
// that outlives the tests, so whatever SetUp changes for a test must not leave a connection behind
// in TearDown.
class UsbMgrTest : public testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<SimUsbFactory>();
        // The manager takes the ownership; the raw pointer stays usable only until another factory
        // is set.
        factory = owned.get();
        mgr->setLinkFactory(std::move(owned));
        ComMgr::Timing timing = fastTiming();
        timing.pollMs = 1 << 30;  // no polls: the tests count every command
        mgr->setTiming(timing);
        // Makes sure the cache exists before a test connects, so that it can receive the first
        // records.
        ComDatMgr::instance();
        MsgBox::script({});
    }
    void TearDown() override {
        // The link has to be gone before the factory is replaced, because the simulated printer it
        // talks to belongs to that factory.
        disconnectAll();
        // Delivers signals still queued from the disconnection while the message box script is
        // active, so that no real box opens and nothing reaches the next test.
        QCoreApplication::processEvents();
        mgr->setLinkFactory(std::make_unique<ComMgr::LinkFactory>());
        MsgBox::stopScript();
    }

    // Connects to the only device on the bus and returns once both signals of a finished
    // connection have arrived. False when the bus does not hold exactly one device, the request is
    // refused or a signal fails to come.
    bool connectUsb(ComEvents& events) {
        std::vector<com::UsbDeviceInfo> devices;
        if (mgr->listUsbDevices(devices) != 0 || devices.size() != 1) return false;
        if (!mgr->requestConnectUsb(devices[0])) return false;
        return events.waitFor(QStringLiteral("connectDone 1")) && events.waitFor(QStringLiteral("connectChanged 1"));
    }
    // The lines with the prefix that the printer received before a temperature query queued now
    // (so that everything queued before has run, and nothing queued after it counts).
    int countUpToMarker(const std::string& prefix) {
        // The search starts here because connecting has already sent a temperature query, which
        // must not be taken for the marker.
        const size_t before = factory->printer.commands().size();
        mgr->addCmd(new ComGetTemp, 3, false);
        size_t marker = 0;
        waitUntil([&] {
            const auto all = factory->printer.commands();
            for (marker = before; marker < all.size(); ++marker)
                if (all[marker].rfind("~M105", 0) == 0) return true;
            return false;
        });
        const auto all = factory->printer.commands();
        int n = 0;
        // Counts from the very first line, so the caller has to subtract an earlier count to see
        // what one step added.
        for (size_t i = 0; i < marker && i < all.size(); ++i) n += all[i].rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    ComMgr* mgr = ComMgr::instance();
    SimUsbFactory* factory = nullptr;
};

// The printer's data is complete before anyone hears of the connection: a receiver of connectDone
// can read the cache at once. On the way down disconnectDone likewise comes before connectChanged.
TEST_F(UsbMgrTest, SixRecordsBeforeConnectDoneAndSignalsInOrder) {
    ComEvents events;
    ASSERT_TRUE(connectUsb(events));
    EXPECT_EQ(events.events.mid(0, 8),
              (QStringList{"extruderDist", "info", "pos", "printInfo", "status 0", "temp", "connectDone 1",
                           "connectChanged 1"}));
    EXPECT_TRUE(mgr->isConnected());
    com::UsbDeviceInfo device;
    ASSERT_TRUE(mgr->getUsbDevice(device));
    EXPECT_STREQ(device.serialNumber, "SN1");
    EXPECT_EQ(ComDatMgr::instance()->info.machineId, 9);
    // The id has travelled from the info record through the cache to the interface state.
    EXPECT_EQ(UiStateMgr::instance().machineId(), 9);

    ASSERT_TRUE(mgr->requestDisconnect());
    ASSERT_TRUE(events.waitFor(QStringLiteral("connectChanged 0")));
    EXPECT_EQ(events.connection(),
              (QStringList{"connectDone 1", "connectChanged 1", "disconnectDone", "connectChanged 0"}));
    EXPECT_FALSE(mgr->isConnected());
    EXPECT_FALSE(mgr->getUsbDevice(device));
    // Control of the printer is given back as the last thing sent.
    EXPECT_EQ(factory->printer.commands().back(), "~M602\r");
}

// Covers both wrong states: first requests that need a connection while there is none, then
// requests that need the link free while a connection is up.
TEST_F(UsbMgrTest, RequestsInTheWrongStateAreRefused) {
    ComEvents events;
    EXPECT_FALSE(mgr->requestDisconnect());
    bool destroyed = false;
    struct Probe : ComGetPos {
        bool* flag;
        explicit Probe(bool* f) : flag(f) {}
        ~Probe() override { *flag = true; }
    };
    EXPECT_FALSE(mgr->addCmd(new Probe(&destroyed), 3, false));
    // A refused command is deleted by addCmd, so the caller must not touch or delete it
    // afterwards, whatever the result.
    EXPECT_TRUE(destroyed);

    ASSERT_TRUE(connectUsb(events));
    com::UsbDeviceInfo other;
    std::strcpy(other.serialNumber, "OTHER");
    EXPECT_FALSE(mgr->requestConnectUsb(other));
    EXPECT_FALSE(mgr->requestConnectWifi(QStringLiteral("127.0.0.1"), 1));
    com::UsbDeviceInfo device;
    ASSERT_TRUE(mgr->getUsbDevice(device));
    // The refused request for "OTHER" has not replaced the device on record.
    EXPECT_STREQ(device.serialNumber, "SN1");
    EXPECT_EQ(mgr->resetPrinter(QStringLiteral("ttyS0")), 1);
    EXPECT_EQ(mgr->uploadFirmware(QStringLiteral("/nonexistent"), 1, nullptr, nullptr), 1);
    // Opening by serial number is not recorded in usbOpens, so the running connection leaves it
    // empty and an entry could only come from the upload.
    EXPECT_TRUE(factory->usbOpens.empty());
}

// Failing commands in a row end a USB connection at the fourth; a success in between resets the count.
struct FailureRow {
    const char* name;
    int silent;
    bool keeps;
};

class UsbFailures : public UsbMgrTest, public testing::WithParamInterface<FailureRow> {};

TEST_P(UsbFailures, FourInARowEndTheConnection) {
    ComEvents events;
    ASSERT_TRUE(connectUsb(events));
    printersim::Faults faults;
    // Limits the silence to the nozzle distance query, so no other command can use up the count of
    // unanswered lines.
    faults.onlyCode = "M650";
    faults.silentCommands = GetParam().silent;
    factory->printer.setFaults(faults);
    // With three silent answers the fourth query succeeds and the connection stays; with four the
    // last one ends it.
    for (int i = 0; i < 4; ++i) mgr->addCmd(new ComGetExtruderDist, 3, false);
    if (GetParam().keeps) {
        // One extruderDist comes from connecting and the second from the fourth query, the only
        // one answered.
        ASSERT_TRUE(waitUntil([&] { return events.events.count(QStringLiteral("extruderDist")) == 2; }));
        EXPECT_TRUE(mgr->isConnected());
        EXPECT_FALSE(events.has(QStringLiteral("connectErrored ") + UiTextTable::text(483)));
    } else {
        ASSERT_TRUE(events.waitFor(QStringLiteral("connectChanged 0")));
        // A connection lost this way reports connectErrored in place of disconnectDone, before the
        // change to 0.
        EXPECT_EQ(events.connection(), (QStringList{"connectDone 1", "connectChanged 1",
                                                    "connectErrored " + UiTextTable::text(483), "connectChanged 0"}));
        EXPECT_FALSE(mgr->isConnected());
    }
}

INSTANTIATE_TEST_SUITE_P(Policy, UsbFailures,
                         testing::Values(FailureRow{"threeThenSuccess", 3, true}, FailureRow{"four", 4, false}),
                         [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

// Once the printer comes to rest after homing or a move the positions are asked for again, exactly
// once.
struct RestRow {
    const char* name;
    int before;
    int after;
    int queries;
};

class ComingToRest : public UsbMgrTest, public testing::WithParamInterface<RestRow> {};

// Feeds two states straight into the cache, without the printer, and counts the position queries
// this causes.
TEST_P(ComingToRest, AsksForThePositionOnce) {
    ComEvents events;
    ASSERT_TRUE(connectUsb(events));
    ComDatMgr* data = ComDatMgr::instance();
    // Connecting asks for the position as well, so those lines are taken off the count at the end.
    const int initial = countUpToMarker("~M114");
    ComStatus status;
    status.state = GetParam().before;
    data->onStatusUpdated(status);
    status.state = GetParam().after;
    data->onStatusUpdated(status);
    EXPECT_EQ(countUpToMarker("~M114") - initial, GetParam().queries);
}

// Going from homing (3) or moving (1) to ready (0) asks once. Staying in the state, leaving ready,
// or going from moving to printing (6) asks for nothing.
INSTANTIATE_TEST_SUITE_P(States, ComingToRest,
                         testing::Values(RestRow{"homingThenReady", 3, 0, 1}, RestRow{"readyThenHoming", 0, 3, 0},
                                         RestRow{"homingThenHoming", 3, 3, 0}, RestRow{"movingThenReady", 1, 0, 1},
                                         RestRow{"movingThenMoving", 1, 1, 0}, RestRow{"readyThenMoving", 0, 1, 0},
                                         RestRow{"movingThenPrinting", 1, 6, 0}),
                         [](const testing::TestParamInfo<RestRow>& info) { return std::string(info.param.name); });

TEST_F(UsbMgrTest, CacheFollowsTheMachineAndKeepsTheLastState) {
    ComDatMgr* data = ComDatMgr::instance();
    QStringList order;
    // Context of both connections. It is declared after the list the lambdas write to, so it is
    // destroyed first and cuts them off while the list still exists.
    QObject guard;
    QObject::connect(&UiStateMgr::instance(), &UiStateMgr::machineIdChanged, &guard,
                     [&](int id, int, QObject* source) {
                         order << QStringLiteral("machine %1").arg(id);
                         EXPECT_EQ(source, data);
                     });
    QObject::connect(data, &ComDatMgr::infoUpdated, &guard, [&] { order << QStringLiteral("info"); });
    ComInfo info;
    info.machineId = 12;
    data->onInfoUpdated(info);
    // The machine id changes before infoUpdated is sent, so a receiver of the record already finds
    // the matching machine in the interface state.
    EXPECT_EQ(order, (QStringList{"machine 12", "info"}));
    EXPECT_EQ(UiStateMgr::instance().machineId(), 12);

    ComEvents events;
    ASSERT_TRUE(connectUsb(events));
    ComStatus paused;
    paused.state = 4;
    data->onStatusUpdated(paused);
    disconnectAll();
    // Disconnecting does not reset the cached status: the last state remains readable and is not a
    // sign of a live connection.
    EXPECT_EQ(data->status.state, 4);
}

// A factory or link that throws: the cycle ends closed, reported, and the next connection works.
class ThrowingFactory : public SimUsbFactory {
public:
    com::Com* createUsbBySerial(const com::UsbDeviceInfo& device, const std::string& logFolder) override {
        // Thrown where the link would be created, so the connection cycle fails before it has any
        // link to close.
        if (throwOnCreate) throw std::runtime_error("no link today");
        return SimUsbFactory::createUsbBySerial(device, logFolder);
    }
    bool throwOnCreate = true;
};

TEST_F(UsbMgrTest, ExceptionInAConnectionCycleIsReportedAndLeavesNoLink) {
    auto owned = std::make_unique<ThrowingFactory>();
    ThrowingFactory* throwing = owned.get();
    // The fixture's pointer must follow, since setting the new factory ends the life of the old
    // one and connectUsb is used again below.
    factory = throwing;
    mgr->setLinkFactory(std::move(owned));
    ComEvents events;
    std::vector<com::UsbDeviceInfo> devices;
    ASSERT_EQ(mgr->listUsbDevices(devices), 0);
    ASSERT_TRUE(mgr->requestConnectUsb(devices.at(0)));
    ASSERT_TRUE(events.waitFor(QStringLiteral("comErrored no link today")));
    // No connectChanged here: the connection never came up, so there is no change to report.
    EXPECT_EQ(events.connection(), (QStringList{"connectDone 0", "comErrored no link today"}));
    EXPECT_FALSE(mgr->isConnected());
    // The refusal shows that the command queue was left closed, too.
    EXPECT_FALSE(mgr->addCmd(new ComGetTemp, 3, false));

    throwing->throwOnCreate = false;
    events.events.clear();
    ASSERT_TRUE(connectUsb(events));
}

// The command throws when a link is already open. The link is still released with M602 and the
// connection reported as ended before the error itself is announced. For bad_alloc the message is
// a text of the table, not the exception's own.
TEST_F(UsbMgrTest, ExceptionWhileServingClosesTheLink) {
    ComEvents events;
    ASSERT_TRUE(connectUsb(events));
    struct Throwing : ComCmd {
        ComRet* exec(com::Com*) override { throw std::bad_alloc(); }
    };
    mgr->addCmd(new Throwing, 3, false);
    ASSERT_TRUE(events.waitFor(QStringLiteral("comErrored ") + UiTextTable::text(507)));
    EXPECT_EQ(events.connection(), (QStringList{"connectDone 1", "connectChanged 1", "connectChanged 0",
                                                "comErrored " + UiTextTable::text(507)}));
    EXPECT_FALSE(mgr->isConnected());
    EXPECT_EQ(factory->printer.commands().back(), "~M602\r");
    // Without this the "connectDone 1" of the first connection would satisfy the wait at once.
    events.events.clear();
    ASSERT_TRUE(connectUsb(events));
}

// The connection ends otherwise (here by an exception) while a disconnection is awaited: the wait
// ends all the same.
TEST_F(UsbMgrTest, DisconnectWaitEndsWhenTheConnectionFailsInstead) {
    ComEvents events;
    ASSERT_TRUE(connectUsb(events));
    // running tells the test that the command is being executed, release lets it go on and throw.
    // Both live on this stack and the command only points to them, so it must have finished before
    // the test returns.
    WaitFlag running, release;
    struct Stuck : ComCmd {
        WaitFlag* running;
        WaitFlag* release;
        ComRet* exec(com::Com*) override {
            running->set(true);
            while (!release->get()) release->waitSet(-1);
            throw std::runtime_error("link gone");
        }
    };
    auto* stuck = new Stuck;
    stuck->running = &running;
    stuck->release = &release;
    mgr->addCmd(stuck, 3, false);
    while (!running.get()) running.waitSet(-1);
    // The timer needs a running event loop, which the wait inside doDisconnect provides. The
    // exception thus comes after the disconnection was asked for, not before.
    QTimer::singleShot(0, [&release] { release.set(true); });
    // The result is true although the connection ended by an error: what counts is that it is
    // gone.
    EXPECT_TRUE(ConnectMgr::instance()->doDisconnect());
    EXPECT_FALSE(mgr->isConnected());
    ASSERT_TRUE(events.waitFor(QStringLiteral("comErrored link gone")));
    EXPECT_FALSE(events.has(QStringLiteral("disconnectDone")));
    // The error box is shown from the event loop, so it may come a little after the signal.
    ASSERT_TRUE(waitUntil([] { return !MsgBox::asked().empty(); }));
    EXPECT_EQ(MsgBox::asked()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(MsgBox::asked()[0].text, QStringLiteral("link gone"));
}

class FirmwareUpload : public UsbMgrTest {
protected:
    // Writes 20000 bytes and keeps them in content for comparison. It appends to content, so it is
    // meant to be called once per test.
    QString writeFirmware() {
        const QString path = QString::fromStdString((dir.path() / "firmware.bin").string());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // i * 7 alone repeats every 256 bytes; i / 256 shifts each block by one. Byte 0 is 0 and
        // byte 256 is 1792 + 1, whose low byte is 1. Blocks swapped or sent twice therefore change
        // the content.
        for (int i = 0; i < 20000; ++i) content.append(static_cast<char>(i * 7 + i / 256));
        file.write(content);
        return path;
    }
    // A plain function, as the upload takes a callback and an untyped pointer; user must be the
    // vector of percentages.
    static void onProgress(int percent, float, void* user) { static_cast<std::vector<int>*>(user)->push_back(percent); }

    testkit::TempDir dir;
    QByteArray content;
};

TEST_F(FirmwareUpload, ModelOneTriesItsOwnVendorFirstAndStoresTheFileWithItsDigest) {
    factory->bus.devices[0].productId = 1;
    std::vector<int> percents;
    EXPECT_EQ(mgr->uploadFirmware(writeFirmware(), 1, &FirmwareUpload::onProgress, &percents), 0);
    // Both attempts use product id 1. The first vendor id does not lead to the printer, so the
    // second follows and the upload ends there.
    EXPECT_EQ(factory->usbOpens, (std::vector<std::pair<int, int>>{{0x0315, 1}, {0x2B71, 1}}));
    const auto files = factory->printer.files();
    ASSERT_EQ(files.count("0:/sys/volent.bin"), 1u);
    const printersim::StoredFile& stored = files.at("0:/sys/volent.bin");
    // Compared as a bool, so that a failure does not print 20000 bytes.
    EXPECT_TRUE(stored.data == content.toStdString());
    EXPECT_EQ(stored.checksum, QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex().toStdString());
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    // The upload works over a link of its own and leaves the manager disconnected.
    EXPECT_FALSE(mgr->isConnected());
}

// The model is checked before any device is opened, so even a valid file leads to no traffic.
TEST_F(FirmwareUpload, UnknownModelSendsNothing) {
    EXPECT_EQ(mgr->uploadFirmware(writeFirmware(), 8, nullptr, nullptr), 1);
    EXPECT_TRUE(factory->usbOpens.empty());
    EXPECT_TRUE(factory->printer.commands().empty());
}

TEST_F(FirmwareUpload, FullCardAndMissingFile) {
    factory->bus.devices[0].productId = 10;
    printersim::Faults faults;
    faults.outOfSpace = true;
    factory->printer.setFaults(faults);
    // The link's own code is passed on, so the caller can tell a full card from the general
    // failure 1 of the missing file below.
    EXPECT_EQ(mgr->uploadFirmware(writeFirmware(), 10, nullptr, nullptr), com::kOutOfSpace);
    EXPECT_EQ(mgr->uploadFirmware(QString::fromStdString((dir.path() / "missing.bin").string()), 10, nullptr, nullptr),
              1);
}

// The factory reset of an older serial board, over the simulated printer's pseudo-terminal.
TEST_F(UsbMgrTest, FactoryResetClearsTheSettingsMemoryOfAListedPortOnly) {
    printersim::Printer printer(printersim::Framing::SerialStream);
    printersim::PtyServer pty(printer);
    const QString port = QString::fromStdString(pty.devicePath());
    setenv("MONDREL_EXTRA_SERIAL_PORTS", "", 1);
    // The pseudo-terminal exists but is not among the listed ports, so the reset is refused and
    // not one frame reaches the board.
    EXPECT_EQ(mgr->resetPrinter(port), 1);
    EXPECT_TRUE(printer.binaryFrames().empty());

    setenv("MONDREL_EXTRA_SERIAL_PORTS", pty.devicePath().c_str(), 1);
    EXPECT_EQ(mgr->resetPrinter(port), 0);
    // Erased memory reads as 0xFF in each byte, not as 0.
    for (uint8_t byte : printer.eeprom()) ASSERT_EQ(byte, 0xFF);
    EXPECT_EQ(printer.binaryFrames().size(), 32u);  // 512 bytes in blocks of 16
    // The variable belongs to the whole process and would otherwise add a dead port to the lists
    // of later tests.
    unsetenv("MONDREL_EXTRA_SERIAL_PORTS");
}

}  // namespace
