#include "SupportGenerator.h"

#include "SupportGeneratorImpl.h"

namespace support {

void SupportGenerator::reset() { SupportGeneratorImpl().reset(); }

void SupportGenerator::buildMeshes(std::vector<tvmesh::MeshInstance>& instances, const SupportStructure& structure,
                                   const SupportParams& params) {
    SupportGeneratorImpl().buildMeshes(instances, structure, params);
}

}  // namespace support
