#include "SupportGenerator.h"

#include "SupportGeneratorImpl.h"

namespace support {

void SupportGenerator::reset() { SupportGeneratorImpl().reset(); }

void SupportGenerator::buildMeshes(std::vector<tvmesh::MeshInstance>& instances, const SupportStructure& structure,
                                   const SupportParams& params) {
    SupportGeneratorImpl().buildMeshes(instances, structure, params);
}

// Automatic and hand-placed supports are not computed yet: every request makes no support.
int SupportGenerator::generate(std::vector<std::vector<SupportStructurePtr>>&, const ModelIndexList&,
                               const SupportInput&, const SupportParams&, ProgressCallback, void*) {
    return 0;
}

void SupportGenerator::addLineSupport(PlacedSupport& placed, const SupportInput&, const tvmesh::BBox&,
                                      const tvmesh::Vec3&, bool, float, const SupportParams&) {
    placed = PlacedSupport();
}

void SupportGenerator::addNodeSupport(SupportStructurePtr& structure, const SupportInput&, const tvmesh::Vec3&,
                                      const tvmesh::Vec3&, const SupportParams&) {
    structure.reset();
}

void SupportGenerator::connectNodeSupport(SupportStructurePtr& structure, const SupportInput&, const tvmesh::Vec3&,
                                          const tvmesh::Vec3&, const tvmesh::Vec3&, const tvmesh::Vec3&, bool, bool,
                                          const SupportParams&) {
    structure.reset();
}

void SupportGenerator::connectPathSupport(SupportStructurePtr& structure, const SupportInput&, const tvmesh::Vec3&,
                                          const tvmesh::Vec3&, bool, bool, const SupportParams&) {
    structure.reset();
}

}  // namespace support
