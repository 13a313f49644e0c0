#include "SliceRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Adhesion.h"
#include "FullSupport.h"
#include "LayerSlicer.h"
#include "LiningShell.h"
#include "Parallel.h"
#include "PartFooting.h"
#include "PrintEmitter.h"
#include "SupportFooting.h"
#include "SvgWriter.h"
#include "base/FileUtil.h"
#include "base/NumberText.h"
#include "mesh/SlcFile.h"
#include "mesh/TvmFile.h"

namespace tvslicer {
namespace {

// The box round a model's footprint on the plate.
struct Footprint {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    void add(double x, double y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
};

struct Input {
    const ModelArg* modelArg = nullptr;
    tvmesh::Mesh mesh;
    tvmesh::slc_data_t slc;
    double topZ = 0;
    Footprint footprint;
};

// Fills in in place: a mesh has no move, and copying a million triangles costs as much as cutting them.
void loadInput(const ModelArg& modelArg, Input& in) {
    in.modelArg = &modelArg;
    if (modelArg.slc) {
        tvmesh::SlcFile file;
        uint8_t result = tvmesh::SlcFile::kCannotOpen;
        try {
            result = file.load(in.slc, modelArg.path, nullptr, nullptr);
        } catch (const std::exception&) {
            result = tvmesh::SlcFile::kBadHeader;
        }
        if (result != tvmesh::SlcFile::kOk) throw std::runtime_error("cannot read slice file " + modelArg.path);
        in.topZ = in.slc.minZ + in.slc.layerThickness * double(in.slc.layers.size());
        for (const tvmesh::SlcLayer& layer : in.slc.layers)
            for (const tvmesh::Contour& contour : layer)
                for (const tvmesh::Vec2& v : contour) in.footprint.add(v.x, v.y);
    } else {
        tvmesh::TvmFile file;
        if (file.load(in.mesh, modelArg.path, nullptr, nullptr) != 0) throw std::runtime_error("cannot read mesh file " + modelArg.path);
        for (const tvmesh::Vec3& v : in.mesh.vertices) {
            in.topZ = std::max(in.topZ, double(v.z));
            in.footprint.add(v.x, v.y);
        }
    }
}

// Refuses models that reach past the machine's volume: a print of them would drive the axes past
// their ends, and its file may be gigabytes. The slack is the program's own when it marks a model
// out of the volume, so that what it lets through is sliced. Without --maxsize nothing is refused.
void checkVolume(const Options& options, const std::vector<Input>& inputs) {
    if (!(options.sizeX > 0)) return;
    Footprint all;
    double topZ = 0;
    for (const Input& in : inputs) {
        if (in.footprint.minX > in.footprint.maxX) continue;
        all.add(in.footprint.minX, in.footprint.minY);
        all.add(in.footprint.maxX, in.footprint.maxY);
        topZ = std::max(topZ, in.topZ);
    }
    const double side = 0.0025, height = 0.005, halfX = options.sizeX / 2 + side, halfY = options.sizeY / 2 + side;
    if (all.minX >= -halfX && all.maxX <= halfX && all.minY >= -halfY && all.maxY <= halfY && topZ <= options.sizeZ + height)
        return;
    char text[400];
    std::snprintf(text, sizeof text,
                  "the models do not fit in the machine: they reach X %.1f to %.1f, Y %.1f to %.1f, Z up to %.1f mm; "
                  "the machine holds X %.1f to %.1f, Y %.1f to %.1f, Z up to %.1f mm",
                  all.minX, all.maxX, all.minY, all.maxY, topZ, -options.sizeX / 2, options.sizeX / 2,
                  -options.sizeY / 2, options.sizeY / 2, options.sizeZ);
    throw OutsideVolume(text);
}

// The outlines follow the model within a quarter of the set precision.
double outlineTolerance(const SliceParams& params) { return params.precision / 4; }

ClipperLib::Paths& targetOf(LayerRegions& layer, const ModelArg& m) {
    if (m.role == ModelRole::Model) return layer.model[m.extruder];
    return (m.role == ModelRole::TreeSupport ? layer.tree : layer.support)[m.extruder];
}

constexpr char kNothingToPrint[] = "nothing to print: the models leave no layer above the plate with anything to print";

// Whether a layer holds anything to print, either tool, models or supports.
bool hasRegions(const LayerRegions& layer) {
    for (int e = 0; e < 2; ++e)
        if (!layer.model[e].empty() || !layer.support[e].empty() || !layer.tree[e].empty() || !layer.full[e].empty())
            return true;
    return false;
}

// Whether a layer extrudes any of the print, its models or supports.
bool extrudesPrint(const LayerPaths& layer) {
    for (const ToolPaths& group : layer.groups)
        for (const Island& island : group.islands)
            if (std::any_of(island.paths.begin(), island.paths.end(), [](const ExtrusionPath& path) { return printsPart(path); }))
                return true;
    return false;
}

// Everything a layer prints, both tools, models and supports.
ClipperLib::Paths footprintOf(const LayerRegions& layer) {
    ClipperLib::Paths all;
    for (const ClipperLib::Paths* part : {&layer.model[0], &layer.model[1], &layer.support[0], &layer.support[1],
                                         &layer.tree[0], &layer.tree[1], &layer.full[0], &layer.full[1]})
        all.insert(all.end(), part->begin(), part->end());
    return clipAreas(all, {}, ClipperLib::ctUnion);
}

// A layer's paths, everything it prints, and its islands that print parts.
struct PlannedLayer {
    LayerPaths paths;
    ClipperLib::Paths printed;
    std::shared_ptr<const PartLayer> parts;
    bool planned = false;
};

// Layers as planned; cut short where their supports were found to need mending first, when only the
// models' paths of the layers planned by then count.
struct PlannedBatch {
    std::vector<PlannedLayer> layers;
    bool cut = false;
};

// The models' paths of the layers planned while the supports may yet be found to need mending. The
// models plan alike whatever their supports, so once the supports are mended only the supports of
// these layers are planned anew. Kept up to a bound, past which those layers are planned whole.
class PlannedModels {
public:
    // Keeps the models' paths of layer i; none once past the bound.
    void keep(size_t i, const LayerPaths& layer) {
        if (full_) return;
        std::vector<ToolPaths> models;
        for (const ToolPaths& group : layer.groups)
            if (!group.support) {
                for (const Island& island : group.islands) {
                    points_ += countOf(island.area);
                    for (const ExtrusionPath& path : island.paths) points_ += path.points.size();
                }
                models.push_back(group);
            }
        if (points_ > kMostPoints) return drop();
        if (layers_.size() <= i) layers_.resize(i + 1);
        layers_[i] = std::move(models);
    }
    // Keeps no more: the supports stand as they are.
    void drop() {
        full_ = true;
        layers_ = {};
    }
    // Layer i's models as planned, if kept.
    const std::vector<ToolPaths>* at(size_t i) const {
        return i < layers_.size() && layers_[i] ? &*layers_[i] : nullptr;
    }

private:
    static size_t countOf(const ClipperLib::Paths& area) {
        size_t n = 0;
        for (const ClipperLib::Path& path : area) n += path.size();
        return n;
    }
    // Some tens of megabytes with the islands' indexes: the first few hundred layers of most prints,
    // the first tens of a large one. A mend is mostly found within the first few centimetres.
    static constexpr size_t kMostPoints = size_t(1) << 21;
    std::vector<std::optional<std::vector<ToolPaths>>> layers_;
    size_t points_ = 0;
    bool full_ = false;
};

// Plans layers first to first + count - 1 on all cores, below being the parts of the layer under
// the first (none under layer 0), once settling has looked at them; cut short when their supports
// are to be mended first. The models of the layers in kept, if given, are taken as planned before. A
// layer's plan depends only on the sliced stack, so it comes out the same whichever thread makes it
// and in whatever order. The union of a layer of many parts, and which islands overlap those of the
// layer under, cost as much as a part's planning: made here, they keep off the one thread that
// writes the layers in order.
PlannedBatch planLayers(const PathPlanner& planner, const std::vector<LayerRegions>& layers, size_t first, size_t count,
                        unsigned threads, const std::shared_ptr<const PartLayer>& below, SupportSettling* settling,
                        const PlannedModels* kept) {
    if (settling && !settling->lookedAt(first + count)) return {{}, true};
    std::vector<PlannedLayer> planned(count);
    std::vector<PartLayer> parts(count);
    forEachIndex(count, threads, [&](size_t k) {
        // Once the supports are found to need mending, the batch is planned no further.
        if (settling && settling->mending()) return;
        const std::vector<ToolPaths>* models = kept ? kept->at(first + k) : nullptr;
        planned[k] = {planner.plan(layers, first + k, models), footprintOf(layers[first + k]), nullptr, true};
        parts[k] = partLayer(planned[k].paths, first + k);
    });
    if (settling && settling->mending()) return {std::move(planned), true};
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> onBelow(count);
    forEachIndex(count, threads, [&](size_t k) {
        if (const PartLayer* under = k > 0 ? &parts[k - 1] : below.get()) onBelow[k] = overlapsBelow(parts[k], *under);
    });
    for (size_t k = 0; k < count; ++k) {
        parts[k].onBelow = std::move(onBelow[k]);
        planned[k].parts = std::make_shared<const PartLayer>(std::move(parts[k]));
    }
    return {std::move(planned), false};
}

// Writes the print's layers; returns the parts that would begin in the air, if any, whose print is
// then not to be kept. With settling looking at the layers ahead, the supports are mended once it
// finds a piece of support over nothing, and the print goes on where the mend changed no layer
// written, nor the first; nothing is returned where it did: the print is to be written again. The
// models' paths of the layers planned are kept while the look may yet find a piece to mend, and taken
// from there once the supports are mended.
std::optional<Floating> emitFilament(const Options& options, const SliceParams& params,
                                     std::vector<LayerRegions>& layers, const RunReport& report,
                                     std::ostream& out, SupportSettling* settling, PlannedModels& kept) {
    GcodeWriter gcode(out, params.lineNumber);
    X3gWriter x3g(out);
    PathWriter& writer = options.output == OutputKind::X3g ? static_cast<PathWriter&>(x3g) : gcode;
    bool used[2] = {false, false};
    for (const ModelArg& m : options.models) {
        used[m.extruder] = true;
        if (m.role == ModelRole::Model && params.liningShell.enable) used[params.liningShell.extruderId] = true;
    }
    for (const LayerRegions& layer : layers)
        for (int e = 0; e < 2; ++e) used[e] = used[e] || !layer.full[e].empty();
    PrintEmitter emitter(params, options, writer);
    PathPlanner planner(params);
    emitter.begin(used);
    const ClipperLib::Paths footprint = layers.empty() ? ClipperLib::Paths() : footprintOf(layers.front());
    if (params.preExtrude.enable) {
        const ClipperLib::Paths below = offsetArea(footprint, baseMargin(params));
        emitter.emitLayer(primeLines(params, below, used, options.sizeX, options.sizeY));
    }
    const std::vector<LayerPaths> raft = raftLayers(params, footprint, used);
    for (const LayerPaths& layer : raft) emitter.emitLayer(layer);
    const double base = raftHeight(params);
    PartFooting footing(raft, base);
    // The top of the print: a last cut through the models' top faces prints nothing.
    double top = 0;
    for (const LayerRegions& layer : layers)
        if (hasRegions(layer)) top = layer.z;
    // Planned a batch at a time, the next batch while the emitter writes this one in order; a batch
    // of a few layers per thread keeps the threads busy without holding many layers' paths.
    const unsigned threads = workerThreads();
    const size_t batch = 4 * size_t(threads);
    // The layers written, freed by the planning thread: their paths are many small blocks, and
    // freeing them cost the thread that writes about a tenth of its time.
    std::vector<std::vector<PlannedLayer>> written;
    const auto planBatch = [&](size_t first, std::shared_ptr<const PartLayer> below) {
        // Kept while the look goes on, the models' paths are read only once the supports are settled.
        const PlannedModels* reuse = settling ? nullptr : &kept;
        return std::async(std::launch::async, [&, first, below, settling, reuse, spent = std::move(written)]() mutable {
            spent.clear();
            return planLayers(planner, layers, first, std::min(batch, layers.size() - first), threads, below, settling,
                              reuse);
        });
    };
    std::future<PlannedBatch> next = planBatch(0, nullptr);
    std::vector<PlannedLayer> planned;  // layers plannedFrom on
    size_t plannedFrom = 0;
    std::shared_ptr<const PartLayer> under;  // the parts of the layer written last
    // The models' paths of a batch of layers from first on, of those it planned before it was cut.
    const auto keepModels = [&](const PlannedBatch& batch, size_t first) {
        for (size_t k = 0; k < batch.layers.size(); ++k)
            if (batch.layers[k].planned) kept.keep(first + k, batch.layers[k].paths);
    };
    // Mends the supports before layer i is written; false where that changes a layer written, or the first.
    const auto mendBefore = [&](size_t i) {
        // The batch on its way is to end before the layers change under it. The models of the
        // layers planned and not yet written are kept, as those written were.
        if (next.valid()) next.wait();
        for (size_t k = i; k < plannedFrom + planned.size(); ++k) kept.keep(k, planned[k - plannedFrom].paths);
        if (next.valid()) keepModels(next.get(), plannedFrom + planned.size());
        // The prime lines and the raft, written before the first layer, lie round its footprint.
        if (const size_t lowest = settling->settle(layers); lowest < i || lowest == 0) return false;
        // Settled, the layers from here on are planned as mended, with no look to wait for.
        settling = nullptr;
        planned.clear();
        plannedFrom = i;
        next = planBatch(i, under);
        return true;
    };
    bool anyExtruded = false;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (settling && settling->mending() && !mendBefore(i)) return std::nullopt;
        if (i == plannedFrom + planned.size()) {
            PlannedBatch batch = next.get();
            if (batch.cut) {
                keepModels(batch, i);
                if (!mendBefore(i)) return std::nullopt;
                batch = next.get();
            }
            written.clear();
            written.push_back(std::move(planned));
            planned = std::move(batch.layers);
            plannedFrom = i;
            if (i + planned.size() < layers.size()) next = planBatch(i + planned.size(), planned.back().parts);
        }
        PlannedLayer& here = planned[i - plannedFrom];
        LayerPaths& layer = here.paths;
        if (settling) {
            if (settling->ended() && !settling->mending()) kept.drop();
            else kept.keep(i, layer);
        }
        applyLiningShell(params, top, layer);
        layer.z += base;
        if (i == 0) liftOffRaft(params, layer);
        anyExtruded = anyExtruded || extrudesPrint(layer);
        const ClipperLib::Paths& printed = here.printed;
        // Below the deceleration area a layer slows in proportion, down to the least speed.
        const double area = areaMm2(printed);
        if (params.delay.enable && area < params.delay.decelerateMM2) layer.speedScale = area / params.delay.decelerateMM2;
        addLayerExtras(params, printed, i, used, layer);
        under = here.parts;
        footing.add(under);
        emitter.emitLayer(layer);
        // Smaller layers wait longer before the next one, up to the longest wait for no area; a
        // spiral does not stop, and nothing waits for an empty layer or after the last.
        if (params.delay.enable && area > 0 && area < params.delay.delayMM2 && layers[i].z < top && !layer.spiral)
            emitter.wait(params.delay.maxDelayMsec * (1 - area / params.delay.delayMM2));
        report.progress(0.5 + 0.5 * double(i + 1) / double(layers.size()));
    }
    if (settling) {
        settling->finish();
        if (settling->mending() && settling->settle(layers) < layers.size()) return std::nullopt;
    }
    // Areas too thin for a path leave only the start and end code, which a printer would run as a
    // print that prints nothing; the file is dropped uncommitted.
    if (!anyExtruded) throw NothingToPrint(kNothingToPrint);
    if (Floating floating = footing.floating(); !floating.starts.empty()) return floating;
    emitter.end();
    report.stageFinished("path planning");
    return Floating();
}

// Writes the print's layers, its supports mended where they would begin over nothing; returns the
// island to name where a part still would, and then the print is not to be kept.
std::optional<FloatingPart> emitFilamentStanding(const Options& options, const SliceParams& params,
                                                 std::vector<LayerRegions>& layers, const RunReport& report,
                                                 base::ReplacingFile& file) {
    // The supports are mended as their regions lay them, parts of models held up by them too, ahead
    // of the planning of a print that needs it; a section too thin to print may still leave a piece
    // over nothing once planned, mended then from there, a few times at the most.
    constexpr int kMostMendings = 4;
    // The progress shown never goes back when a print is planned again.
    RunReport onward = report;
    onward.progress = [&report, shown = std::make_shared<double>(0)](double done) {
        if (done > *shown) report.progress(*shown = done);
    };
    std::optional<SupportSettling> settling;
    if (hasSupports(layers)) {
        // The raft lies under the first layer whichever tools print; only its area matters here.
        const bool anyTool[2] = {true, true};
        const ClipperLib::Paths footprint = layers.empty() ? ClipperLib::Paths() : footprintOf(layers.front());
        settling.emplace(params, raftLayers(params, footprint, anyTool), raftHeight(params), layers.size());
        settling->lookAhead(layers);
    }
    PlannedModels kept;
    std::optional<Floating> planned =
        emitFilament(options, params, layers, onward, file.stream(), settling ? &*settling : nullptr, kept);
    if (!planned) {
        // The supports are mended under a layer written.
        if (!file.restart()) throw std::runtime_error("cannot write " + options.outPath);
        planned = emitFilament(options, params, layers, onward, file.stream(), nullptr, kept);
    }
    Floating floating = std::move(*planned);
    for (int mended = 0; mended < kMostMendings && onlySupportsFloat(floating); ++mended) {
        if (!groundSupports(params, floating, layers)) break;
        if (!file.restart()) throw std::runtime_error("cannot write " + options.outPath);
        floating = *emitFilament(options, params, layers, onward, file.stream(), nullptr, kept);
    }
    if (floating.starts.empty()) return std::nullopt;
    // Pieces of support are mended, so a model's part is the one to name.
    const auto model = std::find_if(floating.starts.begin(), floating.starts.end(),
                                    [](const FloatingPart& start) { return !start.source.support; });
    return model != floating.starts.end() ? *model : floating.starts.front();
}

void emitResin(const Options& options, const SliceParams& params, const std::vector<LayerRegions>& layers,
               std::ostream& out) {
    SvgWriter svg(out, params);
    svg.begin(layers.size(), options.sizeX, options.sizeY, options.materialName);
    // The projector's scale compensation, in per cent, about the plate's centre.
    const double sx = params.svg.adjustX / 100.0, sy = params.svg.adjustY / 100.0;
    for (const LayerRegions& layer : layers) {
        ClipperLib::Paths area = footprintOf(layer);
        for (ClipperLib::Path& path : area)
            for (ClipperLib::IntPoint& p : path) p = {std::llround(double(p.X) * sx), std::llround(double(p.Y) * sy)};
        svg.layer(area);
    }
    svg.end();
}

// The first model file whose section at the cut meets the area, null when none does.
const Input* modelHolding(const std::vector<Input>& inputs, const ClipperLib::Paths& area, double cutZ, double tolerance) {
    for (const Input& in : inputs) {
        if (in.modelArg->role != ModelRole::Model) continue;
        const std::vector<ClipperLib::Paths> cut =
            in.modelArg->slc ? sliceContours(in.slc, {cutZ}, tolerance) : sliceMesh(in.mesh, {cutZ}, tolerance);
        if (!cut.empty() && !clipAreas(cut.front(), area, ClipperLib::ctIntersection).empty()) return &in;
    }
    return nullptr;
}

// A point inside the area, in millimetres: one file of the program holds many models, and this
// tells it which of them the area belongs to. It is the middle of the widest span that a line
// across the middle of the area's largest outline cuts from the area (its holes left out). The line
// runs half a unit off the grid of the corners, so that it meets every edge it crosses once.
std::optional<std::pair<double, double>> pointInside(const ClipperLib::Paths& rawArea) {
    const ClipperLib::Paths area = clipAreas(rawArea, {}, ClipperLib::ctUnion);
    const ClipperLib::Path* largest = nullptr;
    for (const ClipperLib::Path& path : area)
        if (!largest || std::fabs(ClipperLib::Area(path)) > std::fabs(ClipperLib::Area(*largest))) largest = &path;
    if (!largest || largest->empty()) return std::nullopt;
    const auto [low, high] = std::minmax_element(largest->begin(), largest->end(),
                                                 [](const auto& a, const auto& b) { return a.Y < b.Y; });
    if (high->Y - low->Y < 1) return std::pair<double, double>{toMm(low->X), toMm(low->Y)};
    const double y = std::floor(double(low->Y + high->Y) / 2) + 0.5;
    std::vector<double> xs;
    for (const ClipperLib::Path& path : area)
        for (size_t k = 0; k < path.size(); ++k) {
            const ClipperLib::IntPoint& a = path[k];
            const ClipperLib::IntPoint& b = path[(k + 1) % path.size()];
            if ((double(a.Y) < y) != (double(b.Y) < y))
                xs.push_back(double(a.X) + (y - double(a.Y)) * double(b.X - a.X) / double(b.Y - a.Y));
        }
    if (xs.size() < 2) return std::pair<double, double>{toMm(low->X), toMm(low->Y)};
    std::sort(xs.begin(), xs.end());
    size_t widest = 0;
    for (size_t k = 2; k + 1 < xs.size(); k += 2)
        if (xs[k + 1] - xs[k] > xs[widest + 1] - xs[widest]) widest = k;
    return std::pair<double, double>{(xs[widest] + xs[widest + 1]) / 2 / kMicrons, y / kMicrons};
}

// Millimetres to a hundredth, never "-0".
std::string hundredths(double mm) { return base::formatGeneral(std::round(mm * 100) / 100 + 0.0); }

// Why the print is refused: where its lowest floating part begins, the height of its underside and
// a point of it, and what it is a part of: the model file it comes from, or the supports (a support
// file, or the engine's own support, which comes from no file).
std::string floatingReason(const FloatingPart& part, const Input* holder) {
    std::string where = "the print would begin at z " + hundredths(part.undersideZ) + " mm";
    if (const auto point = pointInside(part.area))
        where += " (x " + hundredths(point->first) + ", y " + hundredths(point->second) + " mm)";
    // A piece of support may come from a support file or from the engine's own, grown or not.
    const std::string what = part.source.support ? "the supports"
                             : holder            ? std::filesystem::path(holder->modelArg->path).filename().string()
                                                 : "the models";
    return where + ", above nothing: a part of " + what + " begins there, more than " +
           base::formatGeneral(kMostAirUnderPrintMm) + " mm over the plate and held up by nothing under it";
}

}  // namespace

double rampedLayerHeight(const HeightValues& sorted, double z, double base, double topZ) {
    // Stops more than this above the top of the models are ignored, as the program's bar shows.
    const double pastTop = topZ + 0.005;
    const auto above = std::find_if(sorted.begin(), sorted.end(), [z](const auto& stop) { return stop.first > z; });
    std::pair<double, double> lower;
    std::pair<double, double> upper;
    if (above != sorted.end() && above->first > pastTop) {
        if (above == sorted.begin()) return base;
        lower = *(above - 1);
        upper = {topZ, base};
    } else if (above == sorted.end()) {
        if (sorted.empty()) return base;
        lower = sorted.back();
        upper = {topZ, base};
    } else {
        lower = above == sorted.begin() ? std::pair<double, double>{0.0, base} : *(above - 1);
        upper = *above;
    }
    double h = 0;
    if (upper.first - lower.first < 0.001)
        h = lower.second == base ? upper.second : lower.second;  // stops this close are a step
    else
        h = ((z - lower.first) * upper.second + (upper.first - z) * lower.second) / (upper.first - lower.first);
    // Never thicker than the base layer; never so thin that the stack would not grow.
    return std::clamp(h, 0.001, base);
}

std::vector<double> layerTops(const SliceParams& params, const Options& options, double topZ) {
    HeightValues gradual = options.gradualHeights;
    std::sort(gradual.begin(), gradual.end());
    const bool resin = options.output == OutputKind::Svg;
    std::vector<double> tops;
    double z = 0;
    while (z < topZ - 1e-6) {
        double h = tops.empty() && !resin ? params.firstLayerHeight : params.layerHeight;
        if (!resin && !tops.empty() && !gradual.empty()) h = rampedLayerHeight(gradual, z, params.layerHeight, topZ);
        z += h;
        tops.push_back(z);
    }
    return tops;
}

void runSlice(const Options& options, const SliceParams& params, const RunReport& report) {
    std::vector<Input> inputs(options.models.size());
    double topZ = 0;
    for (size_t k = 0; k < inputs.size(); ++k) {
        loadInput(options.models[k], inputs[k]);
        topZ = std::max(topZ, inputs[k].topZ);
        report.progress(0.05 * double(k + 1) / double(options.models.size()));
    }
    checkVolume(options, inputs);
    report.stageFinished("loading");

    const std::vector<double> tops = layerTops(params, options, topZ);
    std::vector<LayerRegions> layers(tops.size());
    std::vector<double> cuts(tops.size());
    for (size_t i = 0; i < tops.size(); ++i) {
        layers[i].z = tops[i];
        layers[i].thickness = tops[i] - (i ? tops[i - 1] : 0.0);
        cuts[i] = tops[i] - layers[i].thickness / 2;
    }
    std::vector<char> openLayer(tops.size(), 0);
    size_t turned = 0, faces = 0;
    for (size_t k = 0; k < inputs.size(); ++k) {
        const Input& in = inputs[k];
        const double tolerance = outlineTolerance(params);
        CutNotes notes;
        const auto slices = in.modelArg->slc ? sliceContours(in.slc, cuts, tolerance) : sliceMesh(in.mesh, cuts, tolerance, &notes);
        for (size_t i = 0; i < notes.openLayers.size(); ++i) openLayer[i] |= notes.openLayers[i];
        turned += notes.turnedFaces;
        faces += in.mesh.triangleCount();
        for (size_t i = 0; i < layers.size(); ++i) {
            ClipperLib::Paths& target = targetOf(layers[i], *in.modelArg);
            target = target.empty() ? slices[i] : clipAreas(target, slices[i], ClipperLib::ctUnion);
        }
        report.progress(0.05 + 0.45 * double(k + 1) / double(inputs.size()));
    }
    if (turned > 0 && report.notice)
        report.notice(std::to_string(turned) + " of " + std::to_string(faces) +
                      " facets were wound against their neighbours, turned to match them");
    if (const auto open = std::count(openLayer.begin(), openLayer.end(), 1); open > 0 && report.notice)
        report.notice(std::to_string(open) + " of " + std::to_string(tops.size()) +
                      " layers had open chains (holes in the mesh), closed across their shortest gaps");
    // Resin output exposes the outlines as they come: the support of the engine's making is for filament.
    if (options.output != OutputKind::Svg) addFullSupport(params, layers);
    report.stageFinished("slicing");
    // Checked before the output is opened, so that the folder stays as it was.
    if (std::none_of(layers.begin(), layers.end(), hasRegions)) throw NothingToPrint(kNothingToPrint);

    base::ReplacingFile file(options.outPath, true);
    if (!file.isOpen()) throw std::runtime_error("cannot write " + options.outPath);
    if (options.output == OutputKind::Svg) emitResin(options, params, layers, file.stream());
    else if (const std::optional<FloatingPart> part = emitFilamentStanding(options, params, layers, report, file))
        throw BeginsInAir(floatingReason(*part, part->source.support ? nullptr
                                                                     : modelHolding(inputs, part->area, cuts[part->layer],
                                                                                    outlineTolerance(params))));
    if (!file.commit()) throw std::runtime_error("cannot write " + options.outPath);
    report.progress(1.0);
    report.stageFinished("output");
}

}  // namespace tvslicer
