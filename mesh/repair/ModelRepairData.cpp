#include "ModelRepairData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "MeshRepair.h"
#include "mesh/LargeArray.h"

namespace tvrepair {

using tvmesh::reserveLarge;

namespace {

// Map from a vertex pair to its edge id while the edges are numbered, with open addressing. Slots
// hold edge ids only and the pair is read back from the list of edge ends (low << 32 | high);
// four-byte slots keep the table small on meshes of millions of edges.
class EdgeMap {
public:
    EdgeMap(const uint64_t* ends, size_t expected) : ends_(ends) {
        size_t cap = 64;
        while (cap < expected) cap <<= 1;
        reserveLarge(slots_, cap);
        slots_.assign(cap, kEmpty);
    }

    int find(uint32_t low, uint32_t high) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash(low, high) & mask;; i = (i + 1) & mask) {
            const uint32_t id = slots_[i];
            if (id == kEmpty) return -1;
            if (ends_[id] == (uint64_t{low} << 32 | high)) return static_cast<int>(id);
        }
    }

    // Asks for the slot of a pair that will be looked up soon; a probe is a cache miss on big meshes.
    void prefetch(uint32_t low, uint32_t high) const {
        __builtin_prefetch(&slots_[hash(low, high) & (slots_.size() - 1)]);
    }

    void insert(uint32_t low, uint32_t high, uint32_t id) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        place(low, high, id);
        ++used_;
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

    static size_t hash(uint32_t low, uint32_t high) { return static_cast<uint32_t>(low * 0x7FFFFFC3u + high); }

    void place(uint32_t low, uint32_t high, uint32_t id) {
        const size_t mask = slots_.size() - 1;
        size_t i = hash(low, high) & mask;
        while (slots_[i] != kEmpty) i = (i + 1) & mask;
        slots_[i] = id;
    }

    void grow() {
        std::vector<uint32_t> old(slots_.size() * 2, kEmpty);
        old.swap(slots_);
        for (uint32_t id : old)
            if (id != kEmpty) place(static_cast<uint32_t>(ends_[id] >> 32), static_cast<uint32_t>(ends_[id]), id);
    }

    const uint64_t* ends_;
    std::vector<uint32_t> slots_;
    size_t used_ = 0;
};

struct FreeLarge {
    void operator()(void* block) const { tvmesh::freeLarge(block); }
};

// Makes a node and lists it; a node that cannot be listed ends again (its memory returns with the
// pool).
template <class T, class... Args>
T& addNode(NodeList<T>& list, NodePool<T>& pool, Args&&... args) {
    T* node = pool.make(std::forward<Args>(args)...);
    try {
        list.push_back(node);
    } catch (...) {
        pool.destroy(node);
        throw;
    }
    return *node;
}

// Appends id to a list kept in ascending order by construction (faces are numbered as they are
// made), so that a repeat can only be the last entry.
template <class List>
void appendAscending(List& list, int id) {
    if (list.empty() || list.back() < id)
        list.push_back(id);
    else
        addUniqueId(list, id);
}

}  // namespace

ModelRepairData::ModelRepairData(const MeshArrays& input) : ModelRepairData(MeshArrays{input.vertexCoords, {}, input.indices}) {}

ModelRepairData::ModelRepairData(MeshArrays&& input) {
    const size_t pointCount = input.vertexCoords.size() / 3;
    reserveLarge(points, pointCount);
    for (size_t i = 0; i < pointCount; ++i)
        points.push_back({input.vertexCoords[3 * i], input.vertexCoords[3 * i + 1], input.vertexCoords[3 * i + 2]});
    std::vector<float>().swap(input.vertexCoords);
    std::vector<float>().swap(input.faceNormals);
    indices = std::move(input.indices);
    // Every corner must name a vertex; the repair reads the coordinates by corner number.
    for (uint32_t v : indices)
        if (v >= pointCount) throw std::invalid_argument("corner number beyond the vertex count");
    try {
        init();
    } catch (...) {
        releaseNodes();
        throw;
    }
}

ModelRepairData::~ModelRepairData() { releaseNodes(); }

void ModelRepairData::releaseNodes() {
    for (RepairVertex* v : vertexNodes)
        if (v) vertexPool.destroy(v);
    for (RepairEdge* e : edgeNodes)
        if (e) edgePool.destroy(e);
    for (RepairFace* f : faceNodes)
        if (f) facePool.destroy(f);
    vertexNodes.clear();
    edgeNodes.clear();
    faceNodes.clear();
    vertexPool.purge();
    edgePool.purge();
    facePool.purge();
}

void ModelRepairData::init() {
    const size_t recordCount = indices.size() / 3;
    auto sortedOf = [&](size_t t) {
        std::array<uint32_t, 3> r = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        std::sort(r.begin(), r.end());
        return r;
    };
    // Records ordered by their largest number, then the middle one, then the smallest: a counting
    // sort on the largest (every number names a vertex, so all are far below 2^31 and compare the
    // same signed or unsigned) and a small sort inside each bucket. Degenerate records are counted
    // on the first walk, in input order, rather than by one more walk in sorted order.
    std::vector<uint32_t> order(recordCount);
    int degenerate = 0;
    {
        std::vector<uint32_t> start(points.size() + 1, 0);
        for (size_t t = 0; t < recordCount; ++t) {
            const auto r = sortedOf(t);
            ++start[r[2] + 1];
            if (r[0] == r[1] || r[1] == r[2]) ++degenerate;
        }
        for (size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (size_t t = 0; t < recordCount; ++t) order[next[sortedOf(t)[2]]++] = static_cast<uint32_t>(t);
        for (size_t v = 0; v + 1 < start.size(); ++v)
            if (start[v + 1] - start[v] > 1)
                std::sort(order.begin() + start[v], order.begin() + start[v + 1], [&](uint32_t a, uint32_t b) {
                    const auto x = sortedOf(a), y = sortedOf(b);
                    return x[1] != y[1] ? x[1] < y[1] : x[0] < y[0];
                });
    }
    facePool.reserve(recordCount - static_cast<size_t>(degenerate));
    for (uint32_t t : order) {
        const auto r = sortedOf(t);
        if (r[0] != r[1] && r[1] != r[2]) makeFace(indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]);
    }
    const size_t removed = recordCount - faceNodes.size();
    report = "del depulate face:0, degenerate face:" + std::to_string(degenerate) + ", toatal:" + std::to_string(removed);
    std::printf("ModelRepairData::init --- facesize=%d\n", static_cast<int>(faceNodes.size()));
    std::vector<uint32_t>().swap(indices);  // the faces hold the corners from here on
    createTopology();
}

void ModelRepairData::createTopology() {
    std::printf("ModelRepairData::createTopology --- 1");
    vertexNodes.clear();
    vertexPool.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) addNode(vertexNodes, vertexPool);
    for (size_t i = 0; i < faceNodes.size(); ++i) {
        RepairFace& f = *faceNodes[i];
        f.id = static_cast<uint32_t>(i);
        for (uint32_t c : f.corners) appendAscending(vertex(c).faces, static_cast<int>(i));
    }

    std::printf("ModelRepairData::createTopology --- 2");
    makeEdges();

    std::printf("ModelRepairData::createTopology --- 3");
    linkNeighbours();
    std::printf("ModelRepairData::createTopology --- 4");
    listVertexEdges();
    std::printf("ModelRepairData::createTopology --- 5");
    fixOrientation();
}

// Edges are numbered first, so that their nodes can then be made as one block, in id order, once
// the map is gone.
void ModelRepairData::makeEdges() {
    edgeNodes.clear();
    // The edge ends by id (low << 32 | high), room for the most there can be, of which only what is
    // used is touched. Its pages go back while the nodes are made from it, so that the ends and the
    // edge nodes, the largest block of the repair, are never held whole at the same time.
    const size_t mostEdges = 3 * faceNodes.size();
    const std::unique_ptr<uint64_t[], FreeLarge> ends(static_cast<uint64_t*>(tvmesh::allocateLarge(mostEdges * sizeof(uint64_t))));
    if (!ends) throw std::bad_alloc();
    size_t edgeCount = 0;
    {
        EdgeMap map(ends.get(), mostEdges);
        constexpr size_t kAhead = 8;
        for (size_t n = 0; n < faceNodes.size(); ++n) {
            if (n + kAhead < faceNodes.size()) {
                const RepairFace& later = *faceNodes[n + kAhead];
                for (int i = 0; i < 3; ++i) {
                    const uint32_t a = later.corners[i], b = later.corners[(i + 1) % 3];
                    map.prefetch(std::min(a, b), std::max(a, b));
                }
            }
            RepairFace* f = faceNodes[n];
            for (int i = 0; i < 3; ++i) {
                const uint32_t a = std::min(f->corners[i], f->corners[(i + 1) % 3]);
                const uint32_t b = std::max(f->corners[i], f->corners[(i + 1) % 3]);
                const int found = map.find(a, b);
                if (found >= 0) {
                    f->edges[i] = static_cast<uint32_t>(found);
                } else {
                    f->edges[i] = static_cast<uint32_t>(edgeCount);
                    ends[edgeCount++] = uint64_t{a} << 32 | b;
                    map.insert(a, b, f->edges[i]);
                }
            }
        }
    }
    edgePool.reserve(edgeCount);
    constexpr size_t kStep = (size_t{2} << 20) / sizeof(uint64_t);
    for (size_t id = 0; id < edgeCount; ++id) {
        makeEdge(static_cast<uint32_t>(ends[id] >> 32), static_cast<uint32_t>(ends[id]));
        if ((id + 1) % kStep == 0) tvmesh::releasePages(ends.get(), (id + 1) * sizeof(uint64_t));
    }
    // Faces in order, sides in order: each edge's list comes out in order of arrival.
    for (const RepairFace* f : faceNodes)
        for (uint32_t e : f->edges) appendAscending(edge(e).faces, static_cast<int>(f->id));
}

// Neighbours and vertex edge lists start empty here, so a stamp per candidate replaces the search
// for repeats; crowded edges and busy vertices would otherwise make this cubic.
void ModelRepairData::linkNeighbours() {
    std::vector<uint32_t> stamp(faceNodes.size(), 0);
    for (RepairFace* f : faceNodes)
        for (uint32_t e : f->edges)
            for (int g : edge(e).faces)
                if (g != static_cast<int>(f->id) && stamp[static_cast<size_t>(g)] != f->id + 1) {
                    stamp[static_cast<size_t>(g)] = f->id + 1;
                    f->neighbours.push_back(g);
                }
}

// Side i of a face joins its corners i and i + 1, so the face alone tells which of its edges end
// at the vertex, without reading the edge nodes.
void ModelRepairData::listVertexEdges() {
    std::vector<uint32_t> stamp(edgeNodes.size(), 0);
    for (uint32_t id = 0; id < vertexNodes.size(); ++id) {
        RepairVertex& v = *vertexNodes[id];
        for (int fid : v.faces) {
            const RepairFace& f = face(fid);
            for (int i = 0; i < 3; ++i) {
                const uint32_t e = f.edges[i];
                if ((f.corners[i] == id || f.corners[(i + 1) % 3] == id) && stamp[e] != id + 1) {
                    stamp[e] = id + 1;
                    v.edges.push_back(static_cast<int>(e));
                }
            }
        }
    }
}

RepairFace& ModelRepairData::makeFace(uint32_t a, uint32_t b, uint32_t c) {
    RepairFace& f = addNode(faceNodes, facePool, points.data(), a, b, c);
    f.id = static_cast<uint32_t>(faceNodes.size() - 1);
    return f;
}

RepairEdge& ModelRepairData::makeEdge(uint32_t a, uint32_t b) {
    return addNode(edgeNodes, edgePool, static_cast<uint32_t>(edgeNodes.size()), a, b);
}

float ModelRepairData::cornerCosine(const RepairFace& f, uint32_t v) const {
    const int s = f.cornerSlot(v);
    if (s < 0) return 0.0f;
    const Vec3& p = points[f.corners[s]];
    const Vec3 d1 = snapNormalized(points[f.corners[(s + 1) % 3]] - p);
    const Vec3 d2 = snapNormalized(points[f.corners[(s + 2) % 3]] - p);
    return d1.dot(d2);
}

int ModelRepairData::oppositeCorner(const RepairFace& f, uint32_t e) const {
    for (int i = 0; i < 3; ++i)
        if (f.edges[i] == e) return static_cast<int>(f.corners[(i + 2) % 3]);
    return -1;
}

float ModelRepairData::oppositeCosine(const RepairFace& f, uint32_t e) const {
    const int c = oppositeCorner(f, e);
    return c < 0 ? 0.0f : cornerCosine(f, static_cast<uint32_t>(c));
}

Vec3 ModelRepairData::vertexNormal(uint32_t v) const {
    const RepairVertex& vx = vertex(v);
    Vec3 n;
    for (int fid : vx.faces) {
        const RepairFace& f = face(fid);
        if (!f.isDeleted()) n += f.normal * clampedAcos(cornerCosine(f, v));
    }
    snapNormalize(n);
    return n;
}

Vec3 ModelRepairData::vertexUmbrella(uint32_t v) const {
    const RepairVertex& vx = vertex(v);
    Vec3 u;
    if (!vx.edges.empty()) {
        for (int e : vx.edges) {
            const RepairEdge& ed = edge(e);
            u += points[ed.lowVertex == v ? ed.highVertex : ed.lowVertex];
        }
        u = u / static_cast<float>(vx.edges.size()) - points[v];
    }
    return u;
}

int ModelRepairData::boundaryEdgeFrom(uint32_t a, uint32_t b) const {
    const RepairVertex& va = vertex(a);
    const RepairVertex& vb = vertex(b);
    if (va.edges.size() <= vb.edges.size()) return findBoundaryEdge(va.edges, a, b);
    int found = -1;
    for (int e : vb.edges) {
        const RepairEdge& ed = edge(e);
        if (ed.faces.size() != 1 || !ed.joins(a, b)) continue;
        if (found >= 0) return findBoundaryEdge(va.edges, a, b);  // several: the order of a's list decides
        found = e;
    }
    return found;
}

int ModelRepairData::overlapVictim(const RepairEdge& e, const RepairFace& f, const RepairFace& g) const {
    const int of = oppositeCorner(f, e.id), og = oppositeCorner(g, e.id);
    if (of < 0 || og < 0) return -1;
    if (!sameSide(points[e.lowVertex], points[e.highVertex], points[static_cast<size_t>(of)], points[static_cast<size_t>(og)]))
        return -1;
    return static_cast<int>(oppositeCosine(f, e.id) > oppositeCosine(g, e.id) ? f.id : g.id);
}

bool ModelRepairData::isDangling(const RepairFace& f, uint32_t e) const {
    for (uint32_t other : f.edges) {
        if (other == e) continue;
        for (int g : edge(other).faces)
            if (g != static_cast<int>(f.id)) return false;
    }
    return true;
}

template <class Pred>
void ModelRepairData::listEdges(std::vector<int>& list, uint32_t flag, bool clearFlag, Pred&& pred) {
    const uint32_t cleared = RepairEdge::MARK | (clearFlag ? flag : 0u);
    list.clear();
    for (RepairEdge* e : edgeNodes) {
        if (!e->isDeleted()) e->flags &= ~cleared;
        if (pred(*e)) {
            e->flags |= flag;
            list.push_back(static_cast<int>(e->id));
        }
    }
}

void ModelRepairData::collectBoundaryEdges() {
    if (!boundaryListed_) {
        listEdges(boundaryEdges, RepairEdge::BOUNDARY, false, [](const RepairEdge& e) { return e.faces.size() == 1; });
        boundaryListed_ = true;
        boundaryEdgeCount_ = edgeNodes.size();
        return;
    }
    // Only an edge made or whose face list changed since the last listing can have joined or left
    // it (and bit 1, cleared by a full walk, is never set).
    std::vector<int> list;
    list.reserve(boundaryEdges.size() + edgesTouched_.size());
    for (int id : boundaryEdges)
        if (edge(id).faces.size() == 1) list.push_back(id);
    for (uint32_t id : edgesTouched_) {
        RepairEdge& e = edge(id);
        e.flags &= ~RepairEdge::BOUNDARY_PENDING;
        if (e.faces.size() == 1) list.push_back(static_cast<int>(id));
    }
    for (size_t id = boundaryEdgeCount_; id < edgeNodes.size(); ++id)
        if (edgeNodes[id]->faces.size() == 1) list.push_back(static_cast<int>(id));
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (int id : list) edge(id).flags |= RepairEdge::BOUNDARY;
    boundaryEdges.swap(list);
    std::vector<uint32_t>().swap(edgesTouched_);
    boundaryEdgeCount_ = edgeNodes.size();
}

bool ModelRepairData::isFolded(const RepairEdge& e) const {
    if (e.faces.size() != 2) return false;
    const RepairFace& f = face(e.faces[0]);
    const RepairFace& g = face(e.faces[1]);
    if (std::fabs(f.normal.dot(g.normal)) != 1.0f) return false;
    const int of = oppositeCorner(f, e.id), og = oppositeCorner(g, e.id);
    return of >= 0 && og >= 0 &&
           sameSide(points[e.lowVertex], points[e.highVertex], points[static_cast<size_t>(of)],
                    points[static_cast<size_t>(og)]);
}

void ModelRepairData::collectFoldedEdges() {
    if (!foldedListed_) {
        listEdges(foldedEdges, RepairEdge::FOLDED, true, [this](const RepairEdge& e) { return isFolded(e); });
        foldedListed_ = true;
        foldedEdgeCount_ = edgeNodes.size();
        return;
    }
    // Whether an edge is folded depends on its face list, on its faces' normals up to sign (turning
    // a face negates its normal exactly and keeps the corner opposite each edge) and on the points,
    // so only an edge whose face list changed can have joined the listing. Only edges of the last
    // listing can carry the flag (bit 1 is never set), so the flags need clearing there alone.
    std::vector<int> candidates(foldedEdges);
    for (uint32_t id : foldedTouched_) {
        edge(id).flags &= ~RepairEdge::FOLDED_PENDING;
        candidates.push_back(static_cast<int>(id));
    }
    for (size_t id = foldedEdgeCount_; id < edgeNodes.size(); ++id) candidates.push_back(static_cast<int>(id));
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    foldedEdges.clear();
    const uint32_t cleared = RepairEdge::MARK | RepairEdge::FOLDED;
    for (int id : candidates) {
        RepairEdge& e = edge(id);
        if (!e.isDeleted()) e.flags &= ~cleared;
        if (!isFolded(e)) continue;
        e.flags |= RepairEdge::FOLDED;
        foldedEdges.push_back(id);
    }
    std::vector<uint32_t>().swap(foldedTouched_);
    foldedEdgeCount_ = edgeNodes.size();
}

void ModelRepairData::collectTripleEdges() {
    listEdges(tripleEdges, RepairEdge::THREE_FACES, true, [](const RepairEdge& e) { return e.faces.size() == 3; });
}

void ModelRepairData::collectCrowdedEdges() {
    listEdges(crowdedEdges, RepairEdge::CROWDED, true, [](const RepairEdge& e) { return e.faces.size() > 3; });
}

void ModelRepairData::unlinkFace(RepairFace& f) {
    const int id = static_cast<int>(f.id);
    deletedFaces_.push_back(id);
    for (int i = 0; i < 3; ++i) {
        RepairEdge& e = edge(f.edges[i]);
        RepairVertex& v = vertex(f.corners[i]);
        removeId(e.faces, id);
        touchEdge(e);
        removeId(v.faces, id);
        if (e.faces.empty()) {
            e.flags |= RepairEdge::DELETED;
            removeId(v.edges, static_cast<int>(e.id));
        }
    }
}

void ModelRepairData::unlinkFromNeighbours(const RepairFace& f) {
    for (int n : f.neighbours) {
        RepairFace& g = face(n);
        if (g.isDeleted()) continue;
        removeId(g.neighbours, static_cast<int>(f.id));
        markForOrientation(n);
    }
}

void ModelRepairData::detachFaces(const std::vector<int>& faceIds) {
    for (int id : faceIds) {
        RepairFace& f = face(id);
        unlinkFace(f);
        unlinkFromNeighbours(f);
    }
}

void ModelRepairData::attachFaces(const std::vector<int>& faceIds) {
    // Filled holes add about one edge per face: one block for them, of which only what is used
    // is touched.
    edgePool.reserve(faceIds.size());
    // New faces have the largest ids, so the ascending face lists of their corners just grow.
    for (int id : faceIds)
        for (uint32_t c : face(id).corners) appendAscending(vertex(c).faces, id);

    for (int id : faceIds) {
        RepairFace& f = face(id);
        for (int i = 0; i < 3; ++i) {
            const uint32_t a = f.corners[i], b = f.corners[(i + 1) % 3];
            const int found = boundaryEdgeFrom(a, b);
            if (found < 0) {
                RepairEdge& e = makeEdge(a, b);
                e.faces.push_back(id);
                touchEdge(e);
                f.edges[i] = e.id;
                // A new edge is in no list yet: no search for a repeat (fan centres are long).
                vertex(a).edges.push_back(static_cast<int>(e.id));
                vertex(b).edges.push_back(static_cast<int>(e.id));
            } else {
                RepairEdge& e = edge(found);
                e.addFace(id);
                touchEdge(e);
                f.edges[i] = e.id;
                if (e.faces.size() > 1) e.flags &= ~RepairEdge::BOUNDARY;
            }
        }
    }

    for (int id : faceIds) {
        RepairFace& f = face(id);
        markForOrientation(id);
        for (uint32_t e : f.edges)
            for (int q : edge(e).faces)
                if (q != id) {
                    f.addNeighbour(q);
                    face(q).addNeighbour(id);
                    markForOrientation(q);
                }
    }
    // The corners' edge lists are complete: a new edge was listed at both ends where it was made,
    // and an edge found already had a face, so it was listed at both ends before.
}

void ModelRepairData::orientNewFace(RepairFace& f, const int knownFaces[3]) {
    // The sides vote: an ear's two sides on its ring always agree, and its third side, where it
    // meets a boundary edge of another hole, must not overrule them.
    int along = 0, against = 0;
    for (int k = 0; k < 3; ++k) {
        const uint32_t a = f.corners[k], b = f.corners[(k + 1) % 3], x = f.corners[(k + 2) % 3];
        int across = knownFaces[k];
        if (across < 0) {
            const int e = boundaryEdgeFrom(a, b);
            if (e < 0) continue;
            const RepairEdge& ed = edge(e);
            const RepairFace& u = face(ed.faces[0]);
            if (u.isDeleted()) continue;
            // A split copy lies on the edge it was split from: the face across it says nothing.
            if (oppositeCorner(u, ed.id) != static_cast<int>(x) && (ed.flags & RepairEdge::SPLIT_COPY)) continue;
            across = static_cast<int>(u.id);
        }
        // Consistent winding: a shared side runs one way in each face.
        if (face(across).runsFrom(a, b))
            ++along;
        else
            ++against;
    }
    if (along > against) f.flip(points.data());
}

void ModelRepairData::releaseTopology() {
    for (RepairVertex* v : vertexNodes) vertexPool.destroy(v);
    for (RepairEdge* e : edgeNodes) edgePool.destroy(e);
    vertexNodes.clear();
    edgeNodes.clear();
    vertexPool.purge();
    edgePool.purge();
    for (std::vector<int>* list : {&boundaryEdges, &foldedEdges, &tripleEdges, &crowdedEdges}) std::vector<int>().swap(*list);
    spent_ = true;
}

bool ModelRepairData::isClosed() const {
    for (const RepairEdge* e : edgeNodes) {
        if (e->isDeleted()) continue;
        int balance = 0;
        for (int f : e->faces) balance += face(f).runsFrom(e->lowVertex, e->highVertex) ? 1 : -1;
        if (balance != 0) return false;
    }
    return true;
}

void ModelRepairData::writeResult(MeshArrays& out) const {
    // Vertex i is point i, so the coordinates come straight from the points. The faces are written
    // in one walk; room is reserved for all of them, of which only what is written is touched.
    MeshArrays result;
    reserveLarge(result.vertexCoords, points.size() * 3);
    for (const Vec3& p : points) result.vertexCoords.insert(result.vertexCoords.end(), {p.x, p.y, p.z});
    reserveLarge(result.indices, faceNodes.size() * 3);
    reserveLarge(result.faceNormals, faceNodes.size() * 3);
    for (const RepairFace* f : faceNodes) {
        if (f->isDeleted()) continue;
        result.indices.insert(result.indices.end(), {f->corners[0], f->corners[1], f->corners[2]});
        result.faceNormals.insert(result.faceNormals.end(), {f->normal.x, f->normal.y, f->normal.z});
    }
    out = std::move(result);
}

}  // namespace tvrepair
