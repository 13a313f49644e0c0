#pragma once
// Nodes of the repair topology. Vertices, edges and faces refer to each other by id, their position
// in the repair data's node lists; each kind is made in its own node pool. Nodes keep no pointer to
// the coordinates: a vertex id is its coordinate index, and the repair data holds the points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <boost/pool/pool.hpp>

#include "mesh/LargeArray.h"
#include "mesh/Vec.h"

namespace tvrepair {

using tvmesh::Vec3;

// A list of ids; the first N live inside the node, so that most nodes need no allocation of their own.
// Longer lists move to the heap. Size and capacity take 32 bits each, and the heap address is kept
// in the room of the inline ids, without asking for 8-byte alignment: a million-face mesh has
// millions of these lists.
template <std::size_t N>
class IdList {
public:
    using value_type = int;
    using size_type = std::size_t;
    using iterator = int*;
    using const_iterator = const int*;

    IdList() = default;
    IdList(std::initializer_list<int> ids) {
        for (int id : ids) push_back(id);
    }
    IdList(const IdList& other) {
        for (int id : other) push_back(id);
    }
    IdList& operator=(const IdList& other) {
        if (this != &other) {
            size_ = 0;
            for (int id : other) push_back(id);
        }
        return *this;
    }
    ~IdList() {
        if (onHeap()) delete[] heap();
    }

    int* begin() { return data(); }
    int* end() { return data() + size_; }
    const int* begin() const { return data(); }
    const int* end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int& operator[](std::size_t i) { return data()[i]; }
    int operator[](std::size_t i) const { return data()[i]; }
    int back() const { return data()[size_ - 1]; }

    void push_back(int id) {
        if (size_ == capacity_) grow();
        data()[size_++] = id;
    }
    // Removes the entry at pos, keeping the order of the others.
    int* erase(const int* pos) {
        int* p = begin() + (pos - begin());
        std::copy(p + 1, end(), p);
        --size_;
        return p;
    }

    bool operator==(const IdList& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }
    bool operator!=(const IdList& other) const { return !(*this == other); }

private:
    bool onHeap() const { return capacity_ > N; }
    int* heap() const {
        int* ids;
        std::memcpy(&ids, ids_, sizeof ids);
        return ids;
    }
    int* data() { return onHeap() ? heap() : ids_; }
    const int* data() const { return onHeap() ? heap() : ids_; }
    void grow() {
        if (capacity_ > (UINT32_MAX >> 1)) throw std::length_error("id list too long");
        const uint32_t capacity = capacity_ * 2;
        int* ids = new int[capacity];
        std::copy(begin(), end(), ids);
        if (onHeap()) delete[] heap();
        std::memcpy(ids_, &ids, sizeof ids);
        capacity_ = capacity;
    }

    uint32_t size_ = 0;
    uint32_t capacity_ = N;
    static_assert(N * sizeof(int) >= sizeof(int*), "room for the heap address");
    int ids_[N];  // the ids, or the address of the heap copy
};

template <class List>
bool containsId(const List& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Appends id unless present. Lists are short, so a linear search is the fast way.
template <class List>
bool addUniqueId(List& list, int id) {
    if (containsId(list, id)) return false;
    list.push_back(id);
    return true;
}

// Removes the first occurrence of id, keeping the order of the others.
template <class List>
void removeId(List& list, int id) {
    const auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

// snapNormalize: scales v to unit length when it is positive and sets components of magnitude at
// most 0.0001 to zero (without normalizing again), so that nearly axis-aligned normals compare
// exactly. Returns the length before scaling.
inline float snapNormalize(Vec3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len > 0.0f) v *= 1.0f / len;
    for (int a = 0; a < 3; ++a)
        if (std::fabs(v[a]) <= 0.0001f) v[a] = 0.0f;
    return len;
}

inline Vec3 snapNormalized(Vec3 v) {
    snapNormalize(v);
    return v;
}

// acos clamped to [0, pi] for arguments outside [-1, 1].
inline float clampedAcos(float x) {
    static const float pi = static_cast<float>(4.0 * std::atan(1.0));
    if (x <= -1.0f) return pi;
    if (x >= 1.0f) return 0.0f;
    return std::acos(x);
}

// True when X and Y lie on the same side of the line AB (the triangles ABX and ABY turn alike).
inline bool sameSide(const Vec3& a, const Vec3& b, const Vec3& x, const Vec3& y) {
    return (x - a).cross(x - b).dot((y - a).cross(y - b)) > 0.0f;
}

// A vertex is known by its place in the vertex list, which is also its coordinate index; the node
// holds its lists alone (a million-vertex mesh has a million of them).
struct RepairVertex {
    IdList<6> edges;  // edges ending here, no repeats
    IdList<6> faces;  // faces using this vertex, no repeats

    bool addEdge(int e) { return addUniqueId(edges, e); }
    bool addFace(int f) { return addUniqueId(faces, f); }
};

struct RepairEdge {
    enum : uint32_t {
        MARK = 1,
        DELETED = 2,
        SPLIT_COPY = 4,
        BOUNDARY = 0x10,
        FOLDED = 0x20,
        THREE_FACES = 0x40,
        CROWDED = 0x80,
        // Recorded as changed since the boundary edges, or the folded edges, were last listed.
        BOUNDARY_PENDING = 0x100,
        FOLDED_PENDING = 0x200,
    };

    uint32_t id;
    uint32_t lowVertex;
    uint32_t highVertex;
    uint32_t flags = 0;
    IdList<2> faces;  // in order of arrival, no repeats

    RepairEdge(uint32_t edgeId, uint32_t a, uint32_t b)
        : id(edgeId), lowVertex(std::min(a, b)), highVertex(std::max(a, b)) {}

    bool addFace(int f) { return addUniqueId(faces, f); }
    bool joins(uint32_t a, uint32_t b) const {
        return (lowVertex == a && highVertex == b) || (lowVertex == b && highVertex == a);
    }
    bool hasEnd(uint32_t v) const { return lowVertex == v || highVertex == v; }
    bool isDeleted() const { return (flags & DELETED) != 0; }
};

struct RepairFace {
    enum : uint32_t { REACHED = 1, DELETED = 2, SMALL_GROUP = 0x40 };

    uint32_t id = 0;
    uint32_t corners[3];
    uint32_t edges[3] = {0, 0, 0};  // edges[i] joins corners[i] and corners[(i + 1) % 3]
    uint32_t flags = 0;
    Vec3 normal;
    IdList<3> neighbours;  // faces sharing an edge, no repeats

    RepairFace(const Vec3* coords, uint32_t a, uint32_t b, uint32_t c) : corners{a, b, c} { updateNormal(coords); }

    bool isDeleted() const { return (flags & DELETED) != 0; }
    bool addNeighbour(int f) { return addUniqueId(neighbours, f); }
    // Corner slot of vertex v, or -1.
    int cornerSlot(uint32_t v) const {
        for (int i = 0; i < 3; ++i)
            if (corners[i] == v) return i;
        return -1;
    }
    // True when the face runs from a straight to b along one of its sides.
    bool runsFrom(uint32_t a, uint32_t b) const {
        const int i = cornerSlot(a);
        return i >= 0 && corners[(i + 1) % 3] == b;
    }

    void updateNormal(const Vec3* coords) {
        const Vec3& p0 = coords[corners[0]];
        normal = (coords[corners[1]] - p0).cross(coords[corners[2]] - p0);
        snapNormalize(normal);
    }
    // Reverses the winding; edges[i] again joins corners[i] and corners[i + 1].
    void flip(const Vec3* coords) {
        std::swap(corners[1], corners[2]);
        updateNormal(coords);
        std::swap(edges[0], edges[2]);
    }
    // Moves the face from oldEdge to newEdge and forgets the faces it shared only through oldEdge.
    template <class List>
    void replaceEdge(uint32_t oldEdge, uint32_t newEdge, const List& facesOfOld) {
        for (uint32_t& e : edges)
            if (e == oldEdge) {
                e = newEdge;
                break;
            }
        for (int f : facesOfOld)
            if (f != static_cast<int>(id)) removeId(neighbours, f);
    }
};

// The nodes of one kind by id. Nodes made one after another from a pool's block lie side by side,
// so each such run is kept as its first address and the id of its first node instead of a pointer
// per node (8 bytes a node, on a mesh of millions). The first run, which holds every node made from
// the input, is found without a search; later runs (a few per pool block) by a binary search.
template <class T>
class NodeList {
public:
    class const_iterator {
    public:
        const_iterator(const NodeList* list, std::size_t i) : list_(list), i_(i) {}
        T* operator*() const { return (*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const NodeList* list_;
        std::size_t i_;
    };

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* operator[](std::size_t i) const {
        if (i < firstLength_) return first_ + i;
        const auto run = std::upper_bound(runs_.begin(), runs_.end(), i, [](std::size_t id, const Run& r) { return id < r.begin; }) - 1;
        return run->nodes + (i - run->begin);
    }
    T* back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    void push_back(T* node) {
        if (runs_.empty() && (size_ == 0 || node == first_ + firstLength_)) {
            if (size_ == 0) first_ = node;
            ++firstLength_;
        } else if (runs_.empty() || node != runs_.back().nodes + (size_ - runs_.back().begin)) {
            runs_.push_back({node, size_});
        }
        ++size_;
    }
    void clear() {
        first_ = nullptr;
        firstLength_ = size_ = 0;
        std::vector<Run>().swap(runs_);
    }

private:
    struct Run {
        T* nodes;
        std::size_t begin;  // id of its first node
    };
    T* first_ = nullptr;
    std::size_t firstLength_ = 0;
    std::size_t size_ = 0;
    std::vector<Run> runs_;  // after the first run, in id order
};

// The pools' blocks: a node block of a big mesh holds many megabytes, on huge pages.
struct LargeBlockAllocator {
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    static char* malloc(size_type bytes) { return static_cast<char*>(tvmesh::allocateLarge(bytes)); }
    static void free(char* block) { tvmesh::freeLarge(block); }
};

// A pool of nodes of one kind: the first block holds 32 nodes, each further block twice as many.
// Where the number of nodes about to be made is known, reserve() takes them as one block.
template <class T>
class NodePool {
public:
    NodePool() : pool_(sizeof(T), 32, 0) {}
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // Takes one block for the next `count` nodes, which make() then hands out in order: they lie
    // side by side in the order they are made, and the block is not first threaded into a free
    // list (one more write to every node) nor rounded up to the next doubling. Later blocks start
    // again at 32 nodes. What an earlier reservation has left is given up (the count asked for now
    // may be far larger): the pages of it never touched hold no memory.
    void reserve(std::size_t count) {
        static_assert(sizeof(T) % sizeof(void*) == 0, "nodes lie side by side at their own size");
        if (count == 0) return;
        char* block = static_cast<char*>(pool_.ordered_malloc(count));
        if (!block) throw std::bad_alloc();
        next_ = block;
        end_ = block + count * sizeof(T);
        pool_.set_next_size(32);
    }

    // A node whose constructor throws goes back to the pool.
    template <class... Args>
    T* make(Args&&... args) {
        if (next_ != end_) {
            T* node = new (next_) T(std::forward<Args>(args)...);
            next_ += sizeof(T);
            return node;
        }
        void* p = pool_.malloc();
        if (!p) throw std::bad_alloc();
        try {
            return new (p) T(std::forward<Args>(args)...);
        } catch (...) {
            pool_.free(p);
            throw;
        }
    }
    // Ends a node's life; its memory returns with the pool's blocks in purge(). Handing millions of
    // nodes back one by one would only touch all of them once more.
    void destroy(T* node) { node->~T(); }
    // Frees every block; all nodes must have been destroyed.
    void purge() {
        pool_.purge_memory();
        next_ = end_ = nullptr;
    }

private:
    boost::pool<LargeBlockAllocator> pool_;
    char* next_ = nullptr;  // the rest of the reserved block
    char* end_ = nullptr;
};

}  // namespace tvrepair
