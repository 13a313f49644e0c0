#pragma once
// Slice-contour data for the tests: axis-aligned square contours, closed as SLC files hold them.
#include <algorithm>
#include <memory>
#include <vector>

#include "mesh/Mesh.h"

namespace graph_test {

// A square of side 2 * half about (cx, cy); counter-clockwise unless clockwise is set.
inline tvmesh::Contour squareContour(float cx, float cy, float half, bool clockwise = false) {
    tvmesh::Contour c = {{cx - half, cy - half}, {cx + half, cy - half}, {cx + half, cy + half},
                         {cx - half, cy + half}, {cx - half, cy - half}};
    if (clockwise) std::reverse(c.begin(), c.end());
    return c;
}

// `count` equal layers of the given contours.
inline tvmesh::SlcDataPtr slcData(const tvmesh::SlcLayer& layer, size_t count, float minZ = 0,
                                  float thickness = 0.2f) {
    auto data = std::make_shared<tvmesh::slc_data_t>();
    data->minZ = minZ;
    data->layerThickness = thickness;
    data->layers.assign(count, layer);
    return data;
}

}  // namespace graph_test
