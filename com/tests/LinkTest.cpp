// What belongs to one transport: USB endpoints, device selection and listing; the serial port's
// settings, line ends, silences and the binary packets of older boards; discovery and factories.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "Rigs.h"
#include "com/ComFactory.h"

using namespace testkit;

namespace {

constexpr int kTimeout = 5000;  // for answers: long enough for a loaded machine

// The vendor id keeps its default. The number in the product name is decimal, so 0x000A becomes
// Model 10. The device holds just a pointer to the printer, which must outlive its use; null
// serves for a device that is not talked to.
SimUsbDevice device(uint16_t productId, const std::string& serial, printersim::Printer* printer) {
    SimUsbDevice d;
    d.productId = productId;
    d.manufacturer = "Tornvale";
    d.product = "Model " + std::to_string(productId);
    d.serialNumber = serial;
    d.printer = printer;
    return d;
}

TEST(UsbLink, EndpointsFollowTheProductId) {
    printersim::Printer printer(printersim::Framing::UsbEndpoint);
    TempDir dir;
    // Product id, then the expected command-out and data-out endpoints. Replies come in on 0x81
    // for these four ids, the top bit marking the direction towards the host.
    const std::tuple<uint16_t, unsigned char, unsigned char> rows[] = {{0x0009, 0x02, 0x04}, {0x000A, 0x01, 0x03},
                                                                       {0x00E6, 0x02, 0x04}, {0x0102, 0x01, 0x03}};
    for (const auto& [pid, out, data] : rows) {
        // A fresh bus starts the counters at 0, so the counts below belong to this link. Declared
        // before the link, it also outlives the SimUsbApi that refers to it.
        SimUsbBus bus;
        bus.devices.push_back(device(pid, "S", &printer));
        com::ComUsb link(0x2B71, pid, dir.path().string(), false, std::make_unique<SimUsbApi>(bus));
        ASSERT_EQ(link.open(kTimeout, false), 0) << pid;
        EXPECT_EQ(link.commandIn(), 0x81);
        EXPECT_EQ(link.commandOut(), out) << pid;
        EXPECT_EQ(link.dataOut(), data) << pid;
        EXPECT_EQ(bus.detaches, 1);
        EXPECT_EQ(bus.claims, 1);
        EXPECT_EQ(link.close(), 0);
        EXPECT_TRUE(link.isClosed());
        EXPECT_EQ(bus.releases, 1);
    }
}

// Being attached is not enough: 0x0999 is on the bus but not in the table of known printers, and
// open gives 10 without opening a handle.
TEST(UsbLink, UnknownIdsAndConstructionFailures) {
    printersim::Printer printer(printersim::Framing::UsbEndpoint);
    TempDir dir;
    SimUsbBus bus;
    bus.devices.push_back(device(0x0999, "S", &printer));
    com::ComUsb unknown(0x2B71, 0x0999, dir.path().string(), false, std::make_unique<SimUsbApi>(bus));
    EXPECT_EQ(unknown.open(kTimeout, false), 10);
    EXPECT_EQ(bus.opens, 0);
    EXPECT_EQ(unknown.close(), 0);  // never opened: nothing sent
    EXPECT_TRUE(printer.commands().empty());

    const auto message = [&](auto make) {
        try {
            make();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { com::ComUsb l(0, 1, dir.path().string(), false, std::make_unique<SimUsbApi>(bus)); }),
              "not specify vid or pid");
    EXPECT_EQ(message([&] { com::ComUsb l(nullptr, dir.path().string(), false, std::make_unique<SimUsbApi>(bus)); }),
              "not specify serial");
    // Set last, because it makes later constructions fail: the library is started in the
    // constructor, so this failure is thrown and not returned by open.
    bus.initFails = true;
    EXPECT_EQ(message([&] { com::ComUsb l("S", dir.path().string(), false, std::make_unique<SimUsbApi>(bus)); }),
              "init libusb failed");
}

TEST(UsbLink, OpenBySerialNumberAndListing) {
    printersim::Printer first(printersim::Framing::UsbEndpoint), second(printersim::Framing::UsbEndpoint);
    TempDir dir;
    SimUsbBus bus;
    bus.devices.push_back(device(0x0001, "", nullptr));  // a device of no printer maker: skipped
    bus.devices.back().vendorId = 0x1234;
    bus.devices.push_back(device(0x000A, "AAA", &first));
    bus.devices.push_back(device(0x000A, "BBB", &second));
    bus.devices.push_back(device(0x0009, "", &first));  // offers no strings
    bus.devices.back().manufacturer.clear();
    bus.devices.back().product.clear();

    // One stale record to begin with: a size of 3 below shows that the listing clears the vector.
    // Four devices are attached, and one has an unknown vendor.
    std::vector<com::UsbDeviceInfo> found(1);
    SimUsbApi api(bus);
    ASSERT_EQ(com::listUsbPrinters(api, found), 0);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_STREQ(found[0].serialNumber, "AAA");
    EXPECT_STREQ(found[1].serialNumber, "BBB");
    EXPECT_STREQ(found[1].product, "Model 10");
    EXPECT_EQ(found[1].productId, 0x000A);
    EXPECT_STREQ(found[2].manufacturer, "");
    EXPECT_STREQ(found[2].serialNumber, "");

    // Two devices share vendor and product id, so the serial number alone picks the second
    // printer; the first must see no request.
    com::ComUsb link(found[1].serialNumber, dir.path().string(), false, std::make_unique<SimUsbApi>(bus));
    ASSERT_EQ(link.open(kTimeout, true), 0);
    EXPECT_TRUE(first.commands().empty());
    EXPECT_EQ(second.commands(), std::vector<std::string>{"~M601 S0\r"});
    com::ComUsb missing("CCC", dir.path().string(), false, std::make_unique<SimUsbApi>(bus));
    EXPECT_EQ(missing.open(kTimeout, false), 10);
}

// An open that fails on the control request does not undo itself: the caller still has to call
// close. That close gets no answer to M602 and must yet release the interface and return 0.
TEST(UsbLink, AFailedControlRequestLeavesTheDeviceOpenAndCloseAlwaysSucceeds) {
    Rig rig(Transport::Usb);
    printersim::Faults faults;
    faults.onlyCode = "M601";
    faults.wrongAcks = 1;
    rig.printer.setFaults(faults);
    EXPECT_EQ(rig.link().open(kTimeout, true), 13);
    EXPECT_FALSE(rig.link().isClosed());
    faults.onlyCode = "M602";
    faults.silentCommands = 1;
    rig.printer.setFaults(faults);
    EXPECT_EQ(rig.link().close(), 0);
    EXPECT_TRUE(rig.link().isClosed());
    EXPECT_EQ(rig.bus.releases, 1);
}

// One stalled transfer gives 11, and the halt is cleared on the command endpoint; a vanished
// device gives 10. The caller gets the code, and the wording goes to the log.
TEST(UsbLink, TransferFailuresMapToResultCodes) {
    Rig rig(Transport::Usb);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    rig.bus.pipeErrors = 1;
    EXPECT_EQ(rig.link().abortPrint(kTimeout), 11);
    EXPECT_EQ(rig.bus.clearedHalts, std::vector<unsigned char>{0x01});
    EXPECT_EQ(rig.link().abortPrint(kTimeout), 0);  // the cleared endpoint works again
    rig.bus.gone = true;
    EXPECT_EQ(rig.link().abortPrint(kTimeout), 10);
    const std::string log = readFile(rig.link().logPath());
    EXPECT_NE(log.find("com_write: : device has halted"), std::string::npos);
    EXPECT_NE(log.find("com_write: : no device"), std::string::npos);
}

TEST(SerialLink, PortSettingsAreAppliedAndRestored) {
    Rig rig(Transport::Pty);
    // A second descriptor on the same terminal: settings belong to the terminal and not to the
    // descriptor, so it sees what the link applies. O_NOCTTY keeps it from becoming the
    // controlling terminal.
    const int probe = open(rig.ptyPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    termios before;
    ASSERT_EQ(tcgetattr(probe, &before), 0);
    // Values the link does not use, 9600 baud and hardware flow control, so that both the change
    // and the restoring can be seen.
    cfsetospeed(&before, B9600);
    before.c_cflag |= CRTSCTS;
    ASSERT_EQ(tcsetattr(probe, TCSANOW, &before), 0);

    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    termios during;
    ASSERT_EQ(tcgetattr(probe, &during), 0);
    EXPECT_EQ(cfgetospeed(&during), B115200);
    EXPECT_EQ(during.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(during.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(during.c_lflag & ICANON, 0u);

    ASSERT_EQ(rig.link().close(), 0);
    termios after;
    ASSERT_EQ(tcgetattr(probe, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), B9600);
    EXPECT_NE(after.c_cflag & CRTSCTS, 0u);
    close(probe);
}

TEST(SerialLink, LineEndsSilenceAndRefusedNames) {
    Rig rig(Transport::Pty);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    printersim::Faults faults;
    // The explicit length keeps the zero byte after the line feed; it must not spoil the reading
    // of the next line.
    faults.lineEnd = std::string("\r\n\0", 3);
    rig.printer.setFaults(faults);
    int temp[6] = {};
    EXPECT_EQ(rig.link().getTemp(&temp[0], &temp[1], &temp[2], &temp[3], &temp[4], &temp[5], kTimeout), 0);
    EXPECT_EQ(temp[4], 60);
    faults = printersim::Faults();
    faults.silentCommands = 1;
    rig.printer.setFaults(faults);
    EXPECT_EQ(rig.link().abortPrint(kTimeout), 9);

    TempDir dir;
    for (const char* name : {"", "../etc/passwd", "/dev/null", "null"}) {
        com::ComSerial refused(name, dir.path().string(), false);
        EXPECT_EQ(refused.open(kTimeout, false), 5) << name;  // not a known port, or not a terminal
    }
}

TEST(SerialLink, ClearingTheEepromExchangesTheBinaryFrames) {
    Rig rig(Transport::Pty);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    ASSERT_EQ(rig.link().clearEeprom(), 0);
    const auto frames = rig.printer.binaryFrames();
    ASSERT_EQ(frames.size(), 32u);
    // The expected frame: three leading bytes, address 0 in two bytes, 16 bytes of 0xFF and a CRC,
    // 22 bytes in all. The CRC skips the first two bytes and covers the next 19, which is also the
    // value of the second byte, 0x13.
    std::string first = "\xD5\x13\x0D";
    first += std::string(2, '\0') + std::string(16, '\xFF');
    first += static_cast<char>(printersim::Printer::crc8(reinterpret_cast<const unsigned char*>(first.data()) + 2, 19));
    EXPECT_EQ(frames[0], first);
    // Frames step by 16 bytes, so the last of the 32 starts at 31 * 16 = 496, or 0x01F0, and 512
    // bytes are covered.
    EXPECT_EQ(frames[31].substr(3, 2), std::string("\xF0\x01", 2));  // address 496, little-endian
    const auto eeprom = rig.printer.eeprom();
    EXPECT_TRUE(std::all_of(eeprom.begin(), eeprom.end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST(SerialLink, EepromRetriesChatterAndGivingUp) {
    struct Row {
        const char* name;
        void (*spoil)(printersim::Faults&);
        int result;
        size_t frames;
    };
    // The frame count shows the resends: three bad replies cost three extra, 32 + 3 = 35, while
    // four silences in a row end the work with 1 after 4 frames. Text mixed in by the board costs
    // no resend.
    const Row rows[] = {
        {"bad CRC three times", [](printersim::Faults& f) { f.badBinaryReplies = 3; }, 0, 35},
        {"chattering board", [](printersim::Faults& f) { f.chatter = "echo: busy\r\n"; }, 0, 32},
        {"silent four times", [](printersim::Faults& f) { f.silentBinaryPackets = 4; }, 1, 4},
    };
    for (const auto& row : rows) {
        Rig rig(Transport::Pty);
        ASSERT_EQ(rig.link().open(kTimeout, false), 0);
        printersim::Faults faults;
        row.spoil(faults);
        rig.printer.setFaults(faults);
        EXPECT_EQ(rig.link().clearEeprom(), row.result) << row.name;
        EXPECT_EQ(rig.printer.binaryFrames().size(), row.frames) << row.name;
    }
}

TEST(SerialLink, ClearBufferEndsOnAChatteringBoard) {
    Rig rig(Transport::Pty);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    printersim::Faults faults;
    faults.chatter = "noise\r\n";
    // About five lines fall into the 100 ms passed to clearBuffer below.
    faults.chatterEveryMs = 20;
    rig.printer.setFaults(faults);
    // Never silent for a whole read limit, yet clearing ends after its deadline.
    EXPECT_EQ(rig.link().clearBuffer(100), 9);
}

TEST(Discovery, SerialPortsFromTheSystemAndTheEnvironment) {
    TempDir sys;
    // Builds one entry of the system directory: a null type writes no type file, and device false
    // leaves out the device directory that marks a present port.
    const auto port = [&](const std::string& name, const char* type, bool device) {
        mkdir(sys.file(name).c_str(), 0700);
        if (device) mkdir(sys.file(name + "/device").c_str(), 0700);
        if (type) writeFile(sys.file(name + "/type"), type);
    };
    port("ttyS0", "4\n", true);
    port("ttyS1", "0\n", true);  // no hardware behind it
    port("ttyUSB0", nullptr, true);
    port("ttyACM3", nullptr, true);
    // Set up like ttyUSB0, so its name is what keeps it out of the result.
    port("tty1", nullptr, true);
    port("ttyUSB9", nullptr, false);  // gone
    // Colon-separated paths, expected unchanged after the system's ports, which come sorted by
    // name and not in the order made above.
    setenv("MONDREL_EXTRA_SERIAL_PORTS", "/dev/pts/7:/dev/pts/9", 1);
    std::vector<com::SerialPortInfo> ports(2);
    ASSERT_EQ(com::listSerialPorts(sys.path().string(), ports), 0);
    std::vector<std::string> names;
    for (const auto& p : ports) names.push_back(p.portName);
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM3", "ttyS0", "ttyUSB0", "/dev/pts/7", "/dev/pts/9"}));
    // The variable is process-wide and would add ports to later listings.
    unsetenv("MONDREL_EXTRA_SERIAL_PORTS");
    EXPECT_EQ(com::listSerialPorts(sys.file("missing"), ports), 1);
}

TEST(Discovery, FactoriesMakeTheirLinks) {
    TempDir dir;
    com::ComFactory factory;
    // Construction does not connect, so no server has to listen here; the link belongs to the
    // caller.
    std::unique_ptr<com::Com> wifi(com::createWifi(factory, "127.0.0.1", 8899, dir.path().string(), false));
    EXPECT_NE(dynamic_cast<com::ComWifi*>(wifi.get()), nullptr);
    EXPECT_TRUE(wifi->isClosed());
    std::unique_ptr<com::Com> serial(com::createSerial(factory, "ttyUSB0", dir.path().string(), false));
    EXPECT_NE(dynamic_cast<com::ComSerial*>(serial.get()), nullptr);
    EXPECT_THROW(com::createUsb(factory, 0, 1, dir.path().string(), false), std::runtime_error);
    EXPECT_NE(com::findKnownUsbDevice(0x2B71, 0x00D9), nullptr);
    // 0x0008 is a gap in the table, and 0, 0 equals its end row, which must not count as a
    // printer.
    EXPECT_EQ(com::findKnownUsbDevice(0x2B71, 0x0008), nullptr);
    EXPECT_EQ(com::findKnownUsbDevice(0, 0), nullptr);
    // The real USB library: whatever this machine has attached, the listing ends cleanly.
    std::vector<com::UsbDeviceInfo> devices;
    const int rc = com::listUsbPrinters(factory, devices);
    // The outcome depends on the machine, so success and two failure codes are accepted.
    EXPECT_TRUE(rc == 0 || rc == 3 || rc == 4) << rc;
}

}  // namespace
