// The lay-flat search of Mesh: flat regions on the triangle adjacency, the largest hull face wins.
#include <algorithm>
#include <cmath>

#include "Mesh.h"

namespace tvmesh {

namespace {

// Two normals this close belong to one flat region or one merged plane.
constexpr float kSameNormal = 0.99999f;
constexpr float kSameOffset = 0.0001f;
// A face pointing straight down already rests on it: prefer it by half its area again.
constexpr float kDownZ = -0.9999999f;
constexpr float kDownBonus = 1.5f;
// How far (mm) a vertex may lie in front of a face that is still on the hull.
constexpr float kHullTolerance = 0.005f;

float triangleArea(const Mesh& m, size_t t) {
    const Vec3& p = m.vertices[m.indices[3 * t]];
    const Vec3& q = m.vertices[m.indices[3 * t + 1]];
    const Vec3& r = m.vertices[m.indices[3 * t + 2]];
    return 0.5f * (q - p).cross(r - p).length();
}

struct Region {
    uint32_t largest;  // triangle the region's plane goes through
    float area;
};

// Grows every flat region depth first from the lowest unvisited triangle, calling emit(Region).
// A neighbour joins when its normal is within kSameNormal of the seed's, so membership does not
// depend on the order of the neighbour slots.
template <typename Emit>
void growRegions(const Mesh& m, const FaceAdjacency& adjacency, Emit&& emit) {
    const size_t count = m.triangleCount();
    std::vector<uint32_t> visited((count + 31) / 32, 0u);
    auto isVisited = [&visited](uint32_t t) { return (visited[t >> 5] >> (t & 31)) & 1u; };
    auto mark = [&visited](uint32_t t) { visited[t >> 5] |= 1u << (t & 31); };
    std::vector<uint32_t> stack;
    for (uint32_t seed = 0; seed < count; ++seed) {
        if (isVisited(seed)) continue;
        mark(seed);
        const Vec3 seedNormal = m.normals[seed];
        double area = 0;
        Region region{seed, 0.0f};
        stack.push_back(seed);
        while (!stack.empty()) {
            const uint32_t g = stack.back();
            stack.pop_back();
            const float a = triangleArea(m, g);
            area += a;
            if (a > region.area) region = {g, a};
            for (const uint32_t nb : adjacency[g]) {
                if (nb == NO_NEIGHBOUR || isVisited(nb) || seedNormal.dot(m.normals[nb]) <= kSameNormal) continue;
                mark(nb);
                stack.push_back(nb);
            }
        }
        region.area = static_cast<float>(area);
        emit(region);
    }
}

PlaneCandidate candidateOf(const Mesh& m, const Region& region) {
    const Vec3& n = m.normals[region.largest];
    return {Plane::fromNormalPoint(n, m.vertices[m.indices[3 * region.largest]]), region.area};
}

void sortLargestFirst(std::vector<PlaneCandidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PlaneCandidate& a, const PlaneCandidate& b) { return a.area > b.area; });
}

// Separate regions on one plane (the feet of a stand) count as one face.
void mergeCoplanar(std::vector<PlaneCandidate>& candidates) {
    for (size_t i = 0; i < candidates.size(); ++i) {
        PlaneCandidate& ci = candidates[i];
        if (ci.area <= 0) continue;
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            PlaneCandidate& cj = candidates[j];
            if (cj.area > 0 && ci.plane.normal.dot(cj.plane.normal) > kSameNormal &&
                std::fabs(ci.plane.d - cj.plane.d) < kSameOffset) {
                ci.area += cj.area;
                cj.area = 0;
            }
        }
    }
    sortLargestFirst(candidates);
    while (!candidates.empty() && candidates.back().area <= 0) candidates.pop_back();
}

bool onHull(const Mesh& m, const Plane& plane) {
    for (const Vec3& v : m.vertices)
        if (plane.normal.dot(v) + plane.d > kHullTolerance) return false;
    return true;
}

}  // namespace

FaceAdjacency Mesh::buildFaceAdjacency() const {
    // Equivalent to walking the triangles in order with a table of unmatched directed edges: an
    // edge (a, b) links to the stored reversed edge (b, a) and removes it, or is stored itself (a
    // repeated directed edge keeps the first). Here the half-edges of each undirected edge are
    // gathered by their lower vertex and replayed in file order, which needs no hash table.
    const size_t count = triangleCount();
    const size_t halfEdges = 3 * count;
    FaceAdjacency adjacency(count, {NO_NEIGHBOUR, NO_NEIGHBOUR, NO_NEIGHBOUR});
    if (count == 0) return adjacency;
    auto from = [this](size_t h) { return indices[h]; };
    auto to = [this](size_t h) { return indices[h - h % 3 + (h % 3 + 1) % 3]; };

    uint32_t vertexBound = 0;
    for (size_t h = 0; h < halfEdges; ++h) vertexBound = std::max(vertexBound, indices[h]);
    std::vector<uint32_t> start(static_cast<size_t>(vertexBound) + 2, 0u);
    for (size_t h = 0; h < halfEdges; ++h) ++start[std::min(from(h), to(h)) + 1];
    for (size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
    std::vector<uint32_t> byLow(halfEdges);
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t h = 0; h < halfEdges; ++h) byLow[fill[std::min(from(h), to(h))]++] = static_cast<uint32_t>(h);
    }

    // Links are replayed per edge, not in file order, so each slot records when its link was
    // found (twice the half-edge, +1 for the earlier triangle) and the slots are ordered after.
    std::vector<std::array<uint64_t, 3>> foundAt(count, {UINT64_MAX, UINT64_MAX, UINT64_MAX});
    auto addSlot = [&](uint32_t t, uint32_t neighbour, uint64_t when) {
        for (int k = 0; k < 3; ++k) {
            if (adjacency[t][k] != NO_NEIGHBOUR) continue;
            adjacency[t][k] = neighbour;
            foundAt[t][k] = when;
            return;
        }
    };

    std::vector<std::pair<uint32_t, uint32_t>> bucket;  // (higher vertex, half-edge)
    for (size_t v = 0; v + 1 < start.size(); ++v) {
        bucket.clear();
        for (uint32_t i = start[v]; i < start[v + 1]; ++i)
            bucket.emplace_back(std::max(from(byLow[i]), to(byLow[i])), byLow[i]);
        std::sort(bucket.begin(), bucket.end());
        for (size_t i = 0; i < bucket.size();) {
            bool stored = false, storedForward = false;
            uint32_t storedTriangle = 0;
            size_t j = i;
            for (; j < bucket.size() && bucket[j].first == bucket[i].first; ++j) {
                const uint32_t h = bucket[j].second;
                const auto t = static_cast<uint32_t>(h / 3);
                const bool forward = from(h) < to(h);
                const bool loop = from(h) == to(h);  // an edge from a vertex to itself is its own reverse
                if (stored && (loop || forward != storedForward)) {
                    addSlot(t, storedTriangle, 2 * uint64_t{h});
                    addSlot(storedTriangle, t, 2 * uint64_t{h} + 1);
                    stored = false;
                } else if (!stored) {
                    stored = true;
                    storedForward = forward;
                    storedTriangle = t;
                }
            }
            i = j;
        }
    }
    for (size_t t = 0; t < count; ++t) {
        std::array<std::pair<uint64_t, uint32_t>, 3> slots;
        for (int k = 0; k < 3; ++k) slots[k] = {foundAt[t][k], adjacency[t][k]};
        std::sort(slots.begin(), slots.end());
        for (int k = 0; k < 3; ++k) adjacency[t][k] = slots[k].second;
    }
    return adjacency;
}

std::vector<PlaneCandidate> Mesh::collectPlanarRegions(const FaceAdjacency& adjacency) const {
    std::vector<PlaneCandidate> candidates;
    growRegions(*this, adjacency, [&](const Region& r) { candidates.push_back(candidateOf(*this, r)); });
    return candidates;
}

float smallRegionThreshold(float totalArea) {
    return std::max(0.002f * totalArea, std::min(0.01f * totalArea, 25.0f));
}

void sortRestingOrder(std::vector<PlaneCandidate>& candidates) {
    auto before = [](const PlaneCandidate& x, const PlaneCandidate& y) {
        return x.area > 1.05f * y.area || (y.area <= 1.05f * x.area && x.plane.normal.z < y.plane.normal.z);
    };
    for (size_t i = 1; i < candidates.size(); ++i) {
        PlaneCandidate moving = candidates[i];
        size_t j = i;
        for (; j > 0 && before(moving, candidates[j - 1]); --j) candidates[j] = candidates[j - 1];
        candidates[j] = moving;
    }
}

bool Mesh::findBasePlane(Plane& out) const {
    const size_t count = triangleCount();
    if (count == 0 || normals.size() != count) return false;

    // Only regions above the threshold survive, so most regions (every facet of a curved
    // surface) are kept as two numbers and never become candidates.
    std::vector<Region> regions;
    double total = 0;
    growRegions(*this, buildFaceAdjacency(), [&](const Region& r) {
        total += r.area;
        regions.push_back(r);
    });
    const float threshold = smallRegionThreshold(static_cast<float>(total));
    std::vector<PlaneCandidate> candidates;
    for (const Region& r : regions)
        if (r.area >= threshold) candidates.push_back(candidateOf(*this, r));
    sortLargestFirst(candidates);
    mergeCoplanar(candidates);

    for (PlaneCandidate& c : candidates)
        if (c.plane.normal.z < kDownZ) c.area *= kDownBonus;
    sortRestingOrder(candidates);
    for (const PlaneCandidate& c : candidates) {
        if (!onHull(*this, c.plane)) continue;
        out.normal = c.plane.normal;
        out.d = c.plane.d;
        return true;
    }
    return false;
}

}  // namespace tvmesh
