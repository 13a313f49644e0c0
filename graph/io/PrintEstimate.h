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

// Speeds in mm/s, distances in mm.
struct PlannerBlock {
    bool recalculate = false;
    float accelerateUntil = 0;  // distance from the start where acceleration ends
    float decelerateAfter = 0;  // distance from the start where deceleration begins
    float initialSpeed = 0;
    float finalSpeed = 0;
    float entrySpeed = 0;
    float maxEntrySpeed = 0;
    float nominalLength = 0;  // 1 when the nominal speed is reachable from the minimum speed in the block
    float nominalSpeed = 0;
    float longestDelta = 0;
    float length = 0;
    float acceleration = 0;  // mm/s^2
    float delta[4] = {};     // x, y, z, e
    float absDelta[4] = {};
};

class MotionPlanner {
public:
    explicit MotionPlanner(std::size_t expectedMoves = 0) { blocks_.reserve(expectedMoves); }

    // The first move only sets the position (the previous x is +FLT_MAX until then).
    void addMove(const GcodeMove& move);
    // Runs the look-ahead passes and sums the block times.
    float totalTime();
    const std::vector<PlannerBlock>& blocks() const { return blocks_; }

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
