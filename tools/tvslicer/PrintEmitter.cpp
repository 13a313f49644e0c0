#include "PrintEmitter.h"

#include <algorithm>
#include <cmath>

#include "LayerSlicer.h"

namespace tvslicer {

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
    s.fillPattern = "line";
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
    // Fan states by name: alwaysOn, alwaysOff, raftBasePrinted, toPresetHeight, printingRaftTop.
    fanOn_ = p_.fan.state == 0;
    w_.fan(fanOn_);
}

void PrintEmitter::heightEvents(double bottom) {
    while (!pauses_.empty() && pauses_.front() <= bottom + 1e-6) {
        w_.pause();
        pauses_.erase(pauses_.begin());
    }
    while (!temps_.empty() && temps_.front().first <= bottom + 1e-6) {
        w_.toolTemperature(temps_.front().second.first, temps_.front().second.second);
        temps_.erase(temps_.begin());
    }
    // Without a raft the "after the raft" states turn the fan on from the second layer.
    const bool wanted = p_.fan.state == 0 || ((p_.fan.state == 2 || p_.fan.state == 4) && bottom > 0) ||
                        (p_.fan.state == 3 && bottom >= p_.fan.turnOnHeight);
    if (wanted != fanOn_) {
        fanOn_ = wanted;
        w_.fan(wanted);
    }
}

double PrintEmitter::feedFor(PathRole role, bool firstLayer) const {
    double speed = p_.baseSpeed;
    switch (role) {
    case PathRole::OuterShell: speed = std::min<double>(p_.shell.outerMaxSpeed, speed * p_.shell.outerSpeedRatio); break;
    case PathRole::InnerShell: speed *= p_.shell.invisibleInnerSpeedRatio; break;
    case PathRole::Solid: speed = std::min<double>(p_.infill.topMaxSpeed, speed * p_.infill.solidSpeedRatio); break;
    case PathRole::Sparse: speed *= p_.infill.sparseSpeedRatio; break;
    case PathRole::Support: speed *= p_.lineSupport.speedRatio; break;
    }
    if (firstLayer) speed = std::min<double>(speed, p_.speed.firstLayerMax);
    return std::max<double>(speed, p_.minSpeed) * 60.0;
}

void PrintEmitter::travelTo(const ClipperLib::IntPoint& p, double z) {
    const double x = toMm(p.X), y = toMm(p.Y), travelFeed = p_.travelSpeed * 60.0;
    if (!positioned_) {
        w_.move(x, y, z, tool_, e_[tool_], travelFeed, true);
        positioned_ = true;
        x_ = x, y_ = y, z_ = z;
        return;
    }
    const double distance = std::hypot(x - x_, y - y_);
    if (distance < 1e-9 && z == z_) return;
    // Short hops inside a region need no retraction; 2 mm is about where oozing starts to show.
    const bool retract = p_.retract.length > 0 && distance > 2.0 && e_[tool_] >= p_.retract.length;
    const bool lift = retract && (p_.travel.travelLift == 0 || (p_.travel.travelLift == 2 && distance >= p_.travel.minLiftDist));
    if (retract) w_.move(x_, y_, z_, tool_, e_[tool_] - p_.retract.length, p_.retract.retractSpeed * 60.0, false);
    const double lifted = std::max(z, z_) + p_.travel.liftHeight;
    if (lift) w_.move(x_, y_, lifted, tool_, e_[tool_] - (retract ? p_.retract.length : 0), p_.travelZSpeed * 60.0, true);
    w_.move(x, y, lift ? lifted : z, tool_, e_[tool_] - (retract ? p_.retract.length : 0), travelFeed, true);
    if (lift) w_.move(x, y, z, tool_, e_[tool_] - p_.retract.length, p_.travelZSpeed * 60.0, true);
    if (retract) w_.move(x, y, z, tool_, e_[tool_], p_.retract.extrudeSpeed * 60.0, false);
    x_ = x, y_ = y, z_ = z;
}

void PrintEmitter::extrudeTo(const ClipperLib::IntPoint& p, double z, double perMm, double feed) {
    const double x = toMm(p.X), y = toMm(p.Y);
    e_[tool_] += std::hypot(x - x_, y - y_) * perMm;
    w_.move(x, y, z, tool_, e_[tool_], feed, false);
    x_ = x, y_ = y, z_ = z;
}

void PrintEmitter::emitGroup(const ToolPaths& group, const LayerPaths& layer, bool firstLayer) {
    if (tool_ != group.extruder) {
        tool_ = group.extruder;
        w_.selectTool(tool_);
    }
    if (group.support) w_.supportStart();
    const double radius = p_.filamentDiameter / 2;
    const double ratio = p_.extrusionRatio * (firstLayer ? p_.shell.firstExtrusionRatio : 1.0) *
                         (group.support ? p_.lineSupport.extrusionRatio : 1.0);
    const double perMm = layer.thickness * p_.pathWidth * ratio / (M_PI * radius * radius);
    for (const ExtrusionPath& path : group.paths) {
        if (path.points.size() < 2) continue;
        const double feed = feedFor(path.role, firstLayer);
        travelTo(path.points.front(), layer.z);
        for (size_t k = 1; k < path.points.size(); ++k) extrudeTo(path.points[k], layer.z, perMm, feed);
        if (path.closed) extrudeTo(path.points.front(), layer.z, perMm, feed);
    }
    if (group.support) w_.supportEnd();
}

void PrintEmitter::emitLayer(const LayerPaths& layer, size_t index) {
    w_.layer(layer.thickness);
    heightEvents(layer.z - layer.thickness);
    // The tool in hand prints first, so each layer changes tools at most once.
    std::vector<const ToolPaths*> order;
    for (const ToolPaths& g : layer.groups)
        if (g.extruder == tool_) order.push_back(&g);
    for (const ToolPaths& g : layer.groups)
        if (g.extruder != tool_) order.push_back(&g);
    for (const ToolPaths* g : order) emitGroup(*g, layer, index == 0);
}

void PrintEmitter::end() {
    if (tool_ >= 0 && positioned_) travelTo(ClipperLib::IntPoint(toUnits(x_), toUnits(y_)), std::min(z_ + 10, std::max(z_, options_.sizeZ)));
    w_.end(used_);
}

}  // namespace tvslicer
