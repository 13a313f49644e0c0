#include "PrintEstimate.h"

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

// Speeds never planned below this, mm/s.
constexpr float MIN_SPEED = 2.0f;
constexpr float MAX_AXIS_SPEED[4] = {18000, 18000, 800, 1600};
constexpr float DEFAULT_ACCELERATION = 2000;
constexpr float AXIS_ACCELERATION[4] = {800, 800, 100, 4000};
constexpr float JERK_XY = 20, JERK_Z = 20, JERK_E = 60;
// Start and end speed cap, mm/s.
constexpr float SAFE_SPEED = 10;

void calculateTrapezoid(PlannerBlock& b, float entryFactor, float exitFactor) {
    const float v = b.nominalSpeed, a = b.acceleration, len = b.length;
    const float initial = v * entryFactor, final = v * exitFactor;
    float accelerate = a != 0 ? (v * v - initial * initial) / (2 * a) : 0;
    const float decelerate = a != 0 ? (final * final - v * v) / (-2 * a) : 0;
    float plateau = len - accelerate - decelerate;
    if (plateau < 0) {
        accelerate = a != 0 ? (2 * a * len - initial * initial + final * final) / (4 * a) : 0;
        accelerate = std::min(std::max(accelerate, 0.0f), len);
        plateau = 0;
    }
    b.accelerateUntil = accelerate;
    b.decelerateAfter = accelerate + plateau;
    b.initialSpeed = initial;
    b.finalSpeed = final;
}

void reverseKernel(PlannerBlock& current, const PlannerBlock& next) {
    if (current.entrySpeed == current.maxEntrySpeed) return;
    if (current.nominalLength == 0.0f && current.maxEntrySpeed > next.entrySpeed)
        current.entrySpeed = std::min(current.maxEntrySpeed, std::sqrt(next.entrySpeed * next.entrySpeed +
                                                                       2 * current.acceleration * current.length));
    else
        current.entrySpeed = current.maxEntrySpeed;
    current.recalculate = true;
}

void forwardKernel(const PlannerBlock& previous, PlannerBlock& current) {
    if (previous.nominalLength != 0.0f || previous.entrySpeed >= current.entrySpeed) return;
    const float e = std::min(current.entrySpeed, std::sqrt(previous.entrySpeed * previous.entrySpeed +
                                                           2 * previous.acceleration * previous.length));
    if (e != current.entrySpeed) {
        current.entrySpeed = e;
        current.recalculate = true;
    }
}

float blockTime(const PlannerBlock& b) {
    const float a = b.acceleration;
    const float peak = std::sqrt(b.initialSpeed * b.initialSpeed + 2 * a * b.accelerateUntil);
    const float brake = std::sqrt(b.finalSpeed * b.finalSpeed + 2 * a * (b.length - b.decelerateAfter));
    return (peak - b.initialSpeed) / a + (b.decelerateAfter - b.accelerateUntil) / b.nominalSpeed +
           (brake - b.finalSpeed) / a;
}

}  // namespace

void MotionPlanner::addMove(const GcodeMove& move) {
    const float target[4] = {move.x, move.y, move.z, static_cast<float>(move.extrusion)};
    if (prevPos_[0] == FLT_MAX) {
        std::copy(target, target + 4, prevPos_);
        return;
    }
    PlannerBlock b;
    float longest = 0;
    for (int i = 0; i < 4; ++i) {
        b.delta[i] = target[i] - prevPos_[i];
        b.absDelta[i] = std::fabs(b.delta[i]);
        longest = std::max(longest, b.absDelta[i]);
    }
    if (longest <= 0) return;
    float nominal = std::max(move.feed / 60.0f, MIN_SPEED);
    float length = std::sqrt(b.delta[0] * b.delta[0] + b.delta[1] * b.delta[1] + b.delta[2] * b.delta[2]);
    if (length == 0) length = b.absDelta[3];

    float speed[4];
    float factor = 1;
    for (int i = 0; i < 4; ++i) {
        speed[i] = b.delta[i] * nominal / length;
        if (std::fabs(speed[i]) > MAX_AXIS_SPEED[i]) factor = std::min(factor, MAX_AXIS_SPEED[i] / std::fabs(speed[i]));
    }
    if (factor < 1) {
        for (float& s : speed) s *= factor;
        nominal *= factor;
    }
    float accel = DEFAULT_ACCELERATION;
    for (int i = 0; i < 3; ++i)
        if (b.absDelta[i] / length * accel > AXIS_ACCELERATION[i]) accel = AXIS_ACCELERATION[i];
    // Extrusion-heavy moves are raised to the extruder's limit, even above the rate reached so far.
    if (b.absDelta[3] / length * accel > AXIS_ACCELERATION[3]) accel = AXIS_ACCELERATION[3];

    float junction = std::min(SAFE_SPEED, nominal);
    const float safe = junction;
    if (!blocks_.empty() && prevNominal_ > 0.0001f) {
        const float jx = speed[0] - prevSpeed_[0], jy = speed[1] - prevSpeed_[1];
        const float jerk = std::sqrt(jx * jx + jy * jy);
        float jerkFactor = 1;
        if (jerk > JERK_XY) jerkFactor = JERK_XY / jerk;
        const float dz = std::fabs(speed[2] - prevSpeed_[2]), de = std::fabs(speed[3] - prevSpeed_[3]);
        if (dz > JERK_Z) jerkFactor = std::min(jerkFactor, JERK_Z / dz);
        if (de > JERK_E) jerkFactor = std::min(jerkFactor, JERK_E / de);
        junction = std::min(prevNominal_, nominal * jerkFactor);
    }

    b.maxEntrySpeed = junction;
    const float allowable = std::sqrt(MIN_SPEED * MIN_SPEED + 2 * accel * length);
    b.entrySpeed = std::min(junction, allowable);
    b.nominalLength = allowable >= nominal ? 1.0f : 0.0f;
    b.recalculate = true;
    b.nominalSpeed = nominal;
    b.length = length;
    b.acceleration = accel;
    b.longestDelta = longest;

    std::copy(speed, speed + 4, prevSpeed_);
    std::copy(target, target + 4, prevPos_);
    prevNominal_ = nominal;
    calculateTrapezoid(b, b.entrySpeed / nominal, safe / nominal);
    blocks_.push_back(b);
}

float MotionPlanner::totalTime() {
    const size_t n = blocks_.size();
    if (n == 0) return 0;
    // The first block is never adjusted backwards: it starts from rest.
    for (size_t k = n - 1; k-- > 1;) reverseKernel(blocks_[k], blocks_[k + 1]);
    for (size_t k = 1; k < n; ++k) forwardKernel(blocks_[k - 1], blocks_[k]);
    for (size_t k = 0; k + 1 < n; ++k) {
        PlannerBlock& current = blocks_[k];
        const PlannerBlock& next = blocks_[k + 1];
        if (current.recalculate || next.recalculate) {
            calculateTrapezoid(current, current.entrySpeed / current.nominalSpeed,
                               next.entrySpeed / current.nominalSpeed);
            current.recalculate = false;
        }
    }
    PlannerBlock& last = blocks_.back();
    calculateTrapezoid(last, last.entrySpeed / last.nominalSpeed, MIN_SPEED / last.nominalSpeed);
    last.recalculate = false;
    float seconds = 0;
    for (const PlannerBlock& b : blocks_) seconds += blockTime(b);
    return seconds;
}

RunEstimate estimateRun(const MoveRun& run, double& lastExtrusion1, double& lastExtrusion2) {
    size_t second = 0;
    for (const GcodeMove& m : run.moves) second += m.extruder == 2 ? 1 : 0;
    MotionPlanner planner2(second), planner1(run.moves.size() - second);
    double sum1 = 0, sum2 = 0;
    for (const GcodeMove& m : run.moves) {
        if (m.extrusion < 0) continue;
        const bool isSecond = m.extruder == 2;
        (isSecond ? planner2 : planner1).addMove(m);
        double& last = isSecond ? lastExtrusion2 : lastExtrusion1;
        (isSecond ? sum2 : sum1) += m.extrusion - last;
        last = m.extrusion;
    }
    RunEstimate r;
    r.seconds = planner2.totalTime() + planner1.totalTime();
    r.filament1 = static_cast<float>(sum1 * 0.001);
    r.filament2 = static_cast<float>(sum2 * 0.001);
    return r;
}

PrintEstimate estimatePrintTime(const std::vector<MoveLayer>& layers) {
    PrintEstimate estimate;
    double last1 = 0, last2 = 0;
    for (const MoveLayer& layer : layers) {
        for (const MoveRun& run : layer) {
            if (run.moves.empty()) continue;
            const RunEstimate r = estimateRun(run, last1, last2);
            estimate.minutes += r.seconds;
            estimate.filament1 += r.filament1;
            estimate.filament2 += r.filament2;
        }
    }
    estimate.minutes /= 60;
    return estimate;
}

}  // namespace graph
