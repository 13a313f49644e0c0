// Uploads to the simulated printer over each transport: sizes at the chunk boundaries, progress,
// cancel, the printer's refusals, and the packets, resends and reconnects of the TCP link.
#include <gtest/gtest.h>

#include <cstring>

#include "Rigs.h"

using namespace testkit;

namespace {

constexpr int kTimeout = 5000;  // for answers: long enough for a loaded machine

// Fills the bytes from a linear congruential generator with a fixed seed, taking the top byte of
// each 32-bit state, which wraps on overflow. The same size therefore gives the same content on
// each call, so tests call it again for the expected data instead of keeping a copy.
std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (auto& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Collects the progress reports of one upload. The link takes a plain function and a user pointer,
// so the callback is static and casts that pointer back; the object passed must be a ProgressLog
// and must live until the upload returns.
struct ProgressLog {
    std::vector<int> percents;
    com::Com* cancelAt = nullptr;  // cancels this link at the first report
    static void callback(int percent, float speed, void* user) {
        auto* self = static_cast<ProgressLog*>(user);
        EXPECT_GE(speed, 0.0f);
        self->percents.push_back(percent);
        if (self->cancelAt) self->cancelAt->cancel();
    }
};

// Compares whole lines, so an expected command must include its closing \r.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each case pairs a transport with a file size in bytes.
class Upload : public ::testing::TestWithParam<std::tuple<Transport, size_t>> {};

TEST_P(Upload, StartPrintStoresTheFileAndSelectsIt) {
    const auto [transport, size] = GetParam();
    Rig rig(transport);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    const std::string content = pattern(size);
    const std::string local = rig.dir.file("part.gx");
    writeFile(local, content);
    const std::string md5 = printersim::Printer::md5Hex(content);
    ProgressLog progress;
    ASSERT_EQ(rig.link().startPrint(local, ProgressLog::callback, &progress, md5, kTimeout), 0);

    const auto files = rig.printer.files();
    // The printer's path is the folder 0:/user/ plus the local file's name, without the local
    // folder.
    ASSERT_EQ(files.count("0:/user/part.gx"), 1u);
    const auto& stored = files.at("0:/user/part.gx");
    EXPECT_TRUE(stored.complete);
    EXPECT_TRUE(stored.data == content);
    EXPECT_EQ(stored.checksum, md5);
    const auto sent = rig.printer.commands();
    EXPECT_TRUE(contains(sent, "~M28 " + std::to_string(size) + " 0:/user/part.gx\r"));
    EXPECT_TRUE(contains(sent, "~M29 " + md5 + "\r"));
    // M23 has to come last: the file is selected only after M29 has closed it.
    EXPECT_EQ(sent.back(), "~M23 0:/user/part.gx\r");

    // One report per chunk (the interval is scaled to nothing), then 100.
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_EQ(progress.percents.back(), 100);
    // Rounds up to whole chunks of 4096 bytes and adds the final report. 0 bytes give 1 report,
    // 4096 give 1 + 1 = 2, 4097 give 2 + 1 = 3 and 300000 give 74 + 1 = 75.
    EXPECT_EQ(progress.percents.size(), (size + 4095) / 4096 + 1);
    EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    // An empty file has the closing 100 as its only report. With data, the last chunk reports 99,
    // so 100 is seen only once the upload is through.
    if (progress.percents.size() > 1) {
        EXPECT_EQ(progress.percents[progress.percents.size() - 2], 99);
    }
}

// The sizes cover no chunk, a single byte, one chunk exactly full, one byte over it, and a file of
// many chunks.
INSTANTIATE_TEST_SUITE_P(AllTransports, Upload,
                         ::testing::Combine(::testing::Values(Transport::Usb, Transport::Tcp, Transport::Pty),
                                            ::testing::Values(size_t{0}, size_t{1}, size_t{4096}, size_t{4097},
                                                              size_t{300000})),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite, so transport and size are joined with an
                             // underscore.
                             return std::string(transportName(std::get<0>(info.param))) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

class UploadEnd : public ::testing::TestWithParam<Transport> {};

TEST_P(UploadEnd, CancelStopsAtTheNextChunkAndStillClosesTheFile) {
    const Transport transport = GetParam();
    const size_t size = 300000;
    Rig rig(transport);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    rig.link().cancel();  // before the upload: no effect, the upload clears it
    const std::string local = rig.dir.file("big.gx");
    writeFile(local, pattern(size));
    ProgressLog progress;
    progress.cancelAt = &rig.link();
    // 15 is the result of a cancelled upload. The cancel comes from inside the progress callback,
    // on the thread that is sending, so the point where it takes effect is the same in each run.
    EXPECT_EQ(rig.link().sendFile(local, "0:/user/big.gx", ProgressLog::callback, &progress, 99, "", kTimeout), 15);
    // The report after the first chunk asks for the cancel; a second report would mean that
    // another chunk went out after it.
    EXPECT_EQ(progress.percents.size(), 1u);
    const auto stored = rig.printer.files().at("0:/user/big.gx");
    EXPECT_FALSE(stored.complete);
    if (transport == Transport::Pty) {
        // A serial board still counts file bytes, so the closing line lands in the data.
        EXPECT_EQ(stored.data.substr(stored.data.size() - 6), "~M29\r\n");
    } else {
        EXPECT_EQ(rig.lastCommand(), "~M29\r");
        // Exactly the one chunk sent before the cancel; the M29 line is taken as a command here
        // and adds nothing to the data.
        EXPECT_EQ(stored.data.size(), 4096u);
    }
}

TEST_P(UploadEnd, RefusalsOfThePrinterAndOfTheLocalFile) {
    Rig rig(GetParam());
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    // The count is taken after open(), whose own commands would otherwise hide whether the failed
    // upload sent something.
    const size_t before = rig.printer.commands().size();
    // A local file that cannot be read gives 14 before the printer hears of the upload: no M28 is
    // sent, so no file is left open there.
    EXPECT_EQ(rig.link().startPrint(rig.dir.file("missing.gx"), nullptr, nullptr, "", kTimeout), 14);
    EXPECT_EQ(rig.printer.commands().size(), before);

    const std::string local = rig.dir.file("part.gx");
    writeFile(local, pattern(5000));
    printersim::Faults faults;
    faults.outOfSpace = true;
    rig.printer.setFaults(faults);
    EXPECT_EQ(rig.link().startPrint(local, nullptr, nullptr, "", kTimeout), 16);
    // M28 is still the last command: after the refusal neither data nor a closing M29 follows.
    EXPECT_EQ(rig.lastCommand(), "~M28 5000 0:/user/part.gx\r");

    // A wrong checksum: the printer does not confirm the file.
    rig.printer.setFaults(printersim::Faults());
    EXPECT_EQ(rig.link().updateFirmware(local, "fw.bin", nullptr, nullptr, std::string(32, '0'), kTimeout), 13);
    ProgressLog progress;
    // The same link and the same target name work again after the two failures. A firmware upload
    // goes to 0:/sys/ and ends with M600 where a print ends with M23.
    EXPECT_EQ(rig.link().updateFirmware(local, "fw.bin", ProgressLog::callback, &progress,
                                        printersim::Printer::md5Hex(pattern(5000)), kTimeout), 0);
    EXPECT_EQ(rig.lastCommand(), "~M600\r");
    EXPECT_EQ(progress.percents.back(), 100);
    EXPECT_TRUE(rig.printer.files().at("0:/sys/fw.bin").complete);
}

INSTANTIATE_TEST_SUITE_P(AllTransports, UploadEnd, ::testing::Values(Transport::Usb, Transport::Tcp, Transport::Pty),
                         [](const auto& info) { return transportName(info.param); });

TEST(WifiPacket, HeaderCrcAndPadding) {
    const unsigned char text[] = "123456789";
    const std::string packet = com::ComWifi::buildPacket(7, text, 9, 0xCBF43926u);
    // 16 bytes of header and a data area of 4096, whatever the length of the payload.
    ASSERT_EQ(packet.size(), 4112u);
    // Four fixed bytes, then the sequence number, the payload length and the CRC, each as 32 bits
    // with the high byte first: 7 becomes 0, 0, 0, 7.
    const unsigned char head[16] = {0x5A, 0x5A, 0xA5, 0xA5, 0, 0, 0, 7, 0, 0, 0, 9, 0xCB, 0xF4, 0x39, 0x26};
    EXPECT_EQ(std::memcmp(packet.data(), head, 16), 0);
    EXPECT_EQ(packet.substr(16, 9), "123456789");
    // The payload ends at 16 + 9 = 25; from there to the end of the packet there are only zeros.
    EXPECT_EQ(packet.find_first_not_of('\0', 25), std::string::npos);
    Rig rig(Transport::Tcp, false);
    EXPECT_EQ(rig.link().crc32(text, 9), 0xCBF43926u);  // the standard check value
}

// One way the printer can spoil the acknowledgements, and what the link must make of it. The
// sequences are the packet numbers the printer saw, in order, so a repeated number is a resend.
struct WifiRow {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(printersim::Faults&);
    int code;
    std::vector<uint32_t> sequences;
    bool closed;  // M29 sent
};

// GoogleTest prints a parameter through this function, found by argument lookup, so it must stay
// in the namespace of WifiRow. Without it a failing case would be shown as raw bytes.
void PrintTo(const WifiRow& row, std::ostream* out) { *out << row.name; }

class WifiUpload : public ::testing::TestWithParam<WifiRow> {};

TEST_P(WifiUpload, ResendsAndGivesUpAsThePacketLoopSays) {
    const WifiRow& row = GetParam();
    Rig rig(Transport::Tcp);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    printersim::Faults faults;
    row.spoil(faults);
    // Set only after open(), so that the connection is made with a printer that behaves.
    rig.printer.setFaults(faults);
    const std::string local = rig.dir.file("p.gx");
    // 10000 bytes make three packets, numbered 0 to 2: 4096 + 4096 + 1808.
    writeFile(local, pattern(10000));
    EXPECT_EQ(rig.link().sendFile(local, "0:/user/p.gx", nullptr, nullptr, 99, "", kTimeout), row.code);
    EXPECT_EQ(rig.printer.packetSequences(), row.sequences);
    // Compares two truth values: a row with closed false demands that M29 is not the last command.
    EXPECT_EQ(rig.lastCommand() == "~M29\r", row.closed);
    if (row.code == 0) {
        EXPECT_TRUE(rig.printer.files().at("0:/user/p.gx").data == pattern(10000));
    }
}

// A packet is sent at most four times, once and then three resends. Three silent acknowledgements
// still succeed, since the fourth send of packet 0 is answered (0, 0, 0, 0, 1, 2); a fourth bad
// one ends the upload with 1 for error answers or 9 for silence. After giving up, the link sends
// no M29, unlike after a cancel.
INSTANTIATE_TEST_SUITE_P(
    Faults, WifiUpload,
    ::testing::Values(
        WifiRow{"clean", [](printersim::Faults&) {}, 0, {0, 1, 2}, true},
        WifiRow{"errorAck", [](printersim::Faults& f) { f.errorPackets = 1; }, 0, {0, 0, 1, 2}, true},
        WifiRow{"wrongSequence", [](printersim::Faults& f) { f.wrongSequenceAcks = 2; }, 0, {0, 0, 0, 1, 2}, true},
        WifiRow{"errorsBeyondResends", [](printersim::Faults& f) { f.errorPackets = 4; }, 1, {0, 0, 0, 0}, false},
        WifiRow{"silentAcks", [](printersim::Faults& f) { f.silentPackets = 4; }, 9, {0, 0, 0, 0}, false},
        WifiRow{"silentThenAck", [](printersim::Faults& f) { f.silentPackets = 3; }, 0, {0, 0, 0, 0, 1, 2}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WifiLink, ReconnectsWhenASendFailsDuringAnUpload) {
    Rig rig(Transport::Tcp);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    // The connection breaks right after the first packet was acknowledged, before the second is sent.
    struct Breaker {
        static void callback(int, float, void* user) {
            auto* rig = static_cast<Rig*>(user);
            // Breaks the first connection only. The callback runs again after the reconnect, and
            // without this condition it would reset the new connection too.
            if (rig->tcp().connections() == 1) rig->tcp().resetConnection();
        }
    };
    const std::string local = rig.dir.file("p.gx");
    writeFile(local, pattern(10000));
    ASSERT_EQ(rig.link().sendFile(local, "0:/user/p.gx", Breaker::callback, &rig, 99, "", kTimeout), 0);
    EXPECT_EQ(rig.tcp().connections(), 2);
    EXPECT_TRUE(rig.printer.files().at("0:/user/p.gx").data == pattern(10000));
    const std::string log = readFile(rig.link().logPath());
    EXPECT_NE(log.find("reconnect: : connect again"), std::string::npos);
    // Packets count from 0, so this is the second one, the one whose send failed.
    EXPECT_NE(log.find("com_send_file: : send 1 again"), std::string::npos);
}

struct DropRow {
    const char* name;
    int afterPackets;  // the printer's module drops the connection after acknowledging this many
    bool byClose;      // an orderly close rather than a reset
};

void PrintTo(const DropRow& row, std::ostream* out) { *out << row.name; }

class WifiDrop : public ::testing::TestWithParam<DropRow> {};

// Whether the loss shows while the next packet is sent or while its acknowledgement is awaited, the
// link reconnects, sends that packet again and completes the file.
TEST_P(WifiDrop, AConnectionLostMidUploadIsReconnectedAndTheFileCompleted) {
    const DropRow& row = GetParam();
    Rig rig(Transport::Tcp);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    printersim::Faults faults;
    // With three packets, 1 and 2 both leave a packet to be sent after the drop; 3 would leave
    // none to send again.
    faults.dropAfterPackets = row.afterPackets;
    faults.dropByClose = row.byClose;
    rig.printer.setFaults(faults);
    const std::string local = rig.dir.file("p.gx");
    writeFile(local, pattern(10000));
    ASSERT_EQ(rig.link().sendFile(local, "0:/user/p.gx", nullptr, nullptr, 99, "", kTimeout), 0);
    EXPECT_EQ(rig.tcp().connections(), 2);
    const auto stored = rig.printer.files().at("0:/user/p.gx");
    EXPECT_TRUE(stored.complete);
    EXPECT_TRUE(stored.data == pattern(10000));
    EXPECT_EQ(rig.lastCommand(), "~M29\r");
    const std::string log = readFile(rig.link().logPath());
    EXPECT_NE(log.find("reconnect: : connect again"), std::string::npos);
    // The number of packets acknowledged is also the number of the next one: after packets 0 and 1
    // the log must name packet 2.
    EXPECT_NE(log.find("com_send_file: : send " + std::to_string(row.afterPackets) + " again"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Drops, WifiDrop,
                         ::testing::Values(DropRow{"resetAfterFirst", 1, false}, DropRow{"resetAfterSecond", 2, false},
                                           DropRow{"closedAfterFirst", 1, true}, DropRow{"closedAfterSecond", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WifiLink, OpenFailures) {
    printersim::Printer printer(printersim::Framing::TcpPackets);
    TempDir dir;
    {
        printersim::TcpServer deaf(printer);
        deaf.setDeaf(true);
        com::ComWifi link("127.0.0.1", deaf.port(), dir.path().string(), false);
        link.setTiming(fastTiming());
        // The peer accepts the connection but does not answer, so the timeout is waited out; it is
        // kept short for that reason.
        EXPECT_EQ(link.open(200, false), 13);
        EXPECT_TRUE(link.isClosed());
    }
    unsigned short freePort = 0;
    {
        printersim::TcpServer gone(printer);
        // The port is read while the server still holds it. Once the server is destroyed nothing
        // listens there, and the connection is refused.
        freePort = gone.port();
    }
    com::ComWifi refused("127.0.0.1", freePort, dir.path().string(), false);
    EXPECT_EQ(refused.open(200, false), 9);
    com::ComWifi bad("not an address", 1, dir.path().string(), false);
    EXPECT_EQ(bad.open(200, false), 5);
}

TEST(WifiLink, APeerThatClosedGivesDisconnected) {
    printersim::Printer printer(printersim::Framing::TcpPackets);
    TempDir dir;
    // Held by pointer so that the test can destroy it while the link is open. The printer is
    // declared first because it must outlive the server that uses it.
    auto server = std::make_unique<printersim::TcpServer>(printer);
    com::ComWifi link("127.0.0.1", server->port(), dir.path().string(), false);
    link.setTiming(fastTiming());
    ASSERT_EQ(link.open(kTimeout, false), 0);
    server.reset();
    char line[128];
    int length = 0;
    EXPECT_EQ(link.readline(line, sizeof line, &length, kTimeout), 10);
    // The loss lasts: a second read reports 10 again rather than waiting for the timeout or
    // connecting anew.
    EXPECT_EQ(link.readline(line, sizeof line, &length, kTimeout), 10);
}

TEST(UsbLink, DataGoesToItsEndpointAndAHaltIsCleared) {
    Rig rig(Transport::Usb);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    const std::string local = rig.dir.file("p.gx");
    writeFile(local, pattern(9000));
    ASSERT_EQ(rig.link().sendFile(local, "0:/user/p.gx", nullptr, nullptr, 99, "", kTimeout), 0);
    // 9000 bytes go out as 4096 + 4096 + 808, three transfers. Command lines sent to the data
    // endpoint would raise the count.
    EXPECT_EQ(std::count(rig.bus.outEndpoints.begin(), rig.bus.outEndpoints.end(), 0x03), 3);

    // A halted endpoint ends the data phase with 11, but the file is still closed with M29.
    rig.bus.outEndpoints.clear();
    struct HaltOnData {
        // Runs after the first chunk, so the opening M28 and that chunk pass and the next transfer
        // meets the halt.
        static void callback(int, float, void* user) { static_cast<SimUsbBus*>(user)->pipeErrors = 1; }
    };
    EXPECT_EQ(rig.link().sendFile(local, "0:/user/p.gx", HaltOnData::callback, &rig.bus, 99, "", kTimeout), 11);
    // Just one clear, on the data endpoint; the command endpoint is left alone.
    EXPECT_EQ(rig.bus.clearedHalts, std::vector<unsigned char>{0x03});
    EXPECT_EQ(rig.lastCommand(), "~M29\r");
}

}  // namespace
