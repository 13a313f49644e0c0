#include "ThinWall.h"

#include <algorithm>
#include <cmath>

#include "AreaOps.h"
#include "LayerSlicer.h"

namespace tvslicer {

using ClipperLib::Paths;

namespace {

double perimeterMm(const Paths& area) {
    double length = 0;
    for (const ClipperLib::Path& ring : area)
        for (size_t k = 0; k < ring.size(); ++k) {
            const ClipperLib::IntPoint &a = ring[k], &b = ring[(k + 1) % ring.size()];
            length += std::hypot(toMm(a.X - b.X), toMm(a.Y - b.Y));
        }
    return length;
}

// A long strip's width is twice its area over its outline's length.
double stripWidthMm(const Paths& strip) { return 2 * areaMm2(strip) / std::max(perimeterMm(strip), 1e-9); }

// One loop around the strip's middle, its two passes a quarter of the strip's width in from its
// sides, each half the path width.
void addMiddleLoop(const Paths& strip, double stripMm, double pathMm, PathRole role, std::vector<ExtrusionPath>& out) {
    for (ClipperLib::Path& ring : offsetArea(strip, -stripMm / 4)) {
        ExtrusionPath loop{role, true, std::move(ring)};
        loop.widthMm = pathMm / 2;
        out.push_back(std::move(loop));
    }
}

// The widest of the step widths that overlaps the sides of a gap stripMm wide by at most the
// allowed overlap; 0 when none does.
double gapPathMm(const SliceParams& p, double stripMm) {
    const double w = p.pathWidth, most = stripMm + p.shell.innerOverlapRatio * w;
    for (int k = 0; k < p.infill.thinwallStepCnt; ++k) {
        const double width = (p.infill.maxThinwallRatio - k * p.infill.thinwallRatioStep) * w;
        if (width <= 0) break;
        if (width <= most + 1e-9) return width;
    }
    return 0;
}

}  // namespace

ThinWalls splitThinWalls(const SliceParams& p, const Paths& area) {
    const double w = p.pathWidth, thinnest = p.shell.minThinwallRatio * w, widest = p.shell.maxThinwallRatio * w;
    ThinWalls out;
    // An opening by half the widest thin wall keeps what the shell loops can print.
    out.thick = offsetArea(offsetArea(area, -widest / 2), widest / 2);
    if (p.shell.count < 1) return out;
    for (const Paths& wall : splitIslands(clipAreas(area, out.thick, ClipperLib::ctDifference))) {
        if (offsetArea(wall, -thinnest / 2).empty()) continue;  // thinner than the least wall
        const double width = std::clamp(stripWidthMm(wall), thinnest, widest);
        addMiddleLoop(wall, width, p.shell.fixedThicknessPart ? w : width, PathRole::OuterShell, out.loops);
    }
    return out;
}

Paths bareInsideLoops(const Paths& area, const Paths& firstCentre, double widthMm, int count) {
    // reach: the area inside the next loop's outer edge.
    Paths reach = area, bare;
    for (int k = 0; k < count && !reach.empty(); ++k) {
        const Paths centre = k == 0 ? firstCentre : offsetArea(reach, -widthMm / 2);
        bare = clipAreas(bare, clipAreas(reach, offsetArea(centre, widthMm / 2), ClipperLib::ctDifference),
                         ClipperLib::ctUnion);
        reach = offsetArea(centre, -widthMm / 2);
    }
    return clipAreas(bare, reach, ClipperLib::ctUnion);
}

GapFill fillGaps(const SliceParams& p, const Paths& gap, PathRole role) {
    const double w = p.pathWidth, widest = p.infill.maxThinwallRatio * w;
    GapFill out;
    out.wide = offsetArea(offsetArea(gap, -widest / 2), widest / 2);
    out.loops = narrowGapLoops(p, clipAreas(gap, out.wide, ClipperLib::ctDifference), role);
    return out;
}

std::vector<ExtrusionPath> narrowGapLoops(const SliceParams& p, const Paths& narrow, PathRole role) {
    const double w = p.pathWidth, widest = p.infill.maxThinwallRatio * w;
    std::vector<ExtrusionPath> loops;
    // No strip is longer than all of them together (a micrometre spares the sums' rounding): a gap
    // of scraps needs no split.
    if (perimeterMm(narrow) / 2 < p.shell.fragThresholdRatio * w - 1e-3) return loops;
    for (const Paths& strip : splitIslands(narrow)) {
        // A scrap costs a travel and a start for a dab of filament.
        if (perimeterMm(strip) / 2 < p.shell.fragThresholdRatio * w) continue;
        const double width = std::min(stripWidthMm(strip), widest), pathMm = gapPathMm(p, width);
        if (pathMm <= 0) continue;
        addMiddleLoop(strip, width, p.shell.fixedThicknessPart ? w : pathMm, role, loops);
    }
    return loops;
}

}  // namespace tvslicer
