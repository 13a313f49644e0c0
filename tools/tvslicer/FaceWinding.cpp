#include "FaceWinding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "mesh/VertexMergeTable.h"

namespace tvslicer {
namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// The share of a shell's area whose winding the shell keeps however the rest is wound.
constexpr double kClearShare = 0.75;

// A face's corners as vertices joined by position; a side s of face s / 3 runs from corner s to
// the next one.
struct Corners {
    std::vector<uint32_t> of;  // three per face
    uint32_t vertices = 0;

    uint32_t start(size_t side) const { return of[side]; }
    uint32_t end(size_t side) const { return of[side - side % 3 + (side + 1) % 3]; }
    bool degenerate(size_t face) const {
        return of[3 * face] == of[3 * face + 1] || of[3 * face + 1] == of[3 * face + 2] || of[3 * face] == of[3 * face + 2];
    }
};

Corners cornersOf(const tvmesh::Mesh& mesh) {
    std::vector<tvmesh::Vec3> unique;
    std::vector<uint32_t> joined(mesh.vertices.size());
    tvmesh::VertexMergeTable(unique, mesh.vertices.size()).add(mesh.vertices.data(), mesh.vertices.size(), joined.data());
    Corners out;
    out.of.resize(mesh.indices.size());
    for (size_t k = 0; k < mesh.indices.size(); ++k) out.of[k] = joined[mesh.indices[k]];
    out.vertices = uint32_t(unique.size());
    return out;
}

// For each side, the side of the other face across its edge, where just two faces share it.
// The sides are grouped by the lower vertex of their edge and sorted by the higher one, so that
// the sides of one edge lie next to each other.
std::vector<uint32_t> sidesAcross(const Corners& corners) {
    const size_t sides = corners.of.size();
    std::vector<uint32_t> first(size_t(corners.vertices) + 1, 0);
    const auto low = [&](size_t s) { return std::min(corners.start(s), corners.end(s)); };
    for (size_t s = 0; s < sides; ++s)
        if (!corners.degenerate(s / 3)) ++first[low(s) + 1];
    for (size_t v = 0; v < corners.vertices; ++v) first[v + 1] += first[v];
    std::vector<uint64_t> edges(first.back());  // the edge's higher vertex, then the side
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (size_t s = 0; s < sides; ++s)
        if (!corners.degenerate(s / 3))
            edges[next[low(s)]++] = uint64_t(std::max(corners.start(s), corners.end(s))) << 32 | s;
    std::vector<uint32_t> across(sides, kNone);
    for (size_t v = 0; v < corners.vertices; ++v) {
        const auto begin = edges.begin() + first[v], end = edges.begin() + first[v + 1];
        std::sort(begin, end);
        for (auto run = begin; run != end;) {
            auto past = run;
            while (past != end && *past >> 32 == *run >> 32) ++past;
            if (past - run == 2) {
                const auto a = uint32_t(*run), b = uint32_t(*(run + 1));
                across[a] = b;
                across[b] = a;
            }
            run = past;
        }
    }
    return across;
}

// Six times the signed volume that the face encloses with the origin, and twice its area.
struct FaceMeasure {
    double volume, area;
};

FaceMeasure measureOf(const tvmesh::Mesh& mesh, size_t face) {
    const tvmesh::Vec3& a = mesh.vertices[mesh.indices[3 * face]];
    const tvmesh::Vec3& b = mesh.vertices[mesh.indices[3 * face + 1]];
    const tvmesh::Vec3& c = mesh.vertices[mesh.indices[3 * face + 2]];
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    return {a.x * nx + a.y * ny + a.z * nz, std::sqrt(nx * nx + ny * ny + nz * nz)};
}

}  // namespace

Rewinding facesToTurn(const tvmesh::Mesh& mesh) {
    Rewinding out;
    if (mesh.indices.size() >= kNone) return out;  // sides are numbered in 32 bits
    const size_t faces = mesh.indices.size() / 3;
    const Corners corners = cornersOf(mesh);
    const std::vector<uint32_t> across = sidesAcross(corners);
    // Each shell is walked from its first face: 0 for a face wound as that one, 1 against it.
    std::vector<signed char> side(faces, -1);
    std::vector<uint32_t> shell;
    for (size_t seed = 0; seed < faces; ++seed) {
        if (side[seed] >= 0 || corners.degenerate(seed)) continue;
        side[seed] = 0;
        shell.assign(1, uint32_t(seed));
        double area[2] = {0, 0}, volume = 0;  // volume with the first face's winding
        size_t against = 0;
        for (size_t k = 0; k < shell.size(); ++k) {
            const uint32_t f = shell[k];
            const FaceMeasure m = measureOf(mesh, f);
            area[side[f]] += m.area;
            against += size_t(side[f]);
            volume += side[f] ? -m.volume : m.volume;
            for (size_t s = 3 * size_t(f); s < 3 * size_t(f) + 3; ++s) {
                const uint32_t t = across[s];
                if (t == kNone || side[t / 3] >= 0) continue;
                // Neighbours agree where they walk their shared edge in opposite directions.
                const bool agree = corners.start(s) == corners.end(t);
                side[t / 3] = static_cast<signed char>(side[f] ^ !agree);
                shell.push_back(t / 3);
            }
        }
        if (against == 0) continue;
        const double total = area[0] + area[1];
        const bool keepFirst = area[0] >= kClearShare * total || (area[1] < kClearShare * total && volume >= 0);
        const int turn = keepFirst ? 1 : 0;  // the side whose faces turn
        if (out.turned.empty()) out.turned.assign(faces, 0);
        for (const uint32_t f : shell)
            if (side[f] == turn) out.turned[f] = 1, ++out.count;
    }
    return out;
}

}  // namespace tvslicer
