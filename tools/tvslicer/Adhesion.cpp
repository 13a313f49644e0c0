#include "Adhesion.h"

#include <algorithm>
#include <cmath>

#include "LayerSlicer.h"
#include "NearIndex.h"

namespace tvslicer {

using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

struct RaftPart {
    LayerStage stage;
    double height, width, density, speed, angle;
    int tool = 0;
    int tempAdjust = 0;
};

// One raft layer: lines of the given width over the raft area, joined along its edge.
LayerPaths raftLayer(const SliceParams& p, const Paths& area, const RaftPart& part, double top) {
    LayerPaths layer;
    layer.stage = part.stage;
    layer.z = top;
    layer.thickness = part.height;
    layer.tempAdjust = part.tempAdjust;
    ToolPaths group;
    group.extruder = part.tool;
    const double spacing = part.width / part.density;
    for (const Paths& region : splitIslands(area)) {
        Island island;
        island.outline = AreaIndex(region);
        island.area = region;
        const Paths inside = offsetArea(region, -part.width / 2);
        island.fills.push_back(fillArea(inside, part.width));
        for (Path& line : fillLines(inside, spacing, part.angle)) {
            ExtrusionPath path{PathRole::Raft, false, std::move(line), part.width, part.speed};
            path.fill = 0;
            path.joinMm = 3 * spacing;
            island.paths.push_back(std::move(path));
        }
        if (!island.paths.empty()) group.islands.push_back(std::move(island));
    }
    if (!group.islands.empty()) layer.groups.push_back(std::move(group));
    return layer;
}

ClipperLib::Path square(double x, double y, double halfMm) {
    return {{toUnits(x - halfMm), toUnits(y - halfMm)},
            {toUnits(x + halfMm), toUnits(y - halfMm)},
            {toUnits(x + halfMm), toUnits(y + halfMm)},
            {toUnits(x - halfMm), toUnits(y + halfMm)}};
}

// Loops filling a ring area from its outside in, as one island at the given speed.
ToolPaths ringGroup(const Paths& area, PathRole role, int tool, double widthMm, double speed) {
    ToolPaths group;
    group.extruder = tool;
    Island island;
    island.outline = AreaIndex(area);
    island.paths = loopsInside(area, role, widthMm / 2, widthMm, 1000);
    for (ExtrusionPath& path : island.paths) path.speedMmS = speed;
    if (!island.paths.empty()) group.islands.push_back(std::move(island));
    return group;
}

// Each used tool's share of the tower's ring: the outer half for the right tool when both print.
std::vector<ToolPaths> primeTower(const SliceParams& p, const bool usedTools[2]) {
    const auto& t = p.primeTower;
    const double mid = usedTools[0] && usedTools[1] ? (t.outerSize + t.innerSize) / 4 : t.innerSize / 2;
    std::vector<ToolPaths> groups;
    for (int tool = 0; tool < 2; ++tool) {
        if (!usedTools[tool]) continue;
        const double outer = tool == 0 || !usedTools[0] ? t.outerSize / 2 : mid;
        const double inner = tool == 0 ? mid : t.innerSize / 2;
        Paths ring{square(t.posX, t.posY, outer), square(t.posX, t.posY, inner)};
        ClipperLib::ReversePath(ring[1]);
        ToolPaths group = ringGroup(ring, PathRole::Tower, tool, p.pathWidth, t.speed);
        if (!group.islands.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

// The wall: count loops at distance around the footprint, printed by the tool that starts the layer.
ToolPaths oozeWall(const SliceParams& p, const Paths& footprint, int tool) {
    Paths base;
    for (const Path& path : footprint)
        if (!p.wall.excludeInterior || ClipperLib::Orientation(path)) base.push_back(path);
    const double w = p.pathWidth;
    const Paths ring = clipAreas(offsetArea(base, p.wall.distance + p.wall.count * w),
                                 offsetArea(base, p.wall.distance), ClipperLib::ctDifference);
    return ringGroup(ring, PathRole::Wall, tool, w, p.wall.speed);
}

}  // namespace

void addLayerExtras(const SliceParams& p, const Paths& footprint, size_t index, const bool usedTools[2],
                    LayerPaths& layer) {
    std::vector<ToolPaths> extras;
    // A raft or pad already holds the print down; a brim beside it would print in the air.
    if (!p.raft.enable && !p.calPad.enable && p.brim.enable && long(index) < p.brim.layerCnt)
        extras.push_back(brimPaths(p, footprint));
    const int starter = layer.groups.empty() ? (usedTools[0] ? 0 : 1) : layer.groups.front().extruder;
    if (p.wall.enable) extras.push_back(oozeWall(p, footprint, starter));
    if (p.primeTower.enable)
        for (ToolPaths& share : primeTower(p, usedTools)) extras.push_back(std::move(share));
    extras.erase(std::remove_if(extras.begin(), extras.end(), [](const ToolPaths& g) { return g.islands.empty(); }),
                 extras.end());
    layer.groups.insert(layer.groups.begin(), std::make_move_iterator(extras.begin()),
                        std::make_move_iterator(extras.end()));
}

double raftHeight(const SliceParams& p) {
    const double pad = p.calPad.enable ? p.calPad.layerHeight : 0.0;
    if (!p.raft.enable) return pad;
    return pad + p.raft.bottomHeight + p.raft.middleLayerCnt * p.raft.middleHeight +
           p.raft.topLayerCnt * p.raft.topHeight + p.raft.liftHeight;
}

void liftOffRaft(const SliceParams& p, LayerPaths& layer) {
    if (!p.raft.enable) return;
    // The part comes off the raft through the thinner layer; the support through its own gap: it
    // reaches down to deltaRaft over the raft.
    layer.flowRatio = p.raft.aboveExtrusionRatio;
    // A gap wider than the raft's leaves the support as thin as the part's first layer.
    const double supportFill = std::max<double>(
        (layer.thickness + p.raft.liftHeight - p.lineSupport.deltaRaft) / layer.thickness, layer.flowRatio);
    for (ToolPaths& group : layer.groups)
        if (group.support) group.flowRatio *= supportFill / layer.flowRatio;
}

double baseMargin(const SliceParams& p) {
    return (p.raft.enable ? p.raft.margin : 0.0) + (p.calPad.enable ? p.calPad.margin : 0.0);
}

std::vector<LayerPaths> raftLayers(const SliceParams& p, const Paths& footprint, const bool usedTools[2]) {
    std::vector<std::pair<RaftPart, double>> parts;  // each part with its margin around the footprint
    // The pad lies under everything, the raft too, its lines across the raft's bottom.
    if (p.calPad.enable)
        parts.push_back({{LayerStage::RaftBottom, p.calPad.layerHeight, p.pathWidth, p.calPad.density,
                          double(p.calPad.speed), 90.0, p.raft.enable ? p.raft.extruderId : (usedTools[0] ? 0 : 1)},
                         baseMargin(p)});
    const int tool = p.raft.extruderId;
    const double margin = p.raft.margin;
    if (p.raft.enable) {
        parts.push_back({{LayerStage::RaftBottom, p.raft.bottomHeight, p.raft.bottomWidth, p.raft.bottomDensity,
                          double(p.raft.bottomSpeed), 0, tool, p.raft.bottomTempAdjust},
                         margin});
        // The middle crosses the bottom; the top layers cross each other by their own angle.
        for (int k = 0; k < p.raft.middleLayerCnt; ++k)
            parts.push_back({{LayerStage::RaftMiddle, p.raft.middleHeight, p.raft.middleWidth, p.raft.middleDensity,
                              double(p.raft.middleSpeed), 90.0 * ((k + 1) % 2), tool},
                             margin});
        for (int k = 0; k < p.raft.topLayerCnt; ++k)
            parts.push_back({{LayerStage::RaftTop, p.raft.topHeight, p.raft.topWidth, p.raft.topDensity,
                              double(p.raft.topSpeed), double(k % 2 ? p.raft.topCrossAngle : 0), tool},
                             margin});
    }
    std::vector<LayerPaths> layers;
    double top = 0;
    for (const auto& [part, partMargin] : parts) {
        top += part.height;
        layers.push_back(raftLayer(p, offsetArea(footprint, partMargin), part, top));
    }
    return layers;
}

ToolPaths brimPaths(const SliceParams& p, const Paths& footprint) {
    ToolPaths group;
    group.extruder = p.brim.extruderId;
    Paths base;
    // Without the interior the brim follows only the outer contours, leaving holes free.
    for (const Path& path : footprint)
        if (!p.brim.excludeInterior || ClipperLib::Orientation(path)) base.push_back(path);
    const double w = p.pathWidth;
    const int loops = std::max(1, int(std::lround(p.brim.margin / w)));
    const NearIndex parts(base);
    for (const Paths& region : splitIslands(offsetArea(base, loops * w))) {
        Island island;
        island.outline = AreaIndex(region);
        // The loops of the parts near the region: the others' lie outside it, and on a bed of many
        // parts each region would cost as much as all.
        const Paths inside = parts.near(boxOf(region));
        // Outermost loop first, so that the last one ends beside the part.
        for (int k = loops - 1; k >= 0; --k)
            for (Path& loop : clipAreas(offsetArea(inside, w / 2 + k * w), region, ClipperLib::ctIntersection)) {
                ExtrusionPath path{PathRole::Brim, true, std::move(loop)};
                if (ClipperLib::Orientation(path.points) || !p.brim.excludeInterior)
                    island.paths.push_back(std::move(path));
            }
        if (!island.paths.empty()) group.islands.push_back(std::move(island));
    }
    return group;
}

LayerPaths primeLines(const SliceParams& p, const Paths& footprint, const bool usedTools[2], double plateX,
                      double plateY) {
    LayerPaths layer;
    layer.stage = LayerStage::Prime;
    layer.thickness = layer.z = p.preExtrude.layerHeight;
    ClipperLib::IntRect box{0, 0, 0, 0};
    bool first = true;
    for (const Path& path : footprint)
        for (const ClipperLib::IntPoint& q : path) {
            box = first ? ClipperLib::IntRect{q.X, q.Y, q.X, q.Y}
                        : ClipperLib::IntRect{std::min(box.left, q.X), std::min(box.top, q.Y), std::max(box.right, q.X),
                                              std::max(box.bottom, q.Y)};
            first = false;
        }
    const double w = p.preExtrude.pathWidth, halfX = plateX / 2 - w, halfY = plateY / 2 - w;
    double y = std::max(-halfY, toMm(box.top) - p.preExtrude.margin);
    // Rows as long as the footprint is wide (at least the squared size), going back and forth.
    const double left = std::max(-halfX, toMm(box.left));
    const double rowLength =
        std::min(halfX - left, std::max<double>(toMm(box.right - box.left), p.preExtrude.maxSquaredSize));
    for (int tool = 0; tool < 2; ++tool) {
        if (!usedTools[tool]) continue;
        ExtrusionPath path{PathRole::Prime, false, {}, w, double(p.preExtrude.speed)};
        double leftToGo = p.preExtrude.length, x = left;
        bool forward = true;
        path.points.emplace_back(toUnits(x), toUnits(y));
        while (leftToGo > 1e-6 && rowLength > w) {
            const double run = std::min(leftToGo, rowLength);
            x += forward ? run : -run;
            path.points.emplace_back(toUnits(x), toUnits(y));
            leftToGo -= run + 2 * w;
            if (leftToGo <= 1e-6) break;
            y = std::max(-halfY, y - 2 * w);
            path.points.emplace_back(toUnits(x), toUnits(y));
            forward = !forward;
        }
        y = std::max(-halfY, y - 3 * w);
        ToolPaths group;
        group.extruder = tool;
        Island island;
        island.paths.push_back(std::move(path));
        group.islands.push_back(std::move(island));
        layer.groups.push_back(std::move(group));
    }
    return layer;
}

}  // namespace tvslicer
