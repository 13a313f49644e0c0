#pragma once
// Small outward-wound meshes for the slicer tests (millimetres).
#include <memory>
#include <vector>

#include "mesh/Mesh.h"

namespace support_test {

// Appends an axis-aligned box; sides lists which of its six sides to build (-x, +x, -y, +y, -z, +z).
inline void addBox(tvmesh::Mesh& m, tvmesh::Vec3 lo, tvmesh::Vec3 hi,
                   const std::vector<bool>& sides = std::vector<bool>(6, true)) {
    const uint32_t b = static_cast<uint32_t>(m.vertices.size());
    for (int k = 0; k < 8; ++k)
        m.vertices.push_back({(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z});
    // Each side as a quad, counter-clockwise seen from outside.
    const uint32_t quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (int s = 0; s < 6; ++s) {
        if (!sides[s]) continue;
        const uint32_t* q = quads[s];
        for (uint32_t i : {q[0], q[1], q[2], q[0], q[2], q[3]}) m.indices.push_back(b + i);
    }
}

inline tvmesh::MeshPtr boxMesh(tvmesh::Vec3 lo, tvmesh::Vec3 hi) {
    auto m = std::make_shared<tvmesh::Mesh>("box");
    addBox(*m, lo, hi);
    m->computeFaceNormals();
    m->updateBBox();
    return m;
}

// A square pyramid on z = 0 with its apex at height h.
inline tvmesh::MeshPtr pyramidMesh(float side, float h) {
    auto m = std::make_shared<tvmesh::Mesh>("pyramid");
    m->vertices = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}, {side / 2, side / 2, h}};
    m->indices = {0, 2, 1, 0, 3, 2, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    m->computeFaceNormals();
    m->updateBBox();
    return m;
}

}  // namespace support_test
