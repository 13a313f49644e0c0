// The lay-flat search of Mesh: flat regions on the triangle adjacency, the largest hull face wins.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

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

// What the region walk reads of a triangle: its neighbour slots and its area.
struct WalkFace {
    std::array<uint32_t, 3> neighbours;
    float area;
};

// The public adjacency with the areas beside it in their own array.
struct SplitFaces {
    struct View {
        const std::array<uint32_t, 3>& neighbours;
        float area;
    };
    const FaceAdjacency& adjacency;
    const std::vector<float>& areas;
    View operator()(uint32_t t) const { return {adjacency[t], areas[t]}; }
    void prefetch(uint32_t t) const {
        __builtin_prefetch(&adjacency[t]);
        __builtin_prefetch(&areas[t]);
    }
};

// Both in one record per triangle: one cache line holds everything the walk needs of four.
struct PackedFaces {
    const WalkFace* faces;
    const WalkFace& operator()(uint32_t t) const { return faces[t]; }
    void prefetch(uint32_t t) const { __builtin_prefetch(faces + t); }
};

// Grows every flat region from the lowest unvisited triangle, calling emit(Region). A neighbour
// joins when its normal is within kSameNormal of the seed's, so which triangles form a region does
// not depend on the order they are reached in. They are taken first in, first out: the queue then
// says early which triangles come next, and their data is fetched from memory while others are
// worked on, where a last-in-first-out walk would wait for each one in turn. faces(t) gives a
// triangle's neighbour slots and area (as one record, or from two arrays).
template <typename Faces, typename Emit>
void growRegions(const Mesh& m, Faces&& faces, Emit&& emit) {
    const size_t count = m.triangleCount();
    std::vector<uint32_t> visited((count + 31) / 32, 0u);
    auto isVisited = [&visited](uint32_t t) { return (visited[t >> 5] >> (t & 31)) & 1u; };
    auto mark = [&visited](uint32_t t) { visited[t >> 5] |= 1u << (t & 31); };
    constexpr size_t kAhead = 8;  // queue places between fetching a triangle's neighbours and using them
    std::vector<uint32_t> queue;
    for (uint32_t seed = 0; seed < count; ++seed) {
        if (isVisited(seed)) continue;
        mark(seed);
        const Vec3 seedNormal = m.normals[seed];
        double area = 0;
        Region region{seed, 0.0f};
        queue.assign(1, seed);
        for (size_t head = 0; head < queue.size(); ++head) {
            if (head + kAhead < queue.size())
                for (const uint32_t nb : faces(queue[head + kAhead]).neighbours)
                    if (nb != NO_NEIGHBOUR) __builtin_prefetch(&m.normals[nb]);
            const uint32_t g = queue[head];
            const auto& face = faces(g);
            const float a = face.area;
            area += a;
            if (a > region.area) region = {g, a};
            for (const uint32_t nb : face.neighbours) {
                if (nb == NO_NEIGHBOUR || isVisited(nb) || seedNormal.dot(m.normals[nb]) <= kSameNormal) continue;
                mark(nb);
                queue.push_back(nb);
                faces.prefetch(nb);
            }
        }
        region.area = static_cast<float>(area);
        emit(region);
    }
}

// The directed edges not yet matched, for the adjacency walk. An edge and its reverse are never
// waiting together (the second one matches the first), so each undirected edge has at most one
// entry, kept in a short list at its lower vertex. Meshes list their triangles with some
// locality, so only a running front of edges waits at any time and the entries stay in cache.
class PendingEdges {
public:
    explicit PendingEdges(size_t vertexCount) : head_(vertexCount, kNil) {}

    // The triangle whose edge (b, a) or (a, a) was waiting for (a, b), which is then removed;
    // NO_NEIGHBOUR when (a, b) is stored instead, or when (a, b) itself is already waiting.
    uint32_t matchOrStore(uint32_t a, uint32_t b, uint32_t triangle) {
        const uint32_t lo = std::min(a, b), hi = std::max(a, b);
        const uint32_t forward = a < b ? kForward : 0u;
        if (lo >= head_.size()) head_.resize(static_cast<size_t>(lo) + 1, kNil);
        for (uint32_t* link = &head_[lo]; *link != kNil; link = &nodes_[*link].next) {
            Node& node = nodes_[*link];
            if (node.hi != hi) continue;
            if ((node.triangle & kForward) == forward && a != b) return NO_NEIGHBOUR;  // the first one stays
            const uint32_t waiting = node.triangle & ~kForward;
            const uint32_t freed = *link;
            *link = node.next;
            node.next = free_;
            free_ = freed;
            return waiting;
        }
        uint32_t n = free_;
        if (n != kNil) {
            free_ = nodes_[n].next;
        } else {
            n = static_cast<uint32_t>(nodes_.size());
            nodes_.emplace_back();
        }
        nodes_[n] = {hi, triangle | forward, head_[lo]};
        head_[lo] = n;
        return NO_NEIGHBOUR;
    }

private:
    static constexpr uint32_t kNil = 0xFFFFFFFFu;
    static constexpr uint32_t kForward = 0x80000000u;  // triangle numbers stay below NO_NEIGHBOUR
    struct Node {
        uint32_t hi;
        uint32_t triangle;  // with kForward when the edge runs from its lower vertex
        uint32_t next;
    };

    std::vector<uint32_t> head_;  // per lower vertex, its first waiting edge
    std::vector<Node> nodes_;
    uint32_t free_ = kNil;
};

// Matches the triangles' edges in index order: start(t) runs before triangle t's edges, and
// link(t, s) then link(s, t) for each edge of t that meets a waiting reverse edge of s.
template <typename Start, typename Link>
void matchEdges(const Mesh& m, Start&& start, Link&& link) {
    const auto count = static_cast<uint32_t>(m.triangleCount());
    PendingEdges table(m.vertices.size());
    for (uint32_t t = 0; t < count; ++t) {
        start(t);
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t s = table.matchOrStore(m.indices[3 * t + k], m.indices[3 * t + (k + 1) % 3], t);
            if (s == NO_NEIGHBOUR) continue;
            link(t, s);
            link(s, t);
        }
    }
}

void fillFirstFreeSlot(std::array<uint32_t, 3>& slots, uint32_t neighbour) {
    for (uint32_t& slot : slots)
        if (slot == NO_NEIGHBOUR) {
            slot = neighbour;
            return;
        }
}

// The adjacency and the areas in the same one pass: triangle t's record is written when t comes
// up (its neighbours so far all come before it), so no array is cleared beforehand.
std::unique_ptr<WalkFace[]> packedFaces(const Mesh& m) {
    std::unique_ptr<WalkFace[]> faces(new WalkFace[m.triangleCount()]);
    matchEdges(
        m, [&](uint32_t t) { faces[t] = {{NO_NEIGHBOUR, NO_NEIGHBOUR, NO_NEIGHBOUR}, triangleArea(m, t)}; },
        [&](uint32_t t, uint32_t s) { fillFirstFreeSlot(faces[t].neighbours, s); });
    return faces;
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
    FaceAdjacency adjacency(triangleCount(), {NO_NEIGHBOUR, NO_NEIGHBOUR, NO_NEIGHBOUR});
    matchEdges(
        *this, [](uint32_t) {}, [&](uint32_t t, uint32_t s) { fillFirstFreeSlot(adjacency[t], s); });
    return adjacency;
}

std::vector<PlaneCandidate> Mesh::collectPlanarRegions(const FaceAdjacency& adjacency) const {
    // Areas in one pass in triangle order, which reads the vertices far more in sequence.
    std::vector<float> areas(triangleCount());
    for (size_t t = 0; t < areas.size(); ++t) areas[t] = triangleArea(*this, t);
    std::vector<PlaneCandidate> candidates;
    growRegions(*this, SplitFaces{adjacency, areas},
                [&](const Region& r) { candidates.push_back(candidateOf(*this, r)); });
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
    // surface) never become candidates. The threshold is at least 0.2 % of the total, and the
    // total only grows, so a region below 0.15 % of the total so far can be forgotten at once
    // (areas that are not numbers compare false and are kept; no region passes then anyway).
    std::vector<Region> regions;
    double total = 0;
    const std::unique_ptr<WalkFace[]> faces = packedFaces(*this);
    growRegions(*this, PackedFaces{faces.get()}, [&](const Region& r) {
        total += r.area;
        if (!(r.area < 0.0015 * total)) regions.push_back(r);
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
