#pragma once
// Turns the sliced regions of every layer into extrusion paths, island by island: perimeters by
// inward offsets, solid skins where the layers above or below end, sparse infill in the section's
// shape, and support regions with their outline, kept clear of the part above by the Z gap.
#include <mutex>
#include <optional>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "AreaOps.h"
#include "LayerCache.h"
#include "NearIndex.h"
#include "SupportStyle.h"
#include "engine/SliceParams.h"

namespace tvslicer {

enum class PathRole { OuterShell, InnerShell, Solid, Sparse, Support, Raft, Brim, Prime, Tower, Wall };

struct ExtrusionPath {
    PathRole role;
    bool closed;  // a loop returns to its first point
    ClipperLib::Path points;
    double widthMm = 0;  // 0: the print's path width
    double speedMmS = 0;  // 0: the speed of the role
    double maxSpeedMmS = 0;  // 0: no cap; else at most this speed (over air, the bridge speed)
    double flow = 1;      // how many layers' height the path fills at once
    int fill = -1;        // the island's fill area within which the path may join the next one
    double joinMm = 0;    // the longest joint to the next path of the same fill
};

// Where fill lines may be joined: a joint stays inside the fill and runs along its edge, away from
// its core, so that it never crosses the fill's middle.
struct FillArea {
    AreaIndex inside, core;
};

// One connected piece of a layer: travel inside its outline needs no retraction.
struct Island {
    AreaIndex outline;
    ClipperLib::Paths area;  // the section it prints, whole: what the layers over and under it meet
    std::vector<FillArea> fills;
    std::vector<ExtrusionPath> paths;  // loops first, in order; then the fill paths in any order
};

// The first ring inside a support region: how far in it lies, and the ring.
struct SupportRing {
    double firstMm = 0;
    ClipperLib::Paths ring;
};

// The sliced input of one layer; index = engine extruder (0 right, 1 left).
struct LayerRegions {
    double z = 0;          // top of the layer, mm
    double thickness = 0;  // mm
    ClipperLib::Paths model[2];
    ClipperLib::Paths support[2];  // line and post supports
    ClipperLib::Paths tree[2];     // tree supports
    ClipperLib::Paths full[2];     // the engine's own support under the overhangs
    // Pieces of support that would begin over nothing and could not be grown down to anything:
    // left out of every kind of support in the layer.
    ClipperLib::Paths supportLeftOut;
    // The support regions as planned, by kind and tool, where they were worked out ahead of the
    // planning (to see what each stands on): planning takes them as they are.
    bool supportsCleared = false;
    ClipperLib::Paths cleared[3][2];
    // The first ring of each island of cleared, in their order, where the settling looked at them
    // (none for an island too thin to print): planning takes them rather than work them out again.
    std::vector<std::optional<SupportRing>> clearedRings[3][2];
};

// The first ring inside a support region: half a bead in, or nearer its edge where the region is
// narrower than a bead; none where it is too thin to print at all.
std::optional<SupportRing> supportRing(const ClipperLib::Paths& region, double pathWidthMm);
// A support region's outlines, shells of them from its first ring; none where it is too thin to print at all.
std::vector<ExtrusionPath> supportOutline(const ClipperLib::Paths& region, const std::optional<SupportRing>& first,
                                          double pathWidthMm, int shells);

// The region of the given kind of support in a layer.
const ClipperLib::Paths& supportRegion(const LayerRegions& layer, SupportKind kind, int extruder);
ClipperLib::Paths& supportRegion(LayerRegions& layer, SupportKind kind, int extruder);

struct ToolPaths {
    int extruder = 0;
    bool support = false;
    SupportKind kind = SupportKind::Line;  // of a support's group
    bool liftTravel = false;  // travel between its islands goes lifted
    double flowRatio = 1;     // the section's extrusion ratio (line supports print thinner)
    std::vector<Island> islands;
};

// What a layer is: the prime lines before the print, the raft's layers, or the print itself.
enum class LayerStage { Prime, RaftBottom, RaftMiddle, RaftTop, Model };

struct LayerPaths {
    double z = 0;
    double thickness = 0;
    double flowRatio = 1;  // the first layer on a raft prints thinner so that it comes off
    double speedScale = 1;  // small layers print slower, so that each has time to cool
    int tempAdjust = 0;    // degrees above the set temperature (the raft's bottom)
    LayerStage stage = LayerStage::Model;
    bool spiral = false;  // the single outer loop rises over the layer instead of a seam
    std::vector<ToolPaths> groups;  // printed in this order, the tool in hand first
};

// The sparse infill shared by a window of sparseCombineCnt layers, printed once on its top layer.
struct Combined {
    ClipperLib::Paths area;
    bool printsHere = false;
    double flow = 1;
};

// What an island's planning needs of the layer-wide areas: the whole layer's, or on a layer of
// several islands the pieces near the island.
struct Nearby {
    ClipperLib::Paths skin;     // where the layer prints solid
    ClipperLib::Paths surface;  // the skin that the layers around leave bare up to their outer loops
    ClipperLib::Paths below;    // the layer below
    Combined sparse, solid;     // the sparse and solid infill shared with the layers around
    ClipperLib::Paths coverAbove, coverBelow;  // the area inside the outer loops above and below
    ClipperLib::Paths air;      // where the layer lies over air
};

class PathPlanner {
public:
    explicit PathPlanner(const SliceParams& params) : p_(params) {}

    // Plans layer i of the stack; the layers around it decide where skins and support gaps go. The
    // models' paths read the models only: given models, the layer's models as planned before, only
    // its supports are planned.
    LayerPaths plan(const std::vector<LayerRegions>& layers, size_t i,
                    const std::vector<ToolPaths>* models = nullptr) const;
    // Layer i's support area, its regions closer than the style's merge distance joined, clear of the
    // models by deltaXY and of the layers above by the Z gap, without what the layer leaves out.
    ClipperLib::Paths supportArea(const std::vector<LayerRegions>& layers, size_t i, const ClipperLib::Paths& raw,
                                  const SupportStyle& style) const;
    // The end of the layers over layer i that keep its support away: those beginning within the Z
    // gap over its top. Layer i's support area depends on its models, those of these layers and
    // what it leaves out, nothing else of the stack.
    size_t gapEnd(const std::vector<LayerRegions>& layers, size_t i) const;

private:
    // The layer-wide areas that the planning of layer i's islands works on.
    Nearby layerAreas(const std::vector<LayerRegions>& layers, size_t i, int extruder) const;
    // How far past its outline an island's planning reaches into the layer-wide areas.
    double islandReachMm() const;
    void planModel(const std::vector<LayerRegions>& layers, size_t i, int extruder, ToolPaths& out) const;
    // Adds the island's paths to out, if it has any.
    void planModelIsland(size_t i, const ClipperLib::Paths& area, const Nearby& near, ToolPaths& out) const;
    Island islandPaths(size_t i, const ClipperLib::Paths& area, const Nearby& near) const;
    void addInfill(Island& island, const ClipperLib::Paths& area, PathRole role, double density, double angle,
                   double speedMmS = 0, double flow = 1) const;
    double infillInset() const;
    enum class Cover { InsideOuterLoop, Infill };
    // Where layer i prints solid: under its top, over its bottom, or all of inner on a solid layer;
    // measured by the cover of the layers around it.
    ClipperLib::Paths skinOf(const std::vector<LayerRegions>& layers, size_t i, int extruder,
                             const ClipperLib::Paths& inner, Cover cover = Cover::Infill) const;
    // A layer of the solid runs that the inside solid interval sets: all of its inner area is skin.
    bool solidLayer(size_t i) const;
    Combined combinedSparse(const std::vector<LayerRegions>& layers, size_t i, int extruder) const;
    // The sparse infill that all layers from first to last have, without pieces too small to share.
    ClipperLib::Paths sharedSparse(const std::vector<LayerRegions>& layers, size_t first, size_t last, int extruder) const;
    // The solid infill inside the part (not its visible top or bottom layer) that a window of
    // solidCombineCnt layers shares, printed once on its top layer.
    Combined combinedSolid(const std::vector<LayerRegions>& layers, size_t i, int extruder) const;
    // Bridges the parts of the solid skin over air at the bridge speed, from the skin held on one
    // side of the gap to the other; returns the skin left.
    ClipperLib::Paths addBridges(Island& island, const ClipperLib::Paths& solid, const ClipperLib::Paths& below) const;
    double bridgeSpeed() const;
    // The island's paths that run over air (the part of air near it), walls and skin alike, print
    // at most at the bridge speed.
    void slowOverAir(const ClipperLib::Paths& air, Island& island) const;
    void planSupport(const std::vector<LayerRegions>& layers, size_t i, int extruder, SupportKind kind,
                     ToolPaths& out) const;
    // The support area before anything is left out of it.
    ClipperLib::Paths clearedSupport(const std::vector<LayerRegions>& layers, size_t i, const ClipperLib::Paths& raw,
                                     const SupportStyle& style) const;
    // What of a neighbouring layer covers this one's area: the area inside its outer loop, or only
    // the area its infill fills.
    // The part of layer i's area over or under which one of the count layers in direction step has
    // no cover of the given kind. Measured by the infill, the solid count holds along a slope: the
    // layers above stand with their loops on this layer's skin, never on sparse infill.
    ClipperLib::Paths exposed(const std::vector<LayerRegions>& layers, size_t i, int extruder, int count, int step,
                              Cover cover) const;
    // Layer j's cover, worked out once per layer: every layer is the neighbour of several others.
    const ClipperLib::Paths& coverOf(const std::vector<LayerRegions>& layers, size_t j, int extruder, Cover cover) const;
    // Empties the per-layer caches when asked about another stack of layers; plan calls it first,
    // so that the caches' readers need no lock.
    void cacheFor(const std::vector<LayerRegions>& layers) const;
    // Adds the solid skin: bands a few paths wide as loops that follow the shell (zigzags across
    // them would be short rows with a turn each), the rest as rows. Where surface (the skin that the
    // layers around leave bare up to their outer loop) lies, a compact patch (the top or bottom of a
    // small part) is filled whole, down to its middle, however short its loops.
    void addSolid(Island& island, const ClipperLib::Paths& solid, const ClipperLib::Paths& surface, double angle,
                  double flow = 1) const;
    // What the island's paths leave bare of a solid area (a top, a bottom, solid infill), deeper
    // than half a path from its edge, at any width of part: the bands' loops too short to keep and
    // the middles round holes that no loop reaches. Pieces wider than two paths get rows, narrower
    // ones a loop of their own width; specks are left.
    void fillBareSolid(Island& island, const ClipperLib::Paths& solid, double angle, double flow = 1) const;
    bool spiralLayer(size_t i) const;
    // The shell loops of the rings inside the area left for them, without inner loops too short to hold.
    std::vector<ExtrusionPath> shellLoops(const std::vector<ClipperLib::Paths>& rings) const;
    // Inner loops on a visible top or bottom print at their own speed: where the cover of the
    // layer above or below (the parts near the island) leaves them bare.
    void markVisibleInnerShells(const ClipperLib::Paths& above, const ClipperLib::Paths& below, Island& island) const;

    SliceParams p_;
    mutable std::mutex cacheMutex_;
    mutable const std::vector<LayerRegions>* cachedFor_ = nullptr;
    mutable LayerCache covers_[2][2];        // [cover][extruder]
    mutable LayerCache skins_[2][2];         // [cover][extruder]: what skinOf finds bare above and below
    mutable LayerCache sparseWindows_[2];    // [extruder], by the window's first layer
};

// The fill area of lines of the given width covering area.
FillArea fillArea(const ClipperLib::Paths& area, double widthMm);

// The area shrunk by firstMm, then by stepMm more each time, up to count times or until nothing is
// left; the first of them as given, where it is known already.
std::vector<ClipperLib::Paths> ringsInside(const ClipperLib::Paths& area, double firstMm, double stepMm, int count,
                                           const ClipperLib::Paths* firstRing = nullptr);
// The rings' contours as loops, each ring's in turn; past the first ring, outer shells are inner ones.
std::vector<ExtrusionPath> loopsOf(const std::vector<ClipperLib::Paths>& rings, PathRole role);
// Loops at the given offsets (mm) inside the area, each offset's loops in turn.
std::vector<ExtrusionPath> loopsInside(const ClipperLib::Paths& area, PathRole role, double firstMm, double stepMm,
                                       int count);

}  // namespace tvslicer
