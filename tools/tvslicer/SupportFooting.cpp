#include "SupportFooting.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <map>
#include <set>
#include <system_error>

#include "Adhesion.h"
#include "AreaOps.h"
#include "LayerSlicer.h"
#include "Parallel.h"

namespace tvslicer {
namespace {

using ClipperLib::Paths;

constexpr SupportKind kKinds[] = {SupportKind::Line, SupportKind::Tree, SupportKind::Full};

// A layer's first rings of its supports' islands, by kind and tool, as LayerRegions holds them.
struct LayerRings {
    std::vector<std::optional<SupportRing>> of[3][2];
};

// How far from a point the planned support there depends on the regions and models around it: the
// merge distance closes gaps twice over, the clearance reaches round the models, and the cut of
// slivers beside the part above reaches a few beads; a corner's miter may double an offset.
ClipperLib::cInt plannedReach(const SliceParams& params, const SupportStyle& style) {
    return toUnits(2 * (style.mergeMm + style.deltaXY) + 6 * params.pathWidth);
}

size_t pointsOf(const Paths& area) {
    size_t points = 0;
    for (const ClipperLib::Path& path : area) points += path.size();
    return points;
}

// A piece of support over nothing, and the column grown under it.
struct Piece {
    const FloatingPart* start;
    UnitBox box;    // round the piece and all of its column
    // The earlier pieces whose columns may change what is planned near this one: it is grown once
    // they are, as if every piece were grown in turn.
    std::vector<size_t> after;
    std::vector<Paths> column;  // from the layer under the piece down

    // The column in layer i, if it reaches there.
    const Paths* in(size_t i) const {
        return i < start->layer && start->layer - 1 - i < column.size() ? &column[start->layer - 1 - i] : nullptr;
    }
};

class Mending;

// The models of each layer within a box, each layer's clipped once when first asked: a piece's way
// down asks for the same layers near it again and again, from several threads.
class ModelsNear {
public:
    ModelsNear(const Mending& mending, const UnitBox& box);
    const UnitBox& box() const { return box_; }
    const Paths& at(size_t i) const;

private:
    const Mending& mending_;
    UnitBox box_;
    mutable std::mutex mutex_;
    mutable std::map<size_t, Paths> layers_;  // those asked for: a box is asked about a few layers or a column's
};

// The layers of the print while pieces of support are mended: each piece's way down asks about the
// layers near it only, and the contours of each layer's areas are filed by their boxes once, when
// first asked, so that a question near a piece looks only at what lies near it.
class Mending {
public:
    Mending(const SliceParams& params, const std::vector<LayerRegions>& layers)
        : params_(params), planner_(params), layers_(layers), models_(layers.size()), filed_(layers.size()) {}

    const SliceParams& params() const { return params_; }
    const std::vector<LayerRegions>& layers() const { return layers_; }

    // The models of layer i within the box. The models never change, so that this may be asked
    // while the layers' supports are planned again.
    Paths modelsNear(size_t i, const UnitBox& box) const {
        const FiledModels& f = filedModels(i);
        return clipAreas(withinBox(f.model[0].near(box), box), withinBox(f.model[1].near(box), box), ClipperLib::ctUnion);
    }
    // The corners of layer i's models that clipping them to the box takes in, and of all of them.
    size_t modelPointsNear(size_t i, const UnitBox& box) const {
        const FiledModels& f = filedModels(i);
        return pointsOf(f.model[0].near(box)) + pointsOf(f.model[1].near(box));
    }
    size_t modelPoints(size_t i) const {
        const FiledModels& f = filedModels(i);
        return pointsOf(f.model[0].all()) + pointsOf(f.model[1].all());
    }
    // Layer i's region of the kind and tool within the box, as sliced.
    Paths regionNear(size_t i, SupportKind kind, int extruder, const UnitBox& box) const {
        return withinBox(filed(i).region[int(kind)][extruder].near(box), box);
    }
    // Layer i's support of the kind and tool as planned before any piece was mended, its contours
    // that meet the box; none where the layer's supports were not planned ahead.
    const NearIndex* settledNear(size_t i, SupportKind kind, int extruder) const {
        return layers_[i].supportsCleared ? &filed(i).cleared[int(kind)][extruder] : nullptr;
    }

    // What planning keeps of raw, a support region of layer i that lies well inside the box of the
    // models: as planning keeps it away from the models of the layer and of those over it, only
    // those near counted.
    Paths planned(size_t i, const Paths& raw, const SupportStyle& style, const ModelsNear& models) const;
    // Whether planning a region in layer i, as planned() does, looks at just what it looks at in the
    // layer over it: a region the same in both is then planned the same.
    bool plansAsAbove(size_t i, const ModelsNear& models) const;

private:
    struct FiledModels {
        std::once_flag once;
        NearIndex model[2];
    };
    struct Filed {
        std::once_flag once;
        NearIndex region[3][2], cleared[3][2];
    };

    const FiledModels& filedModels(size_t i) const {
        FiledModels& f = models_[i];
        std::call_once(f.once, [&] {
            for (int e = 0; e < 2; ++e) f.model[e] = NearIndex(layers_[i].model[e]);
        });
        return f;
    }
    // The supports as they were before any column was added: asked only while the columns grow.
    const Filed& filed(size_t i) const {
        Filed& f = filed_[i];
        std::call_once(f.once, [&] {
            const LayerRegions& layer = layers_[i];
            for (int e = 0; e < 2; ++e)
                for (const SupportKind kind : kKinds) {
                    f.region[int(kind)][e] = NearIndex(supportRegion(layer, kind, e));
                    if (layer.supportsCleared) f.cleared[int(kind)][e] = NearIndex(layer.cleared[int(kind)][e]);
                }
        });
        return f;
    }

    const SliceParams& params_;
    const PathPlanner planner_;
    const std::vector<LayerRegions>& layers_;
    mutable std::vector<FiledModels> models_;  // per layer
    mutable std::vector<Filed> filed_;         // per layer
};

ModelsNear::ModelsNear(const Mending& mending, const UnitBox& box)
    : mending_(mending), box_(box) {}

const Paths& ModelsNear::at(size_t i) const {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = layers_.find(i);
        if (found != layers_.end()) return found->second;
    }
    // Clipped outside the lock; a layer clipped on two threads at once is kept as first filed. A
    // map's entries stay where they are as others are added.
    Paths near = mending_.modelsNear(i, box_);
    const std::lock_guard<std::mutex> lock(mutex_);
    return layers_.emplace(i, std::move(near)).first->second;
}

Paths Mending::planned(size_t i, const Paths& raw, const SupportStyle& style, const ModelsNear& models) const {
    std::vector<LayerRegions> near;
    for (size_t j = i, end = planner_.gapEnd(layers_, i); j < end; ++j) {
        LayerRegions& layer = near.emplace_back();
        layer.z = layers_[j].z;
        layer.thickness = layers_[j].thickness;
        layer.model[0] = models.at(j);
    }
    near.front().supportLeftOut = layers_[i].supportLeftOut;
    return planner_.supportArea(near, 0, raw, style);
}

bool Mending::plansAsAbove(size_t i, const ModelsNear& models) const {
    const size_t above = i + 1;
    if (above >= layers_.size() || layers_[i].supportLeftOut != layers_[above].supportLeftOut) return false;
    const size_t end = planner_.gapEnd(layers_, i);
    if (planner_.gapEnd(layers_, above) - above != end - i) return false;
    for (size_t j = i; j < end; ++j)
        if (models.at(j) != models.at(j + 1)) return false;
    return true;
}

// One piece's way down: the layers as they are with the columns of the pieces it comes after.
class WayDown {
public:
    // models: the models near the piece, within a box round all of its column.
    WayDown(const Mending& mending, const std::vector<Piece>& pieces, size_t piece, const ModelsNear& models)
        : m_(mending), pieces_(pieces), piece_(pieces[piece]), models_(models) {}

    // Layer i's region of the kind and tool within the box, the columns grown there included.
    Paths regionNear(size_t i, SupportKind kind, int extruder, const UnitBox& box) const {
        Paths region = m_.regionNear(i, kind, extruder, box);
        for (const Paths* column : columnsNear(i, kind, extruder, box))
            region = clipAreas(region, withinBox(*column, box), ClipperLib::ctUnion);
        return region;
    }

    // Whether the area meets anything that layer i prints, models or supports, as planned.
    bool meetsPrint(size_t i, const Paths& area) const {
        const UnitBox box = boxOf(area);
        const auto meets = [&](const Paths& near) {
            return !near.empty() && !clipAreas(area, near, ClipperLib::ctIntersection).empty();
        };
        if (meets(models_.at(i))) return true;
        for (const SupportKind kind : kKinds)
            for (int e = 0; e < 2; ++e) {
                // Where no column grown in the layer comes near, the support there is planned already.
                const SupportStyle style = supportStyle(m_.params(), kind);
                const UnitBox reach = box.grown(plannedReach(m_.params(), style));
                const NearIndex* settled = m_.settledNear(i, kind, e);
                if (settled && columnsNear(i, kind, e, reach).empty()) {
                    if (meets(settled->near(box))) return true;
                    continue;
                }
                const Paths raw = regionNear(i, kind, e, reach);
                // Planning keeps nothing outside the region's closing, which lies within the region
                // grown by half the merge distance: where that misses the area, so does the region as
                // planned, and planning it is spared. Ten microns more cover the rounding of the
                // offsets and clips on both sides, a unit or so each.
                if (raw.empty() || !meets(offsetArea(raw, style.mergeMm / 2 + 0.01))) continue;
                if (meets(withinBox(m_.planned(i, raw, style, ModelsNear(m_, reach)), box))) return true;
            }
        return false;
    }

    // Whether what layer i prints within the box is what the layer over it prints there, so that an
    // area in the box meets both or neither; false where a column grown comes near in either, as
    // the support there is planned anew, not compared.
    bool printsAsAbove(size_t i, const UnitBox& box) const {
        if (i + 1 >= m_.layers().size() || models_.at(i) != models_.at(i + 1)) return false;
        for (const SupportKind kind : kKinds)
            for (int e = 0; e < 2; ++e) {
                const UnitBox reach = box.grown(plannedReach(m_.params(), supportStyle(m_.params(), kind)));
                const NearIndex *here = m_.settledNear(i, kind, e), *above = m_.settledNear(i + 1, kind, e);
                if (!here || !above || !columnsNear(i, kind, e, reach).empty() ||
                    !columnsNear(i + 1, kind, e, reach).empty() || here->near(box) != above->near(box))
                    return false;
            }
        return true;
    }

    // Whether the area, over the bottom of layer i, rests on what prints under it within the reach
    // of a bead's sag, as a part of the print stands: near the plate, or on a model or support below.
    bool restsWithinReach(size_t i, const Paths& area) const {
        const std::vector<LayerRegions>& layers = m_.layers();
        const double bottom = layers[i].z - layers[i].thickness;
        if (raftHeight(m_.params()) == 0 && bottom <= kMostAirUnderPrintMm) return true;
        for (size_t j = i; j-- > 0 && layers[j].z >= bottom - kMostAirUnderPrintMm;)
            if (meetsPrint(j, area)) return true;
        return false;
    }

private:
    // The columns of the kind and tool grown in layer i by the pieces this one comes after, those
    // whose boxes meet the box: the others lie too far off to change anything near it.
    std::vector<const Paths*> columnsNear(size_t i, SupportKind kind, int extruder, const UnitBox& box) const {
        std::vector<const Paths*> near;
        for (const size_t j : piece_.after) {
            const Piece& other = pieces_[j];
            if (other.start->source.kind != kind || other.start->source.extruder != extruder) continue;
            if (commonBox(other.box, box).empty()) continue;
            if (const Paths* column = other.in(i)) near.push_back(column);
        }
        return near;
    }

    const Mending& m_;
    const std::vector<Piece>& pieces_;
    const Piece& piece_;
    const ModelsNear& models_;
};

// The piece grown straight down from the layer under its own, clear of the models by the support's
// clearance, layer by layer from the top, to the first layer that stands right on the print or the
// plate. Half a bead wider than the piece, so that what planning keeps of the column is never too
// thin to print and stands under all of the piece. Where a model fills the way down first (a slope
// steeper than the clearance lets a support follow), or planning would cut the column all the same
// (under a part above it within the Z gap), it ends at the lowest layer that rests on the print
// within reach; empty where none does.
std::vector<Paths> grownDown(const Mending& mending, const std::vector<Piece>& pieces, size_t k, unsigned threads) {
    const SliceParams& params = mending.params();
    const FloatingPart& piece = *pieces[k].start;
    const SupportStyle style = supportStyle(params, piece.source.kind);
    std::vector<Paths> column;
    std::vector<Paths> held;  // of each layer of the column, what planning keeps of it
    Paths area = offsetArea(piece.area, params.pathWidth / 2), holding = piece.area;
    // The models matter only as far as the clearance reaches from the column; the planning's own
    // cut of a column reaches the merge distance and a bead further.
    const ModelsNear models(mending, boxOf(area).grown(toUnits(style.deltaXY + style.mergeMm + 3 * params.pathWidth)));
    const WayDown way(mending, pieces, k, models);
    // What planning keeps of the column in a layer, and whether it lands on the print under it, cost
    // most of the way down; with threads to spare they are worked out for a few layers ahead at once,
    // and those past where the column ends are let go.
    struct Step {
        Paths area, raw, planned, kept;
        bool repeats = false;      // planned as the step over it
        bool landsAsAbove = false;  // kept and landing as the step over it
        bool lands = false;
    };
    Step over;  // the last step of the batch before
    const size_t ahead = threads > 1 ? 2 * size_t(threads) : 1;
    for (size_t top = piece.layer; top > 0;) {
        std::vector<Step> steps;
        for (size_t i = top; i-- > 0 && steps.size() < ahead;) {
            area = clipAreas(area, offsetArea(models.at(i), style.deltaXY), ClipperLib::ctDifference);
            if (area.empty()) break;
            steps.emplace_back().area = area;
        }
        forEachIndex(steps.size(), threads, [&](size_t s) {
            const size_t i = top - 1 - s;
            steps[s].raw = clipAreas(way.regionNear(i, piece.source.kind, piece.source.extruder, models.box()),
                                     steps[s].area, ClipperLib::ctUnion);
        });
        // A column beside a model's straight wall passes the same models layer after layer, and where
        // the region there is the same as in the layer over it, so is what planning keeps: most steps
        // of such a way down repeat the one over them, and only the first is planned.
        for (size_t s = 0; s < steps.size(); ++s) {
            const Step& above = s > 0 ? steps[s - 1] : over;
            steps[s].repeats =
                !above.raw.empty() && steps[s].raw == above.raw && mending.plansAsAbove(top - 1 - s, models);
        }
        forEachIndex(steps.size(), threads, [&](size_t s) {
            if (!steps[s].repeats) steps[s].planned = mending.planned(top - 1 - s, steps[s].raw, style, models);
        });
        for (size_t s = 0; s < steps.size(); ++s)
            if (steps[s].repeats) steps[s].planned = s > 0 ? steps[s - 1].planned : over.planned;
        forEachIndex(steps.size(), threads, [&](size_t s) {
            steps[s].kept = clipAreas(steps[s].planned, steps[s].area, ClipperLib::ctIntersection);
        });
        // Where a step keeps what the step over it kept, and the print under them is the same near
        // it, it lands as that step does.
        forEachIndex(steps.size(), threads, [&](size_t s) {
            const size_t i = top - 1 - s;
            const Step& above = s > 0 ? steps[s - 1] : over;
            Step& step = steps[s];
            step.landsAsAbove = i > 0 && !above.kept.empty() && step.kept == above.kept &&
                                way.printsAsAbove(i - 1, boxOf(step.kept));
            if (!step.landsAsAbove) step.lands = i == 0 || way.meetsPrint(i - 1, step.kept);
        });
        for (size_t s = 0; s < steps.size(); ++s)
            if (steps[s].landsAsAbove) steps[s].lands = s > 0 ? steps[s - 1].lands : over.lands;
        // A section cleared away by the models ends the way down.
        bool ended = steps.size() < ahead;
        for (Step& step : steps) {
            if (clipAreas(step.kept, holding, ClipperLib::ctIntersection).empty()) {
                ended = true;
                break;
            }
            column.push_back(std::move(step.area));
            held.push_back(step.kept);
            holding = step.kept;
            if (step.lands) return column;
        }
        if (ended) break;
        top -= steps.size();
        over = std::move(steps.back());
    }
    // Cut short: down to the lowest layer that rests within reach, asked from the bottom up.
    size_t resting = column.size();
    while (resting > 0 && !way.restsWithinReach(piece.layer - resting, held[resting - 1])) --resting;
    column.resize(resting);
    return column;
}

// The pieces whose columns pass each layer, in the order of the pieces.
std::vector<std::vector<const Piece*>> columnsThrough(const std::vector<Piece>& pieces, size_t layerCount) {
    std::vector<std::vector<const Piece*>> through(layerCount);
    for (const Piece& piece : pieces)
        for (size_t c = 0; c < piece.column.size(); ++c) through[piece.start->layer - 1 - c].push_back(&piece);
    return through;
}

// The region with the columns added. Only its contours that come near a column can change: a
// program's supports may slice into thousands of small contours a layer, and a union of them all
// for each layer a column passes would cost what the region holds, not what the columns do. The
// others stay as they were; the region, a union already, holds no two that overlap.
Paths withColumns(const Paths& region, const std::vector<const Paths*>& columns) {
    std::vector<UnitBox> boxes;
    Paths near, kept;
    for (const Paths* column : columns) {
        boxes.push_back(boxOf(*column));
        near.insert(near.end(), column->begin(), column->end());
    }
    const BoxIndex columnBoxes(boxes);
    for (const ClipperLib::Path& contour : region)
        (columnBoxes.meeting(boxOf(contour)).empty() ? kept : near).push_back(contour);
    Paths joined = clipAreas(near, {}, ClipperLib::ctUnion);
    kept.insert(kept.end(), std::make_move_iterator(joined.begin()), std::make_move_iterator(joined.end()));
    return kept;
}

// Adds the columns to their layers' regions; returns the layers changed. A region takes all of its
// columns in one union (one at a time, each union costs what lies near the column again), in the
// order of the pieces.
std::vector<size_t> addColumns(const std::vector<std::vector<const Piece*>>& through,
                               std::vector<LayerRegions>& layers) {
    std::vector<size_t> changed;
    for (size_t i = 0; i < layers.size(); ++i)
        if (!through[i].empty()) changed.push_back(i);
    forEachIndex(changed.size(), workerThreads(), [&](size_t k) {
        const size_t i = changed[k];
        for (const SupportKind kind : kKinds)
            for (int e = 0; e < 2; ++e) {
                std::vector<const Paths*> columns;
                for (const Piece* piece : through[i])
                    if (piece->start->source.kind == kind && piece->start->source.extruder == e)
                        columns.push_back(piece->in(i));
                if (columns.empty()) continue;
                Paths& raw = supportRegion(layers[i], kind, e);
                raw = withColumns(raw, columns);
            }
    });
    return changed;
}

// Works out layer i's support of the kind and tool as planned, whole.
void clearSupport(const PathPlanner& planner, const SliceParams& params, std::vector<LayerRegions>& layers, size_t i,
                  SupportKind kind, int extruder) {
    LayerRegions& layer = layers[i];
    const Paths& raw = supportRegion(layer, kind, extruder);
    layer.cleared[int(kind)][extruder] =
        raw.empty() ? Paths() : planner.supportArea(layers, i, raw, supportStyle(params, kind));
    layer.clearedRings[int(kind)][extruder].clear();
}

void clearSupports(const PathPlanner& planner, const SliceParams& params, std::vector<LayerRegions>& layers, size_t i) {
    for (const SupportKind kind : kKinds)
        for (int e = 0; e < 2; ++e) clearSupport(planner, params, layers, i, kind, e);
    layers[i].supportsCleared = true;
}

// The boxes round the columns of the kind and tool that pass layer i, each grown by the reach and
// joined with those it meets, so that no part of the layer is planned twice.
std::vector<UnitBox> boxesAround(const std::vector<const Piece*>& through, size_t i, SupportKind kind, int extruder,
                                 ClipperLib::cInt reach) {
    std::vector<UnitBox> boxes;
    for (const Piece* piece : through)
        if (piece->start->source.kind == kind && piece->start->source.extruder == extruder)
            boxes.push_back(boxOf(*piece->in(i)).grown(reach));
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = boxes.size(); b-- > a + 1;)
                if (!commonBox(boxes[a], boxes[b]).empty()) {
                    boxes[a] = {std::min(boxes[a].minX, boxes[b].minX), std::min(boxes[a].minY, boxes[b].minY),
                                std::max(boxes[a].maxX, boxes[b].maxX), std::max(boxes[a].maxY, boxes[b].maxY)};
                    boxes.erase(boxes.begin() + std::ptrdiff_t(b));
                    joined = true;
                }
    }
    return boxes;
}

// Works out layer i's supports as planned again, once columns are added to its regions and islands
// perhaps left out. What planning keeps at a point depends only on what lies within the reach of
// it, so the supports change only round the columns: within a box round them the plan of the box,
// its surroundings taken in, takes the place of the supports as they were. It takes their place
// rather than adding to them, as a grown region may keep less than it did near a column: the
// offsets are mitred, and a column that fills the end of a gap gives the gap's new end a corner
// whose miter reaches past the step that ended it before. A few columns in a large support cost
// what they reach; where the boxes together would cost more than the layer's whole plan (many
// columns among dense supports, each box holding nearly what the layer holds near it), the layer
// is planned whole. The islands left out are cut from the supports last, as planning does. The
// rings worked out for the islands as they were go to ringsBefore, where given.
void planAgain(const PathPlanner& planner, const Mending& mending, const std::vector<const Piece*>& through,
               std::vector<LayerRegions>& layers, size_t i, LayerRings* ringsBefore) {
    // What the boxes cost against what planning the layer whole costs, in tenths of what a corner of
    // the support costs the whole plan: the whole plan offsets the models a few times more than the
    // support, and costs a fixed share besides; the boxes clip the support and the models near
    // them, each box a share of its own, and joining their plans with the rest clips the support as
    // planned before. Fitted to the time each way took on Cura's platforms and CGAL's meshes, where
    // either may be twice the other.
    constexpr size_t kWholeSupport = 10, kWholeModel = 65, kWhole = 11000;
    constexpr size_t kBoxSupport = 12, kBoxModel = 40, kPlanned = 10, kBox = 2600;
    const SliceParams& params = mending.params();
    LayerRegions& layer = layers[i];
    for (const SupportKind kind : kKinds)
        for (int e = 0; e < 2; ++e) {
            std::vector<std::optional<SupportRing>>& rings = layer.clearedRings[int(kind)][e];
            if (ringsBefore) ringsBefore->of[int(kind)][e] = std::move(rings);
            rings.clear();
            const SupportStyle style = supportStyle(params, kind);
            const ClipperLib::cInt reach = plannedReach(params, style);
            const std::vector<UnitBox> boxes = boxesAround(through, i, kind, e, reach);
            Paths& cleared = layer.cleared[int(kind)][e];
            if (!boxes.empty()) {
                const NearIndex raw(supportRegion(layer, kind, e));
                std::vector<Paths> near;
                size_t boxCost = kPlanned * pointsOf(cleared);
                for (const UnitBox& box : boxes) {
                    const UnitBox around = box.grown(reach);
                    near.push_back(raw.near(around));
                    boxCost += kBoxSupport * pointsOf(near.back()) + kBoxModel * mending.modelPointsNear(i, around) + kBox;
                }
                if (boxCost > kWholeSupport * pointsOf(raw.all()) + kWholeModel * mending.modelPoints(i) + kWhole) {
                    clearSupport(planner, params, layers, i, kind, e);
                    continue;
                }
                // Each box's plan reaches a few microns past the box, where it and the supports as
                // they were agree, so that their rounding leaves no slit along the seam.
                const ClipperLib::cInt seam = toUnits(0.005);
                Paths added, replaced;
                for (size_t b = 0; b < boxes.size(); ++b) {
                    const UnitBox around = boxes[b].grown(reach);
                    const Paths planned =
                        mending.planned(i, withinBox(near[b], around), style, ModelsNear(mending, around));
                    const Paths kept = withinBox(planned, boxes[b].grown(seam));
                    added.insert(added.end(), kept.begin(), kept.end());
                    replaced.push_back(outlineOf(boxes[b]));
                }
                cleared = clipAreas(clipAreas(cleared, replaced, ClipperLib::ctDifference), added, ClipperLib::ctUnion);
            }
            if (!layer.supportLeftOut.empty() && !cleared.empty())
                cleared = clipAreas(cleared, layer.supportLeftOut, ClipperLib::ctDifference);
        }
}

// Mends the pieces of support among the starts of floating; returns the layers changed. The rings
// worked out for the changed layers' islands as they were go to ringsBefore, where given.
std::vector<size_t> mendSupports(const SliceParams& params, const Floating& floating, std::vector<LayerRegions>& layers,
                                 std::vector<LayerRings>* ringsBefore = nullptr) {
    std::vector<Piece> pieces;
    std::vector<UnitBox> reach;
    for (const FloatingPart& start : floating.starts)
        if (start.source.support) {
            Piece& piece = pieces.emplace_back();
            piece.start = &start;
            piece.box = boxOf(start.area).grown(toUnits(params.pathWidth));
            // Where what is planned may change with the column.
            reach.push_back(piece.box.grown(plannedReach(params, supportStyle(params, start.source.kind))));
        }
    const BoxIndex near(reach);
    std::vector<std::vector<size_t>> after(pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k)
        for (const size_t j : near.meeting(pieces[k].box))
            if (j < k) after[k].push_back(j);
    for (size_t k = 0; k < pieces.size(); ++k) pieces[k].after = after[k];
    const Mending mending(params, layers);
    const unsigned threads = workerThreads();
    // Few pieces leave threads over for the layers of each one's way down.
    const unsigned inner = std::max(1u, threads / unsigned(std::max<size_t>(1, pieces.size())));
    forEachAfter(pieces.size(), after, threads, [&](size_t k) {
        pieces[k].column = grownDown(mending, pieces, k, inner);
    });
    std::set<size_t> leftOut;  // parts
    for (const Piece& piece : pieces)
        if (piece.column.empty()) leftOut.insert(piece.start->part);
    const std::vector<std::vector<const Piece*>> through = columnsThrough(pieces, layers.size());
    std::vector<size_t> changed = addColumns(through, layers);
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
        const size_t i = changed[k];
        LayerRings* before = ringsBefore ? &(*ringsBefore)[i] : nullptr;
        if (layers[i].supportsCleared) planAgain(planner, mending, through[i], layers, i, before);
    });
    return changed;
}

// The first rings of a layer's islands of one kind of support and tool, as worked out before a mend,
// found by their islands. A ring is its island's alone, so an island the mend left as it was keeps
// its ring rather than being shrunk again: most islands of a layer lie far from the columns.
class RingsKept {
public:
    RingsKept(const PartLayer& before, const LayerRings& rings, SupportKind kind, int extruder)
        : before_(before), ringOf_(before.sources.size(), nullptr) {
        // The islands that print come in the order of the rings, skipping those without one.
        const std::vector<std::optional<SupportRing>>& of = rings.of[int(kind)][extruder];
        auto ring = of.begin();
        bool paired = true;
        for (size_t k = 0; k < before.sources.size() && paired; ++k) {
            const IslandSource& source = before.sources[k];
            if (!source.support || source.kind != kind || source.extruder != extruder) continue;
            while (ring != of.end() && !*ring) ++ring;
            paired = ring != of.end();
            if (paired) ringOf_[k] = &**ring++;
        }
        // Rings that do not pair off with these islands are not theirs: none is kept.
        if (!paired || std::any_of(ring, of.end(), [](const std::optional<SupportRing>& r) { return r.has_value(); }))
            ringOf_.assign(ringOf_.size(), nullptr);
    }

    // The ring of an island equal to this one, with this box; none where no such island was kept.
    const SupportRing* find(const Paths& island, const UnitBox& box) const {
        for (const size_t k : before_.near.meeting(box))
            if (ringOf_[k] && before_.islands[k].all() == island) return ringOf_[k];
        return nullptr;
    }

private:
    const PartLayer& before_;
    std::vector<const SupportRing*> ringOf_;  // of each island before, where kept
};

// The islands of layer i as its regions lay them, before any is planned: each tool's models as one,
// standing (whether they do is theirs to answer), and the supports' islands that print, as a speck
// too thin for any outline holds nothing up. The first ring of each island is kept for the planning.
// Once mended, before holds the layer's islands as they were, and ringsBefore their rings.
std::shared_ptr<PartLayer> regionParts(const SliceParams& params, LayerRegions& layer, size_t i,
                                       const PartLayer* before = nullptr, const LayerRings* ringsBefore = nullptr) {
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
        for (int e = 0; e < 2; ++e) {
            std::vector<std::optional<SupportRing>>& rings = layer.clearedRings[int(kind)][e];
            rings.clear();
            std::vector<Paths> islands = splitIslands(layer.cleared[int(kind)][e]);
            if (islands.empty()) continue;
            const std::optional<RingsKept> kept =
                before && ringsBefore ? std::make_optional<RingsKept>(*before, *ringsBefore, kind, e) : std::nullopt;
            for (Paths& island : islands) {
                const SupportRing* ring = kept ? kept->find(island, boxOf(island)) : nullptr;
                rings.push_back(ring ? std::optional<SupportRing>(*ring) : supportRing(island, params.pathWidth));
                if (rings.back()) add(std::move(island), {true, kind, e});
            }
        }
    parts.near = BoxIndex(parts.boxes);
    return made;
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

bool hasSupports(const std::vector<LayerRegions>& layers) {
    return std::any_of(layers.begin(), layers.end(), [](const LayerRegions& layer) {
        for (const SupportKind kind : kKinds)
            for (int e = 0; e < 2; ++e)
                if (!supportRegion(layer, kind, e).empty()) return true;
        return false;
    });
}

SupportSettling::SupportSettling(const SliceParams& params, const std::vector<LayerPaths>& base, double liftMm,
                                 size_t layerCount)
    : params_(params), base_(base), liftMm_(liftMm), parts_(layerCount), joined_(layerCount, 0), footing_(base, liftMm) {}

SupportSettling::~SupportSettling() {
    stop_ = true;
    finish();
}

void SupportSettling::prepare(const PathPlanner& planner, std::vector<LayerRegions>& layers, size_t i) {
    clearSupports(planner, params_, layers, i);
    parts_[i] = regionParts(params_, layers[i], i);
}

void SupportSettling::joinBelow(size_t i) {
    if (i > 0) parts_[i]->onBelow = overlapsBelow(*parts_[i], *parts_[i - 1]);
    joined_[i] = 1;
}

bool SupportSettling::add(size_t i) {
    footing_.add(parts_[i]);
    // A piece that begins in the air mostly meets a standing part a few layers up (a branch that
    // joins its trunk from the side); one still over nothing this far above its start is mended.
    constexpr double kFloatedMm = 5;
    for (; seenStarts_ < footing_.begunInAir(); ++seenStarts_)
        lowestOpen_ = std::min(lowestOpen_, footing_.begunAt(seenStarts_));
    // A part once standing stands for good: the parts are worked out again only when a piece not
    // known to stand has begun that far down.
    const double top = parts_[i]->z + liftMm_;
    if (!(top - lowestOpen_ > kFloatedMm)) return true;
    lowestOpen_ = std::numeric_limits<double>::infinity();
    for (const FloatingPart& start : footing_.floating().starts) {
        if (top - start.undersideZ > kFloatedMm) return false;
        lowestOpen_ = std::min(lowestOpen_, start.undersideZ);
    }
    return true;
}

void SupportSettling::lookAhead(std::vector<LayerRegions>& layers) {
    try {
        look_ = std::thread([this, &layers] { look(layers); });
    } catch (const std::system_error&) {
        // A thread the system refuses leaves the look to the settling, before any layer is planned.
        const std::lock_guard<std::mutex> lock(mutex_);
        mending_ = true;
        ended_ = true;
    }
}

void SupportSettling::look(std::vector<LayerRegions>& layers) {
    const PathPlanner planner(params_);
    const unsigned threads = workerThreads();
    const size_t count = layers.size(), step = 2 * size_t(threads);
    bool found = false;
    try {
        for (size_t first = 0; first < count && !found && !stop_; first += step) {
            const size_t end = std::min(count, first + step);
            forEachIndex(end - first, threads, [&](size_t k) { prepare(planner, layers, first + k); });
            forEachIndex(end - first, threads, [&](size_t k) { joinBelow(first + k); });
            for (size_t i = first; i < end && !found; ++i) found = !add(i);
            // The pieces begun near the top are known only once every layer is in.
            if (!found && end == count) found = !footing_.floating().starts.empty();
            if (found) mending_ = true;
            const std::lock_guard<std::mutex> lock(mutex_);
            looked_ = end;
            changed_.notify_all();
        }
    } catch (...) {
        // Settled from the start, the print meets the same fault on the thread that reports it.
        mending_ = true;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

bool SupportSettling::lookedAt(size_t end) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return looked_ >= end || ended_ || mending_; });
    return !mending_;
}

bool SupportSettling::ended() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
}

void SupportSettling::finish() {
    if (look_.joinable()) look_.join();
}

size_t SupportSettling::settle(std::vector<LayerRegions>& layers) {
    if (lowestChanged_) return *lowestChanged_;
    lowestChanged_ = layers.size();
    stop_ = true;
    finish();
    const PathPlanner planner(params_);
    const unsigned threads = workerThreads();
    forEachIndex(layers.size(), threads, [&](size_t i) {
        if (!parts_[i]) prepare(planner, layers, i);
    });
    // Each layer's overlaps with the one under it: those not yet found, and after a mending only
    // where either changed.
    std::vector<size_t> joined;
    for (size_t i = 0; i < layers.size(); ++i)
        if (!joined_[i]) joined.push_back(i);
    for (int mended = 0; mended < kMostMendings; ++mended) {
        forEachIndex(joined.size(), threads, [&](size_t k) { joinBelow(joined[k]); });
        PartFooting footing(base_, liftMm_);
        for (const std::shared_ptr<PartLayer>& layer : parts_) footing.add(layer);
        const Floating floating = footing.floating();
        if (!onlySupportsFloat(floating)) break;
        std::vector<LayerRings> ringsBefore(layers.size());
        const std::vector<size_t> changed = mendSupports(params_, floating, layers, &ringsBefore);
        if (changed.empty()) break;
        lowestChanged_ = std::min(*lowestChanged_, changed.front());
        forEachIndex(changed.size(), threads, [&](size_t k) {
            const size_t i = changed[k];
            parts_[i] = regionParts(params_, layers[i], i, parts_[i].get(), &ringsBefore[i]);
        });
        joined.clear();
        for (const size_t i : changed) {
            joined.push_back(i);
            if (i + 1 < layers.size()) joined.push_back(i + 1);
        }
        joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
    }
    return *lowestChanged_;
}

void settleSupports(const SliceParams& params, const std::vector<LayerPaths>& base, double liftMm,
                    std::vector<LayerRegions>& layers) {
    if (hasSupports(layers)) SupportSettling(params, base, liftMm, layers.size()).settle(layers);
}

}  // namespace tvslicer
