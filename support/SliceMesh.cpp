#include "SliceMesh.h"

#include <cmath>
#include <unordered_map>

namespace support {

namespace {

// Contour differences and crossing products are computed in 32 and 64 bits; a coordinate within
// a kilometre keeps both in range.
constexpr int64_t kCoordinateLimit = int64_t(1) << 30;

struct EdgeHash {
    size_t operator()(uint64_t key) const {
        const uint64_t p = key >> 32, q = key & 0xffffffffu;
        return static_cast<size_t>(3 * p + q);
    }
};

uint64_t edgeKey(int32_t from, int32_t to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

void addNeighbour(SliceMesh::Face& f, int32_t other) {
    int slot = 0;
    while (slot < 2 && f.neighbours[slot] != SliceMesh::kNoNeighbour) ++slot;
    f.neighbours[slot] = other;
}

}  // namespace

std::optional<int64_t> toMicrons(float mm) {
    const float um = mm * 1000.0f + 0.5f;
    if (!(std::fabs(um) < static_cast<float>(kCoordinateLimit))) return std::nullopt;
    return static_cast<int64_t>(um);
}

SliceMesh::SliceMesh(const MeshEntry& entry, int idx) : index(idx) {
    const tvmesh::Mesh& mesh = *entry.mesh;
    const float* m = entry.matrix.m;
    // Vertices that no point in micrometres can stand for are marked; faces using them are dropped.
    std::vector<bool> usable(mesh.vertices.size(), false);
    vertices.resize(mesh.vertices.size(), Vertex{0, 0, 0});
    for (size_t k = 0; k < mesh.vertices.size(); ++k) {
        const tvmesh::Vec3& p = mesh.vertices[k];
        const float w = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
        // A point at infinity in the perspective divide.
        if (std::fabs(w) < 1e-12f) continue;
        const float inv = 1.0f / w;
        const auto x = toMicrons((m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]) * inv);
        const auto y = toMicrons((m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7]) * inv);
        const auto z = toMicrons((m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]) * inv);
        if (!x || !y || !z) continue;
        vertices[k] = {static_cast<int32_t>(*x), static_cast<int32_t>(*y), static_cast<int32_t>(*z)};
        usable[k] = true;
        if (vertices[k].z > top) top = vertices[k].z;
    }
    const size_t n = mesh.indices.size() / 3;
    faces.reserve(n);
    for (size_t t = 0; t < n; ++t) {
        const uint32_t* c = &mesh.indices[3 * t];
        if (c[0] >= usable.size() || c[1] >= usable.size() || c[2] >= usable.size()) continue;
        if (!usable[c[0]] || !usable[c[1]] || !usable[c[2]]) continue;
        Face f;
        for (int k = 0; k < 3; ++k) f.v[k] = static_cast<int32_t>(c[k]);
        faces.push_back(f);
    }
    linkFaces();
}

void SliceMesh::linkFaces() {
    // A directed edge waits here until a face runs along it the other way; each entry pairs once, so
    // a third face on an edge pairs with a fourth.
    std::unordered_map<uint64_t, int32_t, EdgeHash> open(8);
    open.max_load_factor(1.0f);
    open.reserve(faces.size() * 3 / 2 + 8);
    for (int32_t i = 0; i < static_cast<int32_t>(faces.size()); ++i) {
        const int32_t* v = faces[i].v;
        const int32_t edges[3][2] = {{v[2], v[0]}, {v[0], v[1]}, {v[1], v[2]}};
        for (const auto& e : edges) {
            const auto it = open.find(edgeKey(e[1], e[0]));
            if (it != open.end()) {
                const int32_t j = it->second;
                addNeighbour(faces[i], j);
                addNeighbour(faces[j], i);
                open.erase(it);
            } else {
                open.emplace(edgeKey(e[0], e[1]), i);
            }
        }
    }
}

}  // namespace support
