// Printer commands on a real link to the simulated printer (USB over the simulated bus): each
// command sends what its link operation sends with the same arguments, and turns the reply into
// its record; the command queue's order and duplicate dropping.
#include <gtest/gtest.h>

#include "PrinterTestKit.h"

#include <functional>

#include "app/MachineTable.h"
#include "ui/printer/ComCmd.h"
#include "ui/printer/ComCmdQueue.h"

using com::Com;
using testkit::Rig;
using testkit::Transport;

namespace {

constexpr int kTimeout = 3000;
// FLT_MAX marks an axis or speed as not given. The command has to turn it into a false flag and a
// 0 value for the link, as the jog rows below spell out.
constexpr float kNone = FLT_MAX;

// One command and the link call it must equal. make returns a new object that the caller owns;
// direct returns the link's result code, 0 for success.
struct SendRow {
    const char* name;
    std::function<ComCmd*()> make;
    std::function<int(Com&)> direct;  // the link operation with the same arguments
};

// The rows also fix how arguments are translated. Extruder and heater 0 become true and 1 becomes
// false, while heater 2 goes to the platform operation instead. A name is sent as UTF-8, so "ä"
// becomes the bytes C3 A4. A colour gets a fourth value of 0.
const SendRow kSendRows[] = {
    {"abort", [] { return new ComAbortPrint; }, [](Com& c) { return c.abortPrint(kTimeout); }},
    {"pause", [] { return new ComPausePrint; }, [](Com& c) { return c.pausePrint(kTimeout); }},
    {"continue", [] { return new ComContinuePrint; }, [](Com& c) { return c.continuePrint(kTimeout); }},
    {"stopJog", [] { return new ComStopJog; }, [](Com& c) { return c.stopJog(kTimeout); }},
    {"motorsOn", [] { return new ComEnableMotor(true); }, [](Com& c) { return c.enableMotors(kTimeout); }},
    {"motorsOff", [] { return new ComEnableMotor(false); }, [](Com& c) { return c.disableMotors(kTimeout); }},
    {"homingXZ", [] { return new ComHoming(true, false, true); },
     [](Com& c) { return c.homing(true, false, true, kTimeout); }},
    {"jogEF", [] { return new ComJog(kNone, kNone, kNone, 12.5f, 300); },
     [](Com& c) { return c.jog(false, false, false, true, true, 0, 0, 0, 12.5f, 300, kTimeout); }},
    {"jogXYZ", [] { return new ComJog(1, -2, 3, kNone, kNone); },
     [](Com& c) { return c.jog(true, true, true, false, false, 1, -2, 3, 0, 0, kTimeout); }},
    {"jogToXF", [] { return new ComJogTo(10, kNone, kNone, kNone, 600); },
     [](Com& c) { return c.jogTo(true, false, false, false, true, 10, 0, 0, 0, 600, kTimeout); }},
    {"setCoordZ", [] { return new ComSetCoord(kNone, kNone, 0, kNone); },
     [](Com& c) { return c.setCoord(false, false, true, false, 0, 0, 0, 0, kTimeout); }},
    {"coordAbsolute", [] { return new ComSetCoordMode(true); }, [](Com& c) { return c.setCoordMode(true, kTimeout); }},
    {"coordRelative", [] { return new ComSetCoordMode(false); },
     [](Com& c) { return c.setCoordMode(false, kTimeout); }},
    {"extruder0", [] { return new ComSetExtruder(0); }, [](Com& c) { return c.setExtruder(true, kTimeout); }},
    {"extruder1", [] { return new ComSetExtruder(1); }, [](Com& c) { return c.setExtruder(false, kTimeout); }},
    {"led", [] { return new ComSetLedColor(QColor(10, 20, 30)); },
     [](Com& c) { return c.setLedColor(10, 20, 30, 0, kTimeout); }},
    {"tempHeater0", [] { return new ComSetTemp(0, 215); },
     [](Com& c) { return c.setExtruderTemp(true, 215, kTimeout); }},
    {"tempHeater1", [] { return new ComSetTemp(1, 190); },
     [](Com& c) { return c.setExtruderTemp(false, 190, kTimeout); }},
    {"tempHeater2", [] { return new ComSetTemp(2, 60); }, [](Com& c) { return c.setPlatformTemp(60, kTimeout); }},
    {"fanOn", [] { return new ComTurnFan(true); }, [](Com& c) { return c.turnFanOn(kTimeout); }},
    {"fanOff", [] { return new ComTurnFan(false); }, [](Com& c) { return c.turnFanOff(kTimeout); }},
    {"servoOn", [] { return new ComTurnServo(true); }, [](Com& c) { return c.turnServoOn(kTimeout); }},
    {"servoOff", [] { return new ComTurnServo(false); }, [](Com& c) { return c.turnServoOff(kTimeout); }},
    {"name", [] { return new ComSetName(QStringLiteral("Wärmeschrank")); },
     [](Com& c) { return c.setName("W\xC3\xA4rmeschrank", kTimeout); }},
    {"extruderDistX", [] { return new ComSetExtruderDist(34.5f, kNone); },
     [](Com& c) { return c.setExtruderDist(true, false, 34.5f, 0, kTimeout); }},
    {"getInfo", [] { return new ComGetInfo; },
     [](Com& c) {
         // One variable serves several outputs because the values are thrown away: only the line
         // sent and the result code count here. The same holds for the other queries below.
         std::string s;
         float f;
         int i;
         return c.getInfo(&s, &s, &s, &s, &f, &f, &f, &i, &s, kTimeout);
     }},
    {"getStatus", [] { return new ComGetStatus; },
     [](Com& c) {
         int i;
         std::string s;
         return c.getStatus(&i, &i, &i, &s, &s, &i, &i, &i, &i, kTimeout);
     }},
    {"getPos", [] { return new ComGetPos; },
     [](Com& c) {
         float f;
         return c.getPos(&f, &f, &f, &f, &f, &f, kTimeout);
     }},
    {"getTemp", [] { return new ComGetTemp; },
     [](Com& c) {
         int i;
         return c.getTemp(&i, &i, &i, &i, &i, &i, kTimeout);
     }},
    {"getPrintInfo", [] { return new ComGetPrintInfo; },
     [](Com& c) {
         int i;
         return c.getPrintInfo(&i, &i, kTimeout);
     }},
    {"getExtruderDist", [] { return new ComGetExtruderDist; },
     [](Com& c) {
         float f;
         return c.getExtruderDist(&f, &f, kTimeout);
     }},
};

class CommandSends : public testing::TestWithParam<SendRow> {};

// Runs the link operation first, remembers the line the printer received, then runs the command on
// the same open link and compares. The expected text is never written down here, so a change of
// the wire format in the link does not break these rows; the next test pins one line literally.
TEST_P(CommandSends, WhatItsLinkOperationSends) {
    Rig rig(Transport::Usb, false);
    printersim::PrinterData data;
    // A model of the catalogue is needed for the getInfo row: with an unknown one ComGetInfo
    // returns 1 even though the link operation succeeded.
    data.infoLines[0] = "Machine Type: Mondrel GORSK";
    rig.printer.setData(data);
    ASSERT_EQ(rig.link().open(kTimeout, true), 0);
    ASSERT_EQ(GetParam().direct(rig.link()), 0);
    // Kept as a copy, since the command below replaces the printer's last line.
    const std::string expected = rig.lastCommand();
    std::unique_ptr<ComCmd> command(GetParam().make());
    // The record returned belongs to the command, so the command must outlive its use.
    const ComRet* ret = command->exec(&rig.link());
    EXPECT_EQ(ret->code, 0);
    EXPECT_EQ(rig.lastCommand(), expected);
}

// The row names become part of the test names, where gtest accepts only letters, digits and
// underscores; they must also be unique.
INSTANTIATE_TEST_SUITE_P(Commands, CommandSends, testing::ValuesIn(kSendRows),
                         [](const testing::TestParamInfo<SendRow>& info) { return std::string(info.param.name); });

TEST(CommandSends, JogWithOnlyExtruderAndSpeedSendsNoAxis) {
    Rig rig(Transport::Usb, false);
    ASSERT_EQ(rig.link().open(kTimeout, true), 0);
    ComJog jog(kNone, kNone, kNone, 12.5f, 300);
    EXPECT_EQ(jog.exec(&rig.link())->code, 0);
    // The literal line shows that the three missing axes leave no trace, not even a zero, and that
    // numbers carry three decimals: 12.5 becomes E12.500 and 300 becomes F300.000.
    EXPECT_EQ(rig.lastCommand(), "~G1 E12.500 F300.000\r");
}

TEST(CommandSends, ReconnectClosesAndTakesControlAgain) {
    Rig rig(Transport::Usb, false);
    ASSERT_EQ(rig.link().open(kTimeout, true), 0);
    ComReconnect reconnect(kTimeout);
    EXPECT_EQ(reconnect.exec(&rig.link())->code, 0);
    const auto commands = rig.printer.commands();
    // Guards the index below: one line at least from the first open, then the release and the new
    // request for control.
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[commands.size() - 2], "~M602\r");
    // rfind with position 0 is a "starts with" test, so whatever follows the code on the line does
    // not matter.
    EXPECT_EQ(commands.back().rfind("~M601", 0), 0u);
}

// The simulator as started by hand is a machine of the catalogue, which the program connects to.
TEST(CommandRecords, TheSimulatorsOwnMachineIsInTheCatalogue) {
    // No setData here: the point is the simulator's default answers, which have to name the first
    // machine of the catalogue.
    Rig rig(Transport::Tcp, false);
    ASSERT_EQ(rig.link().open(kTimeout, true), 0);
    ComGetInfo info;
    ASSERT_EQ(info.exec(&rig.link())->code, 0);
    EXPECT_EQ(info.ret.machineId, MachineTable::instance().machines.first().id);
    EXPECT_EQ(info.ret.type, MachineTable::instance().machines.first().name);
}

// Records from the printer's replies.
TEST(CommandRecords, FilledFromTheReplies) {
    Rig rig(Transport::Usb, false);
    // Each value differs from its neighbours where a mix-up is possible, so a swapped field shows.
    // T0 fills the right extruder, T1 the left one and B the platform, each written as
    // current/target.
    printersim::PrinterData data;
    data.infoLines = {"Machine Type: 57", "Machine Name: Werkbank", "Firmware: V2.3", "SN: A1",
                      "X: 220 Y: 200 Z: 180", "Tool Count: 2"};
    data.statusLines = {"Endstop: X-max:1 Y-max:0 Z-min:1", "MachineStatus: BUILDING_FROM_SD", "MoveMode: PAUSED",
                        "Status: S:2 L:0 J:0 F:0"};
    data.positionLine = "X1:1.5 X2:7 Y:2 Z:3 A:4 B:5";
    data.temperatureLine = "T0:210/215 T1:180/190 B:60/65";
    data.printInfoLine = "SD printing byte 1/3";
    data.nozzleDistanceLine = "X:34.5 Y:0.25";
    rig.printer.setData(data);
    ASSERT_EQ(rig.link().open(kTimeout, true), 0);

    ComGetInfo info;
    ASSERT_EQ(info.exec(&rig.link())->code, 0);
    // The bare "57" is mapped to the catalogue's id and full type name, while the printer's own
    // name "Werkbank" is kept for this model.
    EXPECT_EQ(info.ret.machineId, 12);
    EXPECT_EQ(info.ret.type, QStringLiteral("Mondrel 57"));
    EXPECT_EQ(info.ret.name, QStringLiteral("Werkbank"));
    EXPECT_EQ(info.ret.firmware, QStringLiteral("V2.3"));
    EXPECT_EQ(info.ret.serialNumber, QStringLiteral("A1"));
    EXPECT_EQ(info.ret.sizeZ, 180);
    EXPECT_EQ(info.ret.toolCount, 2);

    ComGetStatus status;
    ASSERT_EQ(status.exec(&rig.link())->code, 0);
    EXPECT_TRUE(status.ret.endstopX);
    EXPECT_FALSE(status.ret.endstopY);
    EXPECT_TRUE(status.ret.endstopZ);
    EXPECT_FALSE(status.ret.flagS);  // S:2 is not "loaded"
    // BUILDING_FROM_SD together with PAUSED gives 4; either word alone would not.
    EXPECT_EQ(status.ret.state, 4);

    ComGetPos pos;
    ASSERT_EQ(pos.exec(&rig.link())->code, 0);
    EXPECT_EQ(pos.ret.x, 1.5f);
    EXPECT_EQ(pos.ret.x2, 7);
    EXPECT_EQ(pos.ret.b, 5);

    ComGetTemp temp;
    ASSERT_EQ(temp.exec(&rig.link())->code, 0);
    EXPECT_EQ(temp.ret.rightTarget, 215);
    EXPECT_EQ(temp.ret.leftCurrent, 180);
    EXPECT_EQ(temp.ret.platformTarget, 65);

    ComGetPrintInfo printInfo;
    ASSERT_EQ(printInfo.exec(&rig.link())->code, 0);
    // Byte 1 of 3 is 33.3 percent, cut to 33.
    EXPECT_EQ(printInfo.ret.percent, 33);

    ComGetExtruderDist dist;
    ASSERT_EQ(dist.exec(&rig.link())->code, 0);
    EXPECT_EQ(dist.ret.x, 34.5f);
    EXPECT_EQ(dist.ret.y, 0.25f);
}

TEST(CommandRecords, UnknownMachineTypeFailsWithEmptyNames) {
    Rig rig(Transport::Usb, false);
    printersim::PrinterData data;
    data.infoLines[0] = "Machine Type: Mondrel M1";  // no catalogue model
    rig.printer.setData(data);
    ASSERT_EQ(rig.link().open(kTimeout, true), 0);
    ComGetInfo info;
    // The link operation itself worked; the 1 comes from the failed mapping. The record must not
    // keep a half-filled name that could be shown as a known machine.
    EXPECT_EQ(info.exec(&rig.link())->code, 1);
    EXPECT_TRUE(info.ret.type.isEmpty());
    EXPECT_TRUE(info.ret.name.isEmpty());
    EXPECT_EQ(info.ret.machineId, 0);
}

TEST(CommandRecords, FailedOperationDerivesNothing) {
    Rig rig(Transport::Usb, false);
    printersim::PrinterData data;
    // ERROR would be turned into state 2, so the 0 expected below proves that no state was
    // derived, not merely that the printer was ready.
    data.statusLines[1] = "MachineStatus: ERROR";
    rig.printer.setData(data);
    ASSERT_EQ(rig.link().open(kTimeout, true), 0);
    printersim::Faults faults;
    faults.silentCommands = 1;
    // Set after open, so that the one silent command is the status query and not the opening
    // exchange.
    rig.printer.setFaults(faults);
    ComGetStatus status;
    status.scaleTimeout(10);
    // The link's result code for a missing answer, not this file's kTimeout of 3000, which the
    // qualification keeps apart.
    EXPECT_EQ(status.exec(&rig.link())->code, com::kTimeout);
    EXPECT_EQ(status.ret.state, 0);
    EXPECT_FALSE(status.ret.endstopX);
}

struct TypeRow {
    const char* name;
    const char* reported;
    int machineId;  // 0: not recognised
    const char* type;
    // What ComInfo.name must hold when the printer calls itself "reported": either that name or
    // the catalogue's name in its place.
    const char* shownName;
};

// The match is exact: another case or a trailing space is not recognised and leaves the id 0 and
// both texts empty. Only the two spellings of the 57 keep the printer's own name; the other known
// types are shown under their catalogue name.
const TypeRow kTypes[] = {
    {"briscoIII", "Tornvale BriscoIII", 9, "Mondrel UNO", "Mondrel UNO"},
    {"vizavodIII", "Tornvale Vizavod III", 9, "Mondrel UNO", "Mondrel UNO"},
    {"bare57", "57", 12, "Mondrel 57", "reported"},
    {"named57", "Mondrel 57", 12, "Mondrel 57", "reported"},
    {"gorsk", "Mondrel GORSK", 10, "Mondrel GORSK", "Mondrel GORSK"},
    {"otherCase", "mondrel 57", 0, "", ""},
    {"padded", "57 ", 0, "", ""},
    {"empty", "", 0, "", ""},
};

class MachineTypes : public testing::TestWithParam<TypeRow> {};

TEST_P(MachineTypes, MapToTheCatalogue) {
    ComInfo info;
    EXPECT_EQ(mapMachineType(QString::fromUtf8(GetParam().reported), QStringLiteral("reported"), info),
              GetParam().machineId != 0);
    EXPECT_EQ(info.machineId, GetParam().machineId);
    EXPECT_EQ(info.type, QString::fromUtf8(GetParam().type));
    EXPECT_EQ(info.name, QString::fromUtf8(GetParam().shownName));
}

INSTANTIATE_TEST_SUITE_P(Reported, MachineTypes, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<TypeRow>& info) { return std::string(info.param.name); });

// The printer's two status words and the single state number they are reduced to.
struct StateRow {
    const char* name;
    const char* machineStatus;
    const char* moveMode;
    int state;
};

// Neither word decides alone. HOMING gives 3 under READY and under BUILDING_ONBOARD, while MOVING
// gives 1 when ready but 6 when printing from the card. During a card print an empty move word
// still means 6. Unknown or lower-case words fall back to 1, not to the ready state 0.
const StateRow kStates[] = {
    {"ready", "READY", "READY", 0},
    {"readyHoming", "READY", "HOMING", 3},
    {"readyMoving", "READY", "MOVING", 1},
    {"error", "ERROR", "READY", 2},
    {"waitOnTool", "BUILDING_FROM_SD", "WAIT_ON_TOOL", 5},
    {"waitOnPlatform", "BUILDING_FROM_SD", "WAIT_ON_PLATFORM", 5},
    {"paused", "BUILDING_FROM_SD", "PAUSED", 4},
    {"printing", "BUILDING_FROM_SD", "MOVING", 6},
    {"printingNoWord", "BUILDING_FROM_SD", "", 6},
    {"onboardHoming", "BUILDING_ONBOARD", "HOMING", 3},
    {"onboardReady", "BUILDING_ONBOARD", "READY", 1},
    {"lowerCase", "ready", "READY", 1},
    {"unknown", "", "", 1},
};

class MachineStates : public testing::TestWithParam<StateRow> {};

TEST_P(MachineStates, FollowTheTwoWords) {
    EXPECT_EQ(machineState(GetParam().machineStatus, GetParam().moveMode), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Words, MachineStates, testing::ValuesIn(kStates),
                         [](const testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

// A total of zero or less gives 0 instead of a division by zero. 2 of 3 is 66.7 and becomes 66,
// not 67. In the last case 2000000000 times 100 does not fit in 32 bits, so the product needs a
// wider type.
TEST(PrintPercent, TruncatesAndGuardsAnEmptyTotal) {
    EXPECT_EQ(printPercent(50, 0), 0);
    EXPECT_EQ(printPercent(50, -1), 0);
    EXPECT_EQ(printPercent(50, 200), 25);
    EXPECT_EQ(printPercent(1, 3), 33);
    EXPECT_EQ(printPercent(2, 3), 66);
    EXPECT_EQ(printPercent(2000000000, 2000000000), 100);
}

// Two separate objects of one class count as the same type, whatever they hold; the queue's
// duplicate check below relies on such a comparison. Null is no type and compares false.
TEST(CommandTypes, SameTypeIsTheMostDerivedType) {
    ComGetStatus a, b;
    ComGetTemp c;
    EXPECT_TRUE(a.isSameType(&b));
    EXPECT_FALSE(a.isSameType(&c));
    EXPECT_FALSE(a.isSameType(nullptr));
}

// A command that only says its name, for the queue's order.
class NamedCmd : public ComCmd {
public:
    explicit NamedCmd(std::string n) : name(std::move(n)) {}
    // Needed only because exec is pure in the base; these tests pop commands without running them.
    ComRet* exec(com::Com*) override { return &ret; }
    std::string name;
    ComRet ret;
};

// Empties the queue and joins the names in the order they came out, each followed by a space. The
// cast is unchecked, so only NamedCmd objects may be in the queue. pop(0) returns null once
// nothing is left, which ends the loop.
std::string drain(ComCmdQueue& queue) {
    std::string order;
    while (auto command = queue.pop(0)) order += static_cast<NamedCmd*>(command.get())->name + " ";
    return order;
}

TEST(CommandQueue, SmallerPriorityFirstThenArrival) {
    ComCmdQueue queue;
    queue.open();
    // Pushed out of order on purpose. Priority 0 leaves first, then b before e at 3 and a before c
    // at 5, as they arrived.
    const std::pair<const char*, int> pushes[] = {{"a5", 5}, {"b3", 3}, {"c5", 5}, {"d0", 0}, {"e3", 3}};
    for (const auto& push : pushes) EXPECT_TRUE(queue.push(std::make_shared<NamedCmd>(push.first), push.second, false));
    EXPECT_EQ(drain(queue), "d0 b3 e3 a5 c5 ");
}

// push returns true for a dropped duplicate as well, so its result cannot tell whether the command
// was queued. The reference count can: 1 means only the test holds it, 2 means the queue does too.
TEST(CommandQueue, DropsDuplicatesOnlyWhenAsked) {
    ComCmdQueue queue;
    queue.open();
    EXPECT_TRUE(queue.push(std::make_shared<ComGetStatus>(), 5, true));
    auto second = std::make_shared<ComGetStatus>();
    EXPECT_TRUE(queue.push(second, 5, true));
    EXPECT_EQ(second.use_count(), 1);  // not queued
    EXPECT_TRUE(queue.push(second, 5, false));
    EXPECT_EQ(second.use_count(), 2);
    EXPECT_TRUE(queue.push(std::make_shared<ComGetTemp>(), 5, true));
    int count = 0;
    while (queue.pop(0)) ++count;
    // The first status query, the second one pushed without the check, and the temperature query,
    // which is of another type and so no duplicate.
    EXPECT_EQ(count, 3);
}

// A new queue is closed until open() is called. Closing releases the commands it holds, so the
// count falls back to 1, and reopening starts empty rather than bringing old commands back.
TEST(CommandQueue, ClosedQueueRefusesAndCloseEmpties) {
    ComCmdQueue queue;
    auto command = std::make_shared<NamedCmd>("x");
    EXPECT_FALSE(queue.push(command, 3, false));
    queue.open();
    EXPECT_TRUE(queue.push(command, 3, false));
    queue.close();
    EXPECT_EQ(command.use_count(), 1);
    EXPECT_FALSE(queue.push(command, 3, false));
    queue.open();
    EXPECT_EQ(queue.pop(0), nullptr);
}

}  // namespace
