// The simulated printer's moving state, in process: heaters ramp to their targets, moves take time
// and stop on M112, positions are kept per carriage, homing lasts a while, and a stored file prints.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Printer.h"

namespace {

using printersim::Printer;

// The data lines of one request's reply, without the acknowledgement and the final "ok".
std::vector<std::string> ask(Printer& printer, const std::string& request) {
    // The request gets the "~" and CR LF of a command line. All waiting output is then taken and
    // joined before it is split, so an answer handed out in several pieces still gives whole
    // lines.
    printer.receive("~" + request + "\r\n");
    std::string bytes;
    printersim::Output out;
    while (printer.takeOutput(out)) bytes += out.bytes;
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size();) {
        // Relies on each reply line ending in CR LF; the two bytes are skipped below to reach the
        // next line.
        const size_t end = bytes.find("\r\n", at);
        const std::string line = bytes.substr(at, end - at);
        if (line.rfind("CMD ", 0) != 0 && line != "ok") lines.push_back(line);
        at = end + 2;
    }
    return lines;
}

// The first data line, or an empty string when the request is merely acknowledged, so a comparison
// fails instead of reading past the list.
std::string one(Printer& printer, const std::string& request) {
    const auto lines = ask(printer, request);
    return lines.empty() ? std::string() : lines[0];
}

// Joins the two words in the order of the reply, machine status first: "MachineStatus: READY" and
// "MoveMode: MOVING" give "READY MOVING".
std::string statusWords(Printer& printer) {
    std::string words;
    for (const auto& line : ask(printer, "M119"))
        if (line.rfind("MachineStatus: ", 0) == 0 || line.rfind("MoveMode: ", 0) == 0)
            words += (words.empty() ? "" : " ") + line.substr(line.find(' ') + 1);
    return words;
}

// Waits for what the printer reports to come true; the guard only ends a broken test.
bool eventually(const std::function<bool()>& condition) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition() && std::chrono::steady_clock::now() < guard) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asked once more after the loop, so a condition that came true during the last sleep still
    // counts. Conditions must therefore bear being called repeatedly.
    return condition();
}

// A printer at room temperature and the origin, with one or two tools.
void configure(Printer& printer, int tools, printersim::Pace pace = {}) {
    printersim::PrinterData data;
    // Tool count, temperature line and position line have to agree: two tools report T1 and split
    // X into X1 and X2, one tool reports neither.
    data.infoLines[5] = "Tool Count: " + std::to_string(tools);
    data.temperatureLine = tools == 2 ? "T0:25/0 T1:25/0 B:25/0" : "T0:25/0 B:25/0";
    data.positionLine = tools == 2 ? "X1:0 X2:0 Y:0 Z:0 A:0 B:0" : "X:0 Y:0 Z:0 A:0 B:0";
    printer.setPace(pace);
    printer.setData(data);
}

TEST(SimState, UntouchedPrinterAnswersItsConfiguredLines) {
    // No configure() here: the expected texts are the defaults of PrinterData, not the
    // room-temperature values the other tests begin with.
    Printer printer(printersim::Framing::SerialStream);
    EXPECT_EQ(one(printer, "M105"), "T0:210/215 B:60/65");
    EXPECT_EQ(one(printer, "M114"), "X:1.5 Y:2 Z:3 A:4 B:5");
    EXPECT_EQ(one(printer, "M27"), "SD printing byte 100/1000");
    EXPECT_EQ(statusWords(printer), "READY READY");
}

TEST(SimState, HeaterRampsToItsTargetAndCoolsBack) {
    printersim::Pace pace;
    // From 25 to 200 degrees is 175 degrees, or 0.35 seconds at this pace: long enough for the
    // first query to find the heater below its target, short enough for a test.
    pace.degreesPerSecond = 500;
    Printer printer(printersim::Framing::SerialStream);
    configure(printer, 2, pace);
    ask(printer, "M104 S200 T0");
    ask(printer, "M140 S60");
    const std::string first = one(printer, "M105");
    EXPECT_EQ(first.find("T0:200/200"), std::string::npos) << first;  // not there at once
    EXPECT_TRUE(eventually([&] { return one(printer, "M105") == "T0:200/200 T1:25/0 B:60/60"; }));
    ask(printer, "M104 S0 T0");
    // The target is 0, yet cooling ends at the 25 degrees the heater began with.
    EXPECT_TRUE(eventually([&] { return one(printer, "M105").rfind("T0:25/0 ", 0) == 0; }));
}

TEST(SimState, OneToolPrinterHasNoSecondHeaterOrCarriage) {
    Printer printer(printersim::Framing::SerialStream);
    configure(printer, 1);
    ask(printer, "M104 S200 T1");
    ask(printer, "M104 S180 T0");
    // The ten characters end with the blank after the target. T0 took its own 180, so the earlier
    // command for T1 was not applied to it, and the current value has not moved yet.
    EXPECT_EQ(one(printer, "M105").substr(0, 10), "T0:25/180 ");
    EXPECT_EQ(one(printer, "M105").find("T1:"), std::string::npos);
    // Selecting a second tool that does not exist must not redirect X: the G92 that follows still
    // sets the only carriage.
    ask(printer, "M108 T1");
    ask(printer, "G92 X5");
    EXPECT_EQ(one(printer, "M114"), "X:5 Y:0 Z:0 A:0 B:0");
}

TEST(SimState, MoveTakesTimeAndEmergencyStopHoldsItWhereItIs) {
    Printer printer(printersim::Framing::SerialStream);
    configure(printer, 2);
    ask(printer, "G91");
    ask(printer, "G1 X200 F10");  // 20 minutes
    EXPECT_EQ(statusWords(printer), "READY MOVING");
    ask(printer, "M112");
    EXPECT_EQ(statusWords(printer), "READY READY");
    const std::string stopped = one(printer, "M114");
    // Skips the three characters of "X1:"; stod stops at the blank before "X2:". The exact place
    // depends on when M112 arrived, so only the range is checked.
    const double x = std::stod(stopped.substr(3));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 200);
    EXPECT_EQ(one(printer, "M114"), stopped);  // it stays there
}

TEST(SimState, RelativeAndAbsoluteMovesPerCarriage) {
    Printer printer(printersim::Framing::SerialStream);
    configure(printer, 2);
    ask(printer, "G91");
    // F is per minute, so 600000 is 10000 units a second and this move is over in about a
    // millisecond.
    ask(printer, "G1 X10 Y-5 F600000");
    EXPECT_TRUE(eventually([&] { return statusWords(printer) == "READY READY"; }));
    ask(printer, "G1 Z-10 F600000");
    ask(printer, "M108 T1");
    ask(printer, "G1 X3 F600000");
    ask(printer, "G90");
    ask(printer, "G1 Y0 F600000");
    // X1 has its 10 from the first move. The 3 went to X2 because T1 was active by then. Y went
    // from -5 to 0 as an absolute target after G90, and Z kept its relative -10.
    EXPECT_TRUE(eventually([&] { return one(printer, "M114") == "X1:10 X2:3 Y:0 Z:-10 A:0 B:0"; }));
    // G92 X0 acts on the active carriage only, so X2 becomes 0 while X1 keeps 10.
    ask(printer, "G92 X0 Y0 Z0");
    EXPECT_EQ(one(printer, "M114"), "X1:10 X2:0 Y:0 Z:0 A:0 B:0");
}

TEST(SimState, HomingLastsAWhileAndZeroesTheNamedAxes) {
    printersim::Pace pace;
    // Long enough for the next status query to find the printer still homing.
    pace.homingMs = 200;
    Printer printer(printersim::Framing::SerialStream);
    configure(printer, 1, pace);
    ask(printer, "G92 X5 Y6 Z7");
    // Only Y is named, so 6 becomes 0 while X and Z keep 5 and 7.
    ask(printer, "G28 Y");
    EXPECT_EQ(statusWords(printer), "READY HOMING");
    EXPECT_TRUE(eventually([&] { return statusWords(printer) == "READY READY"; }));
    EXPECT_EQ(one(printer, "M114"), "X:5 Y:0 Z:7 A:0 B:0");
}

TEST(SimState, StoredFilePrintsPausesContinuesAndAborts) {
    printersim::Pace pace;
    pace.preheatMs = 100;
    // 10000 bytes take five seconds at this rate, so the pause and the abort below both fall into
    // a running print. The 100 ms of preheating come first and show as WAIT_ON_TOOL.
    pace.printBytesPerSecond = 2000;
    Printer printer(printersim::Framing::SerialStream);
    configure(printer, 1, pace);
    ask(printer, "M28 10000 0:/user/a.gx");
    // The raw bytes carry no command framing: the size given to M28 tells the printer how many to
    // take as file data before M29 is a command again.
    printer.receive(std::string(10000, 'g'));
    ask(printer, "M29");
    ask(printer, "M23 0:/user/a.gx");
    EXPECT_EQ(statusWords(printer), "BUILDING_FROM_SD WAIT_ON_TOOL");
    EXPECT_TRUE(eventually([&] { return statusWords(printer) == "BUILDING_FROM_SD MOVING"; }));
    EXPECT_TRUE(eventually([&] { return one(printer, "M27") != "SD printing byte 0/10000"; }));
    ask(printer, "M25");
    EXPECT_EQ(statusWords(printer), "BUILDING_FROM_SD PAUSED");
    const std::string paused = one(printer, "M27");
    // A running print would move on by about 100 bytes in this time, so an unchanged count shows
    // that the pause holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(one(printer, "M27"), paused);
    ask(printer, "M24");
    EXPECT_EQ(statusWords(printer), "BUILDING_FROM_SD MOVING");
    ask(printer, "M26");
    EXPECT_EQ(statusWords(printer), "READY READY");
}

TEST(SimState, ControlLinesSetStatusWordsSwitchesAndFilament) {
    Printer printer(printersim::Framing::SerialStream);
    configure(printer, 1);
    // The forced words replace what the printer would work out from its own state; nothing is
    // printing here.
    printer.forceStatusWords("BUILDING_FROM_SD", "PAUSED");
    printer.setEndstops(0, 1, 1);
    printer.setFilament(false);
    const auto lines = ask(printer, "M119");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Endstop: X-max:0 Y-max:1 Z-min:1");
    EXPECT_EQ(lines[1], "MachineStatus: BUILDING_FROM_SD");
    EXPECT_EQ(lines[2], "MoveMode: PAUSED");
    EXPECT_EQ(lines[3], "Status: S:0 L:0 J:0 F:0");
    printer.forceStatusWords("", "");
    EXPECT_EQ(statusWords(printer), "READY READY");
}

}  // namespace
