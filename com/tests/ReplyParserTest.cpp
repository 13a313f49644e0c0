// Reply lines of the queries, number text and checksums, as pure functions.
#include <gtest/gtest.h>

#include <clocale>
#include <climits>

#include "com/Com.h"
#include "com/ReplyParser.h"

using namespace com;

namespace {

TEST(ReplyParser, PositionLines) {
    struct Row {
        const char* line;
        bool ok;
        std::vector<float> values;
    };
    // Values are in the order X1, X2, Y, Z, A, B. A single "X:" fills the first slot and leaves
    // the second at 0. B may be missing or empty, but the labels before it each need a number, and
    // "X1:" needs "X2:" beside it.
    const Row rows[] = {
        {"X:1.5 Y:2 Z:3 A:4 B:5", true, {1.5f, 0, 2, 3, 4, 5}},
        {"X1:1 X2:2 Y:3 Z:4 A:5", true, {1, 2, 3, 4, 5, 0}},
        {"X:-1 Y:2 Z:3 A:4", true, {-1, 0, 2, 3, 4, 0}},
        {"X:1 Y:2 Z:3 A:4 B:", true, {1, 0, 2, 3, 4, 0}},
        {"X:1 Y:2 Z:3 A:", false, {}},
        {"X:1 Y:2 Z:", false, {}},
        {"X:1 Y:", false, {}},
        {"X:Y:2 Z:3 A:4", false, {}},
        {"X1:1 Y:3 Z:4 A:5", false, {}},
        {"Y:2 Z:3 A:4", false, {}},
        {"", false, {}},
    };
    for (const auto& row : rows) {
        // Zeroed for each row, so a slot the parser leaves alone compares as 0. What a refused
        // line leaves in the array is not checked.
        float v[6] = {0, 0, 0, 0, 0, 0};
        EXPECT_EQ(parsePosLine(row.line, v), row.ok) << row.line;
        if (row.ok) {
            EXPECT_EQ(std::vector<float>(v, v + 6), row.values) << row.line;
        }
    }
}

TEST(ReplyParser, TemperatureLines) {
    struct Row {
        const char* line;
        bool ok;
        std::vector<int> values;
    };
    // Values are current and target of T0, T1 and B in turn; without T1 its pair stays 0. In the
    // third row the first "/" after T0 is the one of B: the text before it, "210 B:60", reads as
    // 210, and the 65 behind it becomes T0's target. Numbers too large for an int end at INT_MAX.
    const Row rows[] = {
        {"T0:210/215 B:60/65", true, {210, 215, 0, 0, 60, 65}},
        {"T0:20/0 T1:21/200 B:22/0", true, {20, 0, 21, 200, 22, 0}},
        {"T0:210 B:60/65", true, {210, 65, 0, 0, 60, 65}},  // T0's number runs up to the first "/" after it
        {"T0:210/215 B:60", false, {}},
        {"B:60/65", false, {}},
        {"T0:210/215", false, {}},
        {"T0:99999999999999999999/1 B:1/1", true, {INT_MAX, 1, 0, 0, 1, 1}},
    };
    for (const auto& row : rows) {
        int v[6] = {0, 0, 0, 0, 0, 0};
        EXPECT_EQ(parseTempLine(row.line, v), row.ok) << row.line;
        if (row.ok) {
            EXPECT_EQ(std::vector<int>(v, v + 6), row.values) << row.line;
        }
    }
}

TEST(ReplyParser, PrintInfoAndNozzleDistanceLines) {
    int done = -1, total = -1;
    EXPECT_TRUE(parsePrintInfoLine("SD printing byte 123/4567", &done, &total));
    EXPECT_EQ(done, 123);
    EXPECT_EQ(total, 4567);
    // An overflowing count is held at INT_MAX; the line is still accepted.
    EXPECT_TRUE(parsePrintInfoLine("SD printing byte 99999999999999999999999/1", &done, &total));
    EXPECT_EQ(done, INT_MAX);
    EXPECT_FALSE(parsePrintInfoLine("SD printing byte 12", &done, &total));
    EXPECT_FALSE(parsePrintInfoLine("1/2 SD printing byte", &done, &total));  // a "/" before the text delimits nothing
    EXPECT_FALSE(parsePrintInfoLine("Not SD printing.", &done, &total));

    float x = 0, y = 0;
    EXPECT_TRUE(parseExtruderDistLine("X:34.5 Y:0.25", &x, &y));
    EXPECT_EQ(x, 34.5f);
    EXPECT_EQ(y, 0.25f);
    // Each line lacks a label or the number behind one.
    for (const char* bad : {"X:1 Y:", "X:Y:1", "Y:1", "X:1"}) EXPECT_FALSE(parseExtruderDistLine(bad, &x, &y)) << bad;
}

TEST(ReplyParser, InfoKeyLines) {
    PrinterInfo info;
    // All lines go into the same record, so each key must leave the fields set by the others
    // alone. Lines without a known key are mixed in for the same reason.
    for (const char* line : {"Machine Type: Mondrel M1", "Machine Name:   Box   ", "Firmware: V1 ", "SN: 42",
                             "X: 220 Y: 200.5 Z: 180", "Tool Count: 2", "Mac Address: 88:A9 ", "no key here",
                             "Other: x"})
        applyInfoLine(line, info);
    EXPECT_EQ(info.type, "Mondrel M1");
    EXPECT_EQ(info.name, "Box");
    EXPECT_EQ(info.firmware, "V1");
    EXPECT_EQ(info.serialNumber, "42");
    EXPECT_EQ(info.sizeX, 220);
    EXPECT_EQ(info.sizeY, 200.5f);
    EXPECT_EQ(info.sizeZ, 180);
    EXPECT_EQ(info.toolCount, 2);
    EXPECT_EQ(info.macAddress, "88:A9 ");  // taken as it is

    // The build volume stops at the first missing part.
    struct Row {
        const char* line;
        std::vector<float> size;
    };
    // A number counts only once the next label follows it: in "X:1 Y:2" no Z ends the Y part, so Y
    // stays 0, and "X:1" alone stores nothing. Z, the last one, needs only its number.
    const Row rows[] = {
        {"X:1 Y:2 Z:3", {1, 2, 3}}, {"X:Y:2 Z:3", {0, 0, 0}}, {"X:1", {0, 0, 0}}, {"X:1 Y:", {1, 0, 0}},
        {"X:1 Y:2", {1, 0, 0}},     {"X:1 Y:Z:3", {1, 0, 0}}, {"X:1 Y:2 Z:", {1, 2, 0}},
    };
    for (const auto& row : rows) {
        // A new record for each row, so a part that is not reached shows its default of 0.
        PrinterInfo one;
        applyInfoLine(row.line, one);
        EXPECT_EQ(std::vector<float>({one.sizeX, one.sizeY, one.sizeZ}), row.size) << row.line;
    }
}

TEST(ReplyParser, StatusKeyLines) {
    PrinterStatus status;
    for (const char* line : {"Endstop: X-max:1 Y-max:0 Z-min:0", "MachineStatus: READY", "MoveMode: HOMING",
                             "Status: S:1 L:0 J:0 F:0"})
        EXPECT_TRUE(applyStatusLine(line, status)) << line;
    EXPECT_EQ(std::vector<int>({status.x, status.y, status.z, status.s, status.l, status.j, status.f}),
              std::vector<int>({1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(status.machineStatus, "READY");
    EXPECT_EQ(status.moveMode, "HOMING");

    PrinterStatus partial;
    // Y and Z are accepted with either ending, "-min" or "-max". The missing X keeps its default
    // -1, which tells "not reported" from a switch reported as 0, and the overflowing Z is held at
    // INT_MAX.
    EXPECT_TRUE(applyStatusLine("Endstop: Y-min:  7 Z-max:99999999999999999999", partial));
    EXPECT_EQ(std::vector<int>({partial.x, partial.y, partial.z}), std::vector<int>({-1, 7, INT_MAX}));
    // The "Status:" line is refused when J and F are missing, unlike the "Endstop:" line, which
    // may be partial.
    EXPECT_FALSE(applyStatusLine("Status: S:1 L:0", partial));
}

TEST(ReplyParser, PacketAcknowledgements) {
    // Text around the acknowledgement is ignored, but the number must be the expected one and a
    // blank or tab must stand between it and "ok". A number that overflows must not match by
    // accident.
    EXPECT_TRUE(isPacketAck("N1 ok", 1));
    EXPECT_TRUE(isPacketAck("xx N12\tok yy", 12));
    EXPECT_FALSE(isPacketAck("N1 error", 1));
    EXPECT_FALSE(isPacketAck("N0 ok", 1));
    EXPECT_FALSE(isPacketAck("N1ok", 1));
    EXPECT_FALSE(isPacketAck("N99999999999999999999999 ok", 1));
}

TEST(ReplyParser, NumbersIgnoreTheLocale) {
    // Copied into a string, because setlocale returns a pointer to storage that the next call may
    // overwrite.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma, so formatting by the locale would give "12,500". The test
    // stops here on a machine where this locale is not installed.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    EXPECT_EQ(formatFixed3(12.5f), "12.500");
    // The value rounds to zero at three decimals but keeps its sign.
    EXPECT_EQ(formatFixed3(-0.0004f), "-0.000");
    // Leading blanks are skipped and reading stops at the first character that does not belong to
    // the number; with no digits at all the integer form gives 0.
    EXPECT_EQ(parseFloatText(" 1.5xyz"), 1.5f);
    EXPECT_EQ(parseIntPrefix("  -42/7"), -42);
    EXPECT_EQ(parseIntPrefix("abc"), 0);
    EXPECT_EQ(parseIntPrefix("-99999999999999999999"), INT_MIN);
    // The locale holds for the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, old.c_str());
}

TEST(ReplyParser, FileNameOfALocalPath) {
    // Both kinds of slash separate, and the last one of either kind decides, even in a mixed path.
    // Blanks at the end are cut, those inside the name stay, and a path ending in a slash has an
    // empty name.
    const std::pair<const char*, const char*> rows[] = {
        {"C:\\prints\\part.gx", "part.gx"}, {"/home/u/part.gx  ", "part.gx"}, {"part.gx", "part.gx"},
        {"a/b\\c d.gx", "c d.gx"},           {"dir/", ""},
    };
    for (const auto& [path, name] : rows) EXPECT_EQ(fileName(path), name) << path;
}

TEST(ReplyParser, Checksums) {
    const unsigned char text[] = "123456789";
    // 0xA1 is the published check value of this CRC for the nine digits; the length leaves out the
    // literal's NUL.
    EXPECT_EQ(crc8Maxim(text, 9), 0xA1);
    // Bytes above 0x7F, as in a UTF-8 "ä", are allowed, while the control character 0x7F is
    // refused.
    EXPECT_TRUE(isSafeCommandText("0:/user/Teil ä.gx"));
    EXPECT_FALSE(isSafeCommandText("a\x7f"));
}

}  // namespace
