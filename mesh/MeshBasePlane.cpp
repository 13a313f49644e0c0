// The lay-flat search of Mesh: flat regions on the triangle adjacency, the largest hull face wins.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "LargeArray.h"
#include "Mesh.h"

namespace tvmesh {

namespace {

// A half-edge in the matching: its upper end, and its number with kForward set when it runs from
// its lower end to its upper end.
struct HalfEdge {
    uint32_t upper;
    uint32_t tagged;
};
constexpr uint32_t kForward = 0x80000000u;
constexpr uint32_t kNone = 0xFFFFFFFFu;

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

// A tie of areas goes to the triangle whose corners come first (x, then y, then z of each corner in
// turn), so that the plane of a region does not depend on the order of the triangles in the file.
bool cornersBefore(const Mesh& m, size_t t, size_t u) {
    for (int k = 0; k < 3; ++k) {
        const Vec3& p = m.vertices[m.indices[3 * t + k]];
        const Vec3& q = m.vertices[m.indices[3 * u + k]];
        for (int a = 0; a < 3; ++a)
            if (p[a] != q[a]) return p[a] < q[a];
    }
    return false;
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
            if (a > region.area || (a == region.area && cornersBefore(m, g, region.largest))) region = {g, a};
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
    explicit PendingEdges(size_t vertexCount) {
        reserveLarge(head_, vertexCount);
        head_.assign(vertexCount, kNil);
    }

    // The half-edge (b, a) or (a, a) that was waiting for the half-edge h = (a, b), which is then
    // removed; kNone when h is stored instead, or when (a, b) itself is already waiting.
    uint32_t matchOrStore(uint32_t a, uint32_t b, uint32_t h) {
        const uint32_t lo = std::min(a, b), hi = std::max(a, b);
        const uint32_t forward = a < b ? kForward : 0u;
        if (lo >= head_.size()) head_.resize(static_cast<size_t>(lo) + 1, kNil);
        for (uint32_t* link = &head_[lo]; *link != kNil; link = &nodes_[*link].next) {
            Node& node = nodes_[*link];
            if (node.hi != hi) continue;
            if ((node.halfEdge & kForward) == forward && a != b) return kNone;  // the first one stays
            const uint32_t waiting = node.halfEdge & ~kForward;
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
        nodes_[n] = {hi, h | forward, head_[lo]};
        head_[lo] = n;
        return kNone;
    }

private:
    static constexpr uint32_t kNil = 0xFFFFFFFFu;
    struct Node {
        uint32_t hi;
        uint32_t halfEdge;  // with kForward when the edge runs from its lower vertex
        uint32_t next;
    };

    std::vector<uint32_t> head_;  // per lower vertex, its first waiting edge
    std::vector<Node> nodes_;
    uint32_t free_ = kNil;
};

// The walk itself, over a table of waiting edges: fast while the waiting edges are few and near
// each other in memory, which is how meshes that list neighbouring triangles together come.
template <typename Link>
void matchInWalkOrder(const Mesh& m, Link&& link) {
    const auto halfEdges = static_cast<uint32_t>(m.triangleCount() * 3);
    const uint32_t* idx = m.indices.data();
    PendingEdges table(m.vertices.size());
    for (uint32_t h = 0; h < halfEdges; ++h) {
        const uint32_t waiting = table.matchOrStore(idx[h], idx[h - h % 3 + (h % 3 + 1) % 3], h);
        if (waiting != kNone) link(h, waiting);
    }
}

// The same matches without the table, which a file listing its triangles in no particular order
// would probe at random (a cache miss on every step): the half-edges are grouped by their lower
// vertex with a counting sort, which keeps each group in walk order, and every group is matched on
// its own. Only the order of the link calls differs from the walk's.
template <typename Link, typename Touch>
void matchByVertexGroups(const Mesh& m, Link&& link, Touch&& touch) {
    const size_t halfEdges = m.triangleCount() * 3;
    const uint32_t* idx = m.indices.data();
    auto lowerEnd = [idx](size_t h) { return std::min(idx[h], idx[h - h % 3 + (h % 3 + 1) % 3]); };
    const size_t vertexCount = halfEdges ? size_t{*std::max_element(idx, idx + halfEdges)} + 1 : 0;
    std::vector<uint32_t> groupStart;
    reserveLarge(groupStart, vertexCount + 2);
    groupStart.assign(vertexCount + 2, 0);
    for (size_t h = 0; h < halfEdges; ++h) ++groupStart[lowerEnd(h) + 2];
    for (size_t v = 2; v < groupStart.size(); ++v) groupStart[v] += groupStart[v - 1];
    std::vector<HalfEdge> grouped;
    reserveLarge(grouped, halfEdges);
    grouped.resize(halfEdges);
    for (size_t h = 0; h < halfEdges; ++h) {
        const uint32_t a = idx[h], b = idx[h - h % 3 + (h % 3 + 1) % 3];
        grouped[groupStart[std::min(a, b) + 1]++] = {std::max(a, b), static_cast<uint32_t>(h) | (a < b ? kForward : 0u)};
    }
    // groupStart[v] .. groupStart[v + 1] is now the group of vertex v.
    auto byUpperEnd = [](const HalfEdge& x, const HalfEdge& y) { return x.upper < y.upper; };
    // The triangles of a group lie anywhere in memory: what link() will touch is asked for early.
    constexpr size_t kAhead = 48;
    for (size_t e = 0; e < std::min(kAhead, halfEdges); ++e) touch(grouped[e].tagged & ~kForward);
    for (size_t v = 0; v + 1 < groupStart.size() - 1; ++v) {
        for (size_t e = groupStart[v] + kAhead; e < std::min<size_t>(groupStart[v + 1] + kAhead, halfEdges); ++e)
            touch(grouped[e].tagged & ~kForward);
        HalfEdge* const first = grouped.data() + groupStart[v];
        HalfEdge* const last = grouped.data() + groupStart[v + 1];
        if (last - first < 2) continue;
        // By upper end, keeping the walk order among equal ends; groups are short but for fan centres.
        if (last - first > 32) {
            std::stable_sort(first, last, byUpperEnd);
        } else {
            for (HalfEdge* i = first + 1; i < last; ++i)
                for (HalfEdge* j = i; j > first && byUpperEnd(*j, *(j - 1)); --j) std::swap(*j, *(j - 1));
        }
        uint32_t waiting = kNone;
        for (const HalfEdge* e = first; e < last; ++e) {
            if (e > first && e->upper != (e - 1)->upper) waiting = kNone;
            const bool loop = e->upper == v;  // an edge from a vertex to itself matches any such edge
            if (waiting == kNone) {
                waiting = e->tagged;
            } else if ((waiting & kForward) != (e->tagged & kForward) || loop) {
                link(e->tagged & ~kForward, waiting & ~kForward);
                waiting = kNone;
            }
        }
    }
}

// Whether the triangles come with their corners near each other in the vertex list, as they do
// when a file lists neighbouring triangles together (vertices are numbered in order of first use):
// the median spread of a triangle's corner numbers, from a sample, is small against the count.
bool listedWithLocality(const Mesh& m) {
    const size_t count = m.triangleCount();
    if (count < 4096) return true;
    std::vector<uint32_t> spreads;
    for (size_t t = 0; t < count; t += count / 1024) {
        const uint32_t* c = &m.indices[3 * t];
        spreads.push_back(std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}));
    }
    std::nth_element(spreads.begin(), spreads.begin() + spreads.size() / 2, spreads.end());
    return spreads[spreads.size() / 2] < m.vertices.size() / 64;
}

// Matches the triangles' edges as a walk over the triangles in index order with an edge table
// would: a directed edge (a, b) of triangle t meets the waiting reverse edge (b, a) of an earlier
// triangle s, which links t and s; otherwise it waits, unless (a, b) itself already waits (the first
// one stays). Calls link(later half-edge, earlier half-edge) for every match, half-edge 3t + k being
// side k of triangle t. The matches do not depend on the order of the triangles, only the way to
// find them quickly does.
template <typename Link, typename Touch>
void matchEdges(const Mesh& m, Link&& link, Touch&& touch) {
    // A half-edge number and its direction bit share 32 bits.
    if (m.triangleCount() * 3 >= kForward) throw std::length_error("mesh too large for the lay-flat search");
    if (listedWithLocality(m))
        matchInWalkOrder(m, link);
    else
        matchByVertexGroups(m, link, touch);
}

void fillFirstFreeSlot(std::array<uint32_t, 3>& slots, uint32_t neighbour) {
    for (uint32_t& slot : slots)
        if (slot == NO_NEIGHBOUR) {
            slot = neighbour;
            return;
        }
}

// The adjacency and the areas in one record per triangle, for the region walk.
struct FreeLarge {
    void operator()(WalkFace* faces) const { freeLarge(faces); }
};
using WalkFaces = std::unique_ptr<WalkFace[], FreeLarge>;

WalkFaces packedFaces(const Mesh& m) {
    const size_t count = m.triangleCount();
    WalkFaces faces(static_cast<WalkFace*>(allocateLarge(count * sizeof(WalkFace))));
    if (!faces) throw std::bad_alloc();
    for (size_t t = 0; t < count; ++t)
        new (&faces[t]) WalkFace{{NO_NEIGHBOUR, NO_NEIGHBOUR, NO_NEIGHBOUR}, triangleArea(m, t)};
    matchEdges(
        m,
        [&](uint32_t later, uint32_t earlier) {
            fillFirstFreeSlot(faces[later / 3].neighbours, earlier / 3);
            fillFirstFreeSlot(faces[earlier / 3].neighbours, later / 3);
        },
        [&](uint32_t h) { __builtin_prefetch(&faces[h / 3], 1); });
    return faces;
}

PlaneCandidate candidateOf(const Mesh& m, const Region& region) {
    const Vec3& n = m.normals[region.largest];
    return {Plane::fromNormalPoint(n, m.vertices[m.indices[3 * region.largest]]), region.area};
}

// Largest first; equal areas by their planes, so that the order, and with it which of two coplanar
// regions keeps its plane when they merge, does not depend on the order the regions were found in.
void sortLargestFirst(std::vector<PlaneCandidate>& candidates) {
    auto key = [](const PlaneCandidate& c) {
        return std::make_tuple(-c.area, c.plane.normal.x, c.plane.normal.y, c.plane.normal.z, c.plane.d);
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const PlaneCandidate& a, const PlaneCandidate& b) { return key(a) < key(b); });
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
    // Slots fill in the order the walk over the triangles finds the neighbours: at the later side
    // of each match, in half-edge order.
    std::vector<uint32_t> earlierOf(indices.size() / 3 * 3, kNone);
    matchEdges(
        *this, [&](uint32_t later, uint32_t earlier) { earlierOf[later] = earlier; }, [](uint32_t) {});
    FaceAdjacency adjacency(triangleCount(), {NO_NEIGHBOUR, NO_NEIGHBOUR, NO_NEIGHBOUR});
    for (size_t h = 0; h < earlierOf.size(); ++h) {
        if (earlierOf[h] == kNone) continue;
        const auto t = static_cast<uint32_t>(h / 3), s = earlierOf[h] / 3;
        fillFirstFreeSlot(adjacency[t], s);
        fillFirstFreeSlot(adjacency[s], t);
    }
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
    const WalkFaces faces = packedFaces(*this);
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
