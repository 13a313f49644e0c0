// The G-code and gx reader on hand-written files of the program's dialect: moves, position resets,
// tool changes, extruder mode, machine box, layer, support and extrusion-ratio markers, header
// values, the gx header, and files that are empty, truncated or have overlong lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Moves.h"
#include "graph/io/GcodeReader.h"
#include "graph/io/PrintEstimate.h"
#include "testkit/TempDir.h"

using graph::GcodeMove;
using graph::GcodeReader;
using graph::MoveLayer;
using graph_test::allMoves;
using testing::HasSubstr;
using testkit::TempDir;
using testkit::writeFile;

namespace {

struct Read {
    int result = 0;
    std::vector<MoveLayer> layers;
    std::string output;  // what the reader printed
};

Read readFile(GcodeReader& reader, const std::string& path, ProgressCallback progress = nullptr, void* user = nullptr) {
    Read r;
    testing::internal::CaptureStdout();
    r.result = graph::readGcodeFile(reader, path, r.layers, progress, user);
    r.output = testing::internal::GetCapturedStdout();
    return r;
}

Read readText(GcodeReader& reader, const std::string& text, const std::string& name = "t.gcode") {
    TempDir dir;
    writeFile(dir.file(name), text);
    return readFile(reader, dir.file(name));
}

// A gx file: the 58-byte header with the G-code offset, seconds and filaments, then the text.
std::string gxFile(uint32_t offset, uint32_t seconds, uint32_t filament2, uint32_t filament1,
                   const std::string& gcode) {
    std::string header(std::max<size_t>(58, offset), '\0');
    std::memcpy(header.data(), "xgcode 1.0\n", 11);
    const uint32_t values[4] = {offset, seconds, filament2, filament1};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) header[24 + 4 * i + b] = static_cast<char>((values[i] >> (8 * b)) & 0xff);
    return header + gcode;
}

const char* const kStart = "G1 X0 Y0 Z0.2 F1200\n";

}  // namespace

TEST(GcodeReader, MovesNeedEveryAxisAndFeedOnce) {
    GcodeReader reader;
    const Read r = readText(reader, "G1 X10 Y10 F3000 E1\nG1 Z0.2\nG1\nG0 X5 E3\n");
    ASSERT_EQ(r.result, 0);
    const std::vector<GcodeMove> m = allMoves(r.layers);
    ASSERT_EQ(m.size(), 3u);
    // The E of the first line was lost with it.
    EXPECT_EQ(m[0].extrusion, 0.0);
    EXPECT_FLOAT_EQ(m[0].x, 10);
    EXPECT_FLOAT_EQ(m[0].z, 0.2f);
    EXPECT_FLOAT_EQ(m[0].feed, 3000);
    EXPECT_FLOAT_EQ(m[1].x, 10);  // a G1 without words repeats the position
    EXPECT_FLOAT_EQ(m[2].x, 5);
    EXPECT_EQ(m[2].extrusion, 3.0);
    EXPECT_EQ(m[2].extruder, 2);
    EXPECT_EQ(m[2].model, 1);
}

TEST(GcodeReader, CommandLines) {
    struct Row {
        const char* name;
        std::string text;
        size_t moves;
        float x;
    };
    const Row rows[] = {
        {"line number", "N123 G1 X5 Y5 Z0.2 F1200\n", 1, 5},
        {"line number without blank is dropped", "N123G1X5Y5Z0.2F1200\n", 0, 0},
        {"comment cut before the words", "G1 X1 Y1 Z1 F100 ; X99\n", 1, 1},
        {"G10 counts as G1", "G10 X7 Y1 Z1 F100\n", 1, 7},
        {"leading blanks and tabs", " \t G1 X3 Y1 Z1 F100\n", 1, 3},
        {"carriage return stays in the line", "G1 X4 Y1 Z1 F100\r\n", 1, 4},
        {"last line without newline", "G1 X6 Y1 Z1 F100", 1, 6},
        {"lower-case letters are no words", "G1 x9 Y1 Z1 F100\n", 0, 0},
        {"line of 1023 characters fits", "G1 X2 Y1 Z1 F100" + std::string(1023 - 16, ' ') + "\n", 1, 2},
        {"line of 1024 characters is dropped", "G1 X2 Y1 Z1 F100" + std::string(1024 - 16, ' ') + "\nG1\n", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GcodeReader reader;
        const Read r = readText(reader, row.text);
        ASSERT_EQ(r.result, 0);
        const std::vector<GcodeMove> m = allMoves(r.layers);
        ASSERT_EQ(m.size(), row.moves);
        if (!m.empty()) {
            EXPECT_FLOAT_EQ(m[0].x, row.x);
        }
    }
}

TEST(GcodeReader, PositionResetsContinueWithoutJump) {
    GcodeReader reader;
    const Read r = readText(reader, std::string(kStart) + "G1 X10 E100\nG92 E0\nG1 X20 E2\nG92 X0\nG1 X5\n");
    const std::vector<GcodeMove> m = allMoves(r.layers);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_DOUBLE_EQ(m[2].extrusion, 102.0);
    EXPECT_FLOAT_EQ(m[3].x, 25);  // X0 stood for 20
}

TEST(GcodeReader, ToolChangesAndExtruderMode) {
    struct Row {
        const char* name;
        const char* text;
        int changes, mode;
        uint8_t lastExtruder;
    };
    const Row rows[] = {
        {"nothing", "G1 X1\n", 0, 0, 2},
        {"T1 twice counts once", "M108 T1\nM108 T1\nG1 X1\n", 1, 0, 1},
        {"back to T0 counts again", "M108 T1\nM108 T0\nG1 X1\n", 2, 0, 2},
        {"M108 alone selects T0 uncounted", "M108 T1\nM108\nG1 X1\n", 1, 0, 2},
        {"M109 T1 is mode 2", "M109 T1\nG1 X1\n", 0, 2, 2},
        {"M109 T0 is mode 1", "M109 T0\nG1 X1\n", 0, 1, 2},
        {"M109 without T leaves the mode", "M109 S200\nG1 X1\n", 0, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GcodeReader reader;
        const Read r = readText(reader, std::string(kStart) + row.text);
        EXPECT_EQ(reader.toolChangeCount(), row.changes);
        EXPECT_EQ(reader.extruderMode(), row.mode);
        EXPECT_EQ(allMoves(r.layers).back().extruder, row.lastExtruder);
    }
}

TEST(GcodeReader, ExtrusionIsKeptPerExtruder) {
    GcodeReader reader;
    const Read r = readText(reader, std::string(kStart) + "G1 X1 E5\nM108 T1\nG1 X2 E1\nM108 T0\nG1 X3 E6\n");
    const std::vector<GcodeMove> m = allMoves(r.layers);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[2].extruder, 1);
    EXPECT_DOUBLE_EQ(m[2].extrusion, 1.0);
    EXPECT_EQ(m[3].extruder, 2);
    EXPECT_DOUBLE_EQ(m[3].extrusion, 6.0);
}

TEST(GcodeReader, MachineBox) {
    GcodeReader reader;
    readText(reader, "M118 X100 Y75 Z150\n");
    float box[3];
    EXPECT_TRUE(reader.machineBox(box));
    EXPECT_FLOAT_EQ(box[0], 100);
    EXPECT_FLOAT_EQ(box[1], 75);
    EXPECT_FLOAT_EQ(box[2], 150);
    readText(reader, "M118 X0.0005 Y-0.001 Z0\n");
    EXPECT_FALSE(reader.machineBox(box));
}

TEST(GcodeReader, LayerSupportAndRatioMarkers) {
    GcodeReader reader;
    const Read r = readText(reader,
                            "G1 X0 Y0 Z0.3 F1200\n"
                            ";layer:0.3\n"
                            "G1 X10 E1\n"
                            ";extrude_ratio:0.5\n"
                            "G1 X20 E2\n"
                            ";support-start:\n"
                            "G1 X30 E3\n"
                            ";support-end:\n"
                            ";layer:0.2\n"
                            "G1 X30 Y10 Z0.5\n"
                            "G1 X40 E4\n"
                            ";layer:0.2\n"
                            "G1 X50 Y10 Z0.7 E5\n");
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.layers.size(), 3u);
    // Before the first marker runs are as thick as the default 0.2 mm layer; the first marker adds
    // a run to the same layer.
    const MoveLayer& first = r.layers[0];
    ASSERT_EQ(first.size(), 3u);
    EXPECT_FLOAT_EQ(first[0].thickness, 0.2f);
    EXPECT_FLOAT_EQ(first[1].thickness, 0.3f);
    ASSERT_EQ(first[1].moves.size(), 1u);
    // The ratio run starts at the current position; the support move follows in it.
    EXPECT_FLOAT_EQ(first[2].thickness, 0.15f);
    ASSERT_EQ(first[2].moves.size(), 3u);
    EXPECT_FLOAT_EQ(first[2].moves[0].x, 10);
    EXPECT_EQ(first[2].moves[1].model, 1);
    EXPECT_EQ(first[2].moves[2].model, 0);
    // The ratio stays in force in the next layer; a first move that does not extrude is not joined
    // to the layer before.
    ASSERT_EQ(r.layers[1].size(), 1u);
    EXPECT_FLOAT_EQ(r.layers[1][0].thickness, 0.1f);
    ASSERT_EQ(r.layers[1][0].moves.size(), 2u);
    EXPECT_FLOAT_EQ(r.layers[1][0].moves[0].x, 30);
    EXPECT_EQ(r.layers[1][0].moves[1].model, 1);
    // An extruding first move starts from the previous layer's last point.
    ASSERT_EQ(r.layers[2].size(), 1u);
    ASSERT_EQ(r.layers[2][0].moves.size(), 2u);
    EXPECT_FLOAT_EQ(r.layers[2][0].moves[0].x, 40);
    EXPECT_FLOAT_EQ(r.layers[2][0].moves[0].z, 0.5f);
    EXPECT_FLOAT_EQ(r.layers[2][0].moves[1].x, 50);
}

TEST(GcodeReader, HeaderValues) {
    GcodeReader reader;
    readText(reader,
             ";layer_height:0.25\n;perimeter_shells:3\n;top_solid_layers:4\n;bottom_solid_layers:5\n"
             ";fill_density:20\n;fill_pattern:honeycomb 2\n;base_print_speed:60.7\n;travel_speed:150\n"
             ";right_extruder_temperature:210\n;left_extruder_temperature:-1\n;platform_temperature:60\n"
             ";perimeter_shells:2\nG1 X1 Y1 Z1 F1\n");
    const graph::GcodeInfo& info = reader.headerValues();
    EXPECT_FLOAT_EQ(info.layerHeight, 0.25f);
    EXPECT_EQ(info.perimeterShells, 2);  // the last one wins
    EXPECT_EQ(info.topSolidLayers, 4);
    EXPECT_EQ(info.bottomSolidLayers, 5);
    EXPECT_FLOAT_EQ(info.fillDensity, 0.2f);
    EXPECT_EQ(info.fillPattern, "honeycomb 2");
    EXPECT_EQ(info.basePrintSpeed, 60);
    EXPECT_EQ(info.travelSpeed, 150);
    EXPECT_EQ(info.rightExtruderTemperature, 210);
    EXPECT_EQ(info.leftExtruderTemperature, -1);
    EXPECT_EQ(info.platformTemperature, 60);

    readText(reader, "G1 X1 Y1 Z1 F1\n");
    EXPECT_EQ(reader.headerValues().perimeterShells, -1);
    EXPECT_FLOAT_EQ(reader.headerValues().fillDensity, -1.0f);
    EXPECT_EQ(reader.headerValues().fillPattern, "");
}

TEST(GcodeReader, NumbersIgnoreTheLocale) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
    GcodeReader reader;
    const Read r = readText(reader, ";layer_height:0.25\nG1 X1.5 Y2.25 Z0.3 F1200 E0.125\n");
    std::setlocale(LC_ALL, "C");
    const std::vector<GcodeMove> m = allMoves(r.layers);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_FLOAT_EQ(m[0].x, 1.5f);
    EXPECT_FLOAT_EQ(m[0].y, 2.25f);
    EXPECT_DOUBLE_EQ(m[0].extrusion, 0.125);
    EXPECT_FLOAT_EQ(reader.headerValues().layerHeight, 0.25f);
}

TEST(GcodeReader, GxHeader) {
    GcodeReader reader;
    const Read r = readText(reader, gxFile(100, 3600, 12345, 2000, std::string(kStart) + "G1 X5 E1\n"), "t.gx");
    ASSERT_EQ(r.result, 0);
    EXPECT_FLOAT_EQ(reader.headerMinutes(), 60);
    EXPECT_DOUBLE_EQ(reader.headerFilament(2), 12.345);
    EXPECT_DOUBLE_EQ(reader.headerFilament(1), 2.0);
    EXPECT_EQ(allMoves(r.layers).size(), 2u);
    // The same bytes as plain G-code are one unreadable first line and the moves after it.
    GcodeReader plain;
    readText(plain, gxFile(100, 3600, 12345, 2000, "G1\n"), "t.gcode");
    EXPECT_FLOAT_EQ(plain.headerMinutes(), 0);
}

TEST(GcodeReader, FailuresSayWhy) {
    struct Row {
        const char* name;
        std::string bytes;
        const char* file;
        const char* message;
    };
    const Row rows[] = {
        {"empty file", "", "t.gcode", "Fail To Load Gcode File("},
        {"only overlong lines", std::string(3000, 'G') + "\n", "t.gcode", "Fail To Load Gcode File("},
        {"gx shorter than its header", gxFile(58, 1, 1, 1, "").substr(0, 40), "t.gx", "Fail To Load Gcode File("},
        {"gx offset past the end", gxFile(58, 1, 1, 1, "G1\n").replace(24, 1, "\xff"), "t.gx",
         "Fail To Load Gcode File("},
        {"gx without G-code", gxFile(58, 1, 1, 1, ""), "t.gx", "Fail To Load Gcode File("},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GcodeReader reader;
        const Read r = readText(reader, row.bytes, row.file);
        EXPECT_EQ(r.result, -1);
        EXPECT_THAT(r.output, HasSubstr(row.message));
    }
    GcodeReader reader;
    const Read r = readFile(reader, "/nonexistent/t.gcode");
    EXPECT_EQ(r.result, -1);
    EXPECT_THAT(r.output, HasSubstr("Fail To Open Gcode File(/nonexistent/t.gcode)!\n"));
}

// The line count ahead of the read reports 0 % as it goes, so that a load can be stopped in it.
TEST(GcodeReader, CountingLinesReportsAsItGoes) {
    std::istringstream text(std::string(200000, '\n'));
    unsigned reports = 0;
    EXPECT_EQ(graph::countLines(
                  text, [](unsigned p, void* u) { *static_cast<unsigned*>(u) += p == 0 ? 1 : 1000; }, &reports),
              200000);
    EXPECT_EQ(reports, 3u);
}

TEST(GcodeReader, ProgressClimbsToOneHundred) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "G1 X" + std::to_string(i) + " Y0 Z0.2 F600\n";
    text += std::string(2000, 'x') + "\n";  // a dropped line counts too
    TempDir dir;
    writeFile(dir.file("t.g"), text);
    std::vector<unsigned> reports;
    GcodeReader reader;
    const Read r = readFile(
        reader, dir.file("t.g"), [](unsigned p, void* u) { static_cast<std::vector<unsigned>*>(u)->push_back(p); },
        &reports);
    ASSERT_EQ(r.result, 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), 100u);
    EXPECT_LE(reports.size(), 101u);
}

// An abort that comes while a long file is read (here when the reading reports a tenth of it):
// the reading ends a few thousand lines later as a failure, long before the end of the file; the
// line count before it ends the same way.
TEST(GcodeReader, ACancelEndsTheReadingEarly) {
    std::string gcode = kStart;
    for (int i = 0; i < 100000; ++i) gcode += "G1 X" + std::to_string(i % 100) + " E" + std::to_string(i) + "\n";
    TempDir dir;
    writeFile(dir.file("long.gcode"), gcode);
    struct Watch {
        std::atomic<bool> cancel{false};
        unsigned last = 0;
    } watch;
    const ProgressCallback cancelAtATenth = [](unsigned percent, void* user) {
        auto* w = static_cast<Watch*>(user);
        w->last = percent;
        if (percent >= 10) w->cancel = true;
    };
    GcodeReader reader;
    std::vector<MoveLayer> layers;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, graph::readGcodeFile(reader, dir.file("long.gcode"), layers, cancelAtATenth, &watch, &watch.cancel));
    testing::internal::GetCapturedStdout();
    EXPECT_GE(watch.last, 10u);
    EXPECT_LT(watch.last, 20u);

    std::ifstream in(dir.file("long.gcode"));
    const std::atomic<bool> cancelled{true};
    EXPECT_EQ(-1, graph::countLines(in, nullptr, nullptr, &cancelled));
}

namespace {

// The runs a stream was given, each with its moves.
struct RunCollector : graph::MoveStream {
    std::vector<std::vector<GcodeMove>> runs;
    void startRun() override { runs.emplace_back(); }
    void addMove(const GcodeMove& m) override { runs.back().push_back(m); }
};

// The moves of a file without layer markers whose layers zigzag: one run far longer than a batch
// the reader streams at a time, with a reset of the extrusion in it.
std::string longRun(int moves) {
    std::string text = kStart;
    for (int i = 1; i <= moves; ++i) {
        const int row = i / 100, column = row % 2 == 0 ? i % 100 : 100 - i % 100;
        text += "G1 X" + std::to_string(column * 0.05) + " Y" + std::to_string(row * 0.4) + " Z" +
                std::to_string(0.2 + (i / 2000) * 0.2) + " E" + std::to_string(i * 0.002) + "\n";
        if (i == moves / 2) text += "G92 E0\n";
    }
    return text;
}

}  // namespace

// A read that streams its runs gives the runs, moves and estimate of one that keeps them.
TEST(GcodeReader, StreamedRunsAreTheKeptOnes) {
    TempDir dir;
    writeFile(dir.file("long.gcode"), longRun(10000));
    // The first move of a layer joined to the previous layer's end by an extrusion reset.
    writeFile(dir.file("joined.gcode"), std::string(kStart) + ";layer:0.2\nG1 X10 E1\n;layer:0.2\n"
                                                              "G1 X10 Y10 Z0.4\nG92 E5\nG1 X0 E6\n");
    for (const std::string& path : {testkit::dataFile("gcode/prusa-box.gcode"), testkit::dataFile("gcode/prusa-box.gx"),
                                     testkit::dataFile("gcode/cura-overhang.gcode"), dir.file("long.gcode"),
                                     dir.file("joined.gcode")}) {
        SCOPED_TRACE(path);
        GcodeReader kept;
        const Read r = readFile(kept, path);
        ASSERT_EQ(r.result, 0);
        GcodeReader streamed;
        RunCollector collector;
        ASSERT_EQ(graph::readGcodeFile(streamed, path, collector, nullptr, nullptr), 0);
        std::vector<std::vector<GcodeMove>> runs;
        for (const MoveLayer& layer : r.layers)
            for (const graph::MoveRun& run : layer) runs.push_back(run.moves);
        ASSERT_EQ(collector.runs.size(), runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            ASSERT_EQ(collector.runs[i].size(), runs[i].size()) << "run " << i;
            for (size_t k = 0; k < runs[i].size(); ++k) {
                const GcodeMove &a = collector.runs[i][k], &b = runs[i][k];
                ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.feed == b.feed && a.extrusion == b.extrusion &&
                            a.extruder == b.extruder && a.model == b.model)
                    << "run " << i << " move " << k;
            }
        }
        EXPECT_EQ(streamed.toolChangeCount(), kept.toolChangeCount());
        EXPECT_EQ(streamed.headerMinutes(), kept.headerMinutes());

        graph::PrintEstimator estimator;
        ASSERT_EQ(graph::readGcodeFile(streamed, path, estimator, nullptr, nullptr), 0);
        const graph::PrintEstimate fromStream = estimator.finish(), fromLayers = graph::estimatePrintTime(r.layers);
        EXPECT_EQ(fromStream.time(), fromLayers.time());
        EXPECT_EQ(fromStream.filament(1), fromLayers.filament(1));
        EXPECT_EQ(fromStream.filament(2), fromLayers.filament(2));
    }
}
