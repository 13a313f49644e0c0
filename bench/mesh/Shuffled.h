#pragma once
// The same triangles in random order, as files from other programs may list them: no locality
// left for the readers or the lay-flat search.
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "mesh/Mesh.h"

namespace bench {

inline tvmesh::MeshPtr shuffled(const tvmesh::Mesh& m) {
    std::vector<size_t> order(m.triangleCount());
    for (size_t t = 0; t < order.size(); ++t) order[t] = t;
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    auto out = std::make_shared<tvmesh::Mesh>();
    out->vertices = m.vertices;
    for (const size_t t : order) out->indices.insert(out->indices.end(), &m.indices[3 * t], &m.indices[3 * t] + 3);
    out->computeFaceNormals();
    return out;
}

}  // namespace bench
