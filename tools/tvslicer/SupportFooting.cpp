#include "SupportFooting.h"

#include <algorithm>
#include <memory>
#include <set>

#include "Adhesion.h"
#include "AreaOps.h"
#include "LayerSlicer.h"
#include "Parallel.h"

namespace tvslicer {
namespace {

using ClipperLib::Paths;

constexpr SupportKind kKinds[] = {SupportKind::Line, SupportKind::Tree, SupportKind::Full};

Paths modelsNear(const LayerRegions& layer, const UnitBox& box) {
    return clipAreas(withinBox(layer.model[0], box), withinBox(layer.model[1], box), ClipperLib::ctUnion);
}

// Layer i's support regions of the kind and tool as planning lays them.
Paths plannedSupport(const PathPlanner& planner, const SliceParams& params, const std::vector<LayerRegions>& layers,
                     size_t i, SupportKind kind, int extruder) {
    if (layers[i].supportsCleared) return layers[i].cleared[int(kind)][extruder];
    const Paths& raw = supportRegion(layers[i], kind, extruder);
    return raw.empty() ? Paths() : planner.supportArea(layers, i, raw, supportStyle(params, kind));
}

void clearSupports(const PathPlanner& planner, const SliceParams& params, std::vector<LayerRegions>& layers, size_t i) {
    LayerRegions& layer = layers[i];
    for (const SupportKind kind : kKinds)
        for (int e = 0; e < 2; ++e) {
            const Paths& raw = supportRegion(layer, kind, e);
            layer.cleared[int(kind)][e] = raw.empty() ? Paths() : planner.supportArea(layers, i, raw, supportStyle(params, kind));
        }
    layer.supportsCleared = true;
}

// Whether the area meets anything that layer i prints, models or supports, as planned.
bool meetsPrint(const PathPlanner& planner, const SliceParams& params, const std::vector<LayerRegions>& layers,
                size_t i, const Paths& area) {
    const UnitBox box = boxOf(area);
    const auto meets = [&](const Paths& other) {
        const Paths near = withinBox(other, box);
        return !near.empty() && !clipAreas(area, near, ClipperLib::ctIntersection).empty();
    };
    if (meets(layers[i].model[0]) || meets(layers[i].model[1])) return true;
    for (const SupportKind kind : kKinds)
        for (int e = 0; e < 2; ++e)
            if (!supportRegion(layers[i], kind, e).empty() && meets(plannedSupport(planner, params, layers, i, kind, e)))
                return true;
    return false;
}

// Whether the area, over the bottom of layer i, rests on what prints under it within the reach of a
// bead's sag, as a part of the print stands: near the plate, or on a model or support below.
bool restsWithinReach(const PathPlanner& planner, const SliceParams& params, const std::vector<LayerRegions>& layers,
                      size_t i, const Paths& area) {
    const double bottom = layers[i].z - layers[i].thickness;
    if (raftHeight(params) == 0 && bottom <= kMostAirUnderPrintMm) return true;
    for (size_t j = i; j-- > 0 && layers[j].z >= bottom - kMostAirUnderPrintMm;)
        if (meetsPrint(planner, params, layers, j, area)) return true;
    return false;
}

// The piece grown straight down from the layer under its own, clear of the models by the support's
// clearance, layer by layer from the top, to the first layer that stands right on the print or the
// plate. Half a bead wider than the piece, so that what planning keeps of the column is never too
// thin to print and stands under all of the piece. Where a model fills the way down first (a slope
// steeper than the clearance lets a support follow), or planning would cut the column all the same
// (under a part above it within the Z gap), it ends at the lowest layer that rests on the print
// within reach; empty where none does.
std::vector<Paths> grownDown(const PathPlanner& planner, const SliceParams& params,
                             const std::vector<LayerRegions>& layers, const FloatingPart& piece) {
    const SupportStyle style = supportStyle(params, piece.source.kind);
    std::vector<Paths> column;
    size_t resting = 0;  // layers of the column down to the lowest that rests within reach
    Paths area = offsetArea(piece.area, params.pathWidth / 2), holding = piece.area;
    // The models matter only as far as the clearance reaches from the column; the planning's own
    // cut of a column reaches the merge distance and a bead further.
    const UnitBox near = boxOf(area).grown(toUnits(style.deltaXY + style.mergeMm + 3 * params.pathWidth));
    for (size_t i = piece.layer; i-- > 0;) {
        area = clipAreas(area, offsetArea(modelsNear(layers[i], near), style.deltaXY), ClipperLib::ctDifference);
        if (area.empty()) break;
        const Paths raw = clipAreas(withinBox(supportRegion(layers[i], piece.source.kind, piece.source.extruder), near), area,
                                    ClipperLib::ctUnion);
        const Paths kept = clipAreas(planner.supportArea(layers, i, raw, style, &near), area, ClipperLib::ctIntersection);
        if (clipAreas(kept, holding, ClipperLib::ctIntersection).empty()) break;
        column.push_back(area);
        holding = kept;
        if (i == 0 || meetsPrint(planner, params, layers, i - 1, kept)) return column;
        if (restsWithinReach(planner, params, layers, i, kept)) resting = column.size();
    }
    column.resize(resting);
    return column;
}

// The islands of layer i as its regions lay them, before any is planned: each tool's models as one,
// standing (whether they do is theirs to answer), and the supports' islands that print, as a speck
// too thin for any outline holds nothing up.
PartLayer regionParts(const SliceParams& params, const LayerRegions& layer, size_t i) {
    PartLayer parts;
    parts.index = i;
    parts.z = layer.z;
    parts.thickness = layer.thickness;
    parts.modelsStand = true;
    const auto add = [&](Paths island, const IslandSource& source) {
        parts.boxes.push_back(boxOf(island));
        parts.islands.emplace_back(std::move(island));
        parts.sources.push_back(source);
    };
    for (int e = 0; e < 2; ++e)
        if (!layer.model[e].empty()) add(layer.model[e], {false, SupportKind::Line, e});
    for (const SupportKind kind : kKinds)
        for (int e = 0; e < 2; ++e)
            for (Paths& island : splitIslands(layer.cleared[int(kind)][e]))
                if (!supportOutline(island, params.pathWidth, 1).empty()) add(std::move(island), {true, kind, e});
    parts.near = BoxIndex(parts.boxes);
    return parts;
}

bool hasSupports(const std::vector<LayerRegions>& layers) {
    return std::any_of(layers.begin(), layers.end(), [](const LayerRegions& layer) {
        for (const SupportKind kind : kKinds)
            for (int e = 0; e < 2; ++e)
                if (!supportRegion(layer, kind, e).empty()) return true;
        return false;
    });
}

// A print mended this many times and still with pieces of support over nothing keeps them: a
// mended support may meet a part higher up, or rest on a section too thin to print, and is mended
// again from there.
constexpr int kMostMendings = 4;

}  // namespace

bool onlySupportsFloat(const Floating& floating) {
    return !floating.starts.empty() && std::all_of(floating.starts.begin(), floating.starts.end(),
                                                   [](const FloatingPart& start) { return start.source.support; });
}

bool groundSupports(const SliceParams& params, const Floating& floating, std::vector<LayerRegions>& layers) {
    const PathPlanner planner(params);
    std::set<size_t> leftOut;  // parts
    std::set<size_t> changed;  // layers
    for (const FloatingPart& start : floating.starts) {
        if (!start.source.support) continue;
        const std::vector<Paths> column = grownDown(planner, params, layers, start);
        if (column.empty()) {
            leftOut.insert(start.part);
            continue;
        }
        for (size_t k = 0; k < column.size(); ++k) {
            const size_t i = start.layer - 1 - k;
            Paths& raw = supportRegion(layers[i], start.source.kind, start.source.extruder);
            raw = clipAreas(raw, column[k], ClipperLib::ctUnion);
            changed.insert(i);
            // The next piece's way down meets this column as planned.
            if (layers[i].supportsCleared) clearSupports(planner, params, layers, i);
        }
    }
    // The planned island is the area left out, to the unit: a hair more leaves no sliver of it.
    constexpr double kWholeIslandMm = 0.005;
    for (const FloatingPart& island : floating.supports)
        if (leftOut.count(island.part)) {
            Paths& out = layers[island.layer].supportLeftOut;
            out = clipAreas(out, offsetArea(island.area, kWholeIslandMm), ClipperLib::ctUnion);
            changed.insert(island.layer);
        }
    for (const size_t i : changed)
        if (layers[i].supportsCleared) clearSupports(planner, params, layers, i);
    return !changed.empty();
}

void settleSupports(const SliceParams& params, const std::vector<LayerPaths>& base, double liftMm,
                    std::vector<LayerRegions>& layers) {
    if (!hasSupports(layers)) return;
    const PathPlanner planner(params);
    const unsigned threads = workerThreads();
    forEachIndex(layers.size(), threads, [&](size_t i) { clearSupports(planner, params, layers, i); });
    for (int mended = 0; mended < kMostMendings; ++mended) {
        std::vector<PartLayer> parts(layers.size());
        forEachIndex(layers.size(), threads, [&](size_t i) { parts[i] = regionParts(params, layers[i], i); });
        forEachIndex(layers.size(), threads, [&](size_t i) {
            if (i > 0) parts[i].onBelow = overlapsBelow(parts[i], parts[i - 1]);
        });
        PartFooting footing(base, liftMm);
        for (PartLayer& layer : parts) footing.add(std::make_shared<const PartLayer>(std::move(layer)));
        const Floating floating = footing.floating();
        if (!onlySupportsFloat(floating) || !groundSupports(params, floating, layers)) return;
    }
}

}  // namespace tvslicer
