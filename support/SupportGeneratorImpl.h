#pragma once
// The work behind the support generator facade. Holds no data; the caches are the process-wide
// slice cache and shape cache.
#include <vector>

#include "PathNode.h"
#include "SupportAreas.h"
#include "SupportData.h"
#include "SupportParams.h"
#include "SupportRecords.h"
#include "mesh/Progress.h"

namespace support {

// One list of supports per model.
using SupportLists = std::vector<std::vector<SupportStructurePtr>>;

// Whether the parameters can make supports at all: settings and projects can hold anything, the
// formulas divide by the layer height, the spacing, the angle's tangent and the diameters, and all
// lengths become integer micrometres.
bool usableParams(const SupportParams& params);

class SupportGeneratorImpl {
public:
    // Creates both caches when missing and empties them.
    void reset();
    // The shape meshes of a structure from its flags and points; the structure is not changed.
    void buildMeshes(std::vector<tvmesh::MeshInstance>& instances, const SupportStructure& structure,
                     const SupportParams& params);

    // Automatic supports for the listed models, one result list per entry of the list; progress
    // 0..100 (callback may be null). Returns 0.
    int generate(SupportLists& results, const ModelIndexList& list, const SupportInput& input,
                 const SupportParams& params, ProgressCallback callback, void* user);
    int generateLine(SupportLists& results, const ModelIndexList& list, const SupportInput& input,
                     const SupportParams& params, ProgressCallback callback, void* user);
    int generateNodeTree(SupportLists& results, const ModelIndexList& list, const SupportInput& input,
                         const SupportParams& params, ProgressCallback callback, void* user);
    int generatePathTree(SupportLists& results, const ModelIndexList& list, const SupportInput& input,
                         const SupportParams& params, ProgressCallback callback, void* user);

    // Hand placement; each leaves a null structure (and model index -1) when no support fits.
    void addLineSupport(PlacedSupport& placed, const SupportInput& input, const tvmesh::BBox& box,
                        const tvmesh::Vec3& point, bool downward, float fallbackTop, const SupportParams& params);
    void addNodeSupport(SupportStructurePtr& structure, const SupportInput& input, const tvmesh::Vec3& point,
                        const tvmesh::Vec3& normal, const SupportParams& params);
    void connectNodeSupport(SupportStructurePtr& structure, const SupportInput& input, const tvmesh::Vec3& first,
                            const tvmesh::Vec3& firstNormal, const tvmesh::Vec3& second,
                            const tvmesh::Vec3& secondNormal, bool topContact, bool bottomContact,
                            const SupportParams& params);
    void connectPathSupport(SupportStructurePtr& structure, const SupportInput& input, const tvmesh::Vec3& first,
                            const tvmesh::Vec3& second, bool topContact, bool bottomContact,
                            const SupportParams& params);

    // Conversions of routes (micrometres, layers) into structures (millimetres).
    static SupportStructurePtr structureFromPath(const SupportData& data, const SupportPath& path,
                                                 const SupportParams& params);
    static SupportStructurePtr structureFromLinePath(const SupportData& data, const PathPoint& first,
                                                     const PathPoint& second, const SupportParams& params);
    static SupportStructurePtr structureTreeFromNode(const SupportData& data, const PathNode& node,
                                                     SupportStructure* parent, const SupportParams& params);
    static void structuresFromPathTrees(const SupportData& data, const std::vector<PathNodePtr>& roots,
                                        const SupportParams& params, SupportLists& results);
    static void reorderByModelIndex(SupportLists& results, const ModelIndexList& list);
    static void filterRegionsByModel(AreaStack& areas, const ModelIndexList& list);
    static void filterPathsByModel(std::vector<SupportPath>& paths, const ModelIndexList& list);

    // The shape cache, built for the tree sizes of the parameters.
    static SupportData& treeShapes(const SupportParams& params);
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
