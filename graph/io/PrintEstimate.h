#pragma once
// Print time and filament of a read print file. The moves run through a look-ahead motion planner
// like a printer's firmware: each move becomes a block with a trapezoidal speed profile under
// per-axis speed and acceleration limits, joined to its neighbours at jerk-limited speeds.
#include <cfloat>
#include <cstddef>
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

class MotionPlanner {
public:
    explicit MotionPlanner(std::size_t expectedMoves = 0);

    // The first move only sets the position (the previous x is +FLT_MAX until then).
    void addMove(const GcodeMove& move);
    // Runs the look-ahead passes and sums the block times.
    float totalTime();
    const std::vector<PlannerBlock>& blocks() const { return blocks_; }
    // Block k's profile as totalTime timed it: it leaves at the next block's entry speed, the last
    // one at the minimum speed.
    Trapezoid profile(std::size_t k) const;

private:
    float prevSpeed_[4] = {};
    float prevPos_[4] = {FLT_MAX, 0, 0, 0};
    float prevNominal_ = 0;
    std::vector<PlannerBlock> blocks_;
};

struct RunEstimate {
    float seconds = 0;
    float filament1 = 0;
    float filament2 = 0;
};

// One run, planned afresh: the lasts are each extruder's extrusion total before the run, updated.
RunEstimate estimateRun(const MoveRun& run, double& lastExtrusion1, double& lastExtrusion2);
PrintEstimate estimatePrintTime(const std::vector<MoveLayer>& layers);

}  // namespace graph
