#pragma once
// Cuts the models of a support input into layers of closed integer contours (micrometres): mesh
// models by horizontal planes through the layer centres, slice-contour parts by mapping their own
// layers onto the support layers.
#include <cstdint>
#include <deque>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "SliceMesh.h"
#include "SupportRecords.h"
#include "mesh/Progress.h"

namespace support {

// One model's cut in one layer.
struct ModelContours {
    int32_t model = 0;
    ClipperLib::Paths contours;
};

using LayerContours = std::vector<ModelContours>;
// Layer i is centred at (i + 0.5) layer heights; every layer holds one record per model, in the same
// order: the meshes first, then the slice-contour parts.
using LayerStack = std::vector<LayerContours>;

// The cut of one face by one plane; contours of a correctly wound mesh run counter-clockwise around
// material and clockwise around holes, seen from above.
struct SliceSegment {
    int32_t face;
    ClipperLib::IntPoint start;
    ClipperLib::IntPoint end;
};

class FaceSweep;

class SupportSlicer {
public:
    explicit SupportSlicer(const ProgressRange& progress = ProgressRange()) : progress_(progress) {}

    // out must be empty. A non-positive layer height gives no layers.
    void sliceAll(const std::vector<SliceMesh>& meshes, const std::vector<SliceEntry>& slcParts, float layerHeight,
                  LayerStack& out);
    void sliceMeshes(const std::vector<SliceMesh>& meshes, float layerHeight, LayerStack& out);
    void sliceSlcPart(const SliceEntry& part, float layerHeight, LayerStack& out);

private:
    // Cuts every mesh at z = layer * h + h / 2.
    void sliceLayer(const std::vector<SliceMesh>& meshes, std::vector<FaceSweep>& sweeps, int layer, int64_t h,
                    LayerContours& records);
    void cutFaces(const SliceMesh& mesh, const std::vector<int32_t>& faces, int64_t z, FaceSweep& sweep);
    void chainSegments(const SliceMesh& mesh, const FaceSweep& sweep, ModelContours& record);
    bool closeChain(const std::vector<int32_t>& chain, ModelContours& record) const;
    void joinOpenChains(ModelContours& record);
    void joinPass(int64_t maxSquaredGap, ModelContours& record);
    ClipperLib::IntPoint chainStart(int k) const;
    ClipperLib::IntPoint chainEnd(int k) const;
    // The points of open chains joined in queue order (+k as it runs, -k reversed).
    ClipperLib::Path queuedContour(const std::deque<int>& queue) const;

    ProgressRange progress_;
    std::vector<SliceSegment> segments_;
    std::vector<std::vector<int32_t>> openChains_;
};

}  // namespace support
