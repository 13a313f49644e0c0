#include "PathPlanner.h"

#include <algorithm>
#include <cmath>

#include "LayerSlicer.h"

namespace tvslicer {

using ClipperLib::Path;
using ClipperLib::Paths;

Paths offsetArea(const Paths& area, double deltaMm) {
    ClipperLib::ClipperOffset offset(2.0, 0.25 * kMicrons * 0.1);
    offset.AddPaths(area, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    Paths out;
    offset.Execute(out, deltaMm * kMicrons);
    return out;
}

Paths clipAreas(const Paths& a, const Paths& b, ClipperLib::ClipType type) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptClip, true);
    Paths out;
    clipper.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

Paths fillLines(const Paths& area, double spacingMm, double angleDeg) {
    if (area.empty() || !(spacingMm > 0)) return {};
    // Lines run along x in a frame turned by -angle; turning back places them at the angle.
    const double a = angleDeg * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    Paths turned = area;
    double minY = 1e300, maxY = -1e300, minX = 1e300, maxX = -1e300;
    for (Path& path : turned)
        for (ClipperLib::IntPoint& p : path) {
            const double x = c * double(p.X) + s * double(p.Y), y = -s * double(p.X) + c * double(p.Y);
            p.X = std::llround(x);
            p.Y = std::llround(y);
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    const double step = spacingMm * kMicrons;
    // On a grid fixed to the plate, so that the lines of alternate layers cross the same way.
    const long first = long(std::ceil(minY / step)), last = long(std::floor(maxY / step));
    ClipperLib::Clipper clipper;
    for (long k = first; k <= last; ++k) {
        const ClipperLib::cInt y = std::llround(double(k) * step);
        clipper.AddPath(Path{{ClipperLib::cInt(minX) - 10, y}, {ClipperLib::cInt(maxX) + 10, y}}, ClipperLib::ptSubject,
                        false);
    }
    clipper.AddPaths(turned, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    Paths lines;
    ClipperLib::OpenPathsFromPolyTree(tree, lines);
    // Sorted along y then x, every other row reversed: a zigzag without long travel.
    for (Path& line : lines)
        if (line.front().X > line.back().X) std::reverse(line.begin(), line.end());
    std::sort(lines.begin(), lines.end(), [](const Path& l, const Path& r) {
        return l.front().Y != r.front().Y ? l.front().Y < r.front().Y : l.front().X < r.front().X;
    });
    bool flip = false;
    ClipperLib::cInt row = lines.empty() ? 0 : lines.front().front().Y;
    for (Path& line : lines) {
        if (line.front().Y != row) {
            row = line.front().Y;
            flip = !flip;
        }
        if (flip) std::reverse(line.begin(), line.end());
        for (ClipperLib::IntPoint& p : line) {
            const double x = c * double(p.X) - s * double(p.Y), y = s * double(p.X) + c * double(p.Y);
            p.X = std::llround(x);
            p.Y = std::llround(y);
        }
    }
    return lines;
}

Paths PathPlanner::exposed(const std::vector<LayerRegions>& layers, size_t i, int extruder, int count, int step) const {
    Paths covered = layers[i].model[extruder];
    for (int k = 1; k <= count && !covered.empty(); ++k) {
        const long j = long(i) + long(k) * step;
        if (j < 0 || j >= long(layers.size())) return layers[i].model[extruder];
        covered = clipAreas(covered, layers[size_t(j)].model[extruder], ClipperLib::ctIntersection);
    }
    return clipAreas(layers[i].model[extruder], covered, ClipperLib::ctDifference);
}

void PathPlanner::planModel(const std::vector<LayerRegions>& layers, size_t i, int extruder, ToolPaths& out) const {
    const Paths& area = layers[i].model[extruder];
    const double w = p_.pathWidth;
    for (int k = 0; k < p_.shell.count; ++k) {
        const Paths loops = offsetArea(area, -(w / 2 + k * w));
        if (loops.empty()) break;
        for (const Path& loop : loops)
            out.paths.push_back({k == 0 ? PathRole::OuterShell : PathRole::InnerShell, true, loop});
    }
    // Infill reaches overlapRatio path widths into the innermost shell.
    const double inset = p_.shell.count > 0 ? p_.shell.count * w + w / 2 - p_.infill.overlapRatio * w : w / 2;
    const Paths inner = offsetArea(area, -std::max(inset, w / 2));
    if (inner.empty()) return;
    Paths skin = exposed(layers, i, extruder, p_.infill.topSolidCnt, +1);
    const Paths bottom = exposed(layers, i, extruder, p_.infill.bottomSolidCnt, -1);
    skin = clipAreas(skin, bottom, ClipperLib::ctUnion);
    const Paths solid = clipAreas(inner, skin, ClipperLib::ctIntersection);
    const Paths sparse = clipAreas(inner, skin, ClipperLib::ctDifference);
    const double angle = p_.infill.startAngle + (i % 2 ? p_.infill.crossAngle : 0);
    if (p_.infill.solidDensity > 0)
        for (Path& line : fillLines(solid, w / p_.infill.solidDensity, angle))
            out.paths.push_back({PathRole::Solid, false, std::move(line)});
    if (p_.infill.density > 0)
        for (Path& line : fillLines(sparse, w / p_.infill.density, angle))
            out.paths.push_back({PathRole::Sparse, false, std::move(line)});
}

void PathPlanner::planSupport(const LayerRegions& layer, int extruder, ToolPaths& out) const {
    const double w = p_.pathWidth;
    // Supports keep deltaXY clear of every model of the layer, whichever extruder prints it.
    const Paths models = clipAreas(layer.model[0], layer.model[1], ClipperLib::ctUnion);
    const Paths keepOut = offsetArea(models, p_.lineSupport.deltaXY + w / 2);
    const Paths area = clipAreas(offsetArea(layer.support[extruder], -w / 2), keepOut, ClipperLib::ctDifference);
    if (area.empty()) return;
    if (p_.lineSupport.outlinePath)
        for (const Path& loop : area) out.paths.push_back({PathRole::Support, true, loop});
    for (Path& line : fillLines(area, p_.lineSupport.pathStep, p_.lineSupport.pathAngle))
        out.paths.push_back({PathRole::Support, false, std::move(line)});
}

LayerPaths PathPlanner::plan(const std::vector<LayerRegions>& layers, size_t i) const {
    LayerPaths result;
    result.z = layers[i].z;
    result.thickness = layers[i].thickness;
    for (int e = 0; e < 2; ++e) {
        if (layers[i].model[e].empty()) continue;
        ToolPaths group;
        group.extruder = e;
        planModel(layers, i, e, group);
        if (!group.paths.empty()) result.groups.push_back(std::move(group));
    }
    for (int e = 0; e < 2; ++e) {
        if (layers[i].support[e].empty()) continue;
        ToolPaths group;
        group.extruder = e;
        group.support = true;
        planSupport(layers[i], e, group);
        if (!group.paths.empty()) result.groups.push_back(std::move(group));
    }
    return result;
}

}  // namespace tvslicer
