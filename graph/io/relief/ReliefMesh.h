#pragma once
// A picture turned into a printable solid whose thickness follows its grey levels: a plate, a
// stamp, three kinds of cylinder or a hollow sphere (see ReliefShape).
#include <QImage>

#include "graph/ReliefParams.h"
#include "mesh/Mesh.h"

namespace graph {

// More triangles than any relief of the dialog's ranges: only huge, tall pictures on an ellipsoid
// reach it. Counted before anything is allocated.
constexpr double RELIEF_TRIANGLE_LIMIT = 50e6;

// The relief mesh with its unit face normals and box, or null when the picture is null or too
// small for the shape, a size, thickness or step is not finite and positive, a cylinder's wall
// leaves no room inside, or the mesh would exceed the triangle limit. The picture is not changed.
// Throws std::bad_alloc when memory runs out while the mesh is filled.
tvmesh::MeshPtr buildReliefMesh(const QImage& image, const ReliefParams& params);

}  // namespace graph
