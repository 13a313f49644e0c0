// The G-code preview loader on a hand-written file of the program's dialect and on a gx file in
// each estimate mode: layers, runs, header values, tool changes, extruder mode, machine box and
// where time and filament come from.
#include <gtest/gtest.h>

#include <memory>

#include "graph/GcodePreview.h"
#include "graph/io/PreviewLoaders.h"
#include "testkit/TempDir.h"

using graph::GcodePreview;
using testkit::dataFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

// Two layers of the dialect: a model square with a support line, the second extruder's square
// after a tool change, the header keys and an extrusion-ratio change.
const char* const kDialect =
    ";layer_height:0.2\n"
    ";perimeter_shells:2\n"
    ";top_solid_layers:3\n"
    ";bottom_solid_layers:4\n"
    ";fill_density:15\n"
    ";fill_pattern:grid\n"
    ";base_print_speed:50\n"
    ";travel_speed:120\n"
    ";right_extruder_temperature:210\n"
    ";left_extruder_temperature:215\n"
    ";platform_temperature:55\n"
    "M109 T1 S210\n"
    "G92 X0 Y0 Z0 E0\n"
    "G1 X0 Y0 Z0.2 F1800\n"
    ";layer:0.2\n"
    "G1 X10 Y0 E1\n"
    "G1 X10 Y10 E2\n"
    ";support-start:\n"
    "G1 X20 Y10 E3\n"
    "G1 X20 Y20 E4\n"
    ";support-end:\n"
    ";layer:0.2\n"
    "G1 X0 Y0 Z0.4\n"
    "G1 X10 Y0 E5\n"
    "M108 T1\n"
    "G1 X10 Y10 E1\n"
    "G1 X0 Y10 E2\n"
    ";extrude_ratio:0.5\n"
    "G1 X0 Y0 E2.5\n"
    "M108 T0\n"
    "G1 X5 Y0 E6\n";

struct Loaded {
    std::unique_ptr<GcodePreview> preview;
    int extruderMode = -7;
    std::string output;
};

Loaded load(const std::string& path, int estimateMode) {
    Loaded l;
    testing::internal::CaptureStdout();
    l.preview.reset(graph::loadGcodePreview(path, nullptr, nullptr, estimateMode, l.extruderMode));
    l.output = testing::internal::GetCapturedStdout();
    return l;
}

size_t segments(const std::vector<graph::SegmentRun>& runs) {
    size_t n = 0;
    for (const graph::SegmentRun& r : runs) n += r.segments.size();
    return n;
}

}  // namespace

TEST(GcodePreviewLoad, DialectFile) {
    TempDir dir;
    writeFile(dir.file("dialect.gcode"), kDialect);
    const Loaded l = load(dir.file("dialect.gcode"), graph::ESTIMATE_UNLESS_GX);
    ASSERT_TRUE(l.preview);
    EXPECT_EQ(l.extruderMode, 2);
    EXPECT_EQ(l.preview->toolChangeCount(), 2u);
    ASSERT_EQ(l.preview->layerCount(), 2u);

    const graph::PathLayer& first = l.preview->layers()[0];
    // The run before the first marker (the 0.2 mm default) and the marker's own run; no segment
    // joins two runs, and the move into the support region, with mixed flags, gives none either.
    ASSERT_EQ(first.modelRuns().size(), 2u);
    EXPECT_EQ(segments(first.modelRuns()), 1u);
    EXPECT_EQ(segments(first.supportRuns()), 1u);
    const graph::PathLayer& second = l.preview->layers()[1];
    ASSERT_EQ(second.modelRuns().size(), 2u);
    EXPECT_FLOAT_EQ(second.modelRuns()[0].thickness, 0.2f);
    EXPECT_FLOAT_EQ(second.modelRuns()[1].thickness, 0.1f);
    // Extruder 1 drew after the tool change; its first move, from extruder 2's last point, is skipped.
    size_t drawnByOne = 0;
    for (const graph::SegmentRun& r : second.modelRuns())
        for (const graph::GcodePath& p : r.segments) drawnByOne += !p.skip && p.extruder == 1;
    EXPECT_EQ(drawnByOne, 2u);

    // Extruder 2 pushed 6 mm, extruder 1 2.5 mm.
    EXPECT_NEAR(l.preview->filament(2), 0.006, 1e-6);
    EXPECT_NEAR(l.preview->filament(1), 0.0025, 1e-6);
    EXPECT_GT(l.preview->printTime(), 0);

    const graph::GcodeInfo& info = l.preview->gcodeInfo();
    EXPECT_EQ(info.perimeterShells, 2);
    EXPECT_EQ(info.topSolidLayers, 3);
    EXPECT_EQ(info.bottomSolidLayers, 4);
    EXPECT_EQ(info.basePrintSpeed, 50);
    EXPECT_EQ(info.travelSpeed, 120);
    EXPECT_EQ(info.rightExtruderTemperature, 210);
    EXPECT_EQ(info.leftExtruderTemperature, 215);
    EXPECT_EQ(info.platformTemperature, 55);
    EXPECT_FLOAT_EQ(info.layerHeight, 0.2f);
    EXPECT_FLOAT_EQ(info.fillDensity, 0.15f);
    EXPECT_EQ(info.fillPattern, "grid");

    const tvmesh::BBox box = l.preview->boundingBox();
    EXPECT_GT(box.max.x, 19.9f);
    EXPECT_NEAR(box.max.z, 0.4, 1e-5);

    // The same file with a machine box keeps that box.
    writeFile(dir.file("boxed.g"), std::string("M118 X100 Y75 Z150\n") + kDialect);
    const Loaded boxed = load(dir.file("boxed.g"), graph::ESTIMATE_UNLESS_GX);
    ASSERT_TRUE(boxed.preview);
    EXPECT_EQ(boxed.preview->boundingBox().min, tvmesh::Vec3(-100, -75, 0));
    EXPECT_EQ(boxed.preview->boundingBox().max, tvmesh::Vec3(100, 75, 150));
}

TEST(GcodePreviewLoad, EstimateModes) {
    const std::string gx = dataFile("gcode/prusa-box.gx");
    struct Row {
        const char* name;
        std::string path;
        int mode;
        float minutes, filament2, filament1;  // minutes < 0: planned from the moves
    };
    const Row rows[] = {
        {"gx previewed: its header", gx, graph::ESTIMATE_UNLESS_GX, 1234 / 60.0f, 0.439f, 0.012f},
        {"gx header only", gx, graph::ESTIMATE_FROM_HEADER, 1234 / 60.0f, 0.439f, 0.012f},
        {"gx estimated", gx, graph::ESTIMATE_FROM_MOVES, -1, 0.43924f, 0},
        {"G-code previewed: planned", dataFile("gcode/prusa-box.gcode"), graph::ESTIMATE_UNLESS_GX, -1, 0.43924f, 0},
        {"G-code header only: nothing", dataFile("gcode/prusa-box.gcode"), graph::ESTIMATE_FROM_HEADER, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded l = load(row.path, row.mode);
        ASSERT_TRUE(l.preview);
        EXPECT_EQ(l.extruderMode, 0);
        if (row.minutes >= 0) {
            EXPECT_FLOAT_EQ(l.preview->printTime(), row.minutes);
        } else {
            // prusa-slicer itself says 5 minutes.
            EXPECT_NEAR(l.preview->printTime(), 5.0, 0.25);
        }
        EXPECT_NEAR(l.preview->filament(2), row.filament2, 1e-5);
        EXPECT_NEAR(l.preview->filament(1), row.filament1, 1e-5);
        EXPECT_EQ(l.preview->layerCount(), 20u);
    }
}

TEST(GcodePreviewLoad, FailedReadLeavesTheModeAlone) {
    const Loaded l = load("/nonexistent/a.gcode", graph::ESTIMATE_UNLESS_GX);
    EXPECT_FALSE(l.preview);
    EXPECT_EQ(l.extruderMode, -7);
    EXPECT_EQ(l.output, "Fail To Open Gcode File(/nonexistent/a.gcode)!\n");
}
