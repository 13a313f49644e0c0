#include "VertexMergeTable.h"

#include <cmath>
#include <cstring>

#include "LargeArray.h"

namespace tvmesh {

VertexMergeTable::VertexMergeTable(std::vector<Vec3>& vertices, size_t expected) : vertices_(vertices) {
    size_t cap = 1024;
    while (cap < expected * 2) cap <<= 1;
    reserveLarge(slots_, cap);
    slots_.assign(cap, Slot{kEmpty, 0});
}

inline VertexMergeTable::Key VertexMergeTable::keyOf(const Vec3& v) {
    Key key{{0, 0, 0}, 0};
    for (int a = 0; a < 3; ++a) {
        // The conversion truncates toward zero, as the key asks.
        const double scaled = (static_cast<double>(v[a]) + 5e-9) * 1e8;
        // Past the int64 range the formula has no value; there floats are more than 1e-8 apart
        // anyway, so the float itself is the key and distinct floats stay distinct.
        if (__builtin_expect(std::fabs(scaled) < 9.2e18, 1)) {
            key.k[a] = static_cast<int64_t>(scaled);
        } else {
            const float c = v[a];
            uint32_t bits;
            std::memcpy(&bits, &c, sizeof bits);
            key.k[a] = bits;
            key.huge |= static_cast<uint8_t>(1u << a);
        }
    }
    return key;
}

// A plain sum of the three keys collides on every grid-aligned mesh; each key gets its own odd
// multiplier and the high bits are folded down.
inline uint64_t VertexMergeTable::hash(const Key& key) {
    uint64_t h = static_cast<uint64_t>(key.k[0]) * 0x9E3779B97F4A7C15ull ^
                 static_cast<uint64_t>(key.k[1]) * 0xC2B2AE3D27D4EB4Full ^
                 static_cast<uint64_t>(key.k[2]) * 0x165667B19E3779F9ull ^ key.huge;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

inline uint32_t VertexMergeTable::insert(const Vec3& v, const Key& key, uint64_t h) {
    const size_t mask = slots_.size() - 1;
    const auto tag = static_cast<uint32_t>(h >> 32);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.index == kEmpty) {
            s = {static_cast<uint32_t>(vertices_.size()), tag};
            vertices_.push_back(v);
            const uint32_t index = s.index;
            if (++used_ * 2 > slots_.size()) grow();
            return index;
        }
        if (s.tag != tag) continue;
        // Most repeated vertices of a file are bit-for-bit copies; others need their keys compared.
        const Vec3& w = vertices_[s.index];
        if (w == v || keyOf(w) == key) return s.index;
    }
}

uint32_t VertexMergeTable::add(const Vec3& v) {
    const Key key = keyOf(v);
    return insert(v, key, hash(key));
}

void VertexMergeTable::add(const Vec3* v, size_t n, uint32_t* indices) {
    constexpr size_t kAhead = 32;
    Key keys[kAhead];
    uint64_t hashes[kAhead];
    for (size_t base = 0; base < n; base += kAhead) {
        const size_t m = std::min(kAhead, n - base);
        const size_t mask = slots_.size() - 1;
        for (size_t j = 0; j < m; ++j) {
            keys[j] = keyOf(v[base + j]);
            hashes[j] = hash(keys[j]);
            __builtin_prefetch(&slots_[hashes[j] & mask]);
        }
        for (size_t j = 0; j < m; ++j) indices[base + j] = insert(v[base + j], keys[j], hashes[j]);
    }
}

void VertexMergeTable::grow() {
    std::vector<Slot> old;
    reserveLarge(old, slots_.size() * 2);
    old.assign(slots_.size() * 2, Slot{kEmpty, 0});
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.index == kEmpty) continue;
        size_t i = hash(keyOf(vertices_[s.index])) & mask;
        while (slots_[i].index != kEmpty) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

}  // namespace tvmesh
