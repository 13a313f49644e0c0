#pragma once
// Closing both halves of a plane cut: the section loops are grouped into polygons with holes
// (an outer loop, then the loops directly inside it) and each polygon is triangulated into a cap.
// The caps reuse the vertices the split made on the section; the negative half's caps face along
// the plane normal, the positive half's against it.
#include <cstdint>
#include <vector>

#include "SectionLoops.h"

namespace graph {

// Loop numbers: the outer loop first, then its holes.
using LoopGroup = std::vector<int32_t>;

// Each loop's parent is the smallest loop that contains it (Boost.Geometry's covered_by on the 2D
// points). A loop without parent starts a group with its children; a child's own children (islands
// inside a hole) start groups of their own, listed before the group around them. May throw what
// Boost.Geometry throws.
std::vector<LoopGroup> nestLoops(const SectionLoops& loops);

// Appends the cap triangles of every group to both meshes' index lists. Groups whose contours
// cross one another (never for the section of a closed mesh) may get an incomplete cap. Throws
// std::runtime_error when GLU cannot make a tessellator.
void triangulateCaps(const SectionLoops& loops, const std::vector<LoopGroup>& groups, tvmesh::Mesh& positive,
                     tvmesh::Mesh& negative);

}  // namespace graph
