#include "SupportFooting.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>

#include "Adhesion.h"
#include "AreaOps.h"
#include "LayerSlicer.h"
#include "Parallel.h"

namespace tvslicer {
namespace {

using ClipperLib::Paths;

constexpr SupportKind kKinds[] = {SupportKind::Line, SupportKind::Tree, SupportKind::Full};

// How far from a point the planned support there depends on the regions and models around it: the
// merge distance closes gaps twice over, the clearance reaches round the models, and the cut of
// slivers beside the part above reaches a few beads; a corner's miter may double an offset.
ClipperLib::cInt plannedReach(const SliceParams& params, const SupportStyle& style) {
    return toUnits(2 * (style.mergeMm + style.deltaXY) + 6 * params.pathWidth);
}

// A column grown under a piece, kept beside its layer's region until every piece is grown: a
// region then takes all of its columns in one union (one at a time, each union costs the whole
// region again), in the order of the pieces whatever the order they were grown in. Until then a
// layer that a column passes is planned anew near the place asked only.
struct Column {
    size_t piece;  // its place among the pieces mended
    SupportKind kind;
    int extruder;
    Paths area;
};

class Mending {
public:
    Mending(const SliceParams& params, std::vector<LayerRegions>& layers)
        : params_(params), planner_(params), layers_(layers), filed_(layers.size()), added_(layers.size()) {}

    const std::vector<LayerRegions>& layers() const { return layers_; }

    // The models of layer i within the box.
    Paths modelsNear(size_t i, const UnitBox& box) const {
        const Filed& f = filed(i);
        return clipAreas(withinBox(f.model[0].near(box), box), withinBox(f.model[1].near(box), box), ClipperLib::ctUnion);
    }

    // Layer i's region of the kind and tool within the box, the columns added so far included.
    Paths regionNear(size_t i, SupportKind kind, int extruder, const UnitBox& box) const {
        Paths region = withinBox(filed(i).region[int(kind)][extruder].near(box), box);
        for (const Column& column : added_[i])
            if (column.kind == kind && column.extruder == extruder && !commonBox(boxOf(column.area), box).empty())
                region = clipAreas(region, withinBox(column.area, box), ClipperLib::ctUnion);
        return region;
    }

    // What planning keeps of raw, a support region of layer i that lies well inside the box: as
    // planning keeps it away from the models of the layer and of those over it, only those near the
    // box counted.
    Paths planned(size_t i, const Paths& raw, const SupportStyle& style, const UnitBox& box) const {
        std::vector<LayerRegions> near;
        // The layers over it that planning may look at: those beginning within the Z gap.
        const double gapTop = layers_[i].z + params_.lineSupport.deltaZ;
        for (size_t j = i; j < layers_.size() && (j == i || layers_[j].z - layers_[j].thickness <= gapTop); ++j) {
            LayerRegions& layer = near.emplace_back();
            layer.z = layers_[j].z;
            layer.thickness = layers_[j].thickness;
            for (int e = 0; e < 2; ++e) layer.model[e] = filed(j).model[e].near(box);
        }
        near.front().supportLeftOut = layers_[i].supportLeftOut;
        return planner_.supportArea(near, 0, raw, style, &box);
    }

    // Whether the area meets anything that layer i prints, models or supports, as planned.
    bool meetsPrint(size_t i, const Paths& area) const {
        const UnitBox box = boxOf(area);
        const auto meets = [&](const Paths& near) {
            return !near.empty() && !clipAreas(area, near, ClipperLib::ctIntersection).empty();
        };
        const Filed& f = filed(i);
        if (meets(f.model[0].near(box)) || meets(f.model[1].near(box))) return true;
        const bool settled = layers_[i].supportsCleared && added_[i].empty();
        for (const SupportKind kind : kKinds)
            for (int e = 0; e < 2; ++e)
                if (meets(settled ? f.cleared[int(kind)][e].near(box) : plannedAnew(i, kind, e, box))) return true;
        return false;
    }

    // Whether the area, over the bottom of layer i, rests on what prints under it within the reach
    // of a bead's sag, as a part of the print stands: near the plate, or on a model or support below.
    bool restsWithinReach(size_t i, const Paths& area) const {
        const double bottom = layers_[i].z - layers_[i].thickness;
        if (raftHeight(params_) == 0 && bottom <= kMostAirUnderPrintMm) return true;
        for (size_t j = i; j-- > 0 && layers_[j].z >= bottom - kMostAirUnderPrintMm;)
            if (meetsPrint(j, area)) return true;
        return false;
    }

    void add(size_t layer, Column column) { added_[layer].push_back(std::move(column)); }

    // Adds the columns to their layers' regions; returns the layers changed.
    std::vector<size_t> settle() {
        std::vector<size_t> changed;
        for (size_t i = 0; i < layers_.size(); ++i)
            if (!added_[i].empty()) changed.push_back(i);
        forEachIndex(changed.size(), workerThreads(), [&](size_t k) {
            std::vector<Column>& columns = added_[changed[k]];
            std::stable_sort(columns.begin(), columns.end(),
                             [](const Column& a, const Column& b) { return a.piece < b.piece; });
            for (const SupportKind kind : kKinds)
                for (int e = 0; e < 2; ++e) {
                    Paths all;
                    for (const Column& column : columns)
                        if (column.kind == kind && column.extruder == e)
                            all.insert(all.end(), column.area.begin(), column.area.end());
                    if (all.empty()) continue;
                    Paths& raw = supportRegion(layers_[changed[k]], kind, e);
                    raw = clipAreas(raw, all, ClipperLib::ctUnion);
                }
            columns.clear();
        });
        return changed;
    }

private:
    // The contours of a layer's areas filed by their boxes, once a piece's way down first asks the
    // layer: a question near a piece then looks only at what lies near it, not at the whole layer.
    struct Filed {
        std::once_flag once;
        NearIndex model[2], region[3][2], cleared[3][2];
    };

    const Filed& filed(size_t i) const {
        Filed& f = filed_[i];
        std::call_once(f.once, [&] {
            const LayerRegions& layer = layers_[i];
            for (int e = 0; e < 2; ++e) {
                f.model[e] = NearIndex(layer.model[e]);
                for (const SupportKind kind : kKinds) {
                    f.region[int(kind)][e] = NearIndex(supportRegion(layer, kind, e));
                    if (layer.supportsCleared) f.cleared[int(kind)][e] = NearIndex(layer.cleared[int(kind)][e]);
                }
            }
        });
        return f;
    }

    // Layer i's support of the kind and tool as planned near the box, with the columns added so far.
    Paths plannedAnew(size_t i, SupportKind kind, int extruder, const UnitBox& box) const {
        const SupportStyle style = supportStyle(params_, kind);
        const UnitBox reach = box.grown(plannedReach(params_, style));
        const Paths raw = regionNear(i, kind, extruder, reach);
        return raw.empty() ? Paths() : planned(i, raw, style, reach);
    }

    const SliceParams& params_;
    const PathPlanner planner_;
    std::vector<LayerRegions>& layers_;
    mutable std::vector<Filed> filed_;         // per layer
    std::vector<std::vector<Column>> added_;  // per layer
};

// The piece grown straight down from the layer under its own, clear of the models by the support's
// clearance, layer by layer from the top, to the first layer that stands right on the print or the
// plate. Half a bead wider than the piece, so that what planning keeps of the column is never too
// thin to print and stands under all of the piece. Where a model fills the way down first (a slope
// steeper than the clearance lets a support follow), or planning would cut the column all the same
// (under a part above it within the Z gap), it ends at the lowest layer that rests on the print
// within reach; empty where none does.
std::vector<Paths> grownDown(const Mending& mending, const SliceParams& params, const FloatingPart& piece) {
    const std::vector<LayerRegions>& layers = mending.layers();
    const SupportStyle style = supportStyle(params, piece.source.kind);
    std::vector<Paths> column;
    std::vector<Paths> held;  // of each layer of the column, what planning keeps of it
    Paths area = offsetArea(piece.area, params.pathWidth / 2), holding = piece.area;
    // The models matter only as far as the clearance reaches from the column; the planning's own
    // cut of a column reaches the merge distance and a bead further.
    const UnitBox near = boxOf(area).grown(toUnits(style.deltaXY + style.mergeMm + 3 * params.pathWidth));
    for (size_t i = piece.layer; i-- > 0;) {
        area = clipAreas(area, offsetArea(mending.modelsNear(i, near), style.deltaXY), ClipperLib::ctDifference);
        if (area.empty()) break;
        const Paths raw = clipAreas(mending.regionNear(i, piece.source.kind, piece.source.extruder, near), area,
                                    ClipperLib::ctUnion);
        const Paths kept = clipAreas(mending.planned(i, raw, style, near), area, ClipperLib::ctIntersection);
        if (clipAreas(kept, holding, ClipperLib::ctIntersection).empty()) break;
        column.push_back(area);
        held.push_back(kept);
        holding = kept;
        if (i == 0 || mending.meetsPrint(i - 1, kept)) return column;
    }
    // Cut short: down to the lowest layer that rests within reach, asked from the bottom up.
    size_t resting = column.size();
    while (resting > 0 && !mending.restsWithinReach(piece.layer - resting, held[resting - 1])) --resting;
    column.resize(resting);
    return column;
}

// The pieces in rounds: each piece comes a round after every earlier piece whose column may change
// what is planned near its own, so that it is grown down with their columns in place, as if the
// pieces were grown one by one in their order; the pieces of one round are grown at once. reach:
// round each column's box, where what is planned may change with it.
std::vector<std::vector<size_t>> roundsOf(const std::vector<UnitBox>& columns, const std::vector<UnitBox>& reach) {
    const BoxIndex index(reach);
    std::vector<size_t> round(columns.size(), 0);
    std::vector<std::vector<size_t>> rounds;
    for (size_t k = 0; k < columns.size(); ++k) {
        for (const size_t j : index.meeting(columns[k]))
            if (j < k) round[k] = std::max(round[k], round[j] + 1);
        if (rounds.size() <= round[k]) rounds.resize(round[k] + 1);
        rounds[round[k]].push_back(k);
    }
    return rounds;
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

// Mends the pieces of support among the starts of floating; returns the layers changed.
std::vector<size_t> mendSupports(const SliceParams& params, const Floating& floating, std::vector<LayerRegions>& layers) {
    std::vector<const FloatingPart*> pieces;
    std::vector<UnitBox> columns, reach;
    for (const FloatingPart& start : floating.starts)
        if (start.source.support) {
            pieces.push_back(&start);
            columns.push_back(boxOf(start.area).grown(toUnits(params.pathWidth)));
            reach.push_back(columns.back().grown(plannedReach(params, supportStyle(params, start.source.kind))));
        }
    Mending mending(params, layers);
    std::set<size_t> leftOut;  // parts
    const unsigned threads = workerThreads();
    for (const std::vector<size_t>& round : roundsOf(columns, reach)) {
        std::vector<std::vector<Paths>> grown(round.size());
        forEachIndex(round.size(), threads, [&](size_t k) { grown[k] = grownDown(mending, params, *pieces[round[k]]); });
        for (size_t k = 0; k < round.size(); ++k) {
            const FloatingPart& start = *pieces[round[k]];
            if (grown[k].empty()) leftOut.insert(start.part);
            for (size_t c = 0; c < grown[k].size(); ++c)
                mending.add(start.layer - 1 - c,
                            {round[k], start.source.kind, start.source.extruder, std::move(grown[k][c])});
        }
    }
    std::vector<size_t> changed = mending.settle();
    // The planned island is the area left out, to the unit: a hair more leaves no sliver of it.
    constexpr double kWholeIslandMm = 0.005;
    for (const FloatingPart& island : floating.supports)
        if (leftOut.count(island.part)) {
            Paths& out = layers[island.layer].supportLeftOut;
            out = clipAreas(out, offsetArea(island.area, kWholeIslandMm), ClipperLib::ctUnion);
            changed.push_back(island.layer);
        }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    const PathPlanner planner(params);
    forEachIndex(changed.size(), threads, [&](size_t k) {
        if (layers[changed[k]].supportsCleared) clearSupports(planner, params, layers, changed[k]);
    });
    return changed;
}

// The islands of layer i as its regions lay them, before any is planned: each tool's models as one,
// standing (whether they do is theirs to answer), and the supports' islands that print, as a speck
// too thin for any outline holds nothing up.
std::shared_ptr<PartLayer> regionParts(const SliceParams& params, const LayerRegions& layer, size_t i) {
    auto made = std::make_shared<PartLayer>();
    PartLayer& parts = *made;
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
    return made;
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
    return !mendSupports(params, floating, layers).empty();
}

void settleSupports(const SliceParams& params, const std::vector<LayerPaths>& base, double liftMm,
                    std::vector<LayerRegions>& layers) {
    if (!hasSupports(layers)) return;
    const PathPlanner planner(params);
    const unsigned threads = workerThreads();
    forEachIndex(layers.size(), threads, [&](size_t i) { clearSupports(planner, params, layers, i); });
    std::vector<std::shared_ptr<PartLayer>> parts(layers.size());
    forEachIndex(layers.size(), threads, [&](size_t i) { parts[i] = regionParts(params, layers[i], i); });
    // Each layer's overlaps with the one under it: after a mending only where either changed.
    std::vector<size_t> joined(layers.size());
    std::iota(joined.begin(), joined.end(), size_t(0));
    for (int mended = 0; mended < kMostMendings; ++mended) {
        forEachIndex(joined.size(), threads, [&](size_t k) {
            if (const size_t i = joined[k]; i > 0) parts[i]->onBelow = overlapsBelow(*parts[i], *parts[i - 1]);
        });
        PartFooting footing(base, liftMm);
        for (const std::shared_ptr<PartLayer>& layer : parts) footing.add(layer);
        const Floating floating = footing.floating();
        if (!onlySupportsFloat(floating)) return;
        const std::vector<size_t> changed = mendSupports(params, floating, layers);
        if (changed.empty()) return;
        forEachIndex(changed.size(), threads,
                     [&](size_t k) { parts[changed[k]] = regionParts(params, layers[changed[k]], changed[k]); });
        joined.clear();
        for (const size_t i : changed) {
            joined.push_back(i);
            if (i + 1 < layers.size()) joined.push_back(i + 1);
        }
        joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
    }
}

}  // namespace tvslicer
