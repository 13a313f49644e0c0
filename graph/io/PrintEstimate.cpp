/*
 * Estimates print time and filament by planning moves as a printer's firmware would. Each move
 * becomes a block with a speed limit, an acceleration and a highest entry speed; a reverse pass
 * lets blocks brake in time for the next one, a forward pass keeps entries within what the block
 * before can reach, and the resulting speed trapezoids are timed. Moves are planned run by run,
 * with one planner per extruder, and the run totals are summed. Blocks whose entry can no longer
 * change are timed early and dropped, which keeps the queue short.
 */
#include "PrintEstimate.h"

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

// Speeds never planned below this, mm/s.
constexpr float MIN_SPEED = 2.0f;
// The arrays of four are ordered x, y, z, extrusion, like the target in addMove.
constexpr float MAX_AXIS_SPEED[4] = {18000, 18000, 800, 1600};
constexpr float DEFAULT_ACCELERATION = 2000;
constexpr float AXIS_ACCELERATION[4] = {800, 800, 100, 4000};
// Largest speed change at a junction that is taken without slowing down.
constexpr float JERK_XY = 20, JERK_Z = 20, JERK_E = 60;
// Start and end speed cap, mm/s.
constexpr float SAFE_SPEED = 10;

// The entry speed the reverse pass gives a block when the next one enters at `next`. It never
// falls as `next` grows, which lets the planner settle a block whose entry is the same at both
// ends of what the next one may still become.
float reverseEntry(const PlannerBlock& current, float next) {
    if (current.entrySpeed == current.maxEntrySpeed) return current.entrySpeed;
    // The highest speed from which the block can still brake to `next` over its length: with next
    // 0, acceleration 100 and length 2 it is sqrt(400) = 20, if the maximum allows it.
    if (!current.nominalLength && current.maxEntrySpeed > next)
        return std::min(current.maxEntrySpeed, std::sqrt(next * next + 2 * current.acceleration * current.length));
    return current.maxEntrySpeed;
}

void reverseKernel(PlannerBlock& current, const PlannerBlock& next) {
    current.entrySpeed = reverseEntry(current, next.entrySpeed);
}

// Lowers an entry that the previous block cannot accelerate to. A nominalLength block needs no
// check, because the junction speed is already capped at its nominal speed; one that enters at
// least as fast has nothing to gain by accelerating.
void forwardKernel(const PlannerBlock& previous, PlannerBlock& current) {
    if (previous.nominalLength || previous.entrySpeed >= current.entrySpeed) return;
    current.entrySpeed = std::min(current.entrySpeed, std::sqrt(previous.entrySpeed * previous.entrySpeed +
                                                                2 * previous.acceleration * previous.length));
}

// Sums accelerating, cruising and braking. With acceleration 100, length 10, nominal speed 20 and
// both ends at 10, the ramps take 1.5 each and 0.1 s each, the remaining 7 take 0.35 s: 0.55 s in
// all.
float blockTime(const PlannerBlock& b, const Trapezoid& t) {
    const float a = b.acceleration;
    const float peak = std::sqrt(t.initialSpeed * t.initialSpeed + 2 * a * t.accelerateUntil);
    const float brake = std::sqrt(t.finalSpeed * t.finalSpeed + 2 * a * (b.length - t.decelerateAfter));
    return (peak - t.initialSpeed) / a + (t.decelerateAfter - t.accelerateUntil) / b.nominalSpeed +
           (brake - t.finalSpeed) / a;
}

}  // namespace

Trapezoid calculateTrapezoid(const PlannerBlock& b, float entryFactor, float exitFactor) {
    const float v = b.nominalSpeed, a = b.acceleration, len = b.length;
    Trapezoid t;
    t.initialSpeed = v * entryFactor;
    t.finalSpeed = v * exitFactor;
    float accelerate = a != 0 ? (v * v - t.initialSpeed * t.initialSpeed) / (2 * a) : 0;
    const float decelerate = a != 0 ? (t.finalSpeed * t.finalSpeed - v * v) / (-2 * a) : 0;
    float plateau = len - accelerate - decelerate;
    // Too short to reach nominal speed: accelerate up to the point where the braking curve meets.
    // With acceleration 100, length 2, nominal 30 and both ends at 10, the ramps would need 4
    // each, so the switch comes at 1 and there is no plateau.
    if (plateau < 0) {
        accelerate =
            a != 0 ? (2 * a * len - t.initialSpeed * t.initialSpeed + t.finalSpeed * t.finalSpeed) / (4 * a) : 0;
        // When the end speeds differ by more than the length allows, the meeting point falls
        // outside the block; the clamp makes it all braking or all accelerating.
        accelerate = std::min(std::max(accelerate, 0.0f), len);
        plateau = 0;
    }
    t.accelerateUntil = accelerate;
    t.decelerateAfter = accelerate + plateau;
    return t;
}

void MotionPlanner::addMove(const GcodeMove& move) {
    const float target[4] = {move.x, move.y, move.z, static_cast<float>(move.extrusion)};
    // FLT_MAX marks that no position is known yet: the first move only sets the starting point and
    // makes no block.
    if (prevPos_[0] == FLT_MAX) {
        std::copy(target, target + 4, prevPos_);
        return;
    }
    float delta[4], absDelta[4];
    float longest = 0;
    for (int i = 0; i < 4; ++i) {
        delta[i] = target[i] - prevPos_[i];
        absDelta[i] = std::fabs(delta[i]);
        longest = std::max(longest, absDelta[i]);
    }
    if (longest <= 0) return;
    // The feed is per minute: 3000 becomes 50 mm/s.
    float nominal = std::max(move.feed / 60.0f, MIN_SPEED);
    float length = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
    // A move of filament alone is measured by its extrusion, which also keeps the divisions below
    // from dividing by zero.
    if (length == 0) length = absDelta[3];

    float speed[4];
    float factor = 1;
    for (int i = 0; i < 4; ++i) {
        speed[i] = delta[i] * nominal / length;
        if (std::fabs(speed[i]) > MAX_AXIS_SPEED[i]) factor = std::min(factor, MAX_AXIS_SPEED[i] / std::fabs(speed[i]));
    }
    // All axes slow down together, so the direction is kept: a pure z move at 1000 gets factor 0.8
    // and runs at 800.
    if (factor < 1) {
        for (float& s : speed) s *= factor;
        nominal *= factor;
    }
    // Each check uses the rate left by the one before. A pure z move drops from 2000 to 100; once
    // x has lowered the rate to 800, a z share of 0.1 gives 80 and lowers it no further.
    float accel = DEFAULT_ACCELERATION;
    for (int i = 0; i < 3; ++i)
        if (absDelta[i] / length * accel > AXIS_ACCELERATION[i]) accel = AXIS_ACCELERATION[i];
    // Extrusion-heavy moves are raised to the extruder's limit, even above the rate reached so far.
    if (absDelta[3] / length * accel > AXIS_ACCELERATION[3]) accel = AXIS_ACCELERATION[3];

    float junction = std::min(SAFE_SPEED, nominal);
    if (!blocks_.empty() && prevNominal_ > 0.0001f) {
        const float jx = speed[0] - prevSpeed_[0], jy = speed[1] - prevSpeed_[1];
        // A right-angled corner between two x/y moves at 50 mm/s changes the speed by 70.7, so the
        // factor is 20 / 70.7 = 0.283 and the junction is passed at about 14.1.
        const float jerk = std::sqrt(jx * jx + jy * jy);
        float jerkFactor = 1;
        if (jerk > JERK_XY) jerkFactor = JERK_XY / jerk;
        const float dz = std::fabs(speed[2] - prevSpeed_[2]), de = std::fabs(speed[3] - prevSpeed_[3]);
        if (dz > JERK_Z) jerkFactor = std::min(jerkFactor, JERK_Z / dz);
        if (de > JERK_E) jerkFactor = std::min(jerkFactor, JERK_E / de);
        junction = std::min(prevNominal_, nominal * jerkFactor);
    }

    PlannerBlock b;
    b.maxEntrySpeed = junction;
    // The fastest entry that can still brake to MIN_SPEED within this block, which is
    // provisionally the last one. If it reaches the nominal speed, the block is also long enough
    // to accelerate to nominal from MIN_SPEED.
    const float allowable = std::sqrt(MIN_SPEED * MIN_SPEED + 2 * accel * length);
    b.entrySpeed = std::min(junction, allowable);
    b.nominalLength = allowable >= nominal;
    b.nominalSpeed = nominal;
    b.length = length;
    b.acceleration = accel;
    std::copy(speed, speed + 4, prevSpeed_);
    std::copy(target, target + 4, prevPos_);
    prevNominal_ = nominal;
    blocks_.push_back(b);
    if (blocks_.size() >= settleAt_) timeSettledBlocks();
}

// Carries the lowest and highest possible entry backwards from the last block. Where both agree,
// later moves can no longer affect that block or those before it.
void MotionPlanner::timeSettledBlocks() {
    const size_t n = blocks_.size();
    // What the last block may yet enter at: its own entry if it stays the last, else what the
    // reverse pass gives it from any next entry, never above its maximum.
    float low = std::min(blocks_[n - 1].entrySpeed, reverseEntry(blocks_[n - 1], 0));
    float high = blocks_[n - 1].maxEntrySpeed;
    size_t settled = 0;
    for (size_t k = n - 1; k-- > 1;) {
        const float lowK = reverseEntry(blocks_[k], low), highK = reverseEntry(blocks_[k], high);
        if (lowK == highK) {
            settled = k;
            break;
        }
        low = lowK;
        high = highK;
    }
    if (settled == 0) {
        // Nothing settles yet: look again once the blocks have doubled, so the looking stays linear.
        settleAt_ = 2 * n;
        return;
    }
    // The passes as totalTime runs them, over the blocks up to the settled one.
    blocks_[settled].entrySpeed = reverseEntry(blocks_[settled], low);
    for (size_t k = settled; k-- > 1;) reverseKernel(blocks_[k], blocks_[k + 1]);
    for (size_t k = 1; k <= settled; ++k) forwardKernel(blocks_[k - 1], blocks_[k]);
    // Timing comes before the erase, since the last block timed leaves at the settled block's
    // entry speed. The settled block itself stays as the new first block.
    for (size_t k = 0; k < settled; ++k) seconds_ += blockTime(blocks_[k], profile(k));
    blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(settled));
    settleAt_ = blocks_.size() + settleBatch_;
}

// Adds the blocks still queued to the time of those already settled; the last one brakes to
// MIN_SPEED.
float MotionPlanner::totalTime() {
    const size_t n = blocks_.size();
    if (n == 0) return seconds_;
    // The first block is never adjusted backwards: it starts from rest, or was settled before.
    for (size_t k = n - 1; k-- > 1;) reverseKernel(blocks_[k], blocks_[k + 1]);
    for (size_t k = 1; k < n; ++k) forwardKernel(blocks_[k - 1], blocks_[k]);
    // Every block's profile is worked out afresh here: each leaves at the next one's entry speed.
    float seconds = seconds_;
    for (size_t k = 0; k < n; ++k) seconds += blockTime(blocks_[k], profile(k));
    return seconds;
}

Trapezoid MotionPlanner::profile(size_t k) const {
    const PlannerBlock& b = blocks_[k];
    const float exit = k + 1 < blocks_.size() ? blocks_[k + 1].entrySpeed : MIN_SPEED;
    return calculateTrapezoid(b, b.entrySpeed / b.nominalSpeed, exit / b.nominalSpeed);
}

void RunPlanner::addMove(const GcodeMove& m) {
    // A skipped move leaves the planner's position and the last extrusion as they were.
    if (m.extrusion < 0) return;
    const bool isSecond = m.extruder == 2;
    (isSecond ? planner2_ : planner1_).addMove(m);
    // Signed differences are summed, so filament drawn back and fed again counts once: from 5
    // through 7 and 6 to 8 gives 2 - 1 + 2 = 3.
    double& last = isSecond ? last2_ : last1_;
    (isSecond ? sum2_ : sum1_) += m.extrusion - last;
    last = m.extrusion;
}

RunEstimate RunPlanner::finish() {
    RunEstimate r;
    // The two extruders' times are added, as if they worked one after the other.
    r.seconds = planner2_.totalTime() + planner1_.totalTime();
    r.filament1 = static_cast<float>(sum1_ * 0.001);
    r.filament2 = static_cast<float>(sum2_ * 0.001);
    return r;
}

RunEstimate estimateRun(const MoveRun& run, double& lastExtrusion1, double& lastExtrusion2) {
    RunPlanner planner(lastExtrusion1, lastExtrusion2);
    for (const GcodeMove& m : run.moves) planner.addMove(m);
    return planner.finish();
}

// Closes any open run first so that its totals are counted; the new planner starts without a
// preceding block.
void PrintEstimator::startRun() {
    endRun();
    run_ = std::make_unique<RunPlanner>(last1_, last2_);
}

void PrintEstimator::addMove(const GcodeMove& move) {
    ++moves_;
    if (!run_) startRun();
    run_->addMove(move);
}

void PrintEstimator::endRun() {
    if (!run_) return;
    const RunEstimate r = run_->finish();
    run_.reset();
    // Holds seconds until finish() divides its copy by 60.
    estimate_.minutes += r.seconds;
    estimate_.filament1 += r.filament1;
    estimate_.filament2 += r.filament2;
}

PrintEstimate PrintEstimator::finish() {
    endRun();
    PrintEstimate estimate = estimate_;
    estimate.minutes /= 60;
    return estimate;
}

PrintEstimate estimatePrintTime(const std::vector<MoveLayer>& layers) {
    PrintEstimator estimator;
    for (const MoveLayer& layer : layers) {
        for (const MoveRun& run : layer) {
            // An empty run is skipped, so it does not end the run before it.
            if (run.moves.empty()) continue;
            estimator.startRun();
            for (const GcodeMove& m : run.moves) estimator.addMove(m);
        }
    }
    return estimator.finish();
}

}  // namespace graph
