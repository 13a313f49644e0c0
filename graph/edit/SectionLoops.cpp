#include "SectionLoops.h"

#include <array>
#include <deque>
#include <functional>
#include <unordered_map>

namespace graph {

using tvmesh::Mesh;
using tvmesh::Vec3;

namespace {

using Chain = std::vector<int32_t>;  // segment positions, each one's positiveB the next one's positiveA
using Neighbours = std::array<int32_t, 3>;  // segment positions, -1 where empty

struct Edge {
    uint32_t from, to;
    bool operator==(const Edge& o) const { return from == o.from && to == o.to; }
};

struct EdgeHash {
    size_t operator()(const Edge& e) const { return static_cast<uint32_t>(e.from * 2147483587u + e.to); }
};

// Neighbours among the crossed triangles, in the order they are found; two triangles are
// neighbours when one walks an edge the other walks backwards. Tracing only ever steps to a
// neighbour that has a segment, so triangles the plane does not cross are left out. Beyond three
// neighbours (an edge shared by more than two triangles) the last slot is overwritten.
std::vector<Neighbours> crossedNeighbours(const CutSegments& segments, const Mesh& source) {
    const std::vector<CutSegment>& list = segments.list;
    std::vector<Neighbours> neighbours(list.size(), Neighbours{-1, -1, -1});
    auto link = [&](int32_t s, int32_t other) {
        Neighbours& n = neighbours[static_cast<size_t>(s)];
        n[n[0] < 0 ? 0 : n[1] < 0 ? 1 : 2] = other;
    };
    std::unordered_map<Edge, int32_t, EdgeHash> open;
    open.reserve(2 * list.size());
    for (size_t s = 0; s < list.size(); ++s) {
        const uint32_t* corner = &source.indices[3 * static_cast<size_t>(list[s].triangle)];
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = corner[k], j = corner[(k + 1) % 3];
            const auto reversed = open.find({j, i});
            if (reversed == open.end()) {
                open.emplace(Edge{i, j}, static_cast<int32_t>(s));
                continue;
            }
            link(static_cast<int32_t>(s), reversed->second);
            link(reversed->second, static_cast<int32_t>(s));
            open.erase(reversed);
        }
    }
    return neighbours;
}

class LoopTracer {
public:
    LoopTracer(const CutSegments& segments, const Mesh& positive, SectionLoops& out)
        : list_(segments.list), positive_(positive), out_(out) {}

    // Follows the segments from triangle to triangle; closed chains become loops, the others are
    // returned for stitching.
    std::vector<Chain> trace(const std::vector<Neighbours>& neighbours) {
        std::vector<Chain> open;
        std::vector<bool> visited(list_.size(), false);
        for (size_t start = 0; start < list_.size(); ++start) {
            if (visited[start]) continue;
            Chain chain;
            auto current = static_cast<int32_t>(start);
            bool closed = false;
            while (current >= 0 && !closed) {
                chain.push_back(current);
                visited[static_cast<size_t>(current)] = true;
                const int32_t end = list_[static_cast<size_t>(current)].positiveB;
                int32_t next = -1;
                for (const int32_t g : neighbours[static_cast<size_t>(current)]) {
                    if (g < 0 || list_[static_cast<size_t>(g)].positiveA != end) continue;
                    if (!visited[static_cast<size_t>(g)]) {
                        next = g;
                        break;
                    }
                    const Piece whole[] = {{&chain, false}};
                    if (g == chain.front() && emit(whole)) {
                        closed = true;
                        break;
                    }
                }
                current = next;
            }
            if (!closed) open.push_back(std::move(chain));
        }
        return open;
    }

    // Joins open chains end to end, forwards or reversed, where `joins` says two points meet;
    // chains that close a loop are emitted and emptied. A sequence that cannot be closed is left
    // as it was, its chains unused until the next pass.
    void stitch(std::vector<Chain>& chains, const std::function<bool(int32_t, int32_t)>& joins) {
        std::vector<bool> used(chains.size(), false);
        for (size_t n = 0; n < chains.size(); ++n) {
            if (chains[n].empty() || used[n]) continue;
            used[n] = true;
            std::deque<Piece> sequence{{&chains[n], false}};
            int32_t s = startOf(chains[n]), e = endOf(chains[n]);
            bool closed = joins(s, e);
            for (size_t b = n + 1; b < chains.size() && !closed;) {
                if (chains[b].empty() || used[b]) {
                    ++b;
                    continue;
                }
                Chain* c = &chains[b];
                const int32_t sb = startOf(*c), eb = endOf(*c);
                if (joins(s, eb)) {
                    sequence.push_front({c, false});
                    s = sb;
                } else if (joins(s, sb)) {
                    sequence.push_front({c, true});
                    s = eb;
                } else if (joins(e, sb)) {
                    sequence.push_back({c, false});
                    e = eb;
                } else if (joins(e, eb)) {
                    sequence.push_back({c, true});
                    e = sb;
                } else {
                    ++b;
                    continue;
                }
                used[b] = true;
                closed = joins(s, e);
                b = n + 1;  // the sequence has new ends: earlier chains may fit now
            }
            if (!closed) continue;
            emit(sequence);
            for (const Piece& p : sequence) p.chain->clear();
        }
    }

    float squaredDistance(int32_t a, int32_t b) const {
        return (positive_.vertices[static_cast<size_t>(a)] - positive_.vertices[static_cast<size_t>(b)]).squaredLength();
    }

private:
    struct Piece {
        Chain* chain;
        bool reversed;
    };

    int32_t startOf(const Chain& c) const { return list_[static_cast<size_t>(c.front())].positiveA; }
    int32_t endOf(const Chain& c) const { return list_[static_cast<size_t>(c.back())].positiveB; }

    // Appends the loop through the pieces in order when it has three distinct points or more.
    template <class Pieces>
    bool emit(const Pieces& pieces) {
        SectionLoop loop;
        auto append = [&loop](int32_t p, int32_t n) {
            if (!loop.positiveIndices.empty() && loop.positiveIndices.back() == p) return;
            loop.positiveIndices.push_back(p);
            loop.negativeIndices.push_back(n);
        };
        for (const Piece& piece : pieces) {
            const Chain& c = *piece.chain;
            if (!piece.reversed) {
                const CutSegment& first = list_[static_cast<size_t>(c.front())];
                append(first.positiveA, first.negativeA);
                for (const int32_t s : c) append(list_[static_cast<size_t>(s)].positiveB, list_[static_cast<size_t>(s)].negativeB);
            } else {
                const CutSegment& last = list_[static_cast<size_t>(c.back())];
                append(last.positiveB, last.negativeB);
                for (auto s = c.rbegin(); s != c.rend(); ++s)
                    append(list_[static_cast<size_t>(*s)].positiveA, list_[static_cast<size_t>(*s)].negativeA);
            }
        }
        if (loop.positiveIndices.front() != loop.positiveIndices.back()) append(loop.positiveIndices.front(), loop.negativeIndices.front());
        if (loop.positiveIndices.size() < 4) return false;
        out_.loops.push_back(std::move(loop));
        return true;
    }

    const std::vector<CutSegment>& list_;
    const Mesh& positive_;
    SectionLoops& out_;
};

// u, v of every loop point, from the first loop's first two points and the plane normal.
void setFrame(const Mesh& positive, const Vec3& planeNormal, SectionLoops& loops) {
    const SectionLoop& first = loops.loops.front();
    const Vec3 origin = positive.vertices[static_cast<size_t>(first.positiveIndices[0])];
    Vec3 u = positive.vertices[static_cast<size_t>(first.positiveIndices[1])] - origin;
    u.normalize();
    Vec3 v = planeNormal.cross(u);
    v.normalize();
    loops.origin = origin;
    loops.uAxis = u;
    loops.vAxis = v;
    for (SectionLoop& loop : loops.loops) {
        loop.points2d.clear();
        loop.points2d.reserve(loop.positiveIndices.size());
        for (const int32_t i : loop.positiveIndices) {
            const Vec3& p = positive.vertices[static_cast<size_t>(i)];
            const double dx = double(p.x) - origin.x, dy = double(p.y) - origin.y, dz = double(p.z) - origin.z;
            loop.points2d.push_back({dx * u.x + dy * u.y + dz * u.z, dx * v.x + dy * v.y + dz * v.z});
        }
    }
}

}  // namespace

void buildSectionLoops(const CutSegments& segments, const Mesh& source, const Mesh& positive, const Vec3& planeNormal,
                       SectionLoops& loops) {
    if (segments.list.empty()) return;
    LoopTracer tracer(segments, positive, loops);
    std::vector<Chain> open = tracer.trace(crossedNeighbours(segments, source));
    if (!open.empty()) {
        // Ends that are the same vertex, then ends closer than 0.001 mm, then closer than 0.1 mm.
        tracer.stitch(open, [](int32_t a, int32_t b) { return a == b; });
        tracer.stitch(open, [&](int32_t a, int32_t b) { return tracer.squaredDistance(a, b) < 1e-6f; });
        tracer.stitch(open, [&](int32_t a, int32_t b) { return tracer.squaredDistance(a, b) < 0.01f; });
    }
    if (!loops.loops.empty()) setFrame(positive, planeNormal, loops);
}

}  // namespace graph
