#include "PartFooting.h"

#include <algorithm>

#include "AreaOps.h"
#include "CellGrid.h"

namespace tvslicer {
namespace {

// Heights that differ by less than this are the same: layer tops are sums of layer heights.
constexpr double kSlackMm = 1e-6;

// Whether the point lies inside the area, on none of its contours: the contours round it wind
// about it, as the areas' fill rule counts them.
bool strictlyInside(const ClipperLib::IntPoint& p, const NearIndex& area) {
    int winding = 0;
    for (const ClipperLib::Path& contour : area.near({p.X, p.Y, p.X, p.Y})) {
        const int in = ClipperLib::PointInPolygon(p, contour);
        if (in < 0) return false;
        if (in > 0) winding += ClipperLib::Orientation(contour) ? 1 : -1;
    }
    return winding != 0;
}

// How many corners of each area are tried inside the other before their contours are clipped.
constexpr size_t kCornersTried = 8;

// Whether one of a few corners of a within the box, spread over its contours there, lies inside b.
// The areas then overlap: an area fills a part of any small circle round each of its corners, and
// b fills all of one round a corner inside it.
bool cornerInside(const ClipperLib::Paths& a, const UnitBox& box, const NearIndex& b) {
    const auto within = [&](const ClipperLib::IntPoint& p) {
        return p.X >= box.minX && p.X <= box.maxX && p.Y >= box.minY && p.Y <= box.maxY;
    };
    size_t count = 0;
    for (const ClipperLib::Path& contour : a) count += size_t(std::count_if(contour.begin(), contour.end(), within));
    const size_t step = std::max<size_t>(1, count / kCornersTried);
    size_t k = 0;
    for (const ClipperLib::Path& contour : a)
        for (const ClipperLib::IntPoint& p : contour)
            if (within(p) && k++ % step == 0 && strictlyInside(p, b)) return true;
    return false;
}

// The sign of the turn from o-a to o-b, exact for any units.
int turn(const ClipperLib::IntPoint& o, const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
    const __int128 c = (__int128(a.X) - o.X) * (__int128(b.Y) - o.Y) - (__int128(a.Y) - o.Y) * (__int128(b.X) - o.X);
    return (c > 0) - (c < 0);
}

struct Edge {
    ClipperLib::IntPoint from, to;
    UnitBox box() const {
        return {std::min(from.X, to.X), std::min(from.Y, to.Y), std::max(from.X, to.X), std::max(from.Y, to.Y)};
    }
};

// Whether p, on the line through the edge, lies on the edge.
bool alongEdge(const ClipperLib::IntPoint& p, const Edge& e) {
    const UnitBox box = e.box();
    return p.X >= box.minX && p.X <= box.maxX && p.Y >= box.minY && p.Y <= box.maxY;
}

// Whether the closed edges share a point: cross, touch, or run along each other.
bool edgesMeet(const Edge& e, const Edge& f) {
    const int d1 = turn(e.from, e.to, f.from), d2 = turn(e.from, e.to, f.to);
    const int d3 = turn(f.from, f.to, e.from), d4 = turn(f.from, f.to, e.to);
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return (d1 == 0 && alongEdge(f.from, e)) || (d2 == 0 && alongEdge(f.to, e)) ||
           (d3 == 0 && alongEdge(e.from, f)) || (d4 == 0 && alongEdge(e.to, f));
}

// The edges of the area that reach into the box.
std::vector<Edge> edgesWithin(const ClipperLib::Paths& area, const UnitBox& box) {
    std::vector<Edge> edges;
    for (const ClipperLib::Path& contour : area)
        for (size_t k = 0; k < contour.size(); ++k) {
            const Edge e{contour[k], contour[(k + 1) % contour.size()]};
            if (!commonBox(e.box(), box).empty()) edges.push_back(e);
        }
    return edges;
}

// Whether a contour of a meets one of b anywhere: where two contours meet, it can only be inside
// the box both areas share. Few edges are tried pair by pair, more through a grid of the box.
bool contoursMeet(const ClipperLib::Paths& a, const ClipperLib::Paths& b, const UnitBox& common) {
    const std::vector<Edge> edgesA = edgesWithin(a, common), edgesB = edgesWithin(b, common);
    constexpr size_t kPairsTried = 1024;
    if (edgesA.size() * edgesB.size() <= kPairsTried) {
        for (const Edge& e : edgesA)
            for (const Edge& f : edgesB)
                if (edgesMeet(e, f)) return true;
        return false;
    }
    // Edges that share a point pass one cell in common.
    const CellGrid grid(common.minX, common.minY, common.maxX, common.maxY, edgesA.size() + edgesB.size());
    std::vector<std::pair<uint32_t, uint32_t>> filed;
    for (size_t k = 0; k < edgesB.size(); ++k)
        grid.alongSegment(edgesB[k].from, edgesB[k].to, [&](size_t cell) {
            filed.emplace_back(uint32_t(cell), uint32_t(k));
            return false;
        });
    const CellLists lists(grid.cells(), filed);
    return std::any_of(edgesA.begin(), edgesA.end(), [&](const Edge& e) {
        return grid.alongSegment(e.from, e.to, [&](size_t cell) {
            return std::any_of(lists.begin(cell), lists.end(cell), [&](uint32_t k) { return edgesMeet(e, edgesB[k]); });
        });
    });
}

// Whether a contour of a lies inside b.
bool contourInside(const ClipperLib::Paths& a, const NearIndex& b) {
    return std::any_of(a.begin(), a.end(),
                       [&](const ClipperLib::Path& contour) { return !contour.empty() && strictlyInside(contour[0], b); });
}

// Whether the areas overlap: only their contours near the box that both boxes share can meet,
// and there those contours are the whole areas. Mostly a corner of one inside the other tells
// at once. Contours that meet nowhere each lie wholly inside the other area or wholly outside it,
// so that a corner of each tells; where they touch or cross, the areas are clipped.
bool overlap(const NearIndex& a, const UnitBox& boxA, const NearIndex& b, const UnitBox& boxB) {
    const UnitBox common = commonBox(boxA, boxB);
    if (common.empty()) return false;
    const ClipperLib::Paths nearA = a.near(common), nearB = b.near(common);
    if (cornerInside(nearA, common, b) || cornerInside(nearB, common, a)) return true;
    if (!contoursMeet(nearA, nearB, common)) return contourInside(nearA, b) || contourInside(nearB, a);
    return !clipAreas(nearA, nearB, ClipperLib::ctIntersection).empty();
}

bool printsPart(const Island& island) {
    return std::any_of(island.paths.begin(), island.paths.end(), [](const ExtrusionPath& path) { return printsPart(path); });
}

}  // namespace

bool printsPart(const ExtrusionPath& path) {
    if (path.points.size() < 2) return false;
    switch (path.role) {
    case PathRole::OuterShell:
    case PathRole::InnerShell:
    case PathRole::Solid:
    case PathRole::Sparse:
    case PathRole::Support:
        return true;
    case PathRole::Raft:
    case PathRole::Brim:
    case PathRole::Prime:
    case PathRole::Tower:
    case PathRole::Wall:
        return false;
    }
    return false;
}

PartLayer partLayer(const LayerPaths& layer, size_t index) {
    PartLayer parts;
    parts.index = index;
    parts.z = layer.z;
    parts.thickness = layer.thickness;
    for (const ToolPaths& group : layer.groups)
        for (const Island& island : group.islands)
            if (!island.area.empty() && printsPart(island)) {
                parts.boxes.push_back(boxOf(island.area));
                parts.islands.emplace_back(island.area);
                parts.sources.push_back({group.support, group.kind, group.extruder});
            }
    parts.near = BoxIndex(parts.boxes);
    return parts;
}

std::vector<std::pair<uint32_t, uint32_t>> overlapsBelow(const PartLayer& layer, const PartLayer& below) {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (size_t k = 0; k < layer.islands.size(); ++k) {
        if (layer.modelsStand && !layer.sources[k].support) continue;
        for (const size_t j : below.near.meeting(layer.boxes[k]))
            if (overlap(layer.islands[k], layer.boxes[k], below.islands[j], below.boxes[j]))
                pairs.emplace_back(uint32_t(k), uint32_t(j));
    }
    return pairs;
}

PartFooting::PartFooting(const std::vector<LayerPaths>& base, double liftMm) : liftMm_(liftMm) {
    if (base.empty()) return;
    ClipperLib::Paths top;
    for (const ToolPaths& group : base.back().groups)
        for (const Island& island : group.islands)
            if (!island.paths.empty()) top.insert(top.end(), island.area.begin(), island.area.end());
    baseBox_ = boxOf(top);
    base_ = NearIndex(std::move(top));
    baseTopZ_ = base.back().z;
}

size_t PartFooting::root(size_t node) const {
    while (parent_[node] != node) node = parent_[node];
    return node;
}

// By weight: the lighter part hangs under the heavier root, so that no way to a root grows
// longer than the log of the islands.
void PartFooting::join(size_t a, size_t b) {
    a = root(a), b = root(b);
    if (a == b) return;
    if (weight_[a] < weight_[b]) std::swap(a, b);
    parent_[b] = a;
    weight_[a] += weight_[b];
    stands_[a] = stands_[a] || stands_[b];
}

bool PartFooting::onBase(const PartLayer& layer, size_t k, double bottom) const {
    return bottom <= baseTopZ_ + kMostAirUnderPrintMm + kSlackMm &&
           overlap(layer.islands[k], layer.boxes[k], base_, baseBox_);
}

void PartFooting::restOnLayersBelow(const PartLayer& layer, size_t k, size_t node) {
    for (const Placed& placed : window_) {
        const PartLayer& under = *placed.layer;
        if (under.index + 1 == layer.index) continue;  // joined already
        for (const size_t j : under.near.meeting(layer.boxes[k])) {
            const size_t other = root(placed.firstNode + j);
            if (other == root(node) || !overlap(layer.islands[k], layer.boxes[k], under.islands[j], under.boxes[j]))
                continue;
            if (stands_[other]) {
                stands_[root(node)] = 1;
                return;
            }
            rests_.emplace_back(node, placed.firstNode + j);
        }
    }
}

void PartFooting::add(std::shared_ptr<const PartLayer> layer) {
    const double bottom = layer->z - layer->thickness + liftMm_;
    // Only layers whose tops lie within reach under this one's bottom may hold it up.
    while (!window_.empty() && window_.front().layer->z + liftMm_ < bottom - kMostAirUnderPrintMm - kSlackMm)
        window_.pop_front();
    const size_t first = parent_.size(), count = layer->islands.size();
    const bool onPlate = bottom <= kMostAirUnderPrintMm + kSlackMm;
    for (size_t k = 0; k < count; ++k) {
        parent_.push_back(first + k);
        weight_.push_back(1);
        stands_.push_back(onPlate || (layer->modelsStand && !layer->sources[k].support));
    }
    // An island that overlaps the layer right under it is of the part it overlaps there.
    std::vector<char> joined(count, 0);
    if (!window_.empty() && window_.back().layer->index + 1 == layer->index)
        for (const auto& [k, j] : layer->onBelow) {
            join(first + k, window_.back().firstNode + j);
            joined[k] = 1;
        }
    for (size_t k = 0; k < count; ++k) {
        const size_t node = first + k;
        if (stands_[root(node)]) continue;
        if (onBase(*layer, k, bottom)) {
            stands_[root(node)] = 1;
            continue;
        }
        restOnLayersBelow(*layer, k, node);
        // An island joined to nothing under it begins a part, which may stand all the same once a
        // layer higher up joins it to one that does.
        if (!joined[k] && !stands_[root(node)]) starts_.push_back({node, islandAt(*layer, k, bottom)});
    }
    for (size_t k = 0; k < count; ++k)
        if (layer->sources[k].support) supports_.push_back({first + k, islandAt(*layer, k, bottom)});
    if (count > 0) window_.push_back({std::move(layer), first});
}

FloatingPart PartFooting::islandAt(const PartLayer& layer, size_t k, double bottom) {
    return {layer.index, bottom, layer.islands[k].all(), layer.sources[k]};
}

std::optional<FloatingPart> PartFooting::lowestFloating() const {
    Floating parts = floating();
    if (parts.starts.empty()) return std::nullopt;
    return std::move(parts.starts.front());
}

Floating PartFooting::floating() const {
    if (starts_.empty()) return {};
    // Parts that stand, and from them up every part that rests on one that stands.
    std::vector<char> stands(parent_.size(), 0);
    std::vector<size_t> todo;
    for (size_t node = 0; node < parent_.size(); ++node)
        if (parent_[node] == node && stands_[node]) stands[node] = 1, todo.push_back(node);
    std::vector<std::pair<size_t, size_t>> upward;  // (part under, part resting on it)
    for (const auto& [node, under] : rests_)
        if (const size_t a = root(node), b = root(under); a != b) upward.emplace_back(b, a);
    std::sort(upward.begin(), upward.end());
    while (!todo.empty()) {
        const size_t part = todo.back();
        todo.pop_back();
        const auto [from, to] = std::equal_range(upward.begin(), upward.end(), std::pair<size_t, size_t>(part, 0),
                                                 [](const auto& x, const auto& y) { return x.first < y.first; });
        for (auto edge = from; edge != to; ++edge)
            if (!stands[edge->second]) stands[edge->second] = 1, todo.push_back(edge->second);
    }
    // The starts come layer by layer, from the plate up.
    Floating parts;
    const auto add = [&](const std::vector<Start>& islands, std::vector<FloatingPart>& to) {
        for (const Start& island : islands)
            if (const size_t part = root(island.node); !stands[part]) {
                to.push_back(island.island);
                to.back().part = part;
            }
    };
    add(starts_, parts.starts);
    if (!parts.starts.empty()) add(supports_, parts.supports);
    return parts;
}

}  // namespace tvslicer
