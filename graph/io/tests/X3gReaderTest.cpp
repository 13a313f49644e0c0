// The x3g reader: a file that gpx made from prusa-slicer's G-code against the G-code itself, and
// hand-built command streams for the markers, extruder axes, message lengths, unknown commands and
// files cut off inside a command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Moves.h"
#include "graph/GcodePreview.h"
#include "graph/io/GcodeReader.h"
#include "graph/io/PreviewLoaders.h"
#include "graph/io/X3gReader.h"
#include "testkit/TempDir.h"

using graph::GcodeMove;
using graph::MoveLayer;
using graph_test::allMoves;
using testing::HasSubstr;
using testkit::dataFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

// One point per position: moves that stay where the one before ended (feed or filament only) dropped.
std::vector<GcodeMove> distinctPoints(const std::vector<GcodeMove>& moves, float tolerance) {
    std::vector<GcodeMove> out;
    for (const GcodeMove& m : moves) {
        if (!out.empty() && std::fabs(out.back().x - m.x) <= tolerance && std::fabs(out.back().y - m.y) <= tolerance &&
            std::fabs(out.back().z - m.z) <= tolerance)
            continue;
        out.push_back(m);
    }
    return out;
}

// Little-endian command builder.
struct X3g {
    std::string bytes;
    X3g& u8(int v) {
        bytes += static_cast<char>(v);
        return *this;
    }
    X3g& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) u8((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
        return *this;
    }
    // Queue extended point, positions in steps.
    X3g& point(int32_t x, int32_t y, int32_t z, int32_t a, int32_t b, int relative, int feed) {
        u8(155).i32(x).i32(y).i32(z).i32(a).i32(b).i32(0).u8(relative).i32(0);
        return u8(feed & 0xff).u8(feed >> 8);
    }
    X3g& message(const std::string& text) {
        u8(149).i32(0);
        bytes += text;
        return u8(0);
    }
};

struct Read {
    int result;
    std::vector<MoveLayer> layers;
    std::string output;
};

Read readBytes(const std::string& bytes) {
    TempDir dir;
    writeFile(dir.file("t.x3g"), bytes);
    Read r;
    graph::X3gReader reader;
    testing::internal::CaptureStdout();
    r.result = graph::readX3gFile(reader, dir.file("t.x3g"), r.layers, nullptr, nullptr);
    r.output = testing::internal::GetCapturedStdout();
    return r;
}

}  // namespace

TEST(X3gReader, MatchesTheGcodeItWasMadeFrom) {
    std::vector<MoveLayer> gcode, x3g;
    graph::GcodeReader gcodeReader;
    ASSERT_EQ(graph::readGcodeFile(gcodeReader, dataFile("gcode/prusa-box.gcode"), gcode, nullptr, nullptr), 0);
    graph::X3gReader x3gReader;
    ASSERT_EQ(graph::readX3gFile(x3gReader, dataFile("gcode/prusa-box.x3g"), x3g, nullptr, nullptr), 0);

    // One step of x and y is 1 / 94.1397 mm; gpx rounds each position to whole steps.
    const float step = 1 / 94.1397f;
    const std::vector<GcodeMove> expected = distinctPoints(allMoves(gcode), step);
    std::vector<GcodeMove> read = distinctPoints(allMoves(x3g), step);
    // The G-code reader starts at the first move that gives every axis; gpx started from zero.
    while (!read.empty() && (std::fabs(read.front().x - expected.front().x) > step ||
                             std::fabs(read.front().y - expected.front().y) > step))
        read.erase(read.begin());
    ASSERT_EQ(read.size(), expected.size());
    size_t feedsCompared = 0;
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_NEAR(read[i].x, expected[i].x, step);
        EXPECT_NEAR(read[i].y, expected[i].y, step);
        EXPECT_NEAR(read[i].z, expected[i].z, 1 / 400.0f);
        EXPECT_EQ(read[i].extruder, 2);
        // gpx caps the feed of moves that only turn the extruder or lift z to the machine's limits;
        // moves in the plane keep theirs, in units of 1/64 mm/s.
        if (i > 0 && std::fabs(read[i].z - read[i - 1].z) < 0.001f && read[i].feed < 1599) {
            EXPECT_NEAR(read[i].feed, expected[i].feed, 0.9375f);
            ++feedsCompared;
        }
    }
    EXPECT_GT(feedsCompared, read.size() / 3);
}

TEST(X3gReader, MarkersStartLayersAndRuns) {
    X3g f;
    f.point(0, 0, 80, 0, 0, 0, 3200)
        .point(941, 0, 80, -96, 0, 0, 3200)  // 10 mm in x feeding about 1 mm on A
        .message("e_ratio:0.5")
        .point(1883, 0, 80, -193, 0, 0, 3200)
        .message("layer:0.3")
        .message(";support-start")
        .point(1883, 941, 120, -289, 0, 0, 3200)
        .message(";support-end")
        .point(0, 941, 120, -385, 0, 0, 3200);
    const Read r = readBytes(f.bytes);
    ASSERT_EQ(r.result, 0);
    // The reader opens an empty layer before the first run's layer.
    ASSERT_EQ(r.layers.size(), 3u);
    EXPECT_TRUE(r.layers[0].empty());
    ASSERT_EQ(r.layers[1].size(), 2u);
    EXPECT_FLOAT_EQ(r.layers[1][0].thickness, 0.2f);
    EXPECT_EQ(r.layers[1][0].moves.size(), 2u);
    EXPECT_FLOAT_EQ(r.layers[1][0].moves[1].feed, 3000);
    // The ratio run continues from the last point; the ratio stays for the next layer: 0.5 x 0.3.
    EXPECT_FLOAT_EQ(r.layers[1][1].thickness, 0.1f);
    ASSERT_EQ(r.layers[1][1].moves.size(), 2u);
    EXPECT_NEAR(r.layers[1][1].moves[0].x, 10, 0.01);
    ASSERT_EQ(r.layers[2].size(), 1u);
    EXPECT_FLOAT_EQ(r.layers[2][0].thickness, 0.15f);
    const std::vector<GcodeMove>& top = r.layers[2][0].moves;
    ASSERT_EQ(top.size(), 3u);
    EXPECT_NEAR(top[0].x, 20, 0.01);
    EXPECT_EQ(top[1].model, 0);
    EXPECT_NEAR(top[1].z, 0.3, 1e-6);
    EXPECT_NEAR(top[1].extrusion, 289 / 96.2752, 1e-5);
    EXPECT_EQ(top[2].model, 1);
}

TEST(X3gReader, ExtruderAxes) {
    struct Row {
        const char* name;
        std::string bytes;
        uint8_t extruder;
        double extrusion;
    };
    const auto body = [](std::string prefix, int32_t a, int32_t b, int relative) {
        X3g f;
        f.bytes = prefix;
        return f.point(0, 0, 0, 0, 0, 0, 64).point(100, 0, 0, a, b, relative, 64).bytes;
    };
    const std::string toolOne = X3g().u8(134).u8(1).bytes;
    const Row rows[] = {
        {"absolute A", body("", -963, 0, 0), 2, 963 / 96.2752},
        {"absolute B", body("", 0, -963, 0), 1, 963 / 96.2752},
        {"absolute unchanged on tool 0", body("", 0, 0, 0), 2, 0},
        {"absolute unchanged on tool 1", body(toolOne, 0, 0, 0), 1, 0},
        {"relative A", body("", -963, 0, 0x08), 2, 963 / 96.2752},
        {"relative B", body("", 0, -963, 0x10), 1, 963 / 96.2752},
        {"relative unchanged on tool 1", body(toolOne, 0, 0, 0x18), 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Read r = readBytes(row.bytes);
        ASSERT_EQ(r.result, 0);
        const std::vector<GcodeMove> m = allMoves(r.layers);
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[1].extruder, row.extruder);
        EXPECT_NEAR(m[1].extrusion, row.extrusion, 1e-5);
        EXPECT_FLOAT_EQ(m[1].feed, 0.9375f * 64);
    }
}

TEST(X3gReader, CommandLengthsAndEndings) {
    struct Row {
        const char* name;
        std::string bytes;
        int result;
        size_t moves;
    };
    const std::string point = X3g().point(0, 0, 0, 0, 0, 0, 64).bytes;
    // 70 characters: only 64 belong to the message; the rest must be commands (here: code '1',
    // which is 49 and unknown, so the read fails).
    const std::string longText = X3g().message(std::string(70, '1')).bytes;
    const Row rows[] = {
        {"known commands are stepped over",
         X3g().u8(136).u8(0).u8(3).u8(1).u8(2).u8(3).bytes + X3g().u8(153).i32(0).bytes + "name" +
             std::string(1, '\0') + X3g().u8(141).i32(0).u8(0).bytes + point,
         0, 1},
        {"message of 64 or more characters", longText + point, -1, 0},
        {"message of 63 characters", X3g().message(std::string(63, '1')).bytes + point, 0, 1},
        {"unknown command 146", point + X3g().u8(146).bytes, -1, 1},
        {"unknown command 147", X3g().u8(147).bytes, -1, 0},
        {"unknown command 148", X3g().u8(148).bytes, -1, 0},
        {"unknown command 152", X3g().u8(152).bytes, -1, 0},
        {"unknown tool action", X3g().u8(136).u8(0).u8(99).bytes, -1, 0},
        {"cut off inside a move", point + point.substr(0, 20), 0, 1},
        {"cut off inside a tool action", point + X3g().u8(136).u8(0).bytes, 0, 1},
        {"cut off inside a message", point + X3g().u8(149).i32(0).bytes + "layer:0.3", 0, 1},
        {"empty file", "", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Read r = readBytes(row.bytes);
        EXPECT_EQ(r.result, row.result);
        EXPECT_EQ(allMoves(r.layers).size(), row.moves);
        EXPECT_EQ(r.output, "");
    }
    graph::X3gReader reader;
    std::vector<MoveLayer> layers;
    testing::internal::CaptureStdout();
    EXPECT_EQ(graph::readX3gFile(reader, "/nonexistent/a.x3g", layers, nullptr, nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fail To Open x3g File(/nonexistent/a.x3g)!\n");
}

TEST(X3gPreview, LoadsWithEstimateAndNoHeaderValues) {
    std::unique_ptr<graph::GcodePreview> preview(
        graph::loadX3gPreview(dataFile("gcode/prusa-box.x3g"), nullptr, nullptr));
    ASSERT_TRUE(preview);
    // gpx writes no layer texts: the moves are cut where the height changes, into as many layers as
    // the G-code it was made from has layer markers (6 mm at 0.3 mm).
    int mode = 0;
    const std::unique_ptr<graph::GcodePreview> gcode(graph::loadGcodePreview(
        dataFile("gcode/prusa-box.gcode"), nullptr, nullptr, graph::ESTIMATE_FROM_MOVES, mode));
    ASSERT_TRUE(gcode);
    EXPECT_EQ(gcode->layerCount(), 20u);
    EXPECT_EQ(preview->layerCount(), gcode->layerCount());
    EXPECT_GT(preview->printTime(), 1.0f);
    EXPECT_NEAR(preview->filament(2), 0.439, 0.01);
    EXPECT_EQ(preview->toolChangeCount(), 0u);
    const graph::GcodeInfo& info = preview->gcodeInfo();
    for (int v :
         {info.perimeterShells, info.topSolidLayers, info.bottomSolidLayers, info.basePrintSpeed, info.travelSpeed,
          info.rightExtruderTemperature, info.leftExtruderTemperature, info.platformTemperature})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(info.layerHeight, -1.0f);
    EXPECT_EQ(info.fillDensity, -1.0f);
    EXPECT_EQ(info.fillPattern, "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(graph::loadX3gPreview("/nonexistent/a.x3g", nullptr, nullptr), nullptr);
    testing::internal::GetCapturedStdout();
}
