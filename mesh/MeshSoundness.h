#pragma once
// A quick proof that a mesh is a closed, consistently wound surface.
#include "Mesh.h"

namespace tvmesh {

// True when every edge of the mesh is walked by its triangles exactly once in each direction: the
// surface is manifold and consistently oriented. False also for whatever this test alone does not
// settle, so that the caller can ask a slower, authoritative test: fewer than three vertices or
// triangles, an index past the vertex array, a triangle with a repeated corner, or a coordinate
// that is not finite or lies beyond 1e9 mm. Linear in the mesh's size, with no hashing or tree.
bool provesClosedAndOriented(const Mesh& mesh);

}  // namespace tvmesh
