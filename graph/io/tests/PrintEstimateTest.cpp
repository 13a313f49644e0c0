// The motion planner behind the print-time estimate: block profiles worked out by hand, the speed,
// acceleration and junction limits, how runs, extruders and filament totals add up, and that timing
// blocks as they settle gives the time of planning whole runs.
#include <gtest/gtest.h>

#include <cmath>

#include "Moves.h"
#include "graph/io/GcodeReader.h"
#include "graph/io/PrintEstimate.h"
#include "testkit/TempDir.h"

using graph::GcodeMove;
using graph::MotionPlanner;
using graph::MoveLayer;
using graph::MoveRun;

namespace {

// A move with its feed (mm/min) before its extrusion.
GcodeMove move(float x, float y, float z, float feed, double e = 0, uint8_t extruder = 2) {
    return graph_test::makeMove(x, y, z, e, extruder, 1, feed);
}

float plan(const std::vector<GcodeMove>& moves, MotionPlanner* out = nullptr) {
    MotionPlanner local;
    MotionPlanner& p = out ? *out : local;
    for (const GcodeMove& m : moves) p.addMove(m);
    return p.totalTime();
}

}  // namespace

TEST(MotionPlanner, StraightTravelMove) {
    MotionPlanner p;
    // 100 mm/s, the x limit of 800 mm/s^2, entering at 10 mm/s and, as the last block, leaving at 2.
    const float seconds = plan({move(0, 0, 0, 6000), move(100, 0, 0, 6000)}, &p);
    ASSERT_EQ(p.blocks().size(), 1u);
    const graph::PlannerBlock& b = p.blocks()[0];
    EXPECT_FLOAT_EQ(b.nominalSpeed, 100);
    EXPECT_FLOAT_EQ(b.acceleration, 800);
    EXPECT_FLOAT_EQ(b.entrySpeed, 10);
    const graph::Trapezoid t = p.profile(0);
    EXPECT_FLOAT_EQ(t.initialSpeed, 10);
    EXPECT_FLOAT_EQ(t.finalSpeed, 2);
    EXPECT_NEAR(t.accelerateUntil, 6.1875, 1e-4);
    EXPECT_NEAR(100 - t.decelerateAfter, 6.2475, 1e-4);
    EXPECT_NEAR(seconds, 1.11065, 1e-4);
}

TEST(MotionPlanner, SingleBlockCases) {
    struct Row {
        const char* name;
        std::vector<GcodeMove> moves;
        size_t blocks;
        float length, acceleration, seconds;
    };
    const Row rows[] = {
        {"first move only sets the position", {move(5, 5, 5, 3000)}, 0, 0, 0, 0},
        {"no motion plans nothing", {move(5, 5, 5, 3000), move(5, 5, 5, 1200)}, 0, 0, 0, 0},
        // 10 mm at the minimum of 2 mm/s, entered and left at that speed.
        {"slow feed runs at 2 mm/s", {move(0, 0, 0, 60), move(10, 0, 0, 60)}, 1, 10, 800, 5},
        // A retraction of 2 mm at 40 mm/s: 0.375 mm up from 10, 0.399 mm down to 2.
        {"retraction is planned on its length",
         {move(0, 0, 0, 2400, 10), move(0, 0, 0, 2400, 8)},
         1,
         2,
         2000,
         0.015f + 1.226f / 40 + 0.019f},
        // The x test lowers the rate to 800, then 6 mm of filament per mm raises it to 4000.
        {"extrusion-heavy move raised to 4000", {move(0, 0, 0, 600, 0), move(1, 0, 0, 600, 6)}, 1, 1, 4000, -1},
        {"z limit", {move(0, 0, 0, 600), move(0, 0, 1, 600)}, 1, 1, 100, -1},
        // 20000 mm/s wanted along x: the axis limit of 18000 scales the move down.
        {"axis speed limit", {move(0, 0, 0, 1.2e6f), move(1000, 0, 0, 1.2e6f)}, 1, 1000, 800, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MotionPlanner p;
        const float seconds = plan(row.moves, &p);
        ASSERT_EQ(p.blocks().size(), row.blocks);
        if (row.blocks == 0) {
            EXPECT_EQ(seconds, 0);
            continue;
        }
        EXPECT_FLOAT_EQ(p.blocks()[0].length, row.length);
        EXPECT_FLOAT_EQ(p.blocks()[0].acceleration, row.acceleration);
        if (row.seconds >= 0) {
            EXPECT_NEAR(seconds, row.seconds, 1e-4);
        }
        EXPECT_TRUE(std::isfinite(seconds));
        EXPECT_LE(p.blocks()[0].nominalSpeed, 18000.0f);
    }
}

TEST(MotionPlanner, CornerJunctionIsJerkLimited) {
    MotionPlanner p;
    plan({move(0, 0, 0, 6000), move(50, 0, 0, 6000), move(50, 50, 0, 6000)}, &p);
    ASSERT_EQ(p.blocks().size(), 2u);
    // A right-angle turn at 100 mm/s changes the x-y velocity by 141 mm/s: scaled to a jerk of 20.
    EXPECT_NEAR(p.blocks()[1].maxEntrySpeed, 100 * 20 / std::sqrt(2.0f * 100 * 100), 1e-3);
    EXPECT_NEAR(p.blocks()[1].entrySpeed, p.blocks()[1].maxEntrySpeed, 1e-3);
    // The first block leaves at the second's entry speed.
    EXPECT_NEAR(p.profile(0).finalSpeed, p.blocks()[1].entrySpeed, 1e-3);
    // Straight on, the junction keeps the full speed.
    MotionPlanner straight;
    plan({move(0, 0, 0, 6000), move(50, 0, 0, 6000), move(100, 0, 0, 6000)}, &straight);
    EXPECT_FLOAT_EQ(straight.blocks()[1].entrySpeed, 100);
}

TEST(PrintEstimate, ExtrudersAreTimedApartAndAdded) {
    const std::vector<GcodeMove> right = {move(0, 0, 0, 6000, 0, 2), move(100, 0, 0, 6000, 0, 2)};
    const std::vector<GcodeMove> left = {move(0, 0, 0, 3000, 0, 1), move(0, 30, 0, 3000, 0, 1)};
    MoveRun mixed{0.2f, {right[0], left[0], right[1], left[1]}};
    double last1 = 0, last2 = 0;
    const graph::RunEstimate r = graph::estimateRun(mixed, last1, last2);
    EXPECT_NEAR(r.seconds, plan(right) + plan(left), 1e-5);
}

TEST(PrintEstimate, FilamentAndRuns) {
    struct Row {
        const char* name;
        std::vector<MoveLayer> layers;
        float minutes, filament1, filament2;
    };
    const Row rows[] = {
        {"nothing", {}, 0, 0, 0},
        {"empty run", {{MoveRun{0.2f, {}}}}, 0, 0, 0},
        {"negative totals are ignored", {{MoveRun{0.2f, {move(0, 0, 0, 600, -1), move(9, 0, 0, 600, -2)}}}}, 0, 0, 0},
        {"climbs to 1500 on extruder 2",
         {{MoveRun{0.2f, {move(0, 0, 0, 6000, 0), move(100, 0, 0, 6000, 1500)}}}},
         -1,
         0,
         1.5f},
        // Totals carry over from run to run and from layer to layer; planning restarts.
        {"totals carry across runs",
         {{MoveRun{0.2f, {move(0, 0, 0, 6000, 0, 1), move(100, 0, 0, 6000, 10, 1)}}},
          {MoveRun{0.2f, {move(100, 0, 0, 6000, 10, 1), move(0, 0, 0, 6000, 15, 1)}}}},
         -1,
         0.015f,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const graph::PrintEstimate e = graph::estimatePrintTime(row.layers);
        if (row.minutes >= 0) {
            EXPECT_FLOAT_EQ(e.time(), row.minutes);
        }
        EXPECT_FLOAT_EQ(e.filament(1), row.filament1);
        EXPECT_FLOAT_EQ(e.filament(2), row.filament2);
        EXPECT_FLOAT_EQ(e.filament(0), row.filament2);
    }
    const graph::PrintEstimate travel =
        graph::estimatePrintTime({{MoveRun{0.2f, {move(0, 0, 0, 6000), move(100, 0, 0, 6000)}}}});
    EXPECT_NEAR(travel.time(), 1.11065 / 60, 1e-6);
}

// Blocks timed and let go as soon as they settle (after every block) against blocks all kept to
// the end: the same time to the last bit, per run and extruder, on slicers' files and on a run of
// tiny moves whose entry speeds hang on blocks far ahead.
TEST(MotionPlanner, TimingSettledBlocksEarlyChangesNoBit) {
    std::vector<std::pair<std::string, std::vector<MoveLayer>>> files;
    for (const char* name : {"gcode/prusa-box.gcode", "gcode/prusa-overhang.gcode", "gcode/cura-cylinder.gcode"}) {
        graph::GcodeReader reader;
        std::vector<MoveLayer> layers;
        testing::internal::CaptureStdout();
        ASSERT_EQ(graph::readGcodeFile(reader, testkit::dataFile(name), layers, nullptr, nullptr), 0);
        testing::internal::GetCapturedStdout();
        files.emplace_back(name, std::move(layers));
    }
    MoveRun tiny{0.2f, {}};
    for (int i = 0; i < 20000; ++i) tiny.moves.push_back(move(0.01f * static_cast<float>(i), 0, 0.2f, 6000, i * 0.001));
    files.emplace_back("a straight line of 0.01 mm moves", std::vector<MoveLayer>{{tiny}});
    for (const auto& [name, layers] : files) {
        SCOPED_TRACE(name);
        size_t runs = 0, settledEarly = 0;
        for (const MoveLayer& layer : layers)
            for (const MoveRun& run : layer)
                for (const uint8_t extruder : {1, 2}) {
                    MotionPlanner kept(SIZE_MAX), settling(2);
                    size_t blocks = 0;
                    for (const GcodeMove& m : run.moves) {
                        if (m.extrusion < 0 || m.extruder != extruder) continue;
                        kept.addMove(m);
                        settling.addMove(m);
                        blocks = kept.blocks().size();
                    }
                    ++runs;
                    if (settling.blocks().size() < blocks) ++settledEarly;
                    EXPECT_EQ(settling.totalTime(), kept.totalTime()) << "run " << runs;
                }
        EXPECT_GT(settledEarly, 0u) << "blocks were timed before the end";
    }
}
