#pragma once
// The one entrance to support generation for the rest of the system. Holds no data: each member
// forwards to the implementation, which works over the process-wide slice and shape caches.
#include <vector>

#include "SupportParams.h"
#include "SupportRecords.h"

namespace support {

class SupportGenerator {
public:
    // Creates the caches when missing and empties them; the scene calls it when it leaves support
    // editing. Harmless when repeated.
    void reset();
    // The shape meshes of a stored or edited support; callers store them in its meshes.
    void buildMeshes(std::vector<tvmesh::MeshInstance>& instances, const SupportStructure& structure,
                     const SupportParams& params);
};

}  // namespace support
