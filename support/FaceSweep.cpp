/*
 * Sorts a mesh's faces by the first cutting height they cross, then keeps the set of crossing
 * faces up to date while the caller climbs. The constructor works out each face's layer range
 * once; advanceTo then drops finished faces and merges in starting ones. Skipping a layer would
 * lose the faces that start there.
 */
#include "FaceSweep.h"

#include <algorithm>

namespace support {

namespace {

// Floor division for a positive divisor.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    // C++ division rounds towards zero, so -30 / 100 gives 0; the correction to -1 keeps a face
    // that ends below the first plane out of layer 0.
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

FaceSweep::FaceSweep(const SliceMesh& mesh, int64_t h, int layerCount)
    : segmentOfFace(mesh.faces.size(), -1), lastLayer_(mesh.faces.size(), -1) {
    const int64_t half = h / 2;
    std::vector<int32_t> firstLayer(mesh.faces.size(), -1);
    startBegin_.assign(static_cast<size_t>(layerCount) + 1, 0);
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const int32_t* v = mesh.faces[f].v;
        int64_t lo = mesh.vertices[v[0]].z, hi = lo;
        for (int k = 1; k < 3; ++k) {
            lo = std::min<int64_t>(lo, mesh.vertices[v[k]].z);
            hi = std::max<int64_t>(hi, mesh.vertices[v[k]].z);
        }
        // A plane at z cuts the face when lo < z <= hi: a vertex on the plane counts as above it.
        const int64_t first = std::max<int64_t>(floorDiv(lo - half, h) + 1, 0);
        const int64_t last = std::min<int64_t>(floorDiv(hi - half, h), layerCount - 1);
        // Flat faces and faces between two planes stop here: with h = 100, z from 60 to 140 gives
        // first = 1 and last = 0.
        if (first > last) continue;
        firstLayer[f] = static_cast<int32_t>(first);
        lastLayer_[f] = static_cast<int32_t>(last);
        ++startBegin_[first + 1];
    }
    // Counts were stored one slot up, so the running sum turns slot i into the start of layer i's
    // run.
    for (int i = 0; i < layerCount; ++i) startBegin_[i + 1] += startBegin_[i];
    starts_.resize(startBegin_[layerCount]);
    std::vector<uint32_t> fill(startBegin_.begin(), startBegin_.end() - 1);
    for (size_t f = 0; f < mesh.faces.size(); ++f)
        if (firstLayer[f] >= 0) starts_[fill[firstLayer[f]]++] = static_cast<int32_t>(f);
}

const std::vector<int32_t>& FaceSweep::advanceTo(int layer) {
    active_.erase(std::remove_if(active_.begin(), active_.end(), [&](int32_t f) { return lastLayer_[f] < layer; }),
                  active_.end());
    const auto begin = starts_.begin() + startBegin_[layer];
    const auto end = starts_.begin() + startBegin_[layer + 1];
    if (begin != end) {
        merged_.clear();
        // Both runs are ascending, so a merge keeps face order without a sort.
        std::merge(active_.begin(), active_.end(), begin, end, std::back_inserter(merged_));
        active_.swap(merged_);
    }
    return active_;
}

}  // namespace support
