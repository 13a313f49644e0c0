/*
 * Passes each public support operation on to a SupportGeneratorImpl created for that call alone,
 * so members of that object carry nothing over to the next call; what has to last sits elsewhere,
 * as in the process-wide SupportData. Beside this, automaticSupportShapes runs the whole automatic
 * path for one mesh: it wraps the mesh as an input, generates the structures and flattens their
 * trees into one list of mesh instances.
 */
#include "SupportGenerator.h"

#include "SupportGeneratorImpl.h"

namespace support {

void SupportGenerator::reset() { SupportGeneratorImpl().reset(); }

int SupportGenerator::generate(std::vector<std::vector<SupportStructurePtr>>& results, const ModelIndexList& list,
                               const SupportInput& input, const SupportParams& params, ProgressCallback callback,
                               void* user) {
    return SupportGeneratorImpl().generate(results, list, input, params, callback, user);
}

void SupportGenerator::addLineSupport(PlacedSupport& placed, const SupportInput& input, const tvmesh::BBox& box,
                                      const tvmesh::Vec3& point, bool downward, float fallbackTop,
                                      const SupportParams& params) {
    SupportGeneratorImpl().addLineSupport(placed, input, box, point, downward, fallbackTop, params);
}

void SupportGenerator::addNodeSupport(SupportStructurePtr& structure, const SupportInput& input,
                                      const tvmesh::Vec3& point, const tvmesh::Vec3& normal,
                                      const SupportParams& params) {
    SupportGeneratorImpl().addNodeSupport(structure, input, point, normal, params);
}

void SupportGenerator::connectNodeSupport(SupportStructurePtr& structure, const SupportInput& input,
                                          const tvmesh::Vec3& first, const tvmesh::Vec3& firstNormal,
                                          const tvmesh::Vec3& second, const tvmesh::Vec3& secondNormal,
                                          bool topContact, bool bottomContact, const SupportParams& params) {
    SupportGeneratorImpl().connectNodeSupport(structure, input, first, firstNormal, second, secondNormal, topContact,
                                              bottomContact, params);
}

void SupportGenerator::connectPathSupport(SupportStructurePtr& structure, const SupportInput& input,
                                          const tvmesh::Vec3& first, const tvmesh::Vec3& second, bool topContact,
                                          bool bottomContact, const SupportParams& params) {
    SupportGeneratorImpl().connectPathSupport(structure, input, first, second, topContact, bottomContact, params);
}

void SupportGenerator::buildMeshes(std::vector<tvmesh::MeshInstance>& instances, const SupportStructure& structure,
                                   const SupportParams& params) {
    SupportGeneratorImpl().buildMeshes(instances, structure, params);
}

namespace {

// Puts a structure's own meshes first and then those of its children, depth first. Only the roots
// appear in the result lists, so without this descent the branches of path trees would be missing.
void appendShapes(const SupportStructure& s, std::vector<tvmesh::MeshInstance>& out) {
    out.insert(out.end(), s.meshes.begin(), s.meshes.end());
    for (const SupportStructurePtr& child : s.children) appendShapes(*child, out);
}

}  // namespace

// The mesh must not be null, and its bbox must already match its vertices, as it is read here
// without being updated. Parameters that usableParams turns down give an empty result.
std::vector<tvmesh::MeshInstance> automaticSupportShapes(const tvmesh::MeshPtr& mesh, const SupportParams& params) {
    SupportInput input;
    input.meshes.push_back({mesh, tvmesh::Mat4(), mesh->bbox});
    // With a single model, the bounds of the input are those of the mesh.
    input.bounds = mesh->bbox;
    std::vector<std::vector<SupportStructurePtr>> results;
    SupportGenerator generator;
    generator.reset();
    // The list {0} asks for the only model, whose index is 0, so results holds a single entry. No
    // progress is reported.
    generator.generate(results, {0}, input, params, nullptr, nullptr);
    std::vector<tvmesh::MeshInstance> shapes;
    for (const auto& list : results)
        for (const SupportStructurePtr& s : list) appendShapes(*s, shapes);
    return shapes;
}

}  // namespace support
