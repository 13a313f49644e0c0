#pragma once
// Cutting one triangle mesh by a plane into two closed meshes, one on each side. The split keeps
// every triangle's winding, welds the new points where the plane crosses an edge (both triangles
// of an edge compute bit-identical points for it), and leaves one segment per crossed triangle;
// the segments are chained into the section's loops and capped on both sides.
//
// Sides: a vertex p lies on the positive side when dot(p - planePoint, planeNormal) >= 0, so a
// vertex on the plane counts as positive. The normal need not have unit length.
//
// Failures: std::bad_alloc propagates; a tessellator GLU cannot make throws std::runtime_error, as
// does a source whose indices run past its vertices; the two meshes are then incomplete and must
// not be used. Where the section cannot be closed (an open or non-manifold source) that part gets
// no cap and both halves stay open there. Runs on any one thread at a time (the cap tessellator's
// state is process-wide).
#include <cstdint>
#include <vector>

#include "mesh/Mesh.h"
#include "mesh/Progress.h"

namespace graph {

// Where the plane crosses one source triangle: the two end points as vertex indices of each half.
struct CutSegment {
    int32_t triangle;
    int32_t positiveA;
    int32_t positiveB;
    int32_t negativeA;
    int32_t negativeB;
};

// The segments in source triangle order, and for each source triangle the position of its
// segment in that list (-1: the plane does not cross it).
struct CutSegments {
    std::vector<CutSegment> list;
    std::vector<int32_t> ofTriangle;
};

// Fills both meshes' vertices and indices (not their normals) with the triangles of each side,
// split triangles included, and lists the segments. The meshes are expected empty.
void splitByPlane(const tvmesh::Mesh& source, const tvmesh::Vec3& planePoint, const tvmesh::Vec3& planeNormal,
                  tvmesh::Mesh& positive, tvmesh::Mesh& negative, CutSegments& segments);

// The whole cut: split, section loops, caps, then face normals and boxes of both meshes. The
// positive mesh is the side the normal points into. Progress is reported after each stage (30,
// 60, 80 and 95 % of the range) and at the range's end.
void cutModelByPlane(const ProgressRange& progress, const tvmesh::Mesh& source, const tvmesh::Vec3& planePoint,
                     const tvmesh::Vec3& planeNormal, tvmesh::Mesh& positive, tvmesh::Mesh& negative);

}  // namespace graph
