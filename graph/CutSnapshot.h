#pragma once
// What one cut works on, taken in the GUI thread when the cut is asked for: the plane, and the models
// it crosses with their placements at that moment. The cut job reads only this copy, so nothing the
// user does while it runs (moving the plane or the models, undoing) changes what is cut, and the
// job's thread reads nothing that the GUI thread writes.
#include <vector>

#include "graph/Model.h"
#include "mesh/Geometry.h"

namespace graph {

struct CutSnapshot {
    tvmesh::Plane plane;
    ModelPtrs models;
    std::vector<tvmesh::Mat4> placements;  // world matrix (without level height) of each model
    std::vector<int> extruders;            // the extruder of each model, which its pieces take
    tvmesh::BBox box = tvmesh::BBox::EMPTY;  // of those models then, supports included
};

// Whether the plane has corners of the box on both sides.
inline bool planeCrossesBox(const tvmesh::Plane& plane, const tvmesh::BBox& box) {
    if (box.isEmpty()) return false;
    bool below = false, above = false;
    for (int corner = 0; corner < 8; ++corner) {
        const tvmesh::Vec3 p{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                             corner & 4 ? box.max.z : box.min.z};
        const float distance = plane.normal.dot(p) + plane.d;
        below |= distance < 0;
        above |= distance > 0;
    }
    return below && above;
}

}  // namespace graph
