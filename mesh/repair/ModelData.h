#pragma once
// Base of the repair data: the flattened mesh the repair works on and its report text.
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/Vec.h"

namespace tvrepair {

class ModelData {
public:
    std::vector<tvmesh::Vec3> points;       // vertex coordinates
    std::vector<tvmesh::Vec3> faceNormals;  // left empty: each face makes its own normal
    std::vector<uint32_t> indices;          // three vertex numbers per triangle, until the topology is built
    std::string report;                     // summary of the last stage that wrote one

    // Display-list hook called after a repair step changed the mesh. Nothing here draws.
    virtual bool buildTriangleLists() { return false; }
    virtual bool buildEdgeLists() { return false; }

protected:
    ModelData() = default;
    // Not virtual: the only objects are repair data objects, destroyed as such.
    ~ModelData() = default;
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;
};

}  // namespace tvrepair
