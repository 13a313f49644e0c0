#include "HoleFiller.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <queue>

#include "ModelRepairData.h"

namespace tvrepair {

namespace {

const float kPi = static_cast<float>(4.0 * std::atan(1.0));

// The first corner of f that is neither u nor w, or -1.
int otherCorner(const RepairFace& f, int u, int w) {
    for (uint32_t c : f.corners)
        if (static_cast<int>(c) != u && static_cast<int>(c) != w) return static_cast<int>(c);
    return -1;
}

}  // namespace

void HoleRing::append(const RingEntry& e) {
    Node n;
    n.entry = e;
    n.prev = last;
    nodes.push_back(n);
    const int id = static_cast<int>(nodes.size() - 1);
    if (last >= 0)
        nodes[static_cast<size_t>(last)].next = id;
    else
        first = id;
    last = id;
    ++count;
}

void HoleRing::remove(int n) {
    Node& node = nodes[static_cast<size_t>(n)];
    if (node.prev >= 0)
        nodes[static_cast<size_t>(node.prev)].next = node.next;
    else
        first = node.next;
    if (node.next >= 0)
        nodes[static_cast<size_t>(node.next)].prev = node.prev;
    else
        last = node.prev;
    node.prev = node.next = -1;
    --count;
}

size_t PairSet::slot(uint64_t k) const {
    const size_t mask = slots_.size() - 1;
    // Fibonacci hashing: the top bits of the product depend on every bit of the pair.
    size_t i = static_cast<size_t>((k * 0x9E3779B97F4A7C15u) >> shift_);
    while (slots_[i] != 0 && slots_[i] != k) i = (i + 1) & mask;
    return i;
}

void PairSet::insert(uint32_t a, uint32_t b) {
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<uint64_t> old(std::max<size_t>(64, slots_.size() * 2), 0);
        old.swap(slots_);
        shift_ = 64;
        for (size_t n = slots_.size(); n > 1; n >>= 1) --shift_;
        for (uint64_t k : old)
            if (k != 0) slots_[slot(k)] = k;
    }
    uint64_t& s = slots_[slot(key(a, b))];
    if (s == 0) ++used_;
    s = key(a, b);
}

bool PairSet::contains(uint32_t a, uint32_t b) const { return !slots_.empty() && slots_[slot(key(a, b))] != 0; }

HoleFiller::HoleFiller(ModelRepairData& repairData)
    : owner(repairData), firstNewFace_(static_cast<int>(repairData.faceNodes.size())) {}

void HoleFiller::buildRings(const std::vector<std::vector<int>>& loops) {
    for (const std::vector<int>& loop : loops) {
        auto ring = std::make_unique<HoleRing>();
        ring->nodes.reserve(loop.size());
        bool complete = true;
        for (size_t i = 0; i < loop.size() && complete; ++i) {
            const int v = loop[i], w = loop[(i + 1) % loop.size()];
            const int e = owner.boundaryEdgeFrom(static_cast<uint32_t>(v), static_cast<uint32_t>(w));
            if (e < 0)
                complete = false;
            else
                ring->append({v, e, owner.edge(e).faces[0]});
        }
        if (!complete) continue;
        std::printf("find hole edge num = %d\n", ring->count);
        rings.push_back(std::move(ring));
    }
}

int HoleFiller::fillRings() {
    std::printf("hole num = %d\n", static_cast<int>(rings.size()));
    // A ring of n corners closes with n - 2 faces: one block for all of them.
    size_t most = 0;
    for (const auto& ring : rings) most += static_cast<size_t>(std::max(ring->count - 2, 0));
    owner.facePool.reserve(most);
    newFaces.reserve(most);
    int closed = 0;
    for (auto& ring : rings) {
        if (fillRing(*ring)) ++closed;
        std::printf("ModelRepairData::fillHole ---%d\n", closed);
    }
    owner.attachFaces(newFaces);
    return closed;
}

// Each round cuts the cheapest ear, a later corner winning a tie. Only the two neighbours of a
// cut ear get a new cost, so the candidates live in a heap ordered by (cost, later position
// first) and stale entries are skipped when they surface.
bool HoleFiller::fillRing(HoleRing& ring) {
    for (int n = ring.first; n >= 0; n = ring.nodes[static_cast<size_t>(n)].next) {
        RingEntry& e = ring.entry(n);
        e.costValid = 0;
        const auto v = static_cast<uint32_t>(e.vertex);
        e.bulges = owner.vertexUmbrella(v).dot(owner.vertexNormal(v)) > 0;
    }
    struct Candidate {
        float cost;
        int node;
        uint32_t stamp;
    };
    auto worse = [](const Candidate& x, const Candidate& y) {
        return x.cost > y.cost || (x.cost == y.cost && x.node < y.node);
    };
    std::priority_queue<Candidate, std::vector<Candidate>, decltype(worse)> heap(worse);
    std::vector<uint32_t> stamp(ring.nodes.size(), 0);
    std::vector<uint8_t> removed(ring.nodes.size(), 0);
    auto refresh = [&](int n) {
        RingEntry& e = ring.entry(n);
        if (e.costValid) return;
        e.cost = earCost(ring, n, ring.predecessor(n), ring.successor(n));
        e.costValid = 1;
        // NaN or infinite costs never win against the largest finite float.
        if (e.cost <= FLT_MAX) heap.push({e.cost, n, ++stamp[static_cast<size_t>(n)]});
    };
    for (int n = ring.first; n >= 0; n = ring.nodes[static_cast<size_t>(n)].next) refresh(n);

    while (ring.count > 2) {
        while (!heap.empty() && (removed[static_cast<size_t>(heap.top().node)] ||
                                 heap.top().stamp != stamp[static_cast<size_t>(heap.top().node)]))
            heap.pop();
        if (heap.empty() || heap.top().cost == FLT_MAX) break;
        const int n = heap.top().node;
        heap.pop();
        const int a = ring.predecessor(n), b = ring.successor(n);
        const int made = cutEar(ring, n, a, b);
        if (ring.count == 3) {
            for (int k : {n, a, b}) ring.remove(k);
            break;
        }
        ring.remove(n);
        removed[static_cast<size_t>(n)] = 1;
        ring.entry(a).face = made;
        ring.entry(a).costValid = 0;
        ring.entry(b).costValid = 0;
        ++stamp[static_cast<size_t>(a)];
        ++stamp[static_cast<size_t>(b)];
        refresh(a);
        refresh(b);
    }
    return ring.count < 3;
}

bool HoleFiller::joined(int a, int b) const {
    const auto u = static_cast<uint32_t>(a), w = static_cast<uint32_t>(b);
    return newSides_.contains(u, w) || owner.hasLiveEdge(u, w);
}

float HoleFiller::earCost(const HoleRing& ring, int n, int a, int b) const {
    const RingEntry& en = ring.entry(n);
    const RingEntry& ea = ring.entry(a);
    const RingEntry& eb = ring.entry(b);
    const auto& pts = owner.points;
    auto point = [&](int v) -> const Vec3& { return pts.at(static_cast<size_t>(v)); };
    const Vec3& pN = point(en.vertex);
    const Vec3& pA = point(ea.vertex);
    const Vec3& pB = point(eb.vertex);
    if (pA == pB) return FLT_MAX;
    const Vec3 dA = snapNormalized(pA - pN), dB = snapNormalized(pB - pN);
    const float angle = clampedAcos(dA.dot(dB));
    // Where the mesh, or an ear cut earlier in this pass, already joins A and B (holes that touch
    // across a bridge), the ear's new side would put a third face on that edge, which is never
    // closed again: such ears go last of all.
    if (ring.count > 3 && joined(ea.vertex, eb.vertex)) return angle + 6 * kPi;
    if (angle >= kPi - 0.01f) return angle + 4 * kPi;
    if (angle < 0.01f) return angle;
    const Vec3 normal = snapNormalized(dA.cross(dB));

    if (ea.face == en.face) {
        // Both hole sides at n belong to one face: the ear must turn the way its neighbours do.
        const Vec3& pAA = point(ring.entry(ring.predecessor(a)).vertex);
        const Vec3& pBB = point(ring.entry(ring.successor(b)).vertex);
        const Vec3 m1 = snapNormalized((pAA - pA).cross(pN - pA));
        const Vec3 m2 = snapNormalized((pN - pB).cross(pBB - pB));
        return m1.dot(normal) > 0 && m2.dot(normal) > 0 ? angle : angle + 4 * kPi;
    }
    // An ear lying in the plane of a bordering face must not fold over it.
    const RepairFace& fA = owner.face(ea.face);
    const RepairFace& fN = owner.face(en.face);
    if (std::fabs(fN.normal.dot(normal)) >= 0.999999f) {
        const int m = otherCorner(fN, en.vertex, eb.vertex);
        if (m >= 0 && point(m) != pA && sameSide(pN, pB, pA, point(m))) return angle + 2 * kPi;
    } else if (std::fabs(fA.normal.dot(normal)) >= 0.999999f) {
        const int m = otherCorner(fA, ea.vertex, en.vertex);
        if (m >= 0 && point(m) != pB && sameSide(pA, pN, pB, point(m))) return angle + 2 * kPi;
    }
    return en.bulges ? angle + kPi : angle;
}

int HoleFiller::cutEar(HoleRing& ring, int n, int a, int b) {
    const RingEntry& en = ring.entry(n);
    const RingEntry& ea = ring.entry(a);
    const RingEntry& eb = ring.entry(b);
    RepairFace& f = owner.makeFace(static_cast<uint32_t>(ea.vertex), static_cast<uint32_t>(en.vertex),
                                   static_cast<uint32_t>(eb.vertex));
    newFaces.push_back(static_cast<int>(f.id));
    if (ring.count > 3) newSides_.insert(static_cast<uint32_t>(ea.vertex), static_cast<uint32_t>(eb.vertex));
    // Sides already closed by this filler are not in the topology yet; the ring knows their faces.
    const int known[3] = {isNewFace(ea.face) ? ea.face : -1, isNewFace(en.face) ? en.face : -1, -1};
    owner.orientNewFace(f, known);
    return static_cast<int>(f.id);
}

}  // namespace tvrepair
