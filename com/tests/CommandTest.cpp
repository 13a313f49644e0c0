// Every printer command against the simulated printer: the exact request line and the parsed reply,
// over each transport, with the faults a printer can show.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "Rigs.h"

using namespace testkit;
using com::Com;

namespace {

constexpr int kTimeout = 5000;  // for answers: long enough for a loaded machine
constexpr int kSilenceMs = 1000;  // where the printer falls silent after answering in part

// Switches the whole process to a locale with a decimal comma while it lives. If de_DE.UTF-8 is
// not installed, setlocale returns null and changes nothing, and the test runs under the old
// locale.
class LocaleGuard {
public:
    // Commands and replies must not follow the user's locale (a German one writes 12,500).
    LocaleGuard() : old_(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "de_DE.UTF-8"); }
    ~LocaleGuard() { std::setlocale(LC_ALL, old_.c_str()); }

private:
    // A copy, because the string that setlocale returns may be overwritten by the next call, which
    // the constructor makes at once.
    std::string old_;
};

struct CommandRow {
    const char* name;
    std::function<int(Com&)> call;
    const char* line;  // as the printer receives it, up to the line feed
};

// Numbers have three decimals, so 0.0004f goes out as Z0.000. A value whose flag is false is left
// out: setCoordXE passes 2 and 3 for Y and Z, yet its line holds X and E alone, and homingNone
// sends a bare G28. The queries pass null for their outputs, so these rows also show that a caller
// may ask for none of the values.
const CommandRow kCommands[] = {
    {"abortPrint", [](Com& c) { return c.abortPrint(kTimeout); }, "~M26\r"},
    {"continuePrint", [](Com& c) { return c.continuePrint(kTimeout); }, "~M24\r"},
    {"pausePrint", [](Com& c) { return c.pausePrint(kTimeout); }, "~M25\r"},
    {"stopJog", [](Com& c) { return c.stopJog(kTimeout); }, "~M112\r"},
    {"enableMotors", [](Com& c) { return c.enableMotors(kTimeout); }, "~M17\r"},
    {"disableMotors", [](Com& c) { return c.disableMotors(kTimeout); }, "~M18\r"},
    {"turnFanOn", [](Com& c) { return c.turnFanOn(kTimeout); }, "~M106\r"},
    {"turnFanOff", [](Com& c) { return c.turnFanOff(kTimeout); }, "~M107\r"},
    {"turnServoOn", [](Com& c) { return c.turnServoOn(kTimeout); }, "~M116\r"},
    {"turnServoOff", [](Com& c) { return c.turnServoOff(kTimeout); }, "~M117\r"},
    {"homingNone", [](Com& c) { return c.homing(false, false, false, kTimeout); }, "~G28\r"},
    {"homingXZ", [](Com& c) { return c.homing(true, false, true, kTimeout); }, "~G28 X Z\r"},
    {"jogEF", [](Com& c) { return c.jog(false, false, false, true, true, 0, 0, 0, 12.5f, 300, kTimeout); },
     "~G1 E12.500 F300.000\r"},
    {"jogAll", [](Com& c) { return c.jog(true, true, true, true, true, -1.25f, 2, 0.0004f, 1e6f, 7, kTimeout); },
     "~G1 X-1.250 Y2.000 Z0.000 E1000000.000 F7.000\r"},
    {"setCoordXE", [](Com& c) { return c.setCoord(true, false, false, true, 1, 2, 3, 4.5f, kTimeout); },
     "~G92 X1.000 E4.500\r"},
    {"setCoordModeAbsolute", [](Com& c) { return c.setCoordMode(true, kTimeout); }, "~G90\r"},
    {"setCoordModeRelative", [](Com& c) { return c.setCoordMode(false, kTimeout); }, "~G91\r"},
    {"setExtruderFirst", [](Com& c) { return c.setExtruder(true, kTimeout); }, "~M108 T0\r"},
    {"setExtruderSecond", [](Com& c) { return c.setExtruder(false, kTimeout); }, "~M108 T1\r"},
    {"setExtruderTempFirst", [](Com& c) { return c.setExtruderTemp(true, 210, kTimeout); }, "~M104 S210 T0\r"},
    {"setExtruderTempSecond", [](Com& c) { return c.setExtruderTemp(false, -5, kTimeout); }, "~M104 S-5 T1\r"},
    {"setPlatformTemp", [](Com& c) { return c.setPlatformTemp(60, kTimeout); }, "~M140 S60\r"},
    {"setLedColor", [](Com& c) { return c.setLedColor(255, 0, 17, 1, kTimeout); }, "~M146 r255 g0 b17 F1\r"},
    {"setExtruderDistY", [](Com& c) { return c.setExtruderDist(false, true, 9, 0.5f, kTimeout); }, "~M612 Y0.500\r"},
    {"setName", [](Com& c) { return c.setName("Box 1", kTimeout); }, "~M610 Box 1\r"},
    {"getInfo", [](Com& c) { return c.getInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, kTimeout); }, "~M115\r"},
    {"getStatus", [](Com& c) { return c.getStatus(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, kTimeout); }, "~M119\r"},
    {"getPos", [](Com& c) { return c.getPos(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kTimeout); }, "~M114\r"},
    {"getTemp", [](Com& c) { return c.getTemp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kTimeout); }, "~M105\r"},
    {"getPrintInfo", [](Com& c) { return c.getPrintInfo(nullptr, nullptr, kTimeout); }, "~M27\r"},
    {"getExtruderDist", [](Com& c) { return c.getExtruderDist(nullptr, nullptr, kTimeout); }, "~M650\r"},
};

// Holds no state: a test builds its own Rig from GetParam(), so no printer or link carries over to
// the next.
class Commands : public ::testing::TestWithParam<Transport> {};

// One link serves the whole table, so a reply left partly unread by one command would upset the
// next. The guard comes first, so that it covers both the formatting of numbers and the reading of
// replies.
TEST_P(Commands, EverySendsItsLineAndAcceptsTheDocumentedReply) {
    LocaleGuard german;
    Rig rig(GetParam());
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    for (const auto& row : kCommands) {
        EXPECT_EQ(row.call(rig.link()), 0) << row.name;
        EXPECT_EQ(rig.lastCommand(), row.line) << row.name;
    }
}

TEST_P(Commands, QueriesParseTheirReplies) {
    Rig rig(GetParam());
    ASSERT_EQ(rig.link().open(kTimeout, true), 0);
    Com& c = rig.link();

    std::string type, name, firmware, serial, mac;
    float x = 0, y = 0, z = 0;
    int tools = 0;
    ASSERT_EQ(c.getInfo(&type, &name, &firmware, &serial, &x, &y, &z, &tools, &mac, kTimeout), 0);
    EXPECT_EQ(type, "Mondrel 57");
    EXPECT_EQ(name, "Sim");
    EXPECT_EQ(firmware, "V2.1.0");
    EXPECT_EQ(serial, "SIM0001");
    EXPECT_EQ(x, 220);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(z, 180);
    EXPECT_EQ(tools, 2);
    EXPECT_EQ(mac, "88:A9:A7:00:00:01");

    int ex = 0, ey = 0, ez = 0, s = 0, l = 0, j = 0, f = 0;
    std::string status, moveMode;
    ASSERT_EQ(c.getStatus(&ex, &ey, &ez, &status, &moveMode, &s, &l, &j, &f, kTimeout), 0);
    EXPECT_EQ(std::vector<int>({ex, ey, ez, s, l, j, f}), std::vector<int>({1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(status, "READY");
    EXPECT_EQ(moveMode, "READY");

    float pos[6];
    ASSERT_EQ(c.getPos(&pos[0], &pos[1], &pos[2], &pos[3], &pos[4], &pos[5], kTimeout), 0);
    // The fractions compared in this test, such as 1.5, 34.5 and 0.25, have exact binary forms, so
    // no tolerance is needed.
    EXPECT_EQ(std::vector<float>(pos, pos + 6), std::vector<float>({1.5f, 0, 2, 3, 4, 5}));

    int temp[6];
    ASSERT_EQ(c.getTemp(&temp[0], &temp[1], &temp[2], &temp[3], &temp[4], &temp[5], kTimeout), 0);
    EXPECT_EQ(std::vector<int>(temp, temp + 6), std::vector<int>({210, 215, 0, 0, 60, 65}));

    int done = 0, total = 0;
    ASSERT_EQ(c.getPrintInfo(&done, &total, kTimeout), 0);
    EXPECT_EQ(done, 100);
    EXPECT_EQ(total, 1000);

    float dx = 0, dy = 0;
    ASSERT_EQ(c.getExtruderDist(&dx, &dy, kTimeout), 0);
    EXPECT_EQ(dx, 34.5f);
    EXPECT_EQ(dy, 0.25f);

    ASSERT_EQ(c.setName("Box", kTimeout), 0);
    EXPECT_EQ(rig.printer.machineName(), "Box");
    EXPECT_EQ(c.close(), 0);
    const auto sent = rig.printer.commands();
    // open with true asks for control before anything else; the argument is S1 over TCP and S0
    // over USB and serial.
    EXPECT_EQ(sent.front(), GetParam() == Transport::Tcp ? "~M601 S1\r" : "~M601 S0\r");
    // The serial link closes without a release request.
    EXPECT_EQ(sent.back() == "~M602\r", GetParam() != Transport::Pty);
}

TEST_P(Commands, JogToWrapsTheMoveInAbsoluteMode) {
    Rig rig(GetParam());
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    // Marks what was sent up to here, so the comparison sees just the requests of jogTo.
    const size_t before = rig.printer.commands().size();
    ASSERT_EQ(rig.link().jogTo(true, false, false, false, true, 10, 0, 0, 0, 1200, kTimeout), 0);
    const auto sent = rig.printer.commands();
    EXPECT_EQ(std::vector<std::string>(sent.begin() + before, sent.end()),
              std::vector<std::string>({"~G90\r", "~G1 X10.000 F1200.000\r", "~G91\r"}));

    // A wrong reply to the move leaves the printer in absolute mode: no G91 follows.
    printersim::Faults faults;
    // Limited to G1, so G90 is acknowledged as usual and the single wrong reply falls on the move.
    faults.onlyCode = "G1";
    faults.wrongAcks = 1;
    rig.printer.setFaults(faults);
    const size_t mark = rig.printer.commands().size();
    // The 13 of the failed move is passed through as the result of jogTo. The F flag is false
    // here, so the line ends after X1.000.
    EXPECT_EQ(rig.link().jogTo(true, false, false, false, false, 1, 0, 0, 0, 0, kTimeout), 13);
    const auto after = rig.printer.commands();
    EXPECT_EQ(std::vector<std::string>(after.begin() + mark, after.end()),
              std::vector<std::string>({"~G90\r", "~G1 X1.000\r"}));
}

// Each row spoils the reply to one abortPrint, expects its code, then proves with getTemp that
// request and reply are in step again. The rows share one link, so leftovers of one fault would
// show in the next row.
TEST_P(Commands, FaultsGiveTheirCodesAndTheLinkRecovers) {
    struct Row {
        const char* name;
        void (*spoil)(printersim::Faults&);
        int code;
    };
    // Split replies arrive three bytes at a time and must be put together, hence 0. A missing ok
    // and a full silence both run into the time-out and give 9.
    const Row rows[] = {
        {"wrong acknowledgement", [](printersim::Faults& f) { f.wrongAcks = 1; }, 13},
        {"missing ok", [](printersim::Faults& f) { f.missingOks = 1; }, 9},
        {"silence", [](printersim::Faults& f) { f.silentCommands = 1; }, 9},
        {"over-long line", [](printersim::Faults& f) { f.overlongLines = 1; }, 12},
        {"split replies", [](printersim::Faults& f) { f.splitBytes = 3; }, 0},
    };
    // A silence costs the whole time-out, so the rows that end in one wait less; what does come
    // still comes long before it.
    const auto timeoutOf = [](const Row& row) { return row.code == 9 ? kSilenceMs : kTimeout; };
    Rig rig(GetParam());
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    for (const auto& row : rows) {
        printersim::Faults faults;
        row.spoil(faults);
        rig.printer.setFaults(faults);
        EXPECT_EQ(rig.link().abortPrint(timeoutOf(row)), row.code) << row.name;
        // The order matters: faults off first, then clearBuffer drops what the spoiled reply left
        // behind, which getTemp would otherwise take for its own reply.
        rig.printer.setFaults(printersim::Faults());
        rig.link().clearBuffer(30);
        int temp[6] = {};
        EXPECT_EQ(rig.link().getTemp(&temp[0], &temp[1], &temp[2], &temp[3], &temp[4], &temp[5], kTimeout), 0)
            << "after " << row.name;
        EXPECT_EQ(temp[1], 215) << "after " << row.name;
    }
}

// The reply to getInfo lacks its ok while other lines keep arriving, so the query has to end by
// its time-out. With a line every 10 ms and 1000 ms to wait, about 100 of the 1000 lines can be
// sent before it returns.
TEST(KeyLineQueries, EndAfterTheirTimeOutEvenWhileLinesKeepComing) {
    Rig rig(Transport::Tcp);
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    printersim::Faults faults;
    faults.missingOks = 1;
    faults.chatter = "busy\r\n";
    faults.chatterEveryMs = 10;
    // Chatter after the reply (never before its acknowledgement), for ten seconds at most: a query
    // that waited for the lines to stop would see them all.
    faults.chatterAfterReply = true;
    faults.chatterLines = 1000;
    rig.printer.setFaults(faults);
    std::string name;
    EXPECT_EQ(rig.link().getInfo(nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 kSilenceMs),
              9);
    EXPECT_LT(rig.printer.chatterSent(), faults.chatterLines);
    EXPECT_EQ(name, "Sim");  // what was parsed before the time-out is kept

    // A fresh printer: chatter still under way would answer the next request.
    Rig quiet(Transport::Tcp);
    ASSERT_EQ(quiet.link().open(kTimeout, false), 0);
    faults = printersim::Faults();
    // No chatter this time: the reply to M119 just lacks its ok, and the first number read from it
    // is kept.
    faults.onlyCode = "M119";
    faults.missingOks = 1;
    quiet.printer.setFaults(faults);
    int x = 0;
    EXPECT_EQ(quiet.link().getStatus(&x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     kSilenceMs),
              9);
    EXPECT_EQ(x, 1);
}

// Text placed in a request line must not be able to end it and start another, so control
// characters and over-long names give 2 before anything is sent.
TEST_P(Commands, TextThatWouldInjectCommandsIsRefusedUnsent) {
    Rig rig(GetParam());
    ASSERT_EQ(rig.link().open(kTimeout, false), 0);
    const size_t before = rig.printer.commands().size();
    // The length 3 keeps the zero byte in the third name; without it the string would be a plain
    // "a". The last name is one character too long: "~M610 " takes 6 bytes and the line end 2, so
    // 120 characters make 128.
    const std::string rows[] = {"a\r\n~M26", "a\nb", std::string("a\0b", 3), "tab\there", std::string(120, 'n')};
    for (const auto& name : rows) EXPECT_EQ(rig.link().setName(name, kTimeout), 2) << name;
    // A real file, so that the refusals below come from the text and not from a file that cannot
    // be read.
    const std::string tmp = rig.dir.file("part.gx");
    writeFile(tmp, "G1");
    EXPECT_EQ(rig.link().sendFile(tmp, "0:/user/x\r\n~M26", nullptr, nullptr, 99, "", kTimeout), 2);
    EXPECT_EQ(rig.link().updateFirmware(tmp, "fw\n~M600", nullptr, nullptr, "", kTimeout), 2);
    EXPECT_EQ(rig.link().sendFile(tmp, "0:/user/x", nullptr, nullptr, 99, "abc\r\n~M26", kTimeout), 2);
    // Checked before the valid setName below, which does send. An unchanged count shows that no
    // upload was begun before its text was refused.
    EXPECT_EQ(rig.printer.commands().size(), before);
    EXPECT_EQ(rig.link().setName(std::string(119, 'n'), kTimeout), 0);  // the longest line that fits: 127 bytes
}

INSTANTIATE_TEST_SUITE_P(AllTransports, Commands, ::testing::Values(Transport::Usb, Transport::Tcp, Transport::Pty),
                         [](const auto& info) { return transportName(info.param); });

}  // namespace
