#pragma once
// The work behind the support generator facade. Holds no data; the caches are the process-wide
// slice cache and shape cache.
#include <vector>

#include "SupportData.h"
#include "SupportParams.h"
#include "SupportRecords.h"

namespace support {

class SupportGeneratorImpl {
public:
    // Creates both caches when missing and empties them.
    void reset();
    // The shape meshes of a structure from its flags and points; the structure is not changed.
    void buildMeshes(std::vector<tvmesh::MeshInstance>& instances, const SupportStructure& structure,
                     const SupportParams& params);

    // A line support: one cuboid between its first two points.
    static std::vector<tvmesh::MeshInstance> lineMeshes(const SupportData& data, const SupportStructure& structure);
    // A tree support: balls first (top first), then one shape per segment from the top down. A top
    // ball moves its contact point along direction (unit).
    static std::vector<tvmesh::MeshInstance> shapeMeshes(const SupportData& data, const SupportStructure& structure,
                                                         const SupportParams& params, const tvmesh::Vec3& direction);
    // Maps a unit shape's z = 0 face onto lower and its z = 1 face onto upper (with flip the other
    // way round, turned over about x). Horizontal sections keep their size: slanted segments are
    // sheared, not rotated.
    static tvmesh::Mat4 placementMatrix(const tvmesh::Vec3& upper, const tvmesh::Vec3& lower, bool flip);
};

}  // namespace support
