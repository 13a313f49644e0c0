#pragma once
// The models of the last support input, sliced into integer layers once and kept while the models,
// their placements and the layer height stay the same, with per-layer model regions and regions
// grown by the clearance a support keeps from the models. One process-wide cache.
#include <cstdint>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "Polygons.h"
#include "SupportParams.h"
#include "SupportRecords.h"
#include "SupportSlicer.h"
#include "mesh/Progress.h"

namespace support {

struct BoxedContour {
    IntBox box;
    ClipperLib::Path contour;
};

// Outer contour first, its holes after it.
using BoxedPolygon = std::vector<BoxedContour>;

struct SliceRegion {
    int32_t model = 0;
    IntBox box;  // of the outer contours
    std::vector<BoxedPolygon> polygons;
};

using LayerRegions = std::vector<SliceRegion>;

class ModelSliceData {
public:
    // Created on first use and never destroyed; callers run one support operation at a time.
    static ModelSliceData& instance();

    ModelSliceData() = default;

    // Drops the slices, regions and cached input; the layer height and clearances stay.
    void reset();
    // Slices again unless the input holds the same models in the same order, each with the same
    // mesh or slice data object and an equal matrix, at a layer height within 0.001 mm. Only the
    // slicing reports progress, within from..to.
    void update(const SupportInput& input, const SupportParams& params, ProgressCallback callback, void* user,
                int from, int to);

    // Whether the point lies inside or on a model region of the layer (grown by the clearance when
    // asked); modelIndex is that region's model. Layers outside the stack give false.
    bool insideRegion(const ClipperLib::IntPoint& point, int layer, bool clearance, int& modelIndex) const;
    // The same against the layer's slices grown by radius millimetres.
    bool insideGrown(const ClipperLib::IntPoint& point, int layer, float radius, int& modelIndex) const;
    // The layer's box widened by margin on every side; the empty box for a layer outside the stack.
    IntBox layerBox(int layer, int64_t margin) const;

    float layerHeight = 0.0f;
    int64_t postClearance = 0;  // µm, above the base layers
    int64_t baseClearance = 0;  // µm, in the base layers
    int32_t baseLayers = 1;
    LayerStack layerSlices;
    std::vector<IntBox> layerBoxes;
    SupportInput cachedInput;  // keeps the sliced meshes alive until the next slicing or reset
    std::vector<LayerRegions> regions;
    std::vector<LayerRegions> clearanceRegions;

private:
    bool matches(const SupportInput& input, float height) const;
    void buildRegions();
    static std::vector<BoxedPolygon> nestContours(const ClipperLib::Paths& contours);
    static void outerBox(const std::vector<BoxedPolygon>& polygons, IntBox& box);
    static bool polygonsContain(const std::vector<BoxedPolygon>& polygons, const ClipperLib::IntPoint& point);
    const std::vector<SliceRegion>& grownLayer(int layer, int radius) const;

    // Slices grown by one radius, built per layer when first asked; dropped with the slices.
    mutable int grownRadius_ = -1;
    mutable std::vector<std::vector<SliceRegion>> grown_;
    mutable std::vector<bool> grownBuilt_;
};

}  // namespace support
