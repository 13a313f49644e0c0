#pragma once
// Joins coincident vertices while a triangle soup is read. A coordinate's key is
// trunc((c + 5e-9) * 1e8) in double precision, so coordinates that round to the same 1e-8 mm step are
// one vertex; vertices get indices in order of first appearance.
#include <cstdint>
#include <vector>

#include "Vec.h"

namespace tvmesh {

class VertexMergeTable {
private:
    struct Key {
        int64_t k[3];
        uint8_t huge;  // bit a set: axis a lies beyond the int64 key range and holds the float's bits
        bool operator==(const Key& o) const {
            return k[0] == o.k[0] && k[1] == o.k[1] && k[2] == o.k[2] && huge == o.huge;
        }
    };

public:
    // Appends new vertices to `vertices`; sized for about `expected` distinct vertices.
    VertexMergeTable(std::vector<Vec3>& vertices, size_t expected);

    // Index of the vertex with v's key, appending v when it is new.
    uint32_t add(const Vec3& v);
    // The same for n vertices at once, which lets the memory loads of the lookups overlap.
    void add(const Vec3* v, size_t n, uint32_t* indices);

private:
    // A slot holds the index and 32 more bits of the hash: most probes that meet another key are
    // told apart without loading its vertex, and the table is half the size it would be with the
    // vertex itself inside (its memory is fresh, and on first touch that costs more than a load).
    struct Slot {
        uint32_t index;
        uint32_t tag;
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

    static inline Key keyOf(const Vec3& v);
    static inline uint64_t hash(const Key& key);
    inline uint32_t insert(const Vec3& v, const Key& key, uint64_t h);
    void grow();

    std::vector<Vec3>& vertices_;
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

}  // namespace tvmesh
