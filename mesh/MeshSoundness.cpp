#include "MeshSoundness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "LargeArray.h"

namespace tvmesh {

namespace {

// Coordinates past this are refused by 3MF readers and writers; such meshes go to the slow test.
constexpr float kLargestCoordinate = 1e9f;
// Vertex numbers stay within a signed 32-bit index, as in 3MF.
constexpr size_t kMostVertices = static_cast<size_t>(std::numeric_limits<int32_t>::max());

bool coordinatesUsable(const std::vector<Vec3>& vertices) {
    for (const Vec3& v : vertices)
        // Written so that NaN fails too.
        if (!(std::fabs(v.x) <= kLargestCoordinate && std::fabs(v.y) <= kLargestCoordinate &&
              std::fabs(v.z) <= kLargestCoordinate))
            return false;
    return true;
}

}  // namespace

bool provesClosedAndOriented(const Mesh& mesh) {
    const std::vector<uint32_t>& idx = mesh.indices;
    const size_t vertexCount = mesh.vertices.size();
    const size_t triangles = idx.size() / 3;
    if (vertexCount < 3 || triangles < 3 || vertexCount > kMostVertices) return false;
    if (3 * triangles > std::numeric_limits<uint32_t>::max()) return false;
    if (!coordinatesUsable(mesh.vertices)) return false;

    // The directed edges grouped by the vertex they leave: each corner of a triangle starts one.
    std::vector<uint32_t> first(vertexCount + 1, 0);
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t a = idx[3 * t], b = idx[3 * t + 1], c = idx[3 * t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount || a == b || b == c || a == c) return false;
        ++first[a + 1];
        ++first[b + 1];
        ++first[c + 1];
    }
    for (size_t v = 0; v < vertexCount; ++v) first[v + 1] += first[v];
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    std::vector<uint32_t> target;
    reserveLarge(target, 3 * triangles);
    target.resize(3 * triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t a = idx[3 * t], b = idx[3 * t + 1], c = idx[3 * t + 2];
        target[next[a]++] = b;
        target[next[b]++] = c;
        target[next[c]++] = a;
    }
    // Sorted ends make a repeated edge two equal neighbours and the reverse edge a binary search.
    for (size_t v = 0; v < vertexCount; ++v) {
        const auto begin = target.begin() + first[v], end = target.begin() + first[v + 1];
        std::sort(begin, end);
        if (std::adjacent_find(begin, end) != end) return false;
    }
    for (size_t v = 0; v < vertexCount; ++v) {
        for (uint32_t i = first[v]; i < first[v + 1]; ++i) {
            const uint32_t w = target[i];
            if (!std::binary_search(target.begin() + first[w], target.begin() + first[w + 1], static_cast<uint32_t>(v)))
                return false;
        }
    }
    return true;
}

}  // namespace tvmesh
