#pragma once
// Faces wound against their neighbours, as CAD exports often hold them: which faces to turn so that
// each shell of the mesh is wound one way throughout, as the cut's chains need it.
#include <cstddef>
#include <vector>

#include "mesh/Mesh.h"

namespace tvslicer {

// A flag per face, set where its corners are to be taken in the other order (empty where none
// is), and how many are set.
struct Rewinding {
    std::vector<char> turned;
    size_t count = 0;
};

// Faces are neighbours across an edge that they alone share, by position, so that copies of a
// vertex that were never joined count as one. A shell of neighbours whose windings disagree keeps
// the winding of three quarters or more of its area; where neither way holds that much, it is
// wound so that it encloses a positive volume (a cavity's shell wound half each way prints filled).
// A shell wound one way throughout keeps its winding, inside out or not. About linear in the mesh.
Rewinding facesToTurn(const tvmesh::Mesh& mesh);

}  // namespace tvslicer
