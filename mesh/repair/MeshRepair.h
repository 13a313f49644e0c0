#pragma once
// The repair's entry points: flat arrays in, a repair data handle, flat arrays out.
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/Progress.h"

namespace tvrepair {

class ModelRepairData;

// The flat mesh that crosses the repair interface; the caller owns it.
struct MeshArrays {
    std::vector<float> vertexCoords;  // x, y, z per vertex, mm
    std::vector<float> faceNormals;   // x, y, z per triangle
    std::vector<uint32_t> indices;    // three vertex numbers per triangle, in corner order
};

struct RepairDataDeleter {
    void operator()(ModelRepairData* data) const;
};

// Owning handle of one repair data object; empty when none exists.
using RepairDataPtr = std::unique_ptr<ModelRepairData, RepairDataDeleter>;

// Copies the arrays and builds the whole repair topology. Empty when anything failed (memory
// exhaustion, or a corner number that names no vertex); nothing is thrown and nothing leaks.
RepairDataPtr createRepairData(const MeshArrays& input);
// The same, taking the arrays over (they are left empty): the mesh is never held twice.
RepairDataPtr createRepairData(MeshArrays&& input);

// Runs the repair steps, reporting 10, 20, 30, 40, 50, 60 and 100 to cb (when non-null), and
// writes the repaired mesh into out. -1 for an empty handle, or one already repaired (out
// untouched, nothing reported); 1 when the mesh written still has a hole that could not be closed
// or an edge whose faces do not pair up as one running each way (so it is not a closed, consistently
// wound surface); otherwise 0. Exceptions of the steps reach the caller; out is then left as it
// was. A repair data object is repaired once: its topology is freed before the output is written.
int repairMesh(const RepairDataPtr& data, MeshArrays& out, ProgressCallback cb, void* user);

// Frees the repair data, if any, and empties the handle.
void destroyRepairData(RepairDataPtr& data);

}  // namespace tvrepair
