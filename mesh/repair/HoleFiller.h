#pragma once
// Fills closed hole loops by ear cutting: the cheapest corner of a ring (sharp corners first,
// straight, folded and overlapping ears last) is cut off as a triangle until the ring is closed.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/Vec.h"

namespace tvrepair {

using tvmesh::Vec3;

class ModelRepairData;

struct RingEntry {
    int vertex;      // vertex id
    int edge;        // boundary edge from this vertex to the next
    int face;        // face on that side of the hole (a new face once an ear was cut there)
    float cost = 0;
    uint8_t costValid = 0;
    // Whether the vertex's umbrella vector points along its normal (the surface bends away from
    // the hole there), found once per ring from the topology before the ring's new faces are
    // linked in.
    uint8_t bulges = 0;
};

// A set of vertex pairs, with open addressing: a hole of a hundred thousand corners adds as many
// pairs, which a node-based set would keep in as many allocations.
class PairSet {
public:
    void insert(uint32_t a, uint32_t b);
    bool contains(uint32_t a, uint32_t b) const;

private:
    static uint64_t key(uint32_t a, uint32_t b) { return uint64_t{std::min(a, b)} << 32 | std::max(a, b); }
    size_t slot(uint64_t k) const;
    std::vector<uint64_t> slots_;  // 0 for empty: a pair always has two different ends
    size_t used_ = 0;
    int shift_ = 64;  // 64 less the bits of a slot number
};

// A ring of hole corners in loop order. Nodes keep their position when others are removed, so a
// node's index is also its place in the walk order.
class HoleRing {
public:
    struct Node {
        RingEntry entry;
        int prev = -1;
        int next = -1;
    };

    void append(const RingEntry& e);
    void remove(int n);
    int predecessor(int n) const { return nodes[static_cast<size_t>(n)].prev >= 0 ? nodes[static_cast<size_t>(n)].prev : last; }
    int successor(int n) const { return nodes[static_cast<size_t>(n)].next >= 0 ? nodes[static_cast<size_t>(n)].next : first; }
    RingEntry& entry(int n) { return nodes[static_cast<size_t>(n)].entry; }
    const RingEntry& entry(int n) const { return nodes[static_cast<size_t>(n)].entry; }

    std::vector<Node> nodes;
    int first = -1;
    int last = -1;
    int count = 0;
};

class HoleFiller {
public:
    explicit HoleFiller(ModelRepairData& owner);

    // One ring per loop whose consecutive vertices are joined by boundary edges; others are dropped.
    void buildRings(const std::vector<std::vector<int>>& loops);
    // Cuts ears until every ring is closed or has only impossible ears left, then links the new
    // faces into the topology. Returns the number of rings closed.
    int fillRings();
    float earCost(const HoleRing& ring, int n, int a, int b) const;
    // Makes the ear's face (a, n, b), oriented against the faces across its sides; returns its id.
    int cutEar(HoleRing& ring, int n, int a, int b);

    std::vector<std::unique_ptr<HoleRing>> rings;
    ModelRepairData& owner;
    std::vector<int> newFaces;

private:
    bool fillRing(HoleRing& ring);
    bool isNewFace(int id) const { return id >= firstNewFace_; }
    // Whether an edge joins a and b, in the mesh or as the new side of an ear cut in this pass
    // (new faces are linked in only after all rings).
    bool joined(int a, int b) const;

    int firstNewFace_;
    PairSet newSides_;
};

}  // namespace tvrepair
