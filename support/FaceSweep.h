#pragma once
// Walks a mesh's faces up through the cutting heights of the support layers, so that each layer
// looks only at the faces that cross it, in face order (the chaining of cut segments depends on it).
#include <cstdint>
#include <vector>

#include "SliceMesh.h"

namespace support {

class FaceSweep {
public:
    // Layer i is cut at i * h + h / 2 micrometres, for i = 0 .. layerCount - 1.
    FaceSweep(const SliceMesh& mesh, int64_t h, int layerCount);

    // The faces crossing layer `layer`, ascending; layers must come in increasing order.
    const std::vector<int32_t>& advanceTo(int layer);

    // Scratch map from face to the index of its segment in the current layer, -1 for none.
    std::vector<int32_t> segmentOfFace;

private:
    std::vector<int32_t> lastLayer_;    // per face: the last layer it crosses
    std::vector<uint32_t> startBegin_;  // per layer: where its starting faces begin in starts_
    std::vector<int32_t> starts_;       // faces by first crossed layer, each run ascending
    std::vector<int32_t> active_;
    std::vector<int32_t> merged_;
};

}  // namespace support
