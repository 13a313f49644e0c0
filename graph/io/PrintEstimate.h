#pragma once
// Print time and filament of a read print file. The moves run through a look-ahead motion planner
// like a printer's firmware: each move becomes a block with a trapezoidal speed profile under
// per-axis speed and acceleration limits, joined to its neighbours at jerk-limited speeds.
#include <cfloat>
#include <cstddef>
#include <memory>
#include <vector>

#include "GcodeMoves.h"

namespace graph {

struct PrintEstimate {
    float minutes = 0;
    float filament1 = 0;  // extruder 1, the file's lengths in mm times 0.001 (metres)
    float filament2 = 0;  // extruder 2

    float time() const { return minutes; }
    // Extruder 1 for 1, extruder 2 for any other value.
    float filament(int extruder) const { return extruder == 1 ? filament1 : filament2; }
};

// Speeds in mm/s, distances in mm. A file's moves become blocks by the million, so a block keeps
// only what the look-ahead passes read: the axis deltas are dropped once the block is made, and
// the speed profile is worked out when the time is summed.
struct PlannerBlock {
    float entrySpeed = 0;
    float maxEntrySpeed = 0;
    float nominalSpeed = 0;
    float length = 0;
    float acceleration = 0;      // mm/s^2
    bool nominalLength = false;  // the nominal speed is reachable from the minimum speed in the block
};

// A block's speed profile: accelerate, cruise, decelerate.
struct Trapezoid {
    float accelerateUntil = 0;  // distance from the start where acceleration ends
    float decelerateAfter = 0;  // distance from the start where deceleration begins
    float initialSpeed = 0;
    float finalSpeed = 0;
};

Trapezoid calculateTrapezoid(const PlannerBlock& block, float entryFactor, float exitFactor);

// Plans the moves of one run. A file's run may hold millions of moves, so the planner times a block
// and lets go of it as soon as no later block can change it: with the look-ahead passes over the
// whole run, a block's entry speed depends on the blocks after it only until one of them enters at
// a speed that no later block can change, which real moves reach within a few blocks. The time is
// the same, to the last bit, as when every block is kept.
class MotionPlanner {
public:
    // Blocks gathered before the planner looks for blocks to time: a few pages.
    static constexpr std::size_t SETTLE_BATCH = 4096;

    explicit MotionPlanner(std::size_t settleBatch = SETTLE_BATCH)
        : settleBatch_(settleBatch), settleAt_(settleBatch) {}

    // The first move only sets the position (the previous x is +FLT_MAX until then).
    void addMove(const GcodeMove& move);
    // Runs the look-ahead passes over the blocks not yet timed and sums the times of all.
    float totalTime();
    // The blocks not yet timed; after totalTime, of a run of a few thousand blocks, all of them.
    const std::vector<PlannerBlock>& blocks() const { return blocks_; }
    // Block k's profile as totalTime timed it: it leaves at the next block's entry speed, the last
    // one at the minimum speed.
    Trapezoid profile(std::size_t k) const;

private:
    // Times the blocks before the last one whose entry speed no later block can change.
    void timeSettledBlocks();

    float prevSpeed_[4] = {};
    float prevPos_[4] = {FLT_MAX, 0, 0, 0};
    float prevNominal_ = 0;
    // The first is settled: the run's first block, which the passes never change, or the last one
    // settled before.
    std::vector<PlannerBlock> blocks_;
    float seconds_ = 0;  // of the blocks timed and let go
    std::size_t settleBatch_;
    std::size_t settleAt_;
};

struct RunEstimate {
    float seconds = 0;
    float filament1 = 0;
    float filament2 = 0;
};

// Time and filament of one run planned afresh, its moves given one by one. The lasts are each
// extruder's extrusion total before the run, updated as the moves come.
class RunPlanner {
public:
    RunPlanner(double& lastExtrusion1, double& lastExtrusion2) : last1_(lastExtrusion1), last2_(lastExtrusion2) {}
    // A move with a negative extrusion total is ignored.
    void addMove(const GcodeMove& move);
    RunEstimate finish();

private:
    double& last1_;
    double& last2_;
    MotionPlanner planner1_, planner2_;
    double sum1_ = 0, sum2_ = 0;
};

// The estimate of a whole file, its runs and their moves given in file order (as a reader streams
// them, without keeping them).
class PrintEstimator : public MoveStream {
public:
    // Ends the run before, if any.
    void startRun() override;
    void addMove(const GcodeMove& move) override;
    PrintEstimate finish();
    std::size_t moveCount() const { return moves_; }

private:
    void endRun();

    double last1_ = 0, last2_ = 0;
    std::unique_ptr<RunPlanner> run_;
    PrintEstimate estimate_;
    std::size_t moves_ = 0;
};

RunEstimate estimateRun(const MoveRun& run, double& lastExtrusion1, double& lastExtrusion2);
PrintEstimate estimatePrintTime(const std::vector<MoveLayer>& layers);

}  // namespace graph
