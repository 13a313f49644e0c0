#include "ThinWall.h"

#include <algorithm>
#include <cmath>

#include "AreaOps.h"
#include "LayerSlicer.h"
#include "NearIndex.h"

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

// The sharpest corner, in degrees, into which the shell's loops reach as far as a loop inset from
// the edge alone would; sharper ones are cut square where the opening would take their point.
constexpr double kSharpestCorner = 30;
const double kCornerMiter = 1 / std::sin(kSharpestCorner / 2 * M_PI / 180);

// A piece of wall no longer than this many paths that ends on a wider part is a tip: its loop would be
// a dab with a travel and a retraction of its own, for what the wider part's outline nearly holds.
constexpr double kTipPaths = 2;

// The width of the oblong that loses as much area as the strip when both shrink a little: exact for a
// straight strip, its ends included, and blind to the jags of an outline that a cut through the
// part leaves, which would lengthen its perimeter; a round blob, which no oblong matches, counts as
// a square.
double stripWidthMm(const Paths& strip, double shrinkMm) {
    const double area = areaMm2(strip), lost = area - areaMm2(offsetArea(strip, -shrinkMm));
    // An oblong W x L shrunk by d loses 2d(W + L) - 4d^2.
    const double sum = lost / (2 * shrinkMm) + 2 * shrinkMm;
    return (sum - std::sqrt(std::max(0.0, sum * sum - 4 * area))) / 2;
}

double stripLengthMm(const Paths& strip, double widthMm) { return areaMm2(strip) / std::max(widthMm, 1e-9); }

// The piece, grown by a quarter path, overlaps the area.
bool touches(const Paths& piece, const Paths& area, double pathMm) {
    return !clipAreas(offsetArea(piece, pathMm / 4), area, ClipperLib::ctIntersection).empty();
}

// A short piece that touches the rest of its part.
bool isTip(const Paths& piece, double widthMm, double pathMm, const Paths& rest) {
    return stripLengthMm(piece, widthMm) < kTipPaths * pathMm && touches(piece, rest, pathMm);
}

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
        const double width = std::clamp(stripWidthMm(wall, thinnest / 4), thinnest, widest);
        if (isTip(wall, width, w, out.thick)) continue;
        addMiddleLoop(wall, width, p.shell.fixedThicknessPart ? w : width, PathRole::OuterShell, out.loops);
    }
    return out;
}

ShellRings shellRings(const Paths& area, double widthMm, double leastMm, int count) {
    ShellRings out;
    // reach: the area left for the next ring's path.
    Paths reach = area;
    for (int k = 0; k < count && !reach.empty(); ++k) {
        // The centre line only where the path fits whole: where the part is narrower than two
        // paths, the loops on its two sides would lie over each other. Nor may they leave a gap
        // between them too thin to print: the strip prints as one loop of its width instead.
        // The opening grows the sharp corners back to where the loop would reach without it: a tip
        // as sharp as an arrow's barb (down to kSharpestCorner) keeps its loop up into it.
        Paths centre = offsetArea(offsetArea(reach, -(widthMm + leastMm / 2)), (widthMm + leastMm) / 2, kCornerMiter);
        Paths laid = offsetArea(centre, widthMm / 2);
        out.strips.push_back(clipAreas(reach, laid, ClipperLib::ctDifference));
        reach = offsetArea(centre, -widthMm / 2);
        out.rings.push_back(std::move(centre));
        out.laid.push_back(std::move(laid));
    }
    out.middle = std::move(reach);
    return out;
}

std::vector<ExtrusionPath> stripLoops(const SliceParams& p, const ShellRings& shell) {
    const double w = p.pathWidth, thinnest = p.shell.minThinwallRatio * w;
    std::vector<ExtrusionPath> loops;
    for (size_t k = 0; k < shell.strips.size(); ++k) {
        // Each strip is tested against the ring's beads near it: on a plate of many holes the
        // strips are as many as the holes, and the whole ring for each would cost their square.
        const NearIndex laid(shell.laid[k]);
        for (const Paths& strip : splitIslands(shell.strips[k])) {
            if (offsetArea(strip, -thinnest / 2).empty()) continue;
            const double width = std::clamp(stripWidthMm(strip, thinnest / 4), thinnest, 2 * w + thinnest);
            // touches grows the strip by a quarter path.
            const Paths near = laid.near(boxOf(strip).grown(toUnits(w / 4) + 1));
            if (isTip(strip, width, w, near)) continue;
            // Inside, a scrap at the end of a ring costs a travel and a start for a dab of filament,
            // as a gap's does. A strip that no loop of its ring reaches is the core of a narrow
            // part, as at the top of a cone, however short: without it the part is hollow.
            if (k > 0 && stripLengthMm(strip, width) < p.shell.fragThresholdRatio * w && touches(strip, near, w)) continue;
            addMiddleLoop(strip, width, p.shell.fixedThicknessPart ? w : width,
                          k == 0 ? PathRole::OuterShell : PathRole::InnerShell, loops);
        }
    }
    return loops;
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
        const double width = std::min(stripWidthMm(strip, p.shell.minThinwallRatio * w / 4), widest);
        const double pathMm = gapPathMm(p, width);
        if (pathMm <= 0) continue;
        addMiddleLoop(strip, width, p.shell.fixedThicknessPart ? w : pathMm, role, loops);
    }
    return loops;
}

}  // namespace tvslicer
