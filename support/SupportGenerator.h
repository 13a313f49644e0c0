#pragma once
// The one entrance to support generation for the rest of the system. Holds no data: each member
// forwards to the implementation, which works over the process-wide slice and shape caches.
#include <vector>

#include "SupportParams.h"
#include "SupportRecords.h"
#include "mesh/Progress.h"

namespace support {

class SupportGenerator {
public:
    // Creates the caches when missing and empties them; the scene calls it when it leaves support
    // editing. Harmless when repeated.
    void reset();
    // Automatic supports: one list per entry of list, in its order, for the models it names (all
    // models are sliced and block supports). Progress 0..100; the callback may be null. Returns 0.
    int generate(std::vector<std::vector<SupportStructurePtr>>& results, const ModelIndexList& list,
                 const SupportInput& input, const SupportParams& params, ProgressCallback callback, void* user);
    // One line support under (downward) or over a picked point; box holds all models, fallbackTop is
    // the top of a support that finds no model above it.
    void addLineSupport(PlacedSupport& placed, const SupportInput& input, const tvmesh::BBox& box,
                        const tvmesh::Vec3& point, bool downward, float fallbackTop, const SupportParams& params);
    // One node-variant tree support hanging from a picked point on a model's underside.
    void addNodeSupport(SupportStructurePtr& structure, const SupportInput& input, const tvmesh::Vec3& point,
                        const tvmesh::Vec3& normal, const SupportParams& params);
    // A support between two picked points; the contacts say which ends touch a model surface.
    void connectNodeSupport(SupportStructurePtr& structure, const SupportInput& input, const tvmesh::Vec3& first,
                            const tvmesh::Vec3& firstNormal, const tvmesh::Vec3& second,
                            const tvmesh::Vec3& secondNormal, bool topContact, bool bottomContact,
                            const SupportParams& params);
    void connectPathSupport(SupportStructurePtr& structure, const SupportInput& input, const tvmesh::Vec3& first,
                            const tvmesh::Vec3& second, bool topContact, bool bottomContact,
                            const SupportParams& params);
    // The shape meshes of a stored or edited support; callers store them in its meshes.
    void buildMeshes(std::vector<tvmesh::MeshInstance>& instances, const SupportStructure& structure,
                     const SupportParams& params);
};

// The shape meshes, in place, of the automatic supports under one mesh as it stands: every support's
// and every branch's, as the engine takes them for a support solid.
std::vector<tvmesh::MeshInstance> automaticSupportShapes(const tvmesh::MeshPtr& mesh, const SupportParams& params);

}  // namespace support
