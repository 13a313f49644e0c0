#pragma once
// Turns the sliced regions of every layer into extrusion paths: perimeters by inward offsets,
// solid skins where the layers above or below end, rectilinear sparse infill, and support lines.
#include <vector>

#include <polyclipping/clipper.hpp>

#include "engine/SliceParams.h"

namespace tvslicer {

enum class PathRole { OuterShell, InnerShell, Solid, Sparse, Support };

struct ExtrusionPath {
    PathRole role;
    bool closed;  // a loop returns to its first point
    ClipperLib::Path points;
};

// The sliced input of one layer; index = engine extruder (0 right, 1 left).
struct LayerRegions {
    double z = 0;          // top of the layer, mm
    double thickness = 0;  // mm
    ClipperLib::Paths model[2];
    ClipperLib::Paths support[2];
};

struct ToolPaths {
    int extruder = 0;
    bool support = false;
    std::vector<ExtrusionPath> paths;
};

struct LayerPaths {
    double z = 0;
    double thickness = 0;
    std::vector<ToolPaths> groups;  // models first, then supports
};

// Boolean operations and offsets on integer paths (micrometres); offsets in millimetres.
ClipperLib::Paths offsetArea(const ClipperLib::Paths& area, double deltaMm);
ClipperLib::Paths clipAreas(const ClipperLib::Paths& a, const ClipperLib::Paths& b, ClipperLib::ClipType type);
// Parallel lines spacingMm apart at angleDeg, clipped to the area; every other line reversed so
// that consecutive lines start near where the last one ended.
ClipperLib::Paths fillLines(const ClipperLib::Paths& area, double spacingMm, double angleDeg);

class PathPlanner {
public:
    explicit PathPlanner(const SliceParams& params) : p_(params) {}

    // Plans layer i of the stack; the layers around it decide where skins go.
    LayerPaths plan(const std::vector<LayerRegions>& layers, size_t i) const;

private:
    void planModel(const std::vector<LayerRegions>& layers, size_t i, int extruder, ToolPaths& out) const;
    void planSupport(const LayerRegions& layer, int extruder, ToolPaths& out) const;
    // The part of layer i's area not covered by all of the count layers in direction step.
    ClipperLib::Paths exposed(const std::vector<LayerRegions>& layers, size_t i, int extruder, int count,
                              int step) const;

    SliceParams p_;
};

}  // namespace tvslicer
