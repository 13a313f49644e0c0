#pragma once
// Where the models overhang, layer by layer, in integer micrometres: the regions that need support
// (line supports fill them with columns) and, for tree supports, the support points sampled in them.
// One generator per driver call.
#include <cstdint>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "SupportParams.h"
#include "SupportRecords.h"
#include "SupportSlicer.h"
#include "mesh/Geometry.h"
#include "mesh/Progress.h"

namespace support {

// One piece of a model's slice in one layer.
struct AreaRegion {
    ClipperLib::Paths area;                     // the part that needs support; empty when held below
    ClipperLib::Paths piece;                    // outer contour first, then its holes
    std::vector<ClipperLib::Paths> outlineBands;  // per contour of piece, built when first sampled
    bool wholePiece = false;                    // nothing below holds any of the piece
};

struct ModelAreas {
    int32_t modelIndex = 0;
    std::vector<AreaRegion> regions;
};

using AreaStack = std::vector<std::vector<ModelAreas>>;
using SupportPoints = std::vector<SupportPath>;

// Same number of paths, each with the same points in the same order.
bool pathsEqual(const ClipperLib::Paths& a, const ClipperLib::Paths& b);

class SupportAreas {
public:
    void reset();
    void setProgress(ProgressCallback callback, void* user, int from, int to);
    // boxes: one per model of the input (meshes, then slice-contour parts); none for line supports.
    void setup(const SupportParams& params, const std::vector<tvmesh::BBox>& boxes);
    void lineRegions(const LayerStack& slices, const SupportParams& params, AreaStack& regions);
    void treePoints(const LayerStack& slices, const SupportParams& params, const std::vector<tvmesh::BBox>& boxes,
                    SupportPoints& points);

    // Removes the parts of paths thinner than 2a; the outline of what stays is kept.
    void openArea(const ClipperLib::Paths& paths, int a, ClipperLib::Paths& out) const;

    void prepareLayers(const LayerStack& slices, LayerStack& prepared);
    void findRegions(const LayerStack& prepared, AreaStack& regions);
    // False when the lower layer holds the whole piece.
    bool subtractLower(const ClipperLib::Paths& piece, const LayerContours& lower, ClipperLib::Paths& out) const;
    void pieceSupportArea(const ClipperLib::Paths& piece, const LayerContours& lower, ClipperLib::Paths& area) const;

    // Sampling. Each operation appends single-point paths to out and returns how many.
    void sampleLayers(AreaStack& regions, SupportPoints& out);
    size_t sampleArea(AreaRegion& region, SupportPoints& out);
    size_t sampleStrip(const ClipperLib::Paths& q, AreaRegion& region, bool forceOutline, SupportPoints& out);
    size_t sampleIsland(const ClipperLib::Paths& g, AreaRegion& region, SupportPoints& out);
    size_t sampleThin(const ClipperLib::Paths& t, SupportPoints& out);
    size_t sampleFirstRing(const ClipperLib::Paths& rings, SupportPoints& out);
    size_t sampleRing(const ClipperLib::Path& ring, SupportPoints& out);
    size_t sampleCornered(const ClipperLib::Path& s, size_t i, size_t j, int gap, SupportPoints& out);
    size_t sampleCorneredAll(const ClipperLib::Paths& polylines, int gap, SupportPoints& out);
    size_t sampleBranches(const ClipperLib::Paths& polylines, SupportPoints& out);
    // A gap of -1 is no gap.
    size_t sampleSpan(const ClipperLib::Path& s, size_t i, size_t j, double startGap, double endGap,
                      SupportPoints& out);
    size_t placePoints(const ClipperLib::Path& s, size_t i, double x, double t, int n, SupportPoints& out);
    size_t thinPoints(SupportPoints& out, size_t count, int d) const;
    void coverNextLayers(AreaStack& regions, size_t i, const SupportPoints& out, size_t k) const;
    static ClipperLib::Path pointSquare(const SupportPath& path, int64_t half);

    // Parameters of the run, micrometres.
    int32_t layerUm = 0, stepUm = 0, minArea = 0, spacingUm = 0, halfSpacing = 0, tipRadius = 0;
    int32_t clearStep = 0, halfClear = 0, ringStep = 0, halfRing = 0, nearGap = 0, openRadius = 0;
    bool outlineSampling = false;
    bool firstLayerLimit = false;
    std::vector<int32_t> firstLayers;

private:
    void report(int value) const;
    size_t sampleMedial(const ClipperLib::Paths& polygon, int minBranch, bool spans, int gap, SupportPoints& out);
    size_t followOutline(const ClipperLib::Paths& g, AreaRegion& region, SupportPoints& out);

    ProgressCallback callback_ = nullptr;
    void* user_ = nullptr;
    int from_ = 0, mark1_ = 0, mark2_ = 0, to_ = 0;
};

}  // namespace support
