/*
 * Turns meshes and ready-sliced parts into one stack of layers holding closed contours per model.
 * For a mesh, the plane of a layer cuts the faces into directed segments, the segments are chained
 * through face neighbours into loops, and chains left open are joined where their ends meet or
 * nearly meet. segments_ and openChains_ are scratch space for one mesh in one layer; chains hold
 * indices into segments_, so segments_ must not change until the contours are built. Sliced parts
 * come after the meshes because they append their records behind those already in each layer.
 */
#include "SupportSlicer.h"

#include <cmath>
#include <deque>
#include <limits>
#include <stdexcept>

#include "ContourNesting.h"
#include "FaceSweep.h"
#include "Polygons.h"

using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace support {

namespace {

// Tolerances of the contour thinning: doubled triangle area below 50² µm², points within 10 µm.
constexpr int kAreaTolerance = 50;
constexpr int kDistanceTolerance = 10;
// Chain ends closer than 50 µm are joined in the second pass.
constexpr int64_t kGapSquared = 2500;

// The crossing of the plane z with the edge from its lower vertex a to its higher vertex b. Both
// faces of an edge compute it from the same end, so they agree to the bit.
IntPoint crossing(const SliceMesh::Vertex& a, const SliceMesh::Vertex& b, int64_t z) {
    // The two heights must differ, or this divides by zero; cutFaces only asks for edges with one
    // end below z and the other not. The division drops the fraction, so the starting end matters:
    // for x from 0 to 1000 over a rise of 300, z = 100 gives 333 from the lower end but 334 from
    // the upper one.
    const int64_t dz = static_cast<int64_t>(b.z) - a.z;
    const int64_t t = z - a.z;
    return {a.x + (t * static_cast<int32_t>(b.x - a.x)) / dz, a.y + (t * static_cast<int32_t>(b.y - a.y)) / dz};
}

IntPoint crossingOf(const SliceMesh::Vertex& p, const SliceMesh::Vertex& q, int64_t z) {
    return p.z < q.z ? crossing(p, q, z) : crossing(q, p, z);
}

// A gap of zero asks for identical points, which the strict comparison below could never accept.
// The squares are taken in double so that large distances cannot overflow.
bool near(const IntPoint& a, const IntPoint& b, int64_t maxSquaredGap) {
    if (maxSquaredGap == 0) return a == b;
    const double dx = static_cast<double>(a.X - b.X), dy = static_cast<double>(a.Y - b.Y);
    return dx * dx + dy * dy < static_cast<double>(maxSquaredGap);
}

// A face that only touches the plane with its top vertex gives a segment of no length, whose
// repeated point is dropped here. Only the last point is compared, so a path may still end on its
// first point.
void appendPoint(Path& path, const IntPoint& p) {
    if (path.empty() || path.back() != p) path.push_back(p);
}

// Layers are counted from the plate up. No machine comes near 100000 layers (20 m at 0.2 mm); a
// model placed far up by mistake must not cost gigabytes of empty layers.
constexpr double kMaxLayers = 100000;

size_t checkedLayerCount(double count) {
    // The negated test also refuses NaN, which would pass a plain "greater than" check and then be
    // cast to an integer.
    if (!(count <= kMaxLayers))
        throw std::runtime_error("support layers: more than 100000 needed; is a model far above the plate?");
    return count > 0 ? static_cast<size_t>(count) : 0;
}

}  // namespace

void SupportSlicer::sliceAll(const std::vector<SliceMesh>& meshes, const std::vector<SliceEntry>& slcParts,
                             float layerHeight, LayerStack& out) {
    // Also keeps the weighting below from dividing zero by zero when there are no models.
    if (!(layerHeight > 0.0f) || (meshes.empty() && slcParts.empty())) return;
    const float m = static_cast<float>(meshes.size());
    const float s = static_cast<float>(slcParts.size());
    // A mesh counts nine times as much as a slice-contour part.
    const float c = std::round(9.0f * m / (s + 9.0f * m) * static_cast<float>(progress_.to - progress_.from));
    // With one mesh, one part and a range of 0 to 100, c is 9 / 10 * 100 = 90: meshes report up to
    // 90, the part after that.
    const int meshEnd = static_cast<int>(static_cast<float>(progress_.from) + c);
    if (!meshes.empty()) {
        SupportSlicer meshSlicer(ProgressRange(progress_.callback, progress_.user, progress_.from, meshEnd));
        meshSlicer.sliceMeshes(meshes, layerHeight, out);
    }
    // Meshes must be done first: sliceLayer resizes each layer's records to the number of meshes,
    // which would cut off records appended by parts.
    for (size_t i = 0; i < slcParts.size(); ++i) {
        sliceSlcPart(slcParts[i], layerHeight, out);
        const float step = static_cast<float>(i) * static_cast<float>(progress_.to - meshEnd) / s;
        if (progress_.callback)
            progress_.callback(static_cast<unsigned>(static_cast<int>(static_cast<float>(meshEnd) + step)),
                               progress_.user);
    }
}

void SupportSlicer::sliceMeshes(const std::vector<SliceMesh>& meshes, float layerHeight, LayerStack& out) {
    const auto h = toMicrons(layerHeight);
    if (!h || *h < 1) return;
    // Without meshes this stays at the lowest value, the count turns negative and
    // checkedLayerCount makes it zero.
    int32_t top = std::numeric_limits<int32_t>::min();
    for (const SliceMesh& mesh : meshes) top = std::max(top, mesh.top);
    // The layers whose centre lies at or below the top.
    const double count = std::trunc((static_cast<double>(top) + 0.5 * static_cast<double>(*h)) / *h);
    // With h = 200 and top = 4900 the count is 5000 / 200 = 25, so the last layer is 24 and its
    // centre, 24 * 200 + 100 = 4900, just reaches the top.
    const int n = static_cast<int>(checkedLayerCount(count));
    out.resize(static_cast<size_t>(n));
    std::vector<FaceSweep> sweeps;
    sweeps.reserve(meshes.size());
    for (const SliceMesh& mesh : meshes) sweeps.emplace_back(mesh, *h, n);
    for (int i = 0; i < n; ++i) {
        sliceLayer(meshes, sweeps, i, *h, out[i]);
        if (progress_.callback)
            progress_.callback(static_cast<unsigned>(progress_.from + ((progress_.to - progress_.from) * (i + 1)) / n),
                               progress_.user);
    }
}

void SupportSlicer::sliceLayer(const std::vector<SliceMesh>& meshes, std::vector<FaceSweep>& sweeps, int layer,
                               int64_t h, LayerContours& records) {
    const int64_t z = layer * h + h / 2;
    records.resize(meshes.size());
    for (size_t k = 0; k < meshes.size(); ++k) {
        ModelContours& record = records[k];
        record.model = meshes[k].index;
        FaceSweep& sweep = sweeps[k];
        cutFaces(meshes[k], sweep.advanceTo(layer), z, sweep);
        chainSegments(meshes[k], sweep, record);
        // Resets only the entries this layer has set. A leftover index would make chainSegments
        // take a face as cut in the next layer and follow it to an unrelated segment.
        for (const SliceSegment& s : segments_) sweep.segmentOfFace[s.face] = -1;
        dropShortPaths(record.contours, 3);
        unionPaths(record.contours, record.contours);
        simplifyPaths(record.contours, kAreaTolerance, kDistanceTolerance);
    }
}

void SupportSlicer::cutFaces(const SliceMesh& mesh, const std::vector<int32_t>& faces, int64_t z, FaceSweep& sweep) {
    segments_.clear();
    for (const int32_t f : faces) {
        const int32_t* v = mesh.faces[f].v;
        // A vertex exactly on the plane counts as above it. Each face then has either no cut or
        // one vertex alone on its side, and a face lying flat in the plane gives no segment.
        const bool below[3] = {mesh.vertices[v[0]].z < z, mesh.vertices[v[1]].z < z, mesh.vertices[v[2]].z < z};
        const int belowCount = below[0] + below[1] + below[2];
        if (belowCount == 0 || belowCount == 3) continue;
        // The vertex alone on its side, with its predecessor and successor in the face's order.
        int l = 0;
        while (below[l] != (belowCount == 1)) ++l;
        const SliceMesh::Vertex& lone = mesh.vertices[v[l]];
        const SliceMesh::Vertex& prev = mesh.vertices[v[(l + 2) % 3]];
        const SliceMesh::Vertex& next = mesh.vertices[v[(l + 1) % 3]];
        const IntPoint toPrev = crossingOf(lone, prev, z);
        const IntPoint toNext = crossingOf(lone, next, z);
        sweep.segmentOfFace[f] = static_cast<int32_t>(segments_.size());
        // The direction keeps material on the left for faces wound counter-clockwise seen from
        // outside. Take a front wall facing -y with corners (0,0,0), (10,0,0), (0,0,10), cut at z
        // = 5: the lone vertex is on top, and the segment runs from x = 0 to x = 5, with the
        // material behind it at larger y.
        if (below[l])
            segments_.push_back({f, toPrev, toNext});
        else
            segments_.push_back({f, toNext, toPrev});
    }
}

// Each chain grows only at its end. One begun in the middle of an open line therefore misses what
// comes before it, and that becomes a chain of its own, which the exact pass of joinOpenChains
// puts back together.
void SupportSlicer::chainSegments(const SliceMesh& mesh, const FaceSweep& sweep, ModelContours& record) {
    openChains_.clear();
    std::vector<bool> visited(segments_.size(), false);
    for (int32_t n = 0; n < static_cast<int32_t>(segments_.size()); ++n) {
        if (visited[n]) continue;
        std::vector<int32_t> chain{n};
        bool closed = false, extended = true;
        while (extended && !closed) {
            const int32_t last = chain.back();
            visited[last] = true;
            extended = false;
            for (const int32_t face : mesh.faces[segments_[last].face].neighbours) {
                if (face == SliceMesh::kNoNeighbour) continue;
                const int32_t s = sweep.segmentOfFace[face];
                // Exact equality is enough because both faces of a shared edge get the same
                // crossing point.
                if (s < 0 || segments_[s].start != segments_[last].end) continue;
                if (!visited[s]) {
                    chain.push_back(s);
                    extended = true;
                    break;
                }
                // Running into a used segment other than the chain's own first one closes nothing;
                // the chain then stays open unless another neighbour extends it.
                if (s == chain.front() && closeChain(chain, record)) {
                    closed = true;
                    break;
                }
            }
        }
        if (!closed) openChains_.push_back(std::move(chain));
    }
    joinOpenChains(record);
}

bool SupportSlicer::closeChain(const std::vector<int32_t>& chain, ModelContours& record) const {
    // The last segment ends where the first one starts, so this path repeats its first point at
    // the end, and that point counts towards the three.
    Path contour{segments_[chain.front()].start};
    for (const int32_t s : chain) appendPoint(contour, segments_[s].end);
    if (contour.size() < 3) return false;
    simplifyPath(contour, kAreaTolerance, kDistanceTolerance);
    record.contours.push_back(std::move(contour));
    return true;
}

void SupportSlicer::joinOpenChains(ModelContours& record) {
    if (openChains_.empty()) return;
    const size_t before = record.contours.size();
    joinPass(0, record);
    joinPass(kGapSquared, record);
    // Joining may run chains backwards, so the winding no longer tells material from holes. It is
    // set anew from the nesting, for the loops closed earlier as well.
    if (record.contours.size() > before) ContourNesting().orient(record.contours);
}

// Grows a queue from each unused chain by adding any later chain that meets its head or tail,
// until the two ends meet. Chains of a queue that never closes stay used for this pass but keep
// their segments, so the pass with the wider gap can try them again.
void SupportSlicer::joinPass(int64_t maxSquaredGap, ModelContours& record) {
    const int count = static_cast<int>(openChains_.size());
    std::vector<bool> used(count, false);
    for (int n = 0; n < count; ++n) {
        if (openChains_[n].empty() || used[n]) continue;
        // +k: chain k as it runs, -k: reversed. Only chains after n join it, so -k is never -0.
        std::deque<int> queue{n};
        IntPoint head = chainStart(n), tail = chainEnd(n);
        bool closed = near(head, tail, maxSquaredGap);
        for (int b = n + 1; !closed && b < count; ++b) {
            if (openChains_[b].empty() || used[b]) continue;
            const IntPoint s = chainStart(b), e = chainEnd(b);
            if (near(head, e, maxSquaredGap)) {
                queue.push_front(b);
                head = s;
            } else if (near(head, s, maxSquaredGap)) {
                // Chain b starts at the head, so it has to run backwards to arrive there, and its
                // end becomes the new head.
                queue.push_front(-b);
                head = e;
            } else if (near(tail, s, maxSquaredGap)) {
                queue.push_back(b);
                tail = e;
            } else if (near(tail, e, maxSquaredGap)) {
                queue.push_back(-b);
                tail = s;
            } else {
                continue;
            }
            used[b] = true;
            closed = near(head, tail, maxSquaredGap);
            b = n;  // rescan from n + 1
        }
        if (!closed) continue;
        Path contour = queuedContour(queue);
        if (contour.size() < 3) continue;
        simplifyPath(contour, kAreaTolerance, kDistanceTolerance);
        record.contours.push_back(std::move(contour));
        // Emptied rather than erased, because the queues and the used flags refer to chains by
        // position. This must follow queuedContour, which still reads them.
        for (const int ref : queue) openChains_[ref >= 0 ? ref : -ref].clear();
    }
}

// The chain must not be empty; joinPass skips emptied chains before asking for their ends.
IntPoint SupportSlicer::chainStart(int k) const { return segments_[openChains_[k].front()].start; }

IntPoint SupportSlicer::chainEnd(int k) const { return segments_[openChains_[k].back()].end; }

// Adds only the far end of each segment, so a gap between two chains is bridged by a straight
// line. With chain 0 running A to B and chain 2 running C to B, the queue {0, -2} gives A, B, C.
Path SupportSlicer::queuedContour(const std::deque<int>& queue) const {
    const int front = queue.front();
    Path contour{front >= 0 ? chainStart(front) : chainEnd(-front)};
    for (const int ref : queue) {
        const std::vector<int32_t>& chain = openChains_[ref >= 0 ? ref : -ref];
        if (ref >= 0)
            for (const int32_t s : chain) appendPoint(contour, segments_[s].end);
        else
            for (auto s = chain.rbegin(); s != chain.rend(); ++s) appendPoint(contour, segments_[*s].start);
    }
    return contour;
}

void SupportSlicer::sliceSlcPart(const SliceEntry& part, float layerHeight, LayerStack& out) {
    const tvmesh::slc_data_t& data = *part.slices;
    const float* m = part.matrix.m;
    // Height depends on this scale and shift alone; the matrix is taken to keep the part's layers
    // horizontal.
    const float zs = m[10], zt = m[11];
    const int layerCount = static_cast<int>(data.layers.size());
    const float tw = std::fabs(zs) * data.layerThickness;
    const float z0 = zs * data.minZ + zt;
    const float z1 = zs * (static_cast<float>(layerCount) * data.layerThickness + data.minZ) + zt;
    // A negative z scale turns the part upside down, so its stored first layer ends up on top.
    const bool flipped = z0 > z1;
    const float lo = flipped ? z1 : z0, hi = flipped ? z0 : z1;
    const float countF = std::trunc((0.5f * layerHeight + hi) / layerHeight);
    if (!(countF >= 1.0f)) return;
    const size_t count = checkedLayerCount(countF);
    const size_t oldSize = out.size();
    if (oldSize < count) out.resize(count);
    const int32_t k0 = static_cast<int32_t>(out[0].size());
    // Visits layers above the part too, so that they also get its record, if an empty one. Layers
    // added just now first receive empty records for the earlier models, which keeps positions
    // equal in all layers.
    for (size_t i = 0; i < out.size(); ++i) {
        LayerContours& records = out[i];
        if (i >= oldSize)
            for (int32_t k = 0; k < k0; ++k) records.push_back({out[0][k].model, {}});
        records.push_back({k0, {}});
        if (!(tw > 0.0f)) continue;
        // A layer centre up to one part layer below the part still takes its first layer.
        const float jF = std::trunc(((static_cast<float>(i) + 0.5f) * layerHeight - lo) / tw);
        // Checked before the cast, since converting a float outside the range of int is undefined.
        if (!(jF >= 0.0f && jF < static_cast<float>(layerCount))) continue;
        int j = static_cast<int>(jF);
        // With layers 0.2 high, lo = 1 and tw = 0.04, support layer 5 has its centre at 1.1 and
        // takes part layer 2 (2.5 cut off). In a flipped part of 10 layers that is stored layer 10
        // - 1 - 2 = 7.
        if (flipped) j = layerCount - 1 - j;
        ClipperLib::Paths& contours = records.back().contours;
        for (const tvmesh::Contour& c : data.layers[j]) {
            // The stored contour repeats its first point; fewer than four points enclose nothing.
            if (c.size() < 4) continue;
            Path path;
            path.reserve(c.size() - 1);
            for (size_t p = 0; p + 1 < c.size(); ++p) {
                const auto x = toMicrons(m[0] * c[p].x + m[1] * c[p].y + m[3]);
                const auto y = toMicrons(m[4] * c[p].x + m[5] * c[p].y + m[7]);
                if (!x || !y) break;
                path.push_back({*x, *y});
            }
            // A point that could not be converted ended the loop early; the whole contour is then
            // left out rather than stored with a piece missing.
            if (path.size() + 1 == c.size()) contours.push_back(std::move(path));
        }
    }
}

}  // namespace support
