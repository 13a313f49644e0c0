#pragma once
// What each part of a print stands on. The islands of models and supports that extrude, joined
// where they overlap from one layer to the next, are the print's parts: joined through any layer,
// upwards as well as downwards, so that a spike hanging under a ledge is one part with the column
// that holds the ledge, and an arch one part with both its legs. A part stands when its lowest
// layer begins within kMostAirUnderPrintMm of the plate, of the raft's (or the pad's) top under it,
// or of a part under it that stands: a support's top, across the gap it keeps under the part. The
// brim, the prime lines, the prime tower and the ooze wall hold nothing up, and a raft or brim laid
// under or around a section too thin to print holds up nothing above that section.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "NearIndex.h"
#include "PathPlanner.h"
#include "SupportStyle.h"

namespace tvslicer {

// How far over the plate, or over what is printed under it, a part may begin: its first layer's
// beads sag onto it across a gap that narrow (the tip of a cone or a sphere starts there, and a
// part over the gap a support keeps), over a wider one they are drawn through the air.
constexpr double kMostAirUnderPrintMm = 1.0;

// Whether the path prints a part of the print, a model or a support, rather than what is laid
// under or beside it (raft, brim, prime lines, prime tower, ooze wall).
bool printsPart(const ExtrusionPath& path);

// What printed an island: a model, or which kind of support by which tool.
struct IslandSource {
    bool support = false;
    SupportKind kind = SupportKind::Line;
    int extruder = 0;
};

// The islands of one layer that print parts, ready to be joined to the layers around.
struct PartLayer {
    size_t index = 0;                // in the stack of sliced layers
    double z = 0, thickness = 0;     // as planned: without the raft's lift
    std::vector<NearIndex> islands;  // each island's area
    std::vector<IslandSource> sources;
    // The models' islands stand whatever lies under them: where only what the supports stand on is
    // asked, a model's own footing is its own matter.
    bool modelsStand = false;
    std::vector<UnitBox> boxes;      // round each island
    BoxIndex near;                   // of the boxes
    // The pairs (island here, island of the layer right under) whose areas overlap.
    std::vector<std::pair<uint32_t, uint32_t>> onBelow;
};

PartLayer partLayer(const LayerPaths& layer, size_t index);
// The pairs of layer.onBelow: apart from the footing, which follows the layers on one thread, so
// that the planning threads find them beside each layer's plan.
std::vector<std::pair<uint32_t, uint32_t>> overlapsBelow(const PartLayer& layer, const PartLayer& below);

// An island of a part that stands on nothing.
struct FloatingPart {
    size_t layer = 0;       // in the stack of sliced layers
    double undersideZ = 0;  // where that layer begins over the plate
    ClipperLib::Paths area;
    IslandSource source;
    size_t part = 0;  // the same for every island of one part
};

struct Floating {
    std::vector<FloatingPart> starts;    // each island that begins such a part, lowest first
    std::vector<FloatingPart> supports;  // the islands of supports in those parts
};

class PartFooting {
public:
    // base: the layers laid on the plate under the print (calibration pad, raft), their heights
    // over the plate; the print's own layers stand liftMm higher than planned.
    PartFooting(const std::vector<LayerPaths>& base, double liftMm);
    // The next layer up, each right after the one under it.
    void add(std::shared_ptr<const PartLayer> layer);
    // The parts that stand on nothing, once every layer is in.
    Floating floating() const;
    // The lowest island of those parts.
    std::optional<FloatingPart> lowestFloating() const;
    // The islands so far that begin a part with nothing under it that stands, lowest first (a layer
    // higher up may still join such a part to one that does), and the underside of the k-th.
    size_t begunInAir() const { return starts_.size(); }
    double begunAt(size_t k) const { return starts_[k].island.undersideZ; }

private:
    // An island's part: the island that stands for it.
    size_t root(size_t node) const;
    void join(size_t a, size_t b);
    bool onBase(const PartLayer& layer, size_t k, double bottom) const;
    static FloatingPart islandAt(const PartLayer& layer, size_t k, double bottom);
    // Island k of the layer (node) rests on the parts it overlaps in the layers below the one
    // right under it, up to kMostAirUnderPrintMm down: on one that stands, its part stands; the
    // others are noted, as they may stand once the layers above join them to one that does.
    void restOnLayersBelow(const PartLayer& layer, size_t k, size_t node);

    struct Placed {
        std::shared_ptr<const PartLayer> layer;
        size_t firstNode;  // its islands' nodes follow
    };
    // An island with its node: one that begins a part in the air (nothing under it is of the same
    // part), or one of the supports.
    struct Start {
        size_t node;
        FloatingPart island;
    };

    double liftMm_;
    NearIndex base_;  // the area of the base's top layer
    UnitBox baseBox_;
    double baseTopZ_ = 0;
    std::vector<size_t> parent_;    // of each island's node, itself at a part's root
    std::vector<uint32_t> weight_;  // at a root: the islands of its part
    std::vector<char> stands_;      // at a root: the part stands for sure
    std::deque<Placed> window_;     // the layers within reach under the next
    std::vector<Start> starts_;
    std::vector<Start> supports_;  // every island of supports, to be named if its part stands on nothing
    std::vector<std::pair<size_t, size_t>> rests_;  // (node, node under it) of parts not known to stand
};

}  // namespace tvslicer
