#pragma once
// Mesh repair in two steps on two threads: the background job repairs copies of the mesh models'
// meshes into a map of repaired meshes without touching the scene; the GUI thread then moves the
// repaired geometry into the models, re-tests and redraws them. Also the two conversions between
// the mesh and the repair's flat arrays.
#include <functional>
#include <map>
#include <memory>

#include "graph/Model.h"
#include "mesh/Mesh.h"
#include "mesh/Progress.h"
#include "mesh/repair/MeshRepair.h"

namespace graph {

class MeshModel;

// Repaired meshes by model (ordered by the model's address); an entry keeps its model alive until
// the entry is applied or dropped.
using RepairedMeshes = std::map<std::shared_ptr<MeshModel>, tvmesh::Mesh>;

// Copies the mesh's vertices, face normals and indices unchanged into the arrays (the repair works
// in the mesh's own coordinates), replacing what they held.
void meshToArrays(const tvmesh::Mesh& mesh, tvrepair::MeshArrays& arrays);

// Puts the repair's arrays into the mesh's vertex, normal and index arrays. Vertices that no
// triangle names are dropped (a renumbering pass in first-use order) unless the last vertex is
// named. False, with the mesh untouched, when the arrays do not fit together: coordinates or
// indices not in threes, normals not one per triangle, or an index naming no vertex.
bool arraysToMesh(tvmesh::Mesh& mesh, const tvrepair::MeshArrays& arrays);

// The background step: repairs every mesh model of the list (others are skipped) and stores its
// repaired mesh in the map, overwriting an earlier entry. Progress restarts for every model. 0 when
// all were repaired, 1 when one failed ("Repair Model Fail", that model keeps its old entry or
// none), 2 out of memory, 3 another standard exception (both end the loop; earlier entries stay).
int repairMeshModels(RepairedMeshes& repaired, const ModelPtrs& models, ProgressCallback cb, void* user);

// Whether a mesh has errors (not closed and consistently oriented).
using MeshErrorTest = std::function<bool(const tvmesh::MeshPtr&)>;

// The GUI step: for every model of the list with an entry, swaps the repaired arrays into the
// model's shared mesh, records the mesh test's verdict and rebuilds the render data; an entry with
// no geometry changes nothing. Every entry named is removed before its model is touched, so it is
// never applied twice, even when rebuilding the render data throws (std::bad_alloc passes through).
void applyRepairedMeshes(RepairedMeshes& repaired, const ModelPtrs& models, const MeshErrorTest& hasErrors);

}  // namespace graph
