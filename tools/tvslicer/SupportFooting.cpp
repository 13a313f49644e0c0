#include "SupportFooting.h"

#include <algorithm>
#include <set>

#include "Adhesion.h"
#include "AreaOps.h"

namespace tvslicer {
namespace {

using ClipperLib::Paths;

Paths modelsOf(const LayerRegions& layer) { return clipAreas(layer.model[0], layer.model[1], ClipperLib::ctUnion); }

// Whether the area meets anything that layer i prints, models or supports, as planned.
bool meetsPrint(const PathPlanner& planner, const SliceParams& params, const std::vector<LayerRegions>& layers,
                size_t i, const Paths& area) {
    const UnitBox box = boxOf(area);
    const auto meets = [&](const Paths& other) {
        return !other.empty() && !commonBox(box, boxOf(other)).empty() &&
               !clipAreas(area, other, ClipperLib::ctIntersection).empty();
    };
    if (meets(layers[i].model[0]) || meets(layers[i].model[1])) return true;
    for (const SupportKind kind : {SupportKind::Line, SupportKind::Tree, SupportKind::Full})
        for (int e = 0; e < 2; ++e)
            if (const Paths& raw = supportRegion(layers[i], kind, e); meets(raw) &&
                meets(planner.supportArea(layers, i, raw, supportStyle(params, kind))))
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
    for (size_t i = piece.layer; i-- > 0;) {
        area = clipAreas(area, offsetArea(modelsOf(layers[i]), style.deltaXY), ClipperLib::ctDifference);
        const Paths& raw = supportRegion(layers[i], piece.source.kind, piece.source.extruder);
        const Paths kept = clipAreas(planner.supportArea(layers, i, clipAreas(raw, area, ClipperLib::ctUnion), style),
                                     area, ClipperLib::ctIntersection);
        if (clipAreas(kept, holding, ClipperLib::ctIntersection).empty()) break;
        column.push_back(area);
        holding = kept;
        if (i == 0 || meetsPrint(planner, params, layers, i - 1, kept)) return column;
        if (restsWithinReach(planner, params, layers, i, kept)) resting = column.size();
    }
    column.resize(resting);
    return column;
}

}  // namespace

bool supportsFloat(const Floating& floating) {
    return std::any_of(floating.starts.begin(), floating.starts.end(),
                       [](const FloatingPart& start) { return start.source.support; });
}

bool groundSupports(const SliceParams& params, const Floating& floating, std::vector<LayerRegions>& layers) {
    const PathPlanner planner(params);
    std::set<size_t> leftOut;  // parts
    bool changed = false;
    for (const FloatingPart& start : floating.starts) {
        if (!start.source.support) continue;
        const std::vector<Paths> column = grownDown(planner, params, layers, start);
        if (column.empty()) {
            leftOut.insert(start.part);
            continue;
        }
        for (size_t k = 0; k < column.size(); ++k) {
            Paths& raw = supportRegion(layers[start.layer - 1 - k], start.source.kind, start.source.extruder);
            raw = clipAreas(raw, column[k], ClipperLib::ctUnion);
        }
        changed = true;
    }
    // The planned island is the area left out, to the unit: a hair more leaves no sliver of it.
    constexpr double kWholeIslandMm = 0.005;
    for (const FloatingPart& island : floating.supports)
        if (leftOut.count(island.part)) {
            Paths& out = layers[island.layer].supportLeftOut;
            out = clipAreas(out, offsetArea(island.area, kWholeIslandMm), ClipperLib::ctUnion);
            changed = true;
        }
    return changed;
}

}  // namespace tvslicer
