#include "PlaneCut.h"

#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "CutCaps.h"
#include "SectionLoops.h"

namespace graph {

using tvmesh::Mesh;
using tvmesh::Vec3;

namespace {

uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Points are welded by exact equality. -0.0 equals +0.0 but has other bits, so zeros are made
// positive before a point is hashed or stored: otherwise one point could weld to two vertices and
// crack the half open. After that, equal bits and equal values are the same thing.
Vec3 canonical(Vec3 p) {
    for (int a = 0; a < 3; ++a)
        if (p[a] == 0.0f) p[a] = 0.0f;
    return p;
}

// The 32-bit wrapping sum of the coordinates' bit patterns.
struct PointHash {
    size_t operator()(const Vec3& p) const { return bitsOf(p.x) + bitsOf(p.y) + bitsOf(p.z); }
};

struct SameBits {
    bool operator()(const Vec3& a, const Vec3& b) const {
        return bitsOf(a.x) == bitsOf(b.x) && bitsOf(a.y) == bitsOf(b.y) && bitsOf(a.z) == bitsOf(b.z);
    }
};

// One half under construction: its welded points, numbered in the order they first appear, and
// its triangles. A source vertex is looked up once per half and remembered by its index, which
// gives the same numbering as looking its point up every time.
class WeldedHalf {
public:
    // Room for every source vertex from the start: growing the map step by step cost the split
    // half its time.
    explicit WeldedHalf(size_t sourceVertices) : ofSource_(sourceVertices, -1) { weld_.reserve(sourceVertices); }

    uint32_t point(const Vec3& p) {
        const Vec3 c = canonical(p);
        const auto inserted = weld_.try_emplace(c, static_cast<uint32_t>(points_.size()));
        if (inserted.second) points_.push_back(c);
        return inserted.first->second;
    }
    uint32_t sourceVertex(uint32_t v, const Vec3& p) {
        int64_t& known = ofSource_[v];
        if (known < 0) known = point(p);
        return static_cast<uint32_t>(known);
    }
    void addTriangle(uint32_t a, uint32_t b, uint32_t c) { indices_.insert(indices_.end(), {a, b, c}); }
    // A triangle that welding collapsed has no area and only a self-edge and an edge walked both
    // ways: leaving it out keeps the half's edges paired.
    void addUnlessCollapsed(uint32_t a, uint32_t b, uint32_t c) {
        if (a != b && b != c && a != c) addTriangle(a, b, c);
    }
    void handOver(Mesh& mesh) {
        mesh.vertices = std::move(points_);
        mesh.indices = std::move(indices_);
        weld_ = {};
        ofSource_ = {};
    }

private:
    std::unordered_map<Vec3, uint32_t, PointHash, SameBits> weld_;
    std::vector<Vec3> points_;
    std::vector<uint32_t> indices_;
    std::vector<int64_t> ofSource_;
};

// The point where the plane crosses the edge, always computed from the edge's negative end, so
// that both triangles of an edge get the same bits.
Vec3 crossing(const Vec3& negativeEnd, float dNegative, const Vec3& positiveEnd, float dPositive) {
    return negativeEnd + (positiveEnd - negativeEnd) * (dNegative / (dNegative - dPositive));
}

struct Splitter {
    const std::vector<Vec3>& v;
    const std::vector<float>& d;
    WeldedHalf positive, negative;
    CutSegments& segments;

    // The triangle (lone, p1, p2) keeps the source winding; lone is alone on its side. A lies on
    // the edge to p1, B on the edge to p2.
    void split(int32_t triangle, uint32_t lone, uint32_t p1, uint32_t p2) {
        const bool loneNegative = d[lone] < 0;
        const Vec3 a = loneNegative ? crossing(v[lone], d[lone], v[p1], d[p1]) : crossing(v[p1], d[p1], v[lone], d[lone]);
        const Vec3 b = loneNegative ? crossing(v[lone], d[lone], v[p2], d[p2]) : crossing(v[p2], d[p2], v[lone], d[lone]);
        Ends pos, neg;
        // The lone positive case is the lone negative one with the halves, p1 and p2, A and B
        // exchanged.
        if (loneNegative) {
            splitInto(negative, positive, lone, p1, p2, a, b, neg, pos);
        } else {
            splitInto(positive, negative, lone, p2, p1, b, a, pos, neg);
            std::swap(pos.x, pos.y);
            std::swap(neg.x, neg.y);
        }
        segments.ofTriangle[static_cast<size_t>(triangle)] = static_cast<int32_t>(segments.list.size());
        segments.list.push_back({triangle, int32_t(pos.x), int32_t(pos.y), int32_t(neg.x), int32_t(neg.y)});
    }

    // Indices of the crossing points x and y in one half.
    struct Ends {
        uint32_t x, y;
    };

    // The lone vertex's half gets (lone, y, x); the other half the quadrilateral (q1, x, y, q2) as
    // (q1, x, y) and (y, q2, q1). Points are looked up in that order, which numbers new vertices.
    void splitInto(WeldedHalf& loneHalf, WeldedHalf& otherHalf, uint32_t lone, uint32_t q1, uint32_t q2, const Vec3& x,
                   const Vec3& y, Ends& loneEnds, Ends& otherEnds) {
        const uint32_t l = loneHalf.sourceVertex(lone, v[lone]);
        loneEnds.y = loneHalf.point(y);
        loneEnds.x = loneHalf.point(x);
        loneHalf.addUnlessCollapsed(l, loneEnds.y, loneEnds.x);
        const uint32_t first = otherHalf.sourceVertex(q1, v[q1]);
        otherEnds.x = otherHalf.point(x);
        otherEnds.y = otherHalf.point(y);
        otherHalf.addUnlessCollapsed(first, otherEnds.x, otherEnds.y);
        otherHalf.addUnlessCollapsed(otherEnds.y, otherHalf.sourceVertex(q2, v[q2]), first);
    }

    void whole(WeldedHalf& half, uint32_t a, uint32_t b, uint32_t c) {
        // One after the other: the order of first appearance numbers the half's vertices.
        const uint32_t ha = half.sourceVertex(a, v[a]);
        const uint32_t hb = half.sourceVertex(b, v[b]);
        half.addTriangle(ha, hb, half.sourceVertex(c, v[c]));
    }
};

// A stage's end as a whole percentage of the range, in integers: 0.95f * 100 falls short of 95.
void reportStage(const ProgressRange& progress, int percent) {
    progress.reportPercent(progress.from + (progress.to - progress.from) * percent / 100);
}

// One unit face normal per triangle (zero for a triangle without area), then the box.
void finish(Mesh& mesh) {
    const std::vector<Vec3>& v = mesh.vertices;
    mesh.normals.resize(mesh.indices.size() / 3);
    for (size_t t = 0; t < mesh.normals.size(); ++t) {
        const Vec3& p = v[mesh.indices[3 * t]];
        Vec3 n = (v[mesh.indices[3 * t + 1]] - p).cross(v[mesh.indices[3 * t + 2]] - p);
        n.normalize();
        mesh.normals[t] = n;
    }
    mesh.updateBBox();
}

}  // namespace

void splitByPlane(const Mesh& source, const Vec3& planePoint, const Vec3& planeNormal, Mesh& positive,
                  Mesh& negative, CutSegments& segments) {
    const std::vector<Vec3>& v = source.vertices;
    const Vec3& q = planePoint;
    const Vec3& n = planeNormal;
    std::vector<float> d(v.size());
    for (size_t i = 0; i < v.size(); ++i) d[i] = (v[i].y - q.y) * n.y + (v[i].x - q.x) * n.x + (v[i].z - q.z) * n.z;

    const size_t triangles = source.indices.size() / 3;
    segments.list.clear();
    segments.ofTriangle.assign(triangles, -1);
    Splitter s{v, d, WeldedHalf(v.size()), WeldedHalf(v.size()), segments};
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t a = source.indices[3 * t], b = source.indices[3 * t + 1], c = source.indices[3 * t + 2];
        if (a >= v.size() || b >= v.size() || c >= v.size()) throw std::runtime_error("mesh index out of range");
        const bool pa = d[a] >= 0, pb = d[b] >= 0, pc = d[c] >= 0;
        const auto triangle = static_cast<int32_t>(t);
        if (pa == pb && pb == pc) s.whole(pa ? s.positive : s.negative, a, b, c);
        // The lone vertex first; the other two follow it in the triangle's order when the lone one
        // is positive and against it when negative, so that A and B always run the same way round.
        else if (pb == pc) pa ? s.split(triangle, a, b, c) : s.split(triangle, a, c, b);
        else if (pa == pc) pb ? s.split(triangle, b, c, a) : s.split(triangle, b, a, c);
        else pc ? s.split(triangle, c, a, b) : s.split(triangle, c, b, a);
    }
    s.positive.handOver(positive);
    s.negative.handOver(negative);
}

void cutModelByPlane(const ProgressRange& progress, const Mesh& source, const Vec3& planePoint,
                     const Vec3& planeNormal, Mesh& positive, Mesh& negative) {
    SectionLoops loops;
    {
        CutSegments segments;
        splitByPlane(source, planePoint, planeNormal, positive, negative, segments);
        reportStage(progress, 30);
        buildSectionLoops(segments, source, positive, planeNormal, loops);
    }
    reportStage(progress, 60);
    const std::vector<LoopGroup> groups = nestLoops(loops);
    reportStage(progress, 80);
    triangulateCaps(loops, groups, positive, negative);
    reportStage(progress, 95);
    finish(positive);
    finish(negative);
    progress.reportPercent(progress.to);
}

}  // namespace graph
