#pragma once
// The section of a plane cut as closed loops: the segments the split left (one per crossed
// triangle) chained through the source triangles' shared edges, gaps below 0.1 mm bridged, and
// the loop points expressed in a 2D frame of the cut plane for nesting and cap triangulation.
#include <cstdint>
#include <vector>

#include "PlaneCut.h"

namespace graph {

struct LoopPoint {
    double u;
    double v;
};

// One closed loop; its first point is repeated at the end of each list.
struct SectionLoop {
    std::vector<int32_t> positiveIndices;  // vertices of the positive half
    std::vector<int32_t> negativeIndices;  // the same points in the negative half
    std::vector<LoopPoint> points2d;       // the same points in the section's frame
};

struct SectionLoops {
    // The frame: origin at the first loop's first point, u towards its second point, v = normal x u.
    tvmesh::Vec3 origin;
    tvmesh::Vec3 uAxis;
    tvmesh::Vec3 vAxis;
    std::vector<SectionLoop> loops;
};

// Appends the loops of the section and sets the frame; does nothing without segments. A part of
// the section that cannot be closed (open or non-manifold source, gaps of 0.1 mm or more) gives no
// loop, and a loop of fewer than three distinct points is dropped.
void buildSectionLoops(const CutSegments& segments, const tvmesh::Mesh& source, const tvmesh::Mesh& positive,
                       const tvmesh::Vec3& planeNormal, SectionLoops& loops);

}  // namespace graph
