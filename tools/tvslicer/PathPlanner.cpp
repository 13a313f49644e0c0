#include "PathPlanner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <utility>

#include "LayerSlicer.h"
#include "LoopOrder.h"
#include "SupportInterface.h"
#include "ThinWall.h"

namespace tvslicer {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// Joints between fill lines run along the fill's edge; a quarter width of slack keeps a joint that
// follows the edge itself inside.
constexpr double kJointSlack = 0.25;
// A support region smaller than this many line steps squared is a column or a tip: it is filled
// solid so that it stands as a bead instead of a few dashes.
constexpr double kColumnSteps = 4.0;
// Solid bands narrower than this many paths, as on sloped sides, print as loops along the shell.
constexpr int kThinBandPaths = 12;
// A band's loop shorter than this many path widths is a scrap.
constexpr double kShortLoopPaths = 75;
// A loop enclosing at least its length squared over this is round a compact patch, not a thin
// piece of band (a square encloses its length squared over 16, a 3 by 1 oblong over 21).
constexpr double kCompactPatch = 25;
// A part narrower than this many paths (raised lettering, ribs, the arrows of a mark) has on its top
// and bottom no room for skin bands beside its loops: what they leave bare is filled piece by piece.
constexpr double kNarrowPartPaths = 10;
// A bare piece of solid skin smaller than this many paths squared is a speck: the beads around it
// close most of it, and the travel to it costs more than it holds.
constexpr double kSpeckPaths = 2;

// The island with its outer contour moved by outerMm and its holes widened by holeMm.
Paths compensated(const Paths& island, double outerMm, double holeMm) {
    const Paths outer = offsetArea({island.front()}, outerMm);
    Paths holes(island.begin() + 1, island.end());
    ClipperLib::ReversePaths(holes);
    return clipAreas(outer, offsetArea(holes, holeMm), ClipperLib::ctDifference);
}

// The area without its parts narrower than a path: on gentle slopes the edges of skins and of the
// infill shared by several layers leave such slivers, which hold not even one line; the loops
// around them cover them, and filling them would only add dashes with a travel each.
Paths withoutSlivers(const Paths& area, double widthMm) { return offsetArea(offsetArea(area, -widthMm / 2), widthMm / 2); }

double pathLength(const Path& path) {
    double mm = 0;
    for (size_t k = 1; k < path.size(); ++k) mm += std::hypot(toMm(path[k].X - path[k - 1].X), toMm(path[k].Y - path[k - 1].Y));
    return mm;
}

double loopLength(const Path& loop) {
    return pathLength(loop) + std::hypot(toMm(loop.back().X - loop.front().X), toMm(loop.back().Y - loop.front().Y));
}

// A bridge line reaches this many paths into the supported skin at either end, so that it holds
// on both sides of its gap.
constexpr double kBridgeAnchorPaths = 10;

// How lines at an angle across a bridge fare: the length over air of the lines held at both ends,
// and the longest stretch over air of any line.
struct BridgeFit {
    double anchoredMm = 0, longestMm = 0;
};

// The parts of the open lines inside the area.
Paths openInside(const Paths& lines, const Paths& area) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(lines, ClipperLib::ptSubject, false);
    clipper.AddPaths(area, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    Paths inside;
    ClipperLib::OpenPathsFromPolyTree(tree, inside);
    return inside;
}

// Lines across the bridge's area (its span over air and its anchors on the skin beside) at the
// angle: a line holds at an end where it ends on the anchors, not over the span.
BridgeFit bridgeFit(const Paths& area, const Paths& span, const AreaIndex& air, double angle, double w) {
    BridgeFit fit;
    Paths held;
    for (Path& line : fillLines(area, 2 * w, angle)) {
        const IntPoint &a = line.front(), &b = line.back();
        const double length = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
        if (length < 2 * w * kMicrons) continue;
        // Half a path in from each end, clear of the area's edge.
        const double t = w * kMicrons / 2 / length;
        const IntPoint nearA(a.X + cInt((b.X - a.X) * t), a.Y + cInt((b.Y - a.Y) * t));
        const IntPoint nearB(b.X - cInt((b.X - a.X) * t), b.Y - cInt((b.Y - a.Y) * t));
        if (!air.contains(nearA) && !air.contains(nearB)) held.push_back(std::move(line));
    }
    for (const Path& piece : openInside(held, span)) fit.anchoredMm += pathLength(piece);
    for (const Path& piece : openInside(fillLines(span, 2 * w, angle), span))
        fit.longestMm = std::max(fit.longestMm, pathLength(piece));
    return fit;
}

// How the loops of a piece of a band's ring fare: a scrap laid back over itself, a compact patch
// (the top or bottom of a small part, the end of a skin), a band long enough to be worth its
// travel, or a short one.
enum class LoopFit { Scrap, Patch, Long, Short };

// The laid loops of bands (areas of path centres) stepping a path inwards from their edges, and the
// middles they leave bare. A ring whose two sides would lie less than a path apart gets no loops:
// they would lie over each other. The middle between the loops outside it takes one loop of its own
// width instead.
struct BandLoops {
    std::vector<ExtrusionPath> loops;
    Paths middles, patchMiddles;  // along bands, and inside compact patches
};

BandLoops bandLoops(const Paths& bands, double w, int count, const std::function<LoopFit(const Paths&)>& fit) {
    BandLoops out;
    Paths ring = bands, patches;
    for (int k = 0; k < count && !ring.empty(); ++k) {
        // A small part's top is a compact patch from its first ring inwards, filled whole down to
        // its middle: every loop inside one is kept. Inside a long loop, a short one rings one of
        // the beads an uneven band's middle breaks into, or a scrap of band at its end: a travel
        // each for a dab that the loops around it mostly hold.
        const AreaIndex closing(patches);
        patches.clear();
        Paths kept;
        for (const Paths& piece : splitIslands(ring)) {
            const LoopFit f = fit(piece);
            const bool inPatch = f != LoopFit::Scrap && (k == 0 ? f == LoopFit::Patch : closing.contains(piece.front().front()));
            if (f == LoopFit::Long || inPatch) {
                for (const Path& loop : piece) out.loops.push_back({PathRole::Solid, true, loop});
                kept.insert(kept.end(), piece.begin(), piece.end());
            }
            if (inPatch) patches.insert(patches.end(), piece.begin(), piece.end());
        }
        const Paths next = withoutSlivers(offsetArea(ring, -w), w);
        const Paths middle = clipAreas(offsetArea(ring, -w / 2), offsetArea(next, w / 2), ClipperLib::ctDifference);
        // Only the middles inside kept loops: a scrap's middle is a scrap too.
        const AreaIndex keptArea(kept), patchArea(patches);
        for (const Paths& piece : splitIslands(middle)) {
            const IntPoint& at = piece.front().front();
            if (!keptArea.contains(at)) continue;
            Paths& to = patchArea.contains(at) ? out.patchMiddles : out.middles;
            to.insert(to.end(), piece.begin(), piece.end());
        }
        ring = next;
    }
    return out;
}

// What the paths' beads leave bare of the area, deeper than depthMm from its edge, without gaps of
// a tenth of a path.
Paths bareOf(const Paths& area, const std::vector<ExtrusionPath>& paths, double w, double depthMm) {
    // The beads of one width are grown at once: a layer's rows are many.
    std::map<double, std::vector<const ExtrusionPath*>> byWidth;
    for (const ExtrusionPath& path : paths) byWidth[path.widthMm > 0 ? path.widthMm : w].push_back(&path);
    Paths covered;
    for (const auto& [width, group] : byWidth) {
        ClipperLib::ClipperOffset beads(2.0, 0.25 * kMicrons * 0.1);
        for (const ExtrusionPath* path : group)
            beads.AddPath(path->points, ClipperLib::jtRound, path->closed ? ClipperLib::etClosedLine : ClipperLib::etOpenRound);
        Paths bead;
        beads.Execute(bead, width / 2 * kMicrons);
        covered.insert(covered.end(), bead.begin(), bead.end());
    }
    const Paths bare = clipAreas(offsetArea(area, -depthMm), covered, ClipperLib::ctDifference);
    return offsetArea(offsetArea(bare, -w / 20), w / 20);
}

// One loop round the middle line of each middle narrower than two paths, its two passes as wide
// together as the middle (found to a fiftieth of a path), so that the middle is filled without a
// gap or a bead over the loops beside it. A middle no wider than a tenth of a path is left.
std::vector<ExtrusionPath> middleLoops(const Paths& middles, double w) {
    std::vector<ExtrusionPath> loops;
    for (const Paths& piece : splitIslands(middles)) {
        // Half the middle's width: the deepest inset that leaves something.
        double lo = 0, hi = w;
        while (hi - lo > w / 50) {
            const double mid = (lo + hi) / 2;
            (offsetArea(piece, -mid).empty() ? hi : lo) = mid;
        }
        if (2 * lo <= w / 10) continue;
        for (Path& ring : offsetArea(piece, -lo / 2)) {
            ExtrusionPath loop{PathRole::Solid, true, std::move(ring)};
            loop.widthMm = lo;
            loops.push_back(std::move(loop));
        }
    }
    return loops;
}

// Adds loops to the island's, each next to the one before, from the last loop: loops print in
// their order, before the fill paths, and in the order found the nozzle would cross the part
// between pieces that lie at both ends of it.
void appendLoops(const SliceParams& p, Island& island, std::vector<ExtrusionPath> loops) {
    const auto last = std::find_if(island.paths.rbegin(), island.paths.rend(), [](const ExtrusionPath& path) { return path.closed; });
    const IntPoint from = last == island.paths.rend() ? IntPoint() : exitOf(p, *last);
    for (ExtrusionPath& loop : nearestFirst(p, std::move(loops), from)) island.paths.push_back(std::move(loop));
}

// What the island's paths leave bare of the surface (its top or bottom) where the part is narrower
// than kNarrowPartPaths, each piece wider than half a path: a piece narrower than two paths gets a
// loop of its own width, a wider one loops inside loops down to a middle that takes such a loop.
// A crack no wider than half a path is closed by the beads' flow, and a dab smaller than a path
// squared holds less than the travel to it costs. On wider parts fillBareSolid closes what the
// skin's bands and rows leave.
void fillBareSurface(const SliceParams& p, Island& island, const Paths& area, const Paths& surface, double w) {
    if (surface.empty()) return;
    const double half = kNarrowPartPaths * w / 2;
    const Paths narrow = clipAreas(clipAreas(area, offsetArea(offsetArea(area, -half), half), ClipperLib::ctDifference), surface,
                                   ClipperLib::ctIntersection);
    if (narrow.empty()) return;
    // The middles that the loops of wide pieces leave are found on a second pass.
    bool wideLeft = true;
    for (int pass = 0; pass < 2 && wideLeft; ++pass) {
        wideLeft = false;
        std::vector<ExtrusionPath> loops;
        // Deeper than a path: the corners outside the outer loop are the loop's own.
        for (const Paths& piece : splitIslands(clipAreas(bareOf(area, island.paths, w, w), narrow, ClipperLib::ctIntersection))) {
            if (areaMm2(piece) < w * w || offsetArea(piece, -w / 4).empty()) continue;
            const bool wide = pass == 0 && !offsetArea(piece, -w).empty();
            for (ExtrusionPath& loop : wide ? loopsInside(piece, PathRole::Solid, w / 2, w, kThinBandPaths) : middleLoops(piece, w))
                loops.push_back(std::move(loop));
            wideLeft = wideLeft || wide;
        }
        appendLoops(p, island, std::move(loops));
    }
}

// One of the loop's vertices (a sample of a fine one) lies inside the area.
bool anyInside(const AreaIndex& area, const Path& loop) {
    const size_t stride = std::max<size_t>(1, loop.size() / 16);
    for (size_t v = 0; v < loop.size(); v += stride)
        if (area.contains(loop[v])) return true;
    return false;
}

// Most of the loop's vertices (a sample of a fine one) lie inside the area.
bool mostlyInside(const AreaIndex& area, const Path& loop) {
    const size_t stride = std::max<size_t>(1, loop.size() / 16);
    size_t inside = 0, all = 0;
    for (size_t v = 0; v < loop.size(); v += stride, ++all) inside += area.contains(loop[v]) ? 1 : 0;
    return 2 * inside > all;
}

}  // namespace

FillArea fillArea(const Paths& area, double widthMm) {
    return {AreaIndex(offsetArea(area, kJointSlack * widthMm)), AreaIndex(offsetArea(area, -widthMm))};
}

std::vector<Paths> ringsInside(const Paths& area, double firstMm, double stepMm, int count, const Paths* firstRing) {
    std::vector<Paths> rings;
    for (int k = 0; k < count; ++k) {
        Paths ring = k == 0 && firstRing ? *firstRing : offsetArea(area, -(firstMm + k * stepMm));
        if (ring.empty()) break;
        rings.push_back(std::move(ring));
    }
    return rings;
}

std::vector<ExtrusionPath> loopsOf(const std::vector<Paths>& rings, PathRole role) {
    std::vector<ExtrusionPath> loops;
    for (size_t k = 0; k < rings.size(); ++k) {
        const PathRole ringRole = k > 0 && role == PathRole::OuterShell ? PathRole::InnerShell : role;
        for (const Path& loop : rings[k]) loops.push_back({ringRole, true, loop});
    }
    return loops;
}

std::vector<ExtrusionPath> loopsInside(const Paths& area, PathRole role, double firstMm, double stepMm, int count) {
    return loopsOf(ringsInside(area, firstMm, stepMm, count), role);
}

Paths PathPlanner::exposed(const std::vector<LayerRegions>& layers, size_t i, int extruder, int count, int step,
                           Cover cover) const {
    Paths covered = layers[i].model[extruder];
    for (int k = 1; k <= count && !covered.empty(); ++k) {
        const long j = long(i) + long(k) * step;
        if (j < 0 || j >= long(layers.size())) return layers[i].model[extruder];
        covered = clipAreas(covered, coverOf(layers, size_t(j), extruder, cover), ClipperLib::ctIntersection);
    }
    return clipAreas(layers[i].model[extruder], covered, ClipperLib::ctDifference);
}

void PathPlanner::cacheFor(const std::vector<LayerRegions>& layers) const {
    const std::lock_guard<std::mutex> lock(cacheMutex_);
    if (cachedFor_ == &layers && covers_[0][0].size() == layers.size()) return;
    for (auto* cache : {&covers_, &skins_})
        for (auto& perCover : *cache)
            for (LayerCache& perTool : perCover) perTool.reset(layers.size());
    for (LayerCache& perTool : sparseWindows_) perTool.reset(layers.size());
    cachedFor_ = &layers;
}

const Paths& PathPlanner::coverOf(const std::vector<LayerRegions>& layers, size_t j, int extruder, Cover cover) const {
    return covers_[cover == Cover::Infill][extruder].get(j, [&] {
        return offsetArea(layers[j].model[extruder], cover == Cover::Infill ? -infillInset() : -p_.pathWidth);
    });
}

void PathPlanner::addSolid(Island& island, const Paths& solid, const Paths& surface, double angle, double flow) const {
    const double w = p_.pathWidth;
    // The wide parts reach half a path into the bands they meet, so that no hair of band is left
    // along them to print as a loop of its own.
    const Paths wide = clipAreas(offsetArea(offsetArea(solid, -kThinBandPaths * w / 2), (kThinBandPaths + 1) * w / 2), solid,
                                 ClipperLib::ctIntersection);
    const AreaIndex bare(offsetArea(clipAreas(solid, surface, ClipperLib::ctIntersection), w / 2));
    // The loops step inwards from the band's edges until they meet: a band one path wide gets one
    // loop each side. Where a band is uneven, the inner steps break into short scraps, and so do
    // the scraps of band at its ends; they hold little the loops around them do not, and each
    // costs a travel. A loop round less than a quarter path of width is a scrap laid back over
    // itself. A loop round a compact patch is kept, however short, where the layers around leave
    // the skin bare up to their outer loops: there it closes the top or bottom of a small part.
    const auto fit = [&](const Paths& piece) {
        const double length = loopLength(piece.front()), mm2 = std::abs(areaMm2(piece));
        double outline = 0;
        for (const Path& loop : piece) outline += loopLength(loop);
        if (mm2 < outline * w / 8) return LoopFit::Scrap;
        if (mm2 >= length * length / kCompactPatch && !bare.empty() && anyInside(bare, piece.front())) return LoopFit::Patch;
        return length >= kShortLoopPaths * w ? LoopFit::Long : LoopFit::Short;
    };
    BandLoops bands = bandLoops(withoutSlivers(clipAreas(solid, wide, ClipperLib::ctDifference), w), w, kThinBandPaths, fit);
    std::vector<ExtrusionPath> loops = std::move(bands.loops);
    // The middles inside compact patches all print. Along a band, a middle's loop runs along its
    // strip and back: where the band's width wavers, its middle breaks into dabs that hold less than
    // the travel to each costs, so only loops as long as a band's short loop print there.
    for (ExtrusionPath& loop : middleLoops(bands.patchMiddles, w)) loops.push_back(std::move(loop));
    for (ExtrusionPath& loop : middleLoops(bands.middles, w))
        if (loopLength(loop.points) >= kShortLoopPaths * w) loops.push_back(std::move(loop));
    // Each next to the one before, from the nozzle's place after the shell: the loops print in this order.
    const IntPoint from = island.paths.empty() ? IntPoint() : exitOf(p_, island.paths.back());
    for (ExtrusionPath& loop : nearestFirst(p_, std::move(loops), from)) {
        loop.flow = flow;
        island.paths.push_back(std::move(loop));
    }
    addInfill(island, wide, PathRole::Solid, p_.infill.solidDensity, angle, 0, flow);
}

void PathPlanner::fillBareSolid(Island& island, const Paths& solid, double angle, double flow) const {
    if (solid.empty()) return;
    const double w = p_.pathWidth;
    // The pieces of bare area worth a path: a crack no wider than half a path closes by the beads' flow.
    const auto pieces = [&](const Paths& bare) {
        std::vector<Paths> kept;
        for (Paths& piece : splitIslands(withoutSlivers(bare, w / 2)))
            if (areaMm2(piece) >= kSpeckPaths * w * w) kept.push_back(std::move(piece));
        return kept;
    };
    // The shell's beads end short of the area's depth (it reaches into them by the infill's overlap,
    // less than a path) and the sparse infill keeps clear of it: growing their beads, long loops of
    // fine meshes and many rows, would only cost time.
    std::vector<ExtrusionPath> laid;
    std::copy_if(island.paths.begin(), island.paths.end(), std::back_inserter(laid), [](const ExtrusionPath& path) {
        return path.role != PathRole::Sparse && path.role != PathRole::OuterShell && path.role != PathRole::InnerShell;
    });
    Paths rows;
    std::vector<ExtrusionPath> loops;
    for (Paths& piece : pieces(bareOf(solid, laid, w, w / 2))) {
        if (!offsetArea(piece, -w).empty()) rows.insert(rows.end(), piece.begin(), piece.end());
        else
            for (ExtrusionPath& loop : middleLoops(piece, w)) loops.push_back(std::move(loop));
    }
    const size_t before = island.paths.size();
    addInfill(island, rows, PathRole::Solid, p_.infill.solidDensity, angle, 0, flow);
    // The rows' area was bare: what their grid leaves of it along the sides is bare of the rows alone.
    const std::vector<ExtrusionPath> added(island.paths.begin() + long(before), island.paths.end());
    for (Paths& piece : pieces(bareOf(rows, added, w, 0)))
        for (ExtrusionPath& loop : middleLoops(piece, w)) loops.push_back(std::move(loop));
    for (ExtrusionPath& loop : loops) loop.flow = flow;
    appendLoops(p_, island, std::move(loops));
}

bool PathPlanner::spiralLayer(size_t i) const {
    return (p_.spiralize.spiralizeMode || p_.spiralize.vaseMode) &&
           long(i) >= std::max<long>(p_.spiralize.spiralizeStartLayer, p_.infill.bottomSolidCnt);
}

void PathPlanner::addInfill(Island& island, const Paths& area, PathRole role, double density, double angle,
                            double speedMmS, double flow) const {
    if (area.empty() || !(density > 0)) return;
    const double w = p_.pathWidth;
    Paths lines;
    double spacing = w / density;
    if (role == PathRole::Sparse && p_.infill.shape == 1) {
        // Cell side for the same filament per area as lines: each row holds 4 sides per 3 sides of width.
        const double side = 8 * w / (3 * std::sqrt(3.0) * density);
        lines = fillHexagons(area, side, w, p_.infill.startAngle);
        spacing = side;
    } else if (role == PathRole::Sparse && p_.infill.shape == 2) {
        spacing = 3 * w / density;
        lines = fillTriangles(area, spacing, p_.infill.startAngle);
    } else {
        lines = fillLines(area, spacing, angle);
    }
    if (role == PathRole::Sparse) {
        // A stub shorter than the gap between lines lies within one gap of the walls, which already
        // hold what is above it; reaching it after the fill's rows costs a travel across the part.
        lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const Path& line) { return pathLength(line) < spacing; }),
                    lines.end());
    }
    if (lines.empty()) return;
    const int fill = int(island.fills.size());
    island.fills.push_back(fillArea(area, w));
    for (Path& line : lines) {
        ExtrusionPath path{role, false, std::move(line)};
        path.speedMmS = speedMmS;
        path.flow = flow;
        path.fill = fill;
        path.joinMm = 3 * spacing;
        island.paths.push_back(std::move(path));
    }
}

double PathPlanner::infillInset() const {
    // Infill reaches overlapRatio path widths into the innermost shell.
    const double w = p_.pathWidth;
    return std::max(p_.shell.count > 0 ? p_.shell.count * w + w / 2 - p_.infill.overlapRatio * w : w / 2, w / 2);
}

Paths PathPlanner::skinOf(const std::vector<LayerRegions>& layers, size_t i, int extruder, const Paths& inner,
                          Cover cover) const {
    if (solidLayer(i)) return inner;
    // Each layer's skin is asked for by every island and by the sparse windows around it.
    return skins_[cover == Cover::Infill][extruder].get(i, [&] {
        // Vase mode prints no top: the part stays open.
        const int topCount = p_.spiralize.vaseMode ? 0 : p_.infill.topSolidCnt;
        return clipAreas(exposed(layers, i, extruder, topCount, +1, cover),
                         exposed(layers, i, extruder, p_.infill.bottomSolidCnt, -1, cover), ClipperLib::ctUnion);
    });
}

bool PathPlanner::solidLayer(size_t i) const {
    const int interval = p_.infill.insideSolidInterval, solidRun = p_.infill.insideSolidCnt;
    return interval > 0 && long(i) % (interval + solidRun) >= interval;
}

Combined PathPlanner::combinedSparse(const std::vector<LayerRegions>& layers, size_t i, int extruder) const {
    const size_t n = size_t(std::max(1, p_.infill.sparseCombineCnt));
    const size_t last = i + (n - 1 - i % n), first = last + 1 - n;
    if (n < 2 || !(p_.infill.density > 0) || last >= layers.size() || spiralLayer(i)) return {};
    // Every layer of the window asks for the same area.
    Combined out;
    out.area = sparseWindows_[extruder].get(first, [&] { return sharedSparse(layers, first, last, extruder); });
    out.printsHere = i == last;
    out.flow = (layers[last].z - (first ? layers[first - 1].z : 0.0)) / layers[last].thickness;
    return out;
}

Paths PathPlanner::sharedSparse(const std::vector<LayerRegions>& layers, size_t first, size_t last, int extruder) const {
    Paths shared;
    for (size_t k = first; k <= last; ++k) {
        const Paths inner = offsetArea(layers[k].model[extruder], -infillInset());
        const Paths sparse = clipAreas(inner, skinOf(layers, k, extruder, inner), ClipperLib::ctDifference);
        shared = k == first ? sparse : clipAreas(shared, sparse, ClipperLib::ctIntersection);
        if (shared.empty()) return {};
    }
    Paths area;
    for (const Paths& piece : splitIslands(shared))
        if (areaMm2(piece) >= p_.infill.minCombineLayerArea) area.insert(area.end(), piece.begin(), piece.end());
    return area;
}

Combined PathPlanner::combinedSolid(const std::vector<LayerRegions>& layers, size_t i, int extruder) const {
    const size_t n = size_t(std::max(1, p_.infill.solidCombineCnt));
    const size_t last = i + (n - 1 - i % n), first = last + 1 - n;
    if (n < 2 || !(p_.infill.solidDensity > 0) || last >= layers.size() || spiralLayer(first)) return {};
    Paths shared;
    for (size_t k = first; k <= last; ++k) {
        const Paths inner = offsetArea(layers[k].model[extruder], -infillInset());
        const Paths surface = clipAreas(exposed(layers, k, extruder, 1, +1, Cover::InsideOuterLoop),
                                        exposed(layers, k, extruder, 1, -1, Cover::InsideOuterLoop), ClipperLib::ctUnion);
        const Paths solid = clipAreas(clipAreas(inner, skinOf(layers, k, extruder, inner), ClipperLib::ctIntersection),
                                      surface, ClipperLib::ctDifference);
        shared = k == first ? solid : clipAreas(shared, solid, ClipperLib::ctIntersection);
        if (shared.empty()) return {};
    }
    Combined out;
    out.area = shared;
    out.printsHere = i == last;
    out.flow = (layers[last].z - (first ? layers[first - 1].z : 0.0)) / layers[last].thickness;
    return out;
}

Island PathPlanner::islandPaths(size_t i, const Paths& area, const Nearby& near) const {
    const double w = p_.pathWidth;
    Island island;
    island.area = area;
    ThinWalls walls = splitThinWalls(p_, area);
    // Travel along a thin wall drags the nozzle over a visible edge a path wide.
    island.outline = AreaIndex(offsetArea(p_.travel.traveInsideThinwall ? area : walls.thick, -w / 4));
    const ShellRings shell = shellRings(walls.thick, w, p_.shell.minThinwallRatio * w, p_.shell.count);
    island.paths = shellLoops(shell.rings);
    appendLoops(p_, island, std::move(walls.loops));
    // Where the part is too narrow for the next ring, the strip left gets a loop of its own width.
    appendLoops(p_, island, stripLoops(p_, shell));
    Paths inner;
    if (p_.shell.count > 0) {
        // The narrow gaps inside the last ring get loops of their own; the rest is the infill's,
        // overlapping the innermost loop as set.
        GapFill gaps = fillGaps(p_, shell.middle, PathRole::InnerShell);
        appendLoops(p_, island, std::move(gaps.loops));
        inner = offsetArea(gaps.wide, p_.shell.count * w - infillInset());
    } else {
        inner = offsetArea(area, -infillInset());
    }
    if (spiralLayer(i)) return island;
    if (inner.empty()) {
        // A top or bottom too narrow for infill: the middle that its loops leave bare (its inner
        // loops too short to hold) gets the widest loop that fits, not walls round nothing. Such a
        // part has no infill to measure its cover by: the layers around leave it bare up to their
        // outer loops. With infill as dense as skin, no middle is meant to stay bare.
        fillBareSurface(p_, island, walls.thick, p_.infill.density >= 1 ? walls.thick : solidLayer(i) ? inner : near.surface, w);
        return island;
    }
    const Paths& skin = solidLayer(i) ? inner : near.skin;
    const Combined &combined = near.sparse, &solidCombined = near.solid;
    const double angle = p_.infill.startAngle + (i % 2 ? p_.infill.crossAngle : 0);
    Paths solid = withoutSlivers(clipAreas(inner, skin, ClipperLib::ctIntersection), w);
    if (p_.bridge.enable && i > 0) solid = addBridges(island, solid, near.below);
    Paths sharedSolid;
    if (!solidCombined.area.empty()) {
        if (solidCombined.printsHere) {
            sharedSolid = clipAreas(solid, solidCombined.area, ClipperLib::ctIntersection);
            addSolid(island, sharedSolid, {}, angle, solidCombined.flow);
        }
        solid = clipAreas(solid, solidCombined.area, ClipperLib::ctDifference);
    }
    const Paths& surface = solidLayer(i) ? inner : near.surface;
    addSolid(island, solid, surface, angle);
    // Between a narrow stroke's loops the skin has no room for a band long enough to keep, nor where
    // strokes meet the gap for a loop of its own: on a top or bottom it is filled all the same, but
    // for the solid infill that a window of layers shares, printed on the window's top layer.
    fillBareSurface(p_, island, walls.thick, clipAreas(surface, solidCombined.area, ClipperLib::ctDifference), w);
    fillBareSolid(island, sharedSolid, angle, solidCombined.flow);
    fillBareSolid(island, solid, angle);
    // The skin's edge loops and row ends reach half a path past its edge: the sparse infill keeps
    // clear of them but for the infill's overlap, as it does of the shell; its rows would otherwise
    // end on the loops' middle and its chords near the edge lie along them.
    Paths sparse = clipAreas(inner, offsetArea(skin, (1 - p_.infill.overlapRatio) * w), ClipperLib::ctDifference);
    if (!combined.area.empty()) {
        // The sparse infill that several layers share prints once, on the window's top layer, as thick as all.
        if (combined.printsHere)
            addInfill(island, clipAreas(sparse, combined.area, ClipperLib::ctIntersection), PathRole::Sparse,
                      p_.infill.density, angle, 0, combined.flow);
        sparse = clipAreas(sparse, combined.area, ClipperLib::ctDifference);
    }
    addInfill(island, withoutSlivers(sparse, w), PathRole::Sparse, p_.infill.density, angle);
    // Infill as dense as skin is meant to leave no void: the middles its rows are too short to hold
    // are filled as a surface's are, but for the infill and skin that a window of layers shares.
    if (p_.infill.density >= 1)
        fillBareSurface(p_, island, walls.thick,
                        clipAreas(walls.thick, clipAreas(combined.area, solidCombined.area, ClipperLib::ctUnion), ClipperLib::ctDifference), w);
    return island;
}

std::vector<ExtrusionPath> PathPlanner::shellLoops(const std::vector<Paths>& rings) const {
    const double w = p_.pathWidth;
    std::vector<ExtrusionPath> loops;
    for (size_t k = 0; k < rings.size(); ++k) {
        std::vector<ExtrusionPath> ring;
        for (const Path& loop : rings[k])
            // An inner loop that short is a blob laid over itself, not a wall.
            if (k == 0 || loopLength(loop) >= p_.shell.minInnerShellRatio * w)
                ring.push_back({k == 0 ? PathRole::OuterShell : PathRole::InnerShell, true, loop});
        if (ring.empty()) continue;
        // The outer ring's first loop stays first, where the island is entered; each ring after
        // begins nearest where the one before ended.
        const IntPoint from = exitOf(p_, loops.empty() ? ring.front() : loops.back());
        for (ExtrusionPath& loop : nearestFirst(p_, std::move(ring), from)) loops.push_back(std::move(loop));
    }
    return loops;
}

void PathPlanner::markVisibleInnerShells(const Paths& above, const Paths& below, Island& island) const {
    const auto inner = [](const ExtrusionPath& path) { return path.role == PathRole::InnerShell; };
    if (std::none_of(island.paths.begin(), island.paths.end(), inner)) return;
    // Bare up to the outer loop right above or below: there the inner loops show on the surface.
    // The loops' points are tested against the neighbours' cover: cheaper than cutting the areas.
    const AreaIndex aboveIndex(above), belowIndex(below);
    for (ExtrusionPath& path : island.paths)
        if (inner(path) && (!mostlyInside(aboveIndex, path.points) || !mostlyInside(belowIndex, path.points)))
            path.speedMmS = p_.baseSpeed * p_.shell.visibleInnerSpeedRatio;
}

Paths PathPlanner::addBridges(Island& island, const Paths& solid, const Paths& below) const {
    const double w = p_.pathWidth;
    // Skin over air; an opening by a path width drops the thin rings of ordinary overhangs.
    const Paths air = offsetArea(offsetArea(clipAreas(solid, below, ClipperLib::ctDifference), -w), w);
    const Paths held = clipAreas(solid, below, ClipperLib::ctIntersection);
    const AreaIndex airIndex(air);
    Paths bridged;
    for (const Paths& span : splitIslands(air)) {
        if (areaMm2(span) < p_.bridge.minArea) continue;
        // The lines run on into the supported skin beside the gap, and across the gap the way in
        // which most of their length over air holds at both ends; where no way holds so (an
        // overhang held on one side), the way that leaves the shortest stretch over air.
        Paths area = clipAreas(span, clipAreas(offsetArea(span, kBridgeAnchorPaths * w), held, ClipperLib::ctIntersection),
                               ClipperLib::ctUnion);
        if (!bridged.empty()) area = clipAreas(area, bridged, ClipperLib::ctDifference);
        std::vector<std::pair<int, BridgeFit>> fits;
        double most = 0;
        for (int a = 0; a < 180; a += std::max(1, p_.bridge.angleResolution)) {
            fits.emplace_back(a, bridgeFit(area, span, airIndex, a, w));
            most = std::max(most, fits.back().second.anchoredMm);
        }
        // Held lengths within a tenth of the most (the lines' grid) hold as well: a gap held all
        // round, as under a lid, is then bridged the short way.
        double angle = 0, shortest = 1e300;
        for (const auto& [a, fit] : fits)
            if (fit.anchoredMm >= most / 1.1 - w && fit.longestMm < shortest) shortest = fit.longestMm, angle = a;
        addInfill(island, area, PathRole::Solid, p_.infill.solidDensity, angle, bridgeSpeed());
        bridged = clipAreas(bridged, area, ClipperLib::ctUnion);
    }
    return bridged.empty() ? solid : clipAreas(solid, bridged, ClipperLib::ctDifference);
}

double PathPlanner::bridgeSpeed() const {
    return std::min<double>(p_.infill.topMaxSpeed, p_.baseSpeed * p_.infill.solidSpeedRatio) * p_.bridge.speedRatio;
}

void PathPlanner::slowOverAir(const Paths& air, Island& island) const {
    const double w = p_.pathWidth;
    if (air.empty()) return;
    const AreaIndex over(air);
    // A path that runs over air for two paths or more prints at most at the bridge speed: points a
    // path apart along it are tried.
    const auto overAir = [&](const Path& points, bool closed) {
        double run = 0;
        const size_t n = points.size(), last = closed ? n : n - 1;
        for (size_t k = 0; k < last; ++k) {
            const IntPoint &a = points[k], &b = points[(k + 1) % n];
            const double length = std::hypot(toMm(b.X - a.X), toMm(b.Y - a.Y));
            const int steps = std::max(1, int(length / w));
            for (int s = 0; s < steps; ++s) {
                const double t = (s + 0.5) / steps;
                const IntPoint at(a.X + cInt((b.X - a.X) * t), a.Y + cInt((b.Y - a.Y) * t));
                run = over.contains(at) ? run + length / steps : 0;
                if (run >= 2 * w) return true;
            }
        }
        return false;
    };
    for (ExtrusionPath& path : island.paths)
        if (overAir(path.points, path.closed)) path.maxSpeedMmS = bridgeSpeed();
}

Nearby PathPlanner::layerAreas(const std::vector<LayerRegions>& layers, size_t i, int extruder) const {
    Nearby out;
    const Paths& model = layers[i].model[extruder];
    // A solid layer's skin is each island's inner area; a spiral layer has none.
    if (!spiralLayer(i) && !solidLayer(i)) {
        out.skin = skinOf(layers, i, extruder, {});
        out.surface = skinOf(layers, i, extruder, {}, Cover::InsideOuterLoop);
    }
    if (i > 0) out.below = layers[i - 1].model[extruder];
    out.sparse = combinedSparse(layers, i, extruder);
    out.solid = combinedSolid(layers, i, extruder);
    if (i + 1 < layers.size()) out.coverAbove = coverOf(layers, i + 1, extruder, Cover::InsideOuterLoop);
    if (i > 0) out.coverBelow = coverOf(layers, i - 1, extruder, Cover::InsideOuterLoop);
    if (p_.bridge.enable && i > 0) {
        const double w = p_.pathWidth;
        out.air = offsetArea(offsetArea(clipAreas(model, out.below, ClipperLib::ctDifference), -w), w);
    }
    return out;
}

namespace {

// A layer's areas with the boxes of their contours, for the pieces near each of its islands.
class NearbyIndex {
public:
    explicit NearbyIndex(Nearby whole)
        : skin_(std::move(whole.skin)), surface_(std::move(whole.surface)), below_(std::move(whole.below)),
          sparse_(std::move(whole.sparse.area)), solid_(std::move(whole.solid.area)),
          above_(std::move(whole.coverAbove)), under_(std::move(whole.coverBelow)), air_(std::move(whole.air)),
          windows_(std::move(whole)) {}

    Nearby near(const UnitBox& box) const {
        Nearby out = windows_;
        out.skin = skin_.near(box), out.surface = surface_.near(box), out.below = below_.near(box);
        out.sparse.area = sparse_.near(box), out.solid.area = solid_.near(box);
        out.coverAbove = above_.near(box), out.coverBelow = under_.near(box), out.air = air_.near(box);
        return out;
    }

private:
    NearIndex skin_, surface_, below_, sparse_, solid_, above_, under_, air_;
    Nearby windows_;  // the shared infill's print and flow; its areas are moved into the indexes
};

}  // namespace

double PathPlanner::islandReachMm() const {
    // The skin grows by up to a path before it is cut out of the sparse infill; a path more spares
    // the rounding.
    const double w = p_.pathWidth;
    return std::abs(1 - p_.infill.overlapRatio) * w + w;
}

void PathPlanner::planModelIsland(size_t i, const Paths& area, const Nearby& near, ToolPaths& out) const {
    Island island = islandPaths(i, area, near);
    markVisibleInnerShells(near.coverAbove, near.coverBelow, island);
    slowOverAir(near.air, island);
    if (!island.paths.empty()) out.islands.push_back(std::move(island));
}

void PathPlanner::planModel(const std::vector<LayerRegions>& layers, size_t i, int extruder, ToolPaths& out) const {
    std::vector<Paths> parts;
    for (Paths& piece : splitIslands(layers[i].model[extruder])) {
        if (!p_.dimension.enable) parts.push_back(std::move(piece));
        else
            for (Paths& part : splitIslands(compensated(piece, p_.dimension.outerOfs, p_.dimension.innerOfs)))
                parts.push_back(std::move(part));
    }
    if (parts.size() < 2) {
        if (!parts.empty()) planModelIsland(i, parts.front(), layerAreas(layers, i, extruder), out);
        return;
    }
    // Each island works on the pieces of the layer-wide areas near it, never on the whole: a layer
    // of many parts would cost the square of their number.
    const NearbyIndex around(layerAreas(layers, i, extruder));
    const ClipperLib::cInt reach = toUnits(islandReachMm());
    for (const Paths& part : parts) planModelIsland(i, part, around.near(boxOf(part).grown(reach)), out);
}

std::optional<SupportRing> supportRing(const Paths& region, double pathWidthMm) {
    // Without an outline thin supports print as loose dashes; a region narrower than a bead still
    // gets one loop along its middle.
    for (double first = pathWidthMm / 2; first > 0.01; first /= 2)
        if (Paths ring = offsetArea(region, -first); !ring.empty()) return SupportRing{first, std::move(ring)};
    return std::nullopt;
}

std::vector<ExtrusionPath> supportOutline(const Paths& region, const std::optional<SupportRing>& first,
                                          double pathWidthMm, int shells) {
    if (!first || shells < 1) return {};
    return loopsOf(ringsInside(region, first->firstMm, pathWidthMm, shells, &first->ring), PathRole::Support);
}

const Paths& supportRegion(const LayerRegions& layer, SupportKind kind, int extruder) {
    return (kind == SupportKind::Line ? layer.support : kind == SupportKind::Tree ? layer.tree : layer.full)[extruder];
}

Paths& supportRegion(LayerRegions& layer, SupportKind kind, int extruder) {
    return const_cast<Paths&>(supportRegion(std::as_const(layer), kind, extruder));
}

Paths PathPlanner::supportArea(const std::vector<LayerRegions>& layers, size_t i, const Paths& raw,
                               const SupportStyle& style) const {
    const Paths& leftOut = layers[i].supportLeftOut;
    Paths area = clearedSupport(layers, i, raw, style);
    return leftOut.empty() || area.empty() ? area : clipAreas(area, leftOut, ClipperLib::ctDifference);
}

size_t PathPlanner::gapEnd(const std::vector<LayerRegions>& layers, size_t i) const {
    const double gapTop = layers[i].z + p_.lineSupport.deltaZ - 1e-6;
    size_t j = i + 1;
    while (j < layers.size() && layers[j].z - layers[j].thickness < gapTop) ++j;
    return j;
}

Paths PathPlanner::clearedSupport(const std::vector<LayerRegions>& layers, size_t i, const Paths& raw,
                                  const SupportStyle& style) const {
    const auto modelsOf = [&](size_t j) {
        return clipAreas(layers[j].model[0], layers[j].model[1], ClipperLib::ctUnion);
    };
    // Closing the air between regions joins them into one that stands better and prints without
    // travel between them; the part is cut out of it again below.
    const Paths merged = style.mergeMm > 0 ? offsetArea(grownRegions(raw, style.mergeMm / 2), -style.mergeMm / 2) : raw;
    Paths area = clipAreas(merged, offsetArea(modelsOf(i), style.deltaXY), ClipperLib::ctDifference);
    // Every layer above that starts less than deltaZ above this one's top keeps the support away, by
    // deltaXY to the side as well: a support that reaches past the part's edge (a tree's tip, an
    // overhang's margin) would otherwise lay its outline's bead under that edge, right below the part.
    Paths above;
    for (size_t j = i + 1, end = gapEnd(layers, i); j < end; ++j)
        above = clipAreas(above, modelsOf(j), ClipperLib::ctUnion);
    if (above.empty() || area.empty()) return area;
    const Paths clear = offsetArea(above, style.deltaXY);
    area = clipAreas(area, clear, ClipperLib::ctDifference);
    // A region narrower than a bead still prints one along its middle; beside the part above, that
    // bead would reach under it. There only what holds a whole bead is kept.
    const double w = p_.pathWidth;
    const Paths near = clipAreas(area, offsetArea(clear, 2 * w), ClipperLib::ctIntersection);
    return clipAreas(area, clipAreas(near, withoutSlivers(near, w), ClipperLib::ctDifference), ClipperLib::ctDifference);
}

void PathPlanner::planSupport(const std::vector<LayerRegions>& layers, size_t i, int extruder, SupportKind kind,
                              ToolPaths& out) const {
    const double w = p_.pathWidth;
    const SupportStyle style = supportStyle(p_, kind);
    const Paths area = layers[i].supportsCleared ? layers[i].cleared[int(kind)][extruder]
                                                 : supportArea(layers, i, supportRegion(layers[i], kind, extruder), style);
    const double columnMm2 = kColumnSteps * style.spacingMm * style.spacingMm;
    const NearIndex interfaces(supportInterface(p_, layers, i, style.roofLayers, style.floorLayers));
    const std::vector<Paths> regions = splitIslands(area);
    const std::vector<std::optional<SupportRing>>& rings = layers[i].clearedRings[int(kind)][extruder];
    const bool ringsKnown = layers[i].supportsCleared && rings.size() == regions.size();
    for (size_t k = 0; k < regions.size(); ++k) {
        const Paths& region = regions[k];
        const Paths interface = interfaces.near(boxOf(region));
        Island island;
        island.outline = AreaIndex(region);
        island.area = region;
        const bool column = areaMm2(region) < columnMm2;
        island.paths = supportOutline(region, ringsKnown ? rings[k] : supportRing(region, w), w, style.shells);
        const Paths inside = offsetArea(region, -(style.shells * w + w / 2 - p_.infill.overlapRatio * w));
        const Paths dense = column ? inside : clipAreas(inside, interface, ClipperLib::ctIntersection);
        addInfill(island, dense, PathRole::Support, 1.0, style.angleDeg);
        if (!column)
            addInfill(island, clipAreas(inside, interface, ClipperLib::ctDifference), PathRole::Support,
                      w / style.spacingMm, style.angleDeg);
        for (ExtrusionPath& path : island.paths) path.speedMmS = style.speedMmS;
        if (!island.paths.empty()) out.islands.push_back(std::move(island));
    }
}

LayerPaths PathPlanner::plan(const std::vector<LayerRegions>& layers, size_t i,
                             const std::vector<ToolPaths>* models) const {
    cacheFor(layers);
    LayerPaths result;
    result.z = layers[i].z;
    result.thickness = layers[i].thickness;
    result.spiral = spiralLayer(i);
    if (models) {
        result.groups = *models;
    } else {
        for (int e = 0; e < 2; ++e) {
            if (layers[i].model[e].empty()) continue;
            ToolPaths group;
            group.extruder = e;
            planModel(layers, i, e, group);
            if (!group.islands.empty()) result.groups.push_back(std::move(group));
        }
    }
    for (const SupportKind kind : {SupportKind::Line, SupportKind::Tree, SupportKind::Full})
        for (int e = 0; e < 2; ++e) {
            if (supportRegion(layers[i], kind, e).empty()) continue;
            const SupportStyle style = supportStyle(p_, kind);
            ToolPaths group;
            group.extruder = e;
            group.support = true;
            group.kind = kind;
            group.flowRatio = style.flowRatio;
            group.liftTravel = style.liftTravel;
            planSupport(layers, i, e, kind, group);
            if (!group.islands.empty()) result.groups.push_back(std::move(group));
        }
    return result;
}

}  // namespace tvslicer
