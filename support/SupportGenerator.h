#pragma once
// The one entrance to support generation for the rest of the system. Holds no data: each member
// forwards to the implementation, which works over the process-wide slice and shape caches.
#include <vector>

#include "SupportParams.h"
#include "mesh/Progress.h"
#include "SupportRecords.h"

namespace support {

class SupportGenerator {
public:
    // Creates the caches when missing and empties them; the scene calls it when it leaves support
    // editing. Harmless when repeated.
    void reset();
    // Automatic supports of the listed models (all input models take part as obstacles): one result
    // list per index, in index order. Always 0; an empty input leaves results untouched.
    int generate(std::vector<std::vector<SupportStructurePtr>>& results, const ModelIndexList& indices,
                 const SupportInput& input, const SupportParams& params, ProgressCallback callback, void* user);
    // One line support at a picked point, down from it or up to the model above it.
    void addLineSupport(PlacedSupport& placed, const SupportInput& input, const tvmesh::BBox& box,
                        const tvmesh::Vec3& point, bool downward, float fallbackTop, const SupportParams& params);
    // One node-variant tree support hanging from a picked point; null when none can be made.
    void addNodeSupport(SupportStructurePtr& structure, const SupportInput& input, const tvmesh::Vec3& point,
                        const tvmesh::Vec3& normal, const SupportParams& params);
    // A support between two picked points, node or path variant; null when none can be made.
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

}  // namespace support
