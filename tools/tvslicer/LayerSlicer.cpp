#include "LayerSlicer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <queue>
#include <tuple>
#include <unordered_map>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "FaceWinding.h"
#include "Parallel.h"

namespace tvslicer {
namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

struct Segment {
    IntPoint from, to;
    bool used = false;
};

struct PointHash {
    size_t operator()(const IntPoint& p) const {
        return std::hash<long long>()(p.X * 73856093LL ^ p.Y * 19349663LL);
    }
};

// The crossing of edge (a, b) with the plane, computed from the lower end so that both faces of
// an edge get the very same point, which is what lets the chains find each other.
IntPoint crossing(const tvmesh::Vec3& a, const tvmesh::Vec3& b, double z) {
    const tvmesh::Vec3& lo = a.z < b.z || (a.z == b.z && a.x < b.x) ? a : b;
    const tvmesh::Vec3& hi = &lo == &a ? b : a;
    const double t = (z - lo.z) / (double(hi.z) - lo.z);
    return IntPoint(toUnits(lo.x + t * (double(hi.x) - lo.x)), toUnits(lo.y + t * (double(hi.y) - lo.y)));
}

// The segment of one face, directed so that material lies on its left seen from above.
bool cutFace(const tvmesh::Vec3* v, double z, Segment& out) {
    const bool above[3] = {v[0].z > z, v[1].z > z, v[2].z > z};
    if (above[0] == above[1] && above[1] == above[2]) return false;
    IntPoint points[2];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (above[i] != above[j]) points[n++] = crossing(v[i], v[j], z);
    }
    const double nx = (double(v[1].y) - v[0].y) * (double(v[2].z) - v[0].z) - (double(v[1].z) - v[0].z) * (double(v[2].y) - v[0].y);
    const double ny = (double(v[1].z) - v[0].z) * (double(v[2].x) - v[0].x) - (double(v[1].x) - v[0].x) * (double(v[2].z) - v[0].z);
    const double dx = double(points[1].X - points[0].X), dy = double(points[1].Y - points[0].Y);
    // The outward normal points to the right of the walking direction.
    if (dy * nx - dx * ny < 0) std::swap(points[0], points[1]);
    out.from = points[0];
    out.to = points[1];
    return out.from != out.to;
}

// Where the walks of chainSegments end: rings that came back to their first point, and open chains
// that ran into a hole of the mesh, each from its first segment's start to its last one's end.
struct Chains {
    Paths loops, open;
};

Chains chainSegments(std::vector<Segment>& segments) {
    std::unordered_multimap<IntPoint, size_t, PointHash> byStart;
    byStart.reserve(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) byStart.emplace(segments[i].from, i);
    const auto nextFrom = [&](const IntPoint& p) -> long {
        auto range = byStart.equal_range(p);
        for (auto it = range.first; it != range.second; ++it)
            if (!segments[it->second].used) return long(it->second);
        return -1;
    };
    Chains out;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].used) continue;
        Path loop{segments[i].from};
        segments[i].used = true;
        IntPoint end = segments[i].to;
        while (end != loop.front()) {
            const long next = nextFrom(end);
            if (next < 0) break;
            loop.push_back(end);
            segments[size_t(next)].used = true;
            end = segments[size_t(next)].to;
        }
        if (end != loop.front()) {
            loop.push_back(end);
            out.open.push_back(std::move(loop));
        } else if (loop.size() >= 3) {
            out.loops.push_back(std::move(loop));
        }
    }
    return out;
}

// Ends of open chains closer than this are one point that rounding split (in units).
constexpr double kNearGap = 0.05 * kMicrons;
// A ring closed across holes that encloses less than this (mm²) is a stray piece of surface.
constexpr double kLeastRingMm2 = 0.01;
// Gaps that differ by less than this are equal (in units): rounding the crossings to units moves
// each end by up to one.
constexpr double kSameGap = 5;

struct Closing {
    Paths rings;
    bool acrossHoles = false;  // a gap wider than rounding was bridged, or a chain dropped
};

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using EndPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using Start = std::pair<EndPoint, size_t>;  // a free chain start and its chain

// Closes the open chains that holes in the mesh leave: each chain's end joins the nearest free
// chain start, the nearest pairs first, so that ends a rounding split join before any gap is
// bridged. A walk that began inside a chain left its pieces end to start at one point, so they
// join first too. A run of joined chains closes on its own first start only where that is nearer
// than any other chain's: pieces that together enclose an area (the two sides of a section whose
// other faces are gone) make one ring of it, not two strips with nothing inside. The rings keep
// the chains' direction, so the non-zero union tells holes from material as for closed loops; a
// ring that encloses next to nothing (a stray strip of surface) is dropped by itself, never the
// layer. The free starts are in a spatial index and an end's nearest is looked up again only when
// it was taken or would now close the run, so a layer of many open chains closes in n log n.
Closing closeChains(const Paths& open) {
    const size_t n = open.size();
    std::vector<long> next(n, -1);
    const auto point = [](const IntPoint& p) { return EndPoint(double(p.X), double(p.Y)); };
    std::vector<Start> starts;
    starts.reserve(n);
    for (size_t k = 0; k < n; ++k) starts.emplace_back(point(open[k].front()), k);
    bgi::rtree<Start, bgi::rstar<16>> free(starts);
    // Chains joined so far: the first chain of the run that ends with chain k, and the last chain
    // of the run that starts with chain k (each chain its own run at first).
    std::vector<size_t> firstOf(n), lastOf(n);
    std::iota(firstOf.begin(), firstOf.end(), 0);
    std::iota(lastOf.begin(), lastOf.end(), 0);
    struct Pair {
        double rank, gap2;  // rank: the gap, made longer by kSameGap where it closes the run
        size_t end, start;
        bool closes;
        bool operator>(const Pair& o) const { return std::tie(rank, end, start) > std::tie(o.rank, o.end, o.start); }
    };
    // The end's nearest free start by rank; its run's own start is among the two nearest where it
    // can win.
    std::vector<Start> found;
    const auto nearest = [&](size_t end) {
        found.clear();
        free.query(bgi::nearest(point(open[end].back()), 2), std::back_inserter(found));
        Pair best{std::numeric_limits<double>::infinity(), 0, end, 0, false};
        for (const Start& s : found) {
            const double dx = double(open[end].back().X - open[s.second].front().X),
                         dy = double(open[end].back().Y - open[s.second].front().Y);
            const bool closes = s.second == firstOf[end];
            const Pair p{std::hypot(dx, dy) + (closes ? kSameGap : 0), dx * dx + dy * dy, end, s.second, closes};
            if (best > p) best = p;
        }
        return best;
    };
    std::priority_queue<Pair, std::vector<Pair>, std::greater<Pair>> queue;
    for (size_t end = 0; end < n; ++end) queue.push(nearest(end));
    std::vector<char> startTaken(n, 0);
    Closing out;
    while (!queue.empty()) {
        const Pair p = queue.top();
        queue.pop();
        // Its start went to a nearer end, or joins since made the pair close a run: it waits its
        // turn again (the ranks only grow).
        if (startTaken[p.start] || p.closes != (p.start == firstOf[p.end])) {
            queue.push(nearest(p.end));
            continue;
        }
        next[p.end] = long(p.start);
        startTaken[p.start] = 1;
        free.remove(starts[p.start]);
        if (!p.closes) {
            const size_t first = firstOf[p.end], last = lastOf[p.start];
            firstOf[last] = first;
            lastOf[first] = last;
        }
        if (p.gap2 > kNearGap * kNearGap) out.acrossHoles = true;
    }
    std::vector<char> done(n, 0);
    for (size_t first = 0; first < n; ++first) {
        if (done[first]) continue;
        Path ring;
        for (size_t k = first; !done[k]; k = size_t(next[k])) {
            done[k] = 1;
            for (const IntPoint& p : open[k])
                if (ring.empty() || ring.back() != p) ring.push_back(p);
        }
        if (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
        if (ring.size() >= 3 && std::abs(ClipperLib::Area(ring)) >= kLeastRingMm2 * kMicrons * kMicrons)
            out.rings.push_back(std::move(ring));
        else
            out.acrossHoles = true;
    }
    return out;
}

// How far p lies from the segment (a, b), in units.
double distanceToSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b) {
    const double dx = double(b.X - a.X), dy = double(b.Y - a.Y), px = double(p.X - a.X), py = double(p.Y - a.Y);
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

// Whether every vertex of the ring from index a to index b (past the end: from the start again)
// lies within the tolerance of the chord from a to b.
bool chordFits(const Path& ring, size_t a, size_t b, double tolerance) {
    const size_t n = ring.size();
    for (size_t k = a + 1; k < b; ++k)
        if (distanceToSegment(ring[k % n], ring[a % n], ring[b % n]) > tolerance) return false;
    return true;
}

// The ring with the vertices a greedy walk keeps: from each vertex kept, the chord runs to the
// farthest vertex that leaves every vertex it skips within the tolerance, so the outline stays within
// it of the ring as given. (Splitting spans at their farthest vertex keeps up to twice as many on a
// round section, whose spans halve in powers of two.) The span doubles while it fits, then grows by
// halving steps: n log n distances at worst.
Path simplified(const Path& ring, double tolerance) {
    const size_t n = ring.size();
    if (n < 4) return ring;
    Path out;
    for (size_t a = 0; a < n;) {
        out.push_back(ring[a]);
        const size_t most = n - a;  // back to the first vertex
        size_t span = 1;
        while (span * 2 <= most && chordFits(ring, a, a + span * 2, tolerance)) span *= 2;
        for (size_t step = span / 2; step > 0; step /= 2)
            if (span + step <= most && chordFits(ring, a, a + span + step, tolerance)) span += step;
        a += span;
    }
    return out;
}

// Each ring keeps its shape within the tolerance of the ring as cut. Cleaning that drops vertices
// one at a time against the ring kept so far lets its moves add up: on a fine mesh, whose edges are
// all short, whole arcs went and a round section became a square.
Paths unionOf(Paths loops, ClipperLib::PolyFillType fill, double toleranceMm) {
    const double tolerance = std::max(5.0, toleranceMm * kMicrons);
    for (Path& loop : loops) loop = simplified(loop, tolerance);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(loops, ClipperLib::ptSubject, true);
    Paths out;
    clipper.Execute(ClipperLib::ctUnion, out, fill, fill);
    return out;
}

// Six times the volume that the face encloses with the origin, signed by its winding.
double enclosedBy(const tvmesh::Mesh& mesh, size_t face) {
    const auto& a = mesh.vertices[mesh.indices[3 * face]];
    const auto& b = mesh.vertices[mesh.indices[3 * face + 1]];
    const auto& c = mesh.vertices[mesh.indices[3 * face + 2]];
    return double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
           double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
}

// The faces in the order of their lowest points, with each one's lowest and highest point, and six
// times the mesh's signed volume: negative for a mesh wound inside out.
struct FaceSpans {
    std::vector<float> lowZ, highZ;
    std::vector<size_t> order;
    double volume = 0;
};

FaceSpans spansOf(const tvmesh::Mesh& mesh) {
    const size_t faces = mesh.indices.size() / 3;
    FaceSpans out;
    out.lowZ.resize(faces);
    out.highZ.resize(faces);
    out.order.resize(faces);
    for (size_t f = 0; f < faces; ++f) {
        const auto& a = mesh.vertices[mesh.indices[3 * f]];
        const auto& b = mesh.vertices[mesh.indices[3 * f + 1]];
        const auto& c = mesh.vertices[mesh.indices[3 * f + 2]];
        out.lowZ[f] = std::min({a.z, b.z, c.z});
        out.highZ[f] = std::max({a.z, b.z, c.z});
        out.volume += enclosedBy(mesh, f);
    }
    std::iota(out.order.begin(), out.order.end(), 0);
    std::sort(out.order.begin(), out.order.end(), [&](size_t a, size_t b) { return out.lowZ[a] < out.lowZ[b]; });
    return out;
}

// Each cut height's layer, and flags per cut height: where chains were left open, and where
// closing them bridged a hole of the mesh.
struct Cut {
    std::vector<Paths> layers;
    std::vector<char> open, acrossHoles;
};

// The faces that winding names are cut with their corners in the other order.
Cut cutLayers(const tvmesh::Mesh& mesh, const FaceSpans& spans, const std::vector<double>& cutZ, double toleranceMm,
              const Rewinding& winding) {
    Cut out{std::vector<Paths>(cutZ.size()), std::vector<char>(cutZ.size(), 0), std::vector<char>(cutZ.size(), 0)};
    const auto isTurned = [&](size_t f) { return !winding.turned.empty() && winding.turned[f]; };
    double volume = spans.volume;
    if (winding.count > 0)
        for (size_t f = 0; f < spans.order.size(); ++f)
            if (isTurned(f)) volume -= 2 * enclosedBy(mesh, f);
    // Where chains were open, a hole's ring may have lost the outline round it with the faces: it
    // is air, not material, so only rings that run the material's way count there.
    const ClipperLib::PolyFillType openFill = volume < 0 ? ClipperLib::pftNegative : ClipperLib::pftPositive;
    // Faces enter the active list by their lowest point and leave it once the cuts pass their top.
    // Each thread sweeps a run of layers of its own; it starts with the faces that a sweep from the
    // bottom would hold there, in the same order, so that every layer comes out the same.
    const unsigned threads = workerThreads();
    const size_t faces = spans.order.size();
    const size_t runs = std::min<size_t>(threads, cutZ.size()), perRun = runs ? (cutZ.size() + runs - 1) / runs : 0;
    forEachIndex(runs, threads, [&](size_t run) {
        const size_t firstLayer = run * perRun, endLayer = std::min(cutZ.size(), firstLayer + perRun);
        std::vector<size_t> active;
        size_t nextFace = 0;
        std::vector<Segment> segments;
        for (size_t layer = firstLayer; layer < endLayer; ++layer) {
            const double z = cutZ[layer];
            // A face already passed is left out at once: the erase below would drop it.
            for (; nextFace < faces && spans.lowZ[spans.order[nextFace]] <= z; ++nextFace)
                if (spans.highZ[spans.order[nextFace]] > z) active.push_back(spans.order[nextFace]);
            active.erase(std::remove_if(active.begin(), active.end(), [&](size_t f) { return spans.highZ[f] <= z; }),
                         active.end());
            segments.clear();
            for (size_t f : active) {
                const uint32_t* corners = &mesh.indices[3 * f];
                const bool other = isTurned(f);
                const tvmesh::Vec3 v[3] = {mesh.vertices[corners[0]], mesh.vertices[corners[other ? 2 : 1]],
                                           mesh.vertices[corners[other ? 1 : 2]]};
                Segment s;
                if (cutFace(v, z, s)) segments.push_back(s);
            }
            Chains chains = chainSegments(segments);
            const bool open = !chains.open.empty();
            if (open) {
                Closing closing = closeChains(chains.open);
                chains.loops.insert(chains.loops.end(), closing.rings.begin(), closing.rings.end());
                out.open[layer] = 1;
                out.acrossHoles[layer] = closing.acrossHoles;
            }
            out.layers[layer] = unionOf(std::move(chains.loops), open ? openFill : ClipperLib::pftNonZero, toleranceMm);
        }
    });
    return out;
}

}  // namespace

std::vector<Paths> sliceMesh(const tvmesh::Mesh& mesh, const std::vector<double>& cutZ, double toleranceMm,
                             CutNotes* notes) {
    const FaceSpans spans = spansOf(mesh);
    Cut cut = cutLayers(mesh, spans, cutZ, toleranceMm, {});
    // Faces wound consistently leave a chain open only where the mesh has a hole: the winding is
    // looked at only then, and the layers cut again where faces had to turn.
    Rewinding winding;
    if (std::find(cut.open.begin(), cut.open.end(), 1) != cut.open.end()) {
        winding = facesToTurn(mesh);
        if (winding.count > 0) {
            cut = {};  // freed before the second cut is made
            cut = cutLayers(mesh, spans, cutZ, toleranceMm, winding);
        }
    }
    if (notes) *notes = {std::move(cut.acrossHoles), winding.count};
    return std::move(cut.layers);
}

std::vector<Paths> sliceContours(const tvmesh::slc_data_t& data, const std::vector<double>& cutZ, double toleranceMm) {
    std::vector<Paths> layers(cutZ.size());
    if (data.layers.empty() || !(data.layerThickness > 0)) return layers;
    for (size_t i = 0; i < cutZ.size(); ++i) {
        const double index = std::floor((cutZ[i] - data.minZ) / data.layerThickness);
        if (index < 0 || index >= double(data.layers.size())) continue;
        Paths loops;
        for (const tvmesh::Contour& contour : data.layers[size_t(index)]) {
            Path loop;
            for (const tvmesh::Vec2& p : contour) loop.emplace_back(toUnits(p.x), toUnits(p.y));
            if (loop.size() >= 3) loops.push_back(std::move(loop));
        }
        // Contour files do not promise a winding, so nesting decides what is a hole.
        layers[i] = unionOf(std::move(loops), ClipperLib::pftEvenOdd, toleranceMm);
    }
    return layers;
}

}  // namespace tvslicer
