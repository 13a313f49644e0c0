#pragma once
// Line supports: vertical square columns on a regular grid under the line-support areas, each
// ending at its top in the layer that needs it and standing on the model or the platform.
#include <cstdint>
#include <vector>

#include "ModelSliceData.h"
#include "SupportAreas.h"

namespace support {

// Inside or on the outer contour and not strictly in any hole.
bool insideBoxedPolygon(const ClipperLib::IntPoint& point, const BoxedPolygon& polygon);

struct ModelLayer {
    int32_t modelIndex = -1;
    int32_t layer = -1;
};

class LineSupport {
public:
    explicit LineSupport(ModelSliceData* sliceData) : sliceData(sliceData) {}

    void setSpacing(int64_t value) { spacing = value; }
    void setColumnSize(int64_t value) { columnSize = value; }

    // Appends one two-point path per column; progress runs from..to (callback may be null).
    int run(std::vector<SupportPath>& paths, const AreaStack& areas, ProgressCallback callback, void* user, int from,
            int to);
    // The first model layer containing the point, searched from layer - gap down to 0 (downward) or
    // from layer + gap up.
    ModelLayer findModelLayer(ModelLayer& out, const ClipperLib::IntPoint& point, int32_t layer, bool downward,
                              int32_t gap) const;

    void setRegions(const AreaStack& areas);
    IntBox regionsBox() const;
    bool nearRegion(const ClipperLib::IntPoint& g, int layer, int32_t& modelIndex) const;
    bool insideRegion(const ClipperLib::IntPoint& g, int layer, int32_t& modelIndex) const;
    bool squareTouches(const ClipperLib::IntPoint& g, int64_t half, const BoxedPolygon& polygon) const;

    int64_t spacing = 1000;
    int64_t columnSize = 2000;
    ModelSliceData* sliceData;
    std::vector<LayerRegions> regions;

private:
    void walkGrid(std::vector<SupportPath>& paths, ProgressCallback callback, void* user, int start, int to);
    void columnTops(const ClipperLib::IntPoint& g, int32_t& modelIndex, std::vector<SupportPath>& columns) const;
    void finishColumns(const ClipperLib::IntPoint& g, std::vector<SupportPath>& columns) const;
};

}  // namespace support
