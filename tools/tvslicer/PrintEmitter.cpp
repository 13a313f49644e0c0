#include "PrintEmitter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "IslandOrder.h"
#include "LayerSlicer.h"
#include "LoopOrder.h"

namespace tvslicer {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

namespace {

// Travel shorter than this never retracts: the nozzle has no time to ooze.
constexpr double kMinRetractTravelMm = 1.5;
// A travel goes round holes and notches inside the island when that is at most this many times as
// far as straight across, plus kDetourSlackMm: across a U's slot from arm to arm is three times
// as far round, and a retraction there would string over the slot.
constexpr double kDetourFactor = 3.0;
constexpr double kDetourSlackMm = 10.0;
// Corners searched for a way round holes: enough to go half round a finely meshed hole, bounded
// so that a travel costs little even on a fine mesh.
constexpr size_t kRouteCorners = 400;
// The longest piece of a path whose speed changes along it: finer steps add lines, not quality.
constexpr double kProfileStepMm = 5.0;

double distanceMm(const IntPoint& a, const IntPoint& b) { return std::hypot(toMm(a.X - b.X), toMm(a.Y - b.Y)); }

// How far c lies from where the path through a and b would be had it run straight on to c's distance.
double turnDeviationMm(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    const double ab = distanceMm(a, b), bc = distanceMm(b, c);
    if (ab < 1e-9) return 0;
    const double ahead = bc / ab;
    return std::hypot(toMm(c.X - b.X) - ahead * toMm(b.X - a.X), toMm(c.Y - b.Y) - ahead * toMm(b.Y - a.Y));
}

// The feed cap (mm/min) of each piece of a run from `from` through points, the extrusion having come
// to `from` from `before` (null after a travel): against vibration, a piece of at most maxTurnDist
// that starts or ends in a turn (the path leaves its straight line by more than maxTurnDelta over
// the next piece) goes no faster than maxSpeed. Unlimited otherwise.
std::vector<double> turnCaps(const SliceParams& p, const IntPoint* before, const IntPoint& from,
                             const ClipperLib::Path& points) {
    std::vector<double> caps(points.size(), std::numeric_limits<double>::infinity());
    if (!p.vibrate.enable) return caps;
    const auto startOf = [&](size_t k) { return k ? points[k - 1] : from; };
    // turns[k]: the path turns where piece k starts.
    std::vector<bool> turns(points.size() + 1, false);
    turns[0] = before && turnDeviationMm(*before, from, points.front()) > p.vibrate.maxTurnDelta;
    for (size_t k = 1; k < points.size(); ++k)
        turns[k] = turnDeviationMm(startOf(k - 1), points[k - 1], points[k]) > p.vibrate.maxTurnDelta;
    for (size_t k = 0; k < points.size(); ++k)
        if (distanceMm(startOf(k), points[k]) <= p.vibrate.maxTurnDist && (turns[k] || turns[k + 1]))
            caps[k] = p.vibrate.maxSpeed * 60.0;
    return caps;
}

// The area within an island's outer loops (holes wind the other way); unlimited without them.
double outerLoopsMm2(const Island& island) {
    double area = 0;
    bool any = false;
    for (const ExtrusionPath& path : island.paths)
        if (path.role == PathRole::OuterShell) area += ClipperLib::Area(path.points) / (kMicrons * kMicrons), any = true;
    return any ? area : std::numeric_limits<double>::infinity();
}

bool joinable(const FillArea& fill, const IntPoint& from, const IntPoint& to) {
    return !fill.core.contains(IntPoint((from.X + to.X) / 2, (from.Y + to.Y) / 2)) && fill.inside.containsSegment(from, to);
}

// Up to this many regions of a support are ordered as a whole; more keep the nearest-first order,
// as reordering costs the square of their number.
constexpr size_t kTourRegions = 400;

// The middle of an island's box, for the order of small regions such as a tree's branches.
IntPoint middleOf(const Island& island) {
    const ClipperLib::Path& outer = island.paths.front().points;
    IntPoint lo = outer.front(), hi = outer.front();
    for (const IntPoint& p : outer) {
        lo = {std::min(lo.X, p.X), std::min(lo.Y, p.Y)};
        hi = {std::max(hi.X, p.X), std::max(hi.Y, p.Y)};
    }
    return {(lo.X + hi.X) / 2, (lo.Y + hi.Y) / 2};
}

// The regions of a support in the order in which the way through them from `from` (and on to `to`,
// when given) is short: each the nearest to the one before, then pieces of the way turned round
// while that shortens it. Nearest-first alone leaves the last regions strewn over the plate, with
// long hops between them and a long way back to where the next layer begins.
std::vector<const Island*> supportOrder(const std::vector<const Island*>& islands, const IntPoint& from,
                                        const std::optional<IntPoint>& to) {
    const size_t n = islands.size();
    // at[0..n-1] are the regions, at[n] the start and at[n + 1] the end when there is one.
    std::vector<IntPoint> at;
    for (const Island* island : islands) at.push_back(middleOf(*island));
    at.push_back(from);
    if (to) at.push_back(*to);
    // The way is turned round piece by piece many times over: each distance is worked out once.
    const bool tour = n <= kTourRegions;
    const size_t m = at.size();
    std::vector<double> apart(tour ? m * m : 0);
    if (tour)
        for (size_t a = 0; a < m; ++a)
            for (size_t b = a; b < m; ++b) apart[a * m + b] = apart[b * m + a] = distanceMm(at[a], at[b]);
    const auto between = [&](size_t a, size_t b) { return tour ? apart[a * m + b] : distanceMm(at[a], at[b]); };
    // way[0] is the start, way[1..n] the regions, way[n + 1] the end when there is one.
    std::vector<size_t> way = {n};
    std::vector<bool> taken(n, false);
    for (size_t k = 0, here = n; k < n; ++k) {
        size_t best = 0;
        double bestD = std::numeric_limits<double>::max();
        for (size_t j = 0; j < n; ++j)
            if (!taken[j] && between(j, here) < bestD) bestD = between(j, here), best = j;
        taken[best] = true;
        way.push_back(best);
        here = best;
    }
    if (to) way.push_back(n + 1);
    const size_t last = way.size() - 1;
    const auto d = [&](size_t a, size_t b) { return between(way[a], way[b]); };
    // Until no piece turned round shortens the way (each turn shortens it, so this ends).
    for (bool shorter = tour; shorter;) {
        shorter = false;
        for (size_t i = 1; i < n; ++i)
            for (size_t j = i + 1; j <= n; ++j) {
                // The way from i to j turned round: its ends join the way at the other sides.
                const double before = d(i - 1, i) + (j < last ? d(j, j + 1) : 0);
                const double after = d(i - 1, j) + (j < last ? d(i, j + 1) : 0);
                if (after < before - 1e-6) std::reverse(way.begin() + long(i), way.begin() + long(j) + 1), shorter = true;
            }
    }
    std::vector<const Island*> ordered;
    for (size_t k = 1; k <= n; ++k) ordered.push_back(islands[way[k]]);
    return ordered;
}

}  // namespace

PrintEmitter::PrintEmitter(const SliceParams& params, const Options& options, PathWriter& writer)
    : p_(params), options_(options), w_(writer), pauses_(options.pauseHeights) {
    std::sort(pauses_.begin(), pauses_.end());
    for (const auto& [h, t] : options.resetTempsR) temps_.push_back({h, {0, int(std::lround(t))}});
    for (const auto& [h, t] : options.resetTempsL) temps_.push_back({h, {1, int(std::lround(t))}});
    std::sort(temps_.begin(), temps_.end());
}

void PrintEmitter::begin(const bool usedTools[2]) {
    used_[0] = usedTools[0];
    used_[1] = usedTools[1];
    PrintSummary s;
    s.layerHeight = p_.layerHeight;
    s.shells = p_.shell.count;
    s.topSolid = p_.infill.topSolidCnt;
    s.bottomSolid = p_.infill.bottomSolidCnt;
    s.fillPercent = p_.infill.density * 100.0;
    static const char* const kShapes[] = {"line", "hexagon", "triangle"};
    s.fillPattern = kShapes[std::clamp(p_.infill.shape, 0, 2)];
    s.baseSpeed = p_.baseSpeed;
    s.travelSpeed = p_.travelSpeed;
    s.rightTemp = p_.rightTemp;
    s.leftTemp = p_.leftTemp;
    s.platTemp = p_.platTemp;
    // The machine box is centred on the plate: half the width and depth, the full height.
    s.boxX = options_.sizeX / 2;
    s.boxY = options_.sizeY / 2;
    s.boxZ = options_.sizeZ;
    w_.begin(s);
    if (p_.dittoPrint.enable) w_.dualMode(p_.dittoPrint.mirror);
    w_.platformTemperature(p_.platTemp);
    if (usedTools[0]) w_.toolTemperature(0, p_.rightTemp);
    if (usedTools[1]) w_.toolTemperature(1, p_.leftTemp);
    w_.waitForTemperatures(usedTools);
    // Fan states by name: alwaysOn, alwaysOff, raftBasePrinted, toPresetHeight, printingRaftTop.
    fanOn_ = p_.fan.state == 0;
    w_.fan(fanOn_);
}

void PrintEmitter::heightEvents(const LayerPaths& layer) {
    const double bottom = layer.z - layer.thickness;
    while (!pauses_.empty() && pauses_.front() <= bottom + 1e-6) {
        w_.pause();
        pauses_.erase(pauses_.begin());
    }
    while (!temps_.empty() && temps_.front().first <= bottom + 1e-6) {
        w_.toolTemperature(temps_.front().second.first, temps_.front().second.second);
        temps_.erase(temps_.begin());
    }
    if (layer.tempAdjust != tempAdjust_) {
        tempAdjust_ = layer.tempAdjust;
        for (int t = 0; t < 2; ++t)
            if (used_[t]) w_.toolTemperature(t, (t ? p_.leftTemp : p_.rightTemp) + tempAdjust_);
    }
    // Without a raft the "after the raft" states turn the fan on from the second layer.
    const bool afterBase = layer.stage != LayerStage::RaftBottom && printed_ > 0;
    const bool onTop = layer.stage == LayerStage::RaftTop || (layer.stage == LayerStage::Model && printed_ > 0);
    const bool wanted = p_.fan.state == 0 || (p_.fan.state == 2 && afterBase) || (p_.fan.state == 4 && onTop) ||
                        (p_.fan.state == 3 && bottom >= p_.fan.turnOnHeight);
    if (wanted != fanOn_) {
        fanOn_ = wanted;
        w_.fan(wanted);
    }
}

double PrintEmitter::feedFor(const ExtrusionPath& path, const LayerPaths& layer) const {
    double speed = p_.baseSpeed;
    switch (path.role) {
    case PathRole::OuterShell: speed = std::min<double>(p_.shell.outerMaxSpeed, speed * p_.shell.outerSpeedRatio); break;
    case PathRole::InnerShell: speed *= p_.shell.invisibleInnerSpeedRatio; break;
    case PathRole::Solid: speed = std::min<double>(p_.infill.topMaxSpeed, speed * p_.infill.solidSpeedRatio); break;
    case PathRole::Sparse: speed *= p_.infill.sparseSpeedRatio; break;
    case PathRole::Support: speed *= p_.lineSupport.speedRatio; break;
    case PathRole::Brim: speed = p_.brim.speed; break;
    case PathRole::Raft:
    case PathRole::Prime:
    case PathRole::Tower:
    case PathRole::Wall: break;  // their speeds come with the paths
    }
    if (path.speedMmS > 0) speed = path.speedMmS;
    if (path.maxSpeedMmS > 0) speed = std::min(speed, path.maxSpeedMmS);
    speed *= layer.speedScale;
    // A small island has little time to cool: its shells and its infill slow down in proportion
    // to its area under their thresholds.
    const bool shell = path.role == PathRole::OuterShell || path.role == PathRole::InnerShell;
    const bool infill = path.role == PathRole::Solid || path.role == PathRole::Sparse;
    const double threshold = shell ? p_.shell.decSpeedAreaThreshold : infill ? p_.infill.decSpeedAreaThreshold : 0;
    if (islandMm2_ < threshold) speed *= islandMm2_ / threshold;
    if (layer.stage != LayerStage::Prime) {
        if (printed_ == 0) speed = std::min<double>(speed, p_.speed.firstLayerMax);
        else if (printed_ == 1) speed = std::min<double>(speed, p_.speed.secondLayerMax);
        else if (layer.stage == LayerStage::Model && long(printed_) < p_.infill.bottomSolidCnt)
            speed = std::min<double>(speed, p_.speed.bottomLayerMax);
    }
    return std::max<double>(speed, p_.minSpeed) * 60.0;
}

double PrintEmitter::perMmFor(const ExtrusionPath& path, const PathContext& at) const {
    const double radius = p_.filamentDiameter / 2;
    const double width = path.widthMm > 0 ? path.widthMm : p_.pathWidth;
    const double first = printed_ == 0 ? p_.shell.firstExtrusionRatio : 1.0;
    const double ratio = p_.extrusionRatio * first * at.group.flowRatio * at.layer.flowRatio;
    return at.layer.thickness * path.flow * width * ratio / (M_PI * radius * radius);
}

double PrintEmitter::travelFeed() const {
    const double speed = printed_ == 0 ? std::min(p_.travelSpeed, p_.speed.firstLayerMaxTravel) : p_.travelSpeed;
    return speed * 60.0;
}

IntPoint PrintEmitter::here() const { return IntPoint(toUnits(x_), toUnits(y_)); }

void PrintEmitter::retract() {
    if (tool_ < 0 || retracted_[tool_] > 0 || !(p_.retract.length > 0) || e_[tool_] <= 0) return;
    retracted_[tool_] = p_.retract.length;
    w_.move(x_, y_, z_, tool_, e_[tool_] - retracted_[tool_], p_.retract.retractSpeed * 60.0, false);
}

void PrintEmitter::unretract() {
    if (retracted_[tool_] <= 0) return;
    retracted_[tool_] = 0;
    e_[tool_] += p_.retract.extraExtrude;
    w_.move(x_, y_, z_, tool_, e_[tool_], p_.retract.extrudeSpeed * 60.0, false);
}

void PrintEmitter::moveZ(double z) {
    if (std::abs(z - z_) < 1e-9) return;
    z_ = z;
    w_.move(x_, y_, z_, tool_, e_[tool_] - retracted_[tool_], p_.travelZSpeed * 60.0, true);
}

void PrintEmitter::travelTo(const IntPoint& p, double z, const AreaIndex* outline) {
    const double x = toMm(p.X), y = toMm(p.Y);
    if (!positioned_) {
        // From wherever the machine stands: above the start first, then down.
        x_ = x, y_ = y, z_ = z + p_.travel.liftHeight;
        w_.move(x_, y_, z_, tool_, e_[tool_], p_.travelSpeed * 60.0, true);
        positioned_ = true;
        moveZ(z);
        return;
    }
    if (distanceMm(here(), p) < 1e-9 && std::abs(z - z_) < 1e-9) return;
    const double fromZ = z_;
    if (z > z_) moveZ(z);
    leaveTowards(p, outline);
    const double distance = distanceMm(here(), p);
    bool crossing = !outline || outline->empty() || !outline->containsSegment(here(), p);
    if (crossing && outline && p_.travel.avoidCrossOutline && distance >= kMinRetractTravelMm && !liftNext_) {
        // Round holes and notches the shortest way inside the island, if that is not far.
        const double longest = (kDetourFactor * distance + kDetourSlackMm) * kMicrons;
        if (const std::optional<ClipperLib::Path> way = outline->route(here(), p, longest, kRouteCorners)) {
            travelThrough(*way);
            crossing = false;
        }
    }
    // From one region of a support to the next, straight over no part and shorter than the hops
    // that lift: what oozes on the way strings through the support's own air and comes off with
    // it, where a retraction at each of a tree's many branches would cost more time than the branch.
    const bool hop = supportHop_ && !liftNext_ && distance < p_.travel.minLiftDist && !crossesPart(here(), p);
    supportHop_ = false;
    if (liftNext_ || (!hop && distance >= kMinRetractTravelMm && crossing && (!outline || p_.retract.interiorEnable)))
        retract();
    // Like lifting when crossing an outline, a group's lifted crossings leave out hops shorter than
    // minLiftDist: they pass over little, and each lift costs two slow moves of the plate.
    const bool liftCrossing = p_.travel.travelLift == 2 || liftCrossing_;
    const bool lift = liftNext_ || (retracted_[tool_] > 0 && distance >= kMinRetractTravelMm &&
                                    (p_.travel.travelLift == 0 || (liftCrossing && distance >= p_.travel.minLiftDist)));
    liftNext_ = false;
    if (lift) moveZ(z + p_.travel.liftHeight);
    x_ = x, y_ = y;
    w_.move(x_, y_, z_, tool_, e_[tool_] - retracted_[tool_], travelFeed(), true);
    moveZ(z);
    // The start ramp is for melt that stood still: a hop inside the island without retraction keeps
    // it flowing, so the run goes on at the speed it had.
    if (retracted_[tool_] > 0 || std::abs(z - fromZ) > 1e-9) runMm_ = 0;
    pieceStart_.reset();
}

bool PrintEmitter::crossesPart(const IntPoint& a, const IntPoint& b) const {
    return std::any_of(parts_.begin(), parts_.end(), [&](const AreaIndex* part) { return part->meetsSegment(a, b); });
}

void PrintEmitter::leaveTowards(const IntPoint& p, const AreaIndex* outline) {
    if (!p_.travel.minCrossOutlineSpan || !left_ || left_ == outline || left_->contains(p) || !left_->contains(here()))
        return;
    // The way out of the island over its outline nearest p: the span over other parts and air,
    // where the nozzle may ooze, is then as short as it can be.
    const std::optional<IntPoint> exit = left_->nearestInside(p);
    if (!exit || distanceMm(*exit, p) >= distanceMm(here(), p)) return;
    const double longest = (kDetourFactor * distanceMm(here(), *exit) + kDetourSlackMm) * kMicrons;
    std::optional<ClipperLib::Path> way = left_->route(here(), *exit, longest, kRouteCorners);
    if (!way) return;
    way->push_back(*exit);
    travelThrough(*way);
}

void PrintEmitter::travelThrough(const ClipperLib::Path& stops) {
    for (const IntPoint& stop : stops) {
        x_ = toMm(stop.X), y_ = toMm(stop.Y);
        w_.move(x_, y_, z_, tool_, e_[tool_] - retracted_[tool_], travelFeed(), true);
    }
}

double PrintEmitter::speedFactor(double feed, double leftMm, EndSlowdown end) const {
    double factor = 1;
    // Each run after a travel starts slower and reaches its speed over accelerateDist.
    const auto& s = p_.speed;
    if (s.accelerateStart && feed / 60.0 > s.accelerateThreshold && runMm_ < s.accelerateDist)
        factor *= s.startSpeedRatio + (1 - s.startSpeedRatio) * runMm_ / s.accelerateDist;
    if (end == EndSlowdown::Seam && leftMm < p_.shell.seamDecelerateDist)
        factor *= p_.shell.seamSpeedRatio + (1 - p_.shell.seamSpeedRatio) * leftMm / p_.shell.seamDecelerateDist;
    if (end == EndSlowdown::Infill && s.decelerateInfillEnd && leftMm < s.infillEndLen) factor *= s.infillEndSpeedRatio;
    return factor;
}

void PrintEmitter::extrudeRun(const ClipperLib::Path& points, double z, double perMm, double feed, EndSlowdown end) {
    double left = 0;
    IntPoint from = here();
    for (const IntPoint& p : points) left += distanceMm(from, p), from = p;
    const std::vector<double> caps = turnCaps(p_, pieceStart_ ? &*pieceStart_ : nullptr, here(), points);
    for (size_t n = 0; n < points.size(); ++n) {
        const IntPoint& to = points[n];
        const IntPoint start = here();
        const double length = distanceMm(start, to);
        const bool ramp = p_.speed.accelerateStart && feed / 60.0 > p_.speed.accelerateThreshold &&
                          runMm_ < p_.speed.accelerateDist;
        const bool changing = ramp || speedFactor(feed, left, end) != speedFactor(feed, left - length, end);
        // Five pieces at least over each stretch where the speed changes.
        double step = kProfileStepMm;
        if (ramp) step = std::min(step, p_.speed.accelerateDist / 5.0);
        if (end == EndSlowdown::Seam) step = std::min(step, p_.shell.seamDecelerateDist / 5.0);
        const int pieces = changing && step > 0 ? std::max(1, int(std::ceil(length / step))) : 1;
        for (int k = 1; k <= pieces; ++k) {
            const double t = double(k) / pieces, middle = (k - 0.5) / pieces * length;
            const IntPoint p(start.X + std::llround(t * double(to.X - start.X)), start.Y + std::llround(t * double(to.Y - start.Y)));
            const double factor = speedFactor(feed, left - middle, end);
            extrudeTo(p, z, perMm, std::min(caps[n], std::max(feed * factor, p_.minSpeed * 60.0)));
            runMm_ += length / pieces;
        }
        left -= length;
    }
}

// A nozzle that has just begun or taken over has oozed and cooled: its first ofsLen mm of path feed
// more, from maxOfsRatio down to the set flow in stepCnt even steps.
double PrintEmitter::startFlow(double& holdsMm) const {
    const auto& o = p_.extrusionOfs;
    const double run = toolRunMm_[tool_];
    holdsMm = std::numeric_limits<double>::infinity();
    if (!o.enable || o.stepCnt < 1 || !(run < o.ofsLen)) return 1;
    const double stepMm = o.ofsLen / o.stepCnt;
    const int step = std::min(o.stepCnt - 1, int(run / stepMm));
    holdsMm = (step + 1) * stepMm - run;
    return o.maxOfsRatio - (o.maxOfsRatio - 1) * step / o.stepCnt;
}

void PrintEmitter::extrudeTo(const IntPoint& p, double z, double perMm, double feed) {
    unretract();
    const double x = toMm(p.X), y = toMm(p.Y), x0 = x_, y0 = y_, length = std::hypot(x - x0, y - y0);
    // The move splits where the start's flow steps down.
    double done = 0;
    do {
        double holds = 0;
        const double factor = startFlow(holds);
        const double piece = std::min(length - done, std::max(holds, 1e-6));
        done += piece;
        const bool last = done >= length - 1e-9;
        pieceStart_ = here();
        x_ = last ? x : x0 + (x - x0) * done / length;
        y_ = last ? y : y0 + (y - y0) * done / length;
        e_[tool_] += piece * perMm * factor;
        toolRunMm_[tool_] += piece;
        w_.move(x_, y_, z, tool_, e_[tool_], feed, false);
    } while (done < length - 1e-9);
    z_ = z;
}

void PrintEmitter::changeTool(int tool) {
    if (tool_ == tool) return;
    retract();
    tool_ = tool;
    toolRunMm_[tool_] = 0;
    w_.selectTool(tool_);
    liftNext_ = positioned_;
}

size_t PrintEmitter::seamOf(const ExtrusionPath& path, const IntPoint& nozzle) const {
    const ClipperLib::Path& loop = path.points;
    const bool shell = path.role == PathRole::OuterShell || path.role == PathRole::InnerShell;
    if (shell && p_.shell.startMode > 2) {
        // "random", but the same file for the same input: a hash of the height and the loop.
        return size_t(std::llround(z_ * 1000) * 7919 + static_cast<long long>(loop.size()) * 104729 + loop[0].X) %
               loop.size();
    }
    const std::optional<size_t> seam = fixedSeam(p_, path);
    return seam ? *seam : nearestVertex(loop, nozzle);
}

void PrintEmitter::emitLoop(const ExtrusionPath& path, const PathContext& at) {
    const size_t start = seamOf(path, here());
    const double perMm = perMmFor(path, at), feed = feedFor(path, at.layer);
    travelTo(path.points[start], at.layer.z, &at.island.outline);
    ClipperLib::Path run;
    for (size_t k = 1; k <= path.points.size(); ++k) run.push_back(path.points[(start + k) % path.points.size()]);
    extrudeRun(run, at.layer.z, perMm, feed, path.role == PathRole::OuterShell ? EndSlowdown::Seam : EndSlowdown::None);
}

void PrintEmitter::emitSpiral(const ExtrusionPath& path, const PathContext& at) {
    const size_t start = nearestVertex(path.points, here());
    const size_t n = path.points.size();
    double length = 0;
    for (size_t k = 1; k <= n; ++k) length += distanceMm(path.points[(start + k - 1) % n], path.points[(start + k) % n]);
    const double perMm = perMmFor(path, at), feed = feedFor(path, at.layer), bottom = at.layer.z - at.layer.thickness;
    travelTo(path.points[start], std::max(z_, bottom), &at.island.outline);
    double done = 0;
    for (size_t k = 1; k <= n; ++k) {
        done += distanceMm(path.points[(start + k - 1) % n], path.points[(start + k) % n]);
        extrudeTo(path.points[(start + k) % n], bottom + at.layer.thickness * (length > 0 ? done / length : 1), perMm, feed);
    }
}

void PrintEmitter::emitOpenPaths(const PathContext& at) {
    std::vector<const ExtrusionPath*> left;
    for (const ExtrusionPath& path : at.island.paths)
        if (!path.closed && path.points.size() >= 2) left.push_back(&path);
    const ExtrusionPath* previous = nullptr;
    while (!left.empty()) {
        // The nearest end of any path left; the path runs from there.
        size_t best = 0;
        bool reversed = false;
        double bestD = std::numeric_limits<double>::max();
        for (size_t k = 0; k < left.size(); ++k) {
            const double front = distanceMm(left[k]->points.front(), here()), back = distanceMm(left[k]->points.back(), here());
            if (front < bestD) bestD = front, best = k, reversed = false;
            if (back < bestD) bestD = back, best = k, reversed = true;
        }
        const ExtrusionPath& path = *left[best];
        left.erase(left.begin() + long(best));
        ClipperLib::Path points = path.points;
        if (reversed) std::reverse(points.begin(), points.end());
        const double perMm = perMmFor(path, at), feed = feedFor(path, at.layer);
        const bool join = previous && path.fill >= 0 && previous->fill == path.fill && bestD <= previous->joinMm &&
                          joinable(at.island.fills[size_t(path.fill)], here(), points.front());
        if (!join) travelTo(points.front(), at.layer.z, &at.island.outline);
        else points.insert(points.begin(), here());
        points.erase(points.begin());
        const bool infill = path.role == PathRole::Sparse || path.role == PathRole::Solid;
        extrudeRun(points, at.layer.z, perMm, feed, infill ? EndSlowdown::Infill : EndSlowdown::None);
        previous = &path;
    }
}

void PrintEmitter::emitIsland(const PathContext& at) {
    islandMm2_ = outerLoopsMm2(at.island);
    const bool spiral = at.layer.spiral && !at.group.support && at.island.paths.size() == 1 && at.island.paths[0].closed;
    for (const ExtrusionPath& path : at.island.paths) {
        if (!path.closed || path.points.size() < 2) continue;
        if (spiral) emitSpiral(path, at);
        else emitLoop(path, at);
    }
    emitOpenPaths(at);
}

IntPoint PrintEmitter::entryOf(const ToolPaths& group, const IntPoint& from) const {
    const Island* nearest = nullptr;
    for (const Island& island : group.islands)
        if (!island.paths.empty() && (!nearest || entryDistance(island, from) < entryDistance(*nearest, from))) nearest = &island;
    if (!nearest) return from;
    const ExtrusionPath& first = nearest->paths.front();
    if (first.closed) return first.points[seamOf(first, from)];
    return distanceMm(first.points.front(), from) <= distanceMm(first.points.back(), from) ? first.points.front()
                                                                                          : first.points.back();
}

void PrintEmitter::emitGroup(const ToolPaths& group, const LayerPaths& layer, const ToolPaths* next) {
    changeTool(group.extruder);
    liftCrossing_ = group.liftTravel;
    if (group.support) w_.supportStart();
    std::vector<const Island*> left;
    for (const Island& island : group.islands)
        if (!island.paths.empty()) left.push_back(&island);
    if (group.support) {
        // Towards where the next group begins; the last group of a layer ends where its way ends,
        // and the next layer begins with whichever group lies nearest there.
        const std::optional<IntPoint> towards = next ? std::optional<IntPoint>(entryOf(*next, here())) : std::nullopt;
        const std::vector<const Island*> ordered = supportOrder(left, here(), towards);
        for (const Island* island : ordered) {
            supportHop_ = island != ordered.front();
            emitIsland({layer, group, *island});
            supportHop_ = false;
            left_ = &island->outline;
        }
    } else {
        for (IslandOrder order(left); !order.empty();) {
            const Island& island = *order.takeNearest(here());
            emitIsland({layer, group, island});
            left_ = &island.outline;
        }
    }
    if (group.support) w_.supportEnd();
    liftCrossing_ = false;
}

void PrintEmitter::emitLayer(const LayerPaths& layer) {
    if (layer.groups.empty()) return;
    // Readers add up the markers' thicknesses for the height: a layer after a skipped empty one (or
    // after the raft's gap) spans the space below it too.
    if (layer.stage != LayerStage::Prime) {
        w_.layer(layer.z - top_);
        top_ = layer.z;
    }
    heightEvents(layer);
    // The tool in hand prints first, so each layer changes tools at most once.
    std::vector<const ToolPaths*> order;
    for (const ToolPaths& g : layer.groups)
        if (g.extruder == tool_) order.push_back(&g);
    // Its supports go first when they lie nearer than its parts: a support whose regions reach far
    // from where the parts begin is then crossed once a layer, out on one layer and back on the next.
    const auto support = std::find_if(order.begin(), order.end(), [](const ToolPaths* g) { return g->support; });
    if (positioned_ && support != order.end() && support != order.begin() &&
        distanceMm(entryOf(**support, here()), here()) < distanceMm(entryOf(*order.front(), here()), here()))
        std::rotate(order.begin(), support, support + 1);
    for (const ToolPaths& g : layer.groups)
        if (g.extruder != tool_) order.push_back(&g);
    parts_.clear();
    for (const ToolPaths& g : layer.groups)
        if (!g.support)
            for (const Island& island : g.islands) parts_.push_back(&island.outline);
    for (size_t k = 0; k < order.size(); ++k) emitGroup(*order[k], layer, k + 1 < order.size() ? order[k + 1] : nullptr);
    left_ = nullptr;
    if (layer.stage != LayerStage::Prime) ++printed_;
}

void PrintEmitter::wait(double ms) {
    if (tool_ < 0 || !positioned_ || !(ms > 0)) return;
    retract();
    z_ += p_.travel.liftHeight;
    w_.move(x_, y_, z_, tool_, e_[tool_] - retracted_[tool_], p_.travel.liftHeight * 60000.0 / ms, true);
}

void PrintEmitter::end() {
    if (tool_ >= 0 && positioned_) {
        retract();
        moveZ(std::min(z_ + 10, std::max(z_, options_.sizeZ)));
        // "center" parks above the middle of the plate, "homing" at the box's back left corner.
        x_ = p_.stopPos == 0 ? 0.0 : -options_.sizeX / 2;
        y_ = p_.stopPos == 0 ? 0.0 : options_.sizeY / 2;
        w_.move(x_, y_, z_, tool_, e_[tool_] - retracted_[tool_], p_.travelSpeed * 60.0, true);
    }
    w_.end(used_);
}

}  // namespace tvslicer
