// Single supports placed by hand in support editing: under or over a picked point, or between two
// picked points. Each call slices through the cache (reused while the scene is unchanged) and
// returns one structure with its shape meshes, or nothing.
#include <algorithm>
#include <cmath>

#include "LineSupport.h"
#include "ModelSliceData.h"
#include "NodeTreeSupport.h"
#include "PathTreeSupport.h"
#include "SupportGeneratorImpl.h"

using tvmesh::Vec3;

namespace support {

namespace {

constexpr float kTolerance = 0.001f;

PathPoint toPathPoint(const Vec3& p, float layerHeight) {
    return {static_cast<int64_t>(p.x * 1000.0f + 0.5f), static_cast<int64_t>(p.y * 1000.0f + 0.5f),
            static_cast<int32_t>(p.z / layerHeight)};
}

// The height returned is the underside of the layer, never below the platform.
Vec3 toMillimetres(const PathPoint& p, float layerHeight) {
    return {static_cast<float>(p.x) / 1000.0f, static_cast<float>(p.y) / 1000.0f,
            std::max(0.0f, static_cast<float>(p.layer) * layerHeight)};
}

ModelSliceData& slicedFor(const SupportInput& input, const SupportParams& params) {
    ModelSliceData& slices = ModelSliceData::instance();
    slices.update(input, params, nullptr, nullptr, 0, 100);
    return slices;
}

// The tip length along a contact normal: the tip height, shortened so that its sideways run stays
// within a post diameter.
float tipLength(const Vec3& n, float t, float post) {
    // The sideways run is t times the horizontal part of n. With n.x = 0.6, t = 5 and post = 2 the
    // run would be 3, so the length becomes 2 / 0.6 = 3.33. A vertical normal fails the test, so
    // the division never sees zero.
    if (post * post < (n.x * t) * (n.x * t) + (n.y * t) * (n.y * t)) return post / std::sqrt(n.x * n.x + n.y * n.y);
    return t;
}

}  // namespace

void SupportGeneratorImpl::addLineSupport(PlacedSupport& placed, const SupportInput& input, const tvmesh::BBox& box,
                                          const Vec3& point, bool downward, float fallbackTop,
                                          const SupportParams& params) {
    // Cleared first, so that each early return leaves an empty result.
    placed = PlacedSupport();
    if (input.empty() || !usableParams(params)) return;
    const float h = params.layerHeight;
    ModelLayer found;
    // A point beside every model has nothing above or below it to search.
    if (point.x >= box.min.x - kTolerance && point.x <= box.max.x + kTolerance && point.y >= box.min.y - kTolerance &&
        point.y <= box.max.y + kTolerance) {
        ModelSliceData& slices = slicedFor(input, params);
        const PathPoint p = toPathPoint(point, h);
        // The gap of 1 starts the search one layer away from the picked point, so the surface it
        // lies on is not taken for the other end.
        LineSupport(&slices).findModelLayer(found, {p.x, p.y}, p.layer, downward, 1);
    }
    const bool hit = found.modelIndex >= 0;
    float top = point.z, bottom = 0;
    bool openTop = false;
    if (downward) {
        // The column stands on the upper face of the layer it hits: layer 9 at 0.1 mm gives 1.0.
        // The upward search below ends at the layer's underside instead, hence no + 1 there.
        if (hit) bottom = static_cast<float>(found.layer + 1) * h;
    } else {
        bottom = point.z;
        top = hit ? static_cast<float>(found.layer) * h : fallbackTop;
        openTop = !hit;
    }
    // A column no taller than one layer is dropped; the negated form also returns when a height is
    // not a number.
    if (!(top - bottom > h)) return;
    SupportData& data = SupportData::instance();
    // The shape data is one shared object, so the size is set before that object goes to
    // lineMeshes.
    data.setCuboidSize(params.postDiameter / 2);
    auto s = std::make_shared<SupportStructure>();
    s->openTop = openTop;
    s->points = {{point.x, point.y, top}, {point.x, point.y, bottom}};
    s->meshes = lineMeshes(data, *s);
    placed.structure = std::move(s);
    // This is the model found by the search at the far end, not the one that was picked.
    placed.modelIndex = found.modelIndex;
}

void SupportGeneratorImpl::addNodeSupport(SupportStructurePtr& structure, const SupportInput& input,
                                          const Vec3& point, const Vec3& normal, const SupportParams& params) {
    structure.reset();
    if (input.empty() || !usableParams(params) || point.z - 0.01f < -kTolerance) return;
    ModelSliceData& slices = slicedFor(input, params);
    const float h = params.layerHeight;
    Vec3 direction = normal;
    Vec3 unit = normal;
    unit.normalize();
    // About 45 degrees or more away from straight down: the tip leaves more steeply than the normal.
    if (-unit.z - std::cos(3.1415927f / 4) <= kTolerance) {
        // Halving the sideways part steepens the tip: (0.8, 0, -0.6), 53 degrees from vertical,
        // becomes about (0.55, 0, -0.83), 34 degrees from it.
        direction = {normal.x * 0.5f, normal.y * 0.5f, normal.z};
        direction.normalize();
    }
    SupportPath path;
    path.points.push_back(toPathPoint(point, h));
    path.normal[0] = direction.x;
    path.normal[1] = direction.y;
    path.normal[2] = direction.z;
    path.topContact = true;
    std::vector<PathNodePtr> nodes;
    NodeTreeSupport(slices).route(nodes, {path}, params, nullptr, nullptr, 0, 100);
    if (nodes.empty()) return;
    SupportPath routed = nodes.front()->path;
    // Both ends are stretched by one layer, except a foot at layer 0, which has nothing below it.
    // At 0.1 mm a route from layer 20 to 5 then spans 2.1 to 0.4 mm.
    routed.points.front().layer += 1;
    if (routed.points.back().layer > 0) routed.points.back().layer -= 1;
    const SupportData& data = treeShapes(params);
    auto s = std::make_shared<SupportStructure>();
    s->topContact = true;
    s->bottomFoot = routed.bottomFoot;
    for (const PathPoint& p : routed.points) s->points.push_back(toMillimetres(p, h));
    s->meshes = shapeMeshes(data, *s, params, direction);
    structure = std::move(s);
}

void SupportGeneratorImpl::connectNodeSupport(SupportStructurePtr& structure, const SupportInput& input,
                                              const Vec3& first, const Vec3& firstNormal, const Vec3& second,
                                              const Vec3& secondNormal, bool topContact, bool bottomContact,
                                              const SupportParams& params) {
    structure.reset();
    if (input.empty() || !usableParams(params)) return;
    const bool firstUpper = first.z >= second.z;
    const Vec3 u = firstUpper ? first : second, l = firstUpper ? second : first;
    // The normals are swapped together with the points, so nu belongs to the upper point and nl to
    // the lower one.
    Vec3 nu = firstUpper ? firstNormal : secondNormal, nl = firstUpper ? secondNormal : firstNormal;
    const Vec3 d = l - u;
    const float length = d.length();
    // Two points in one place connect nothing; nearer horizontal than the overhang angle neither.
    if (!(length > 0)) return;
    const float angle = params.overhangAngle * 3.1415927f / 180.0f;
    // The quotient is the cosine of the line's angle from vertical. At an overhang angle of 45
    // degrees (0.707), 3 mm across and 4 mm down gives 0.8 and passes; 4 across and 3 down gives
    // 0.6 and returns.
    if (-d.z / length - std::cos(angle) <= kTolerance) return;
    ModelSliceData& slices = slicedFor(input, params);
    const float h = params.layerHeight, post = params.postDiameter;
    const float height = u.z - l.z, t = static_cast<float>(params.tipLayers) * h;
    // The least height that covers the sideways distance at the overhang angle; 3 mm across at 45
    // degrees needs 3 mm.
    const float drop = std::hypot(d.x, d.y) / std::tan(angle);
    float g0 = 0, top = 0, i0 = 0, bottom = 0;
    if (topContact) g0 = post, top = tipLength(nu, t, post);
    // A lower point on the platform gets no tip, even when bottomContact is set.
    if (bottomContact && l.z > kTolerance) i0 = post, bottom = tipLength(nl, t, post);
    float excess = 0;
    if (height - g0 - i0 < drop || height - top - bottom < drop) {
        // The tips leave too little height for the middle part, so they may use just the surplus
        // and must lean along the connecting line. With height 4 and drop 3, a lone top tip is cut
        // to 1 mm.
        excess = height - drop;
        nu.x = d.x / length, nu.y = d.y / length;
        nl.x = (u.x - l.x) / length, nl.y = (u.y - l.y) / length;
    }
    if (excess > kTolerance) {
        if (topContact && bottomContact)
            top = excess / 2, bottom = 0;
        else if (topContact)
            top = excess;
        else if (bottomContact)
            bottom = excess;
    }
    std::vector<Vec3> line{u};
    if (top > kTolerance) line.push_back({u.x + nu.x * top, u.y + nu.y * top, u.z - top});
    if (bottom > kTolerance) line.push_back({l.x + nl.x * bottom, l.y + nl.y * bottom, l.z + bottom});
    line.push_back(l);
    // The check covers the part between the tips, since the tips themselves run up to the
    // contacts. These references point into line, so nothing may be added to it before the check.
    const Vec3& from = top > kTolerance ? line[1] : u;
    const Vec3& to = bottom > kTolerance ? line[line.size() - 2] : l;
    if (!NodeTreeSupport(slices).isStraightPathClear({toPathPoint(from, h), toPathPoint(to, h)})) return;
    const SupportData& data = treeShapes(params);
    auto s = std::make_shared<SupportStructure>();
    s->topContact = topContact;
    s->bottomFoot = bottomContact;
    s->points = std::move(line);
    s->meshes = shapeMeshes(data, *s, params, d / length);
    structure = std::move(s);
}

void SupportGeneratorImpl::connectPathSupport(SupportStructurePtr& structure, const SupportInput& input,
                                              const Vec3& first, const Vec3& second, bool topContact,
                                              bool bottomContact, const SupportParams& params) {
    structure.reset();
    if (input.empty() || !usableParams(params)) return;
    const float h = params.layerHeight;
    const int32_t tip = params.tipLayers;
    // Layers the tips take up. With both contacts above the platform, 5 tip layers and 0.1 mm
    // layers, points less than 1 mm apart in height give nothing.
    const int32_t needed = (topContact ? tip : 0) + (bottomContact && second.z > 0 ? tip : 0);
    if (std::fabs(first.z - second.z) < static_cast<float>(needed) * h) return;
    const Vec3 u = first.z > second.z ? first : second;
    const Vec3 l = first.z > second.z ? second : first;
    // Catches level points when no tip is needed, which the test above lets through.
    if (l.z - u.z >= -kTolerance) return;
    ModelSliceData& slices = slicedFor(input, params);
    PathTreeSupport trees(&slices);
    trees.setParams(params);
    const PathPoint pu = toPathPoint(u, h), pl = toPathPoint(l, h);
    const int32_t lu = pu.layer, ll = pl.layer;
    // The point of the straight line at layer k. The two end layers return their own points, free
    // of float rounding; between layers 20 and 10, k = 15 gives f = 0.5, the midpoint.
    auto lineAt = [&](int32_t k) {
        if (k == lu) return PathPoint{pu.x, pu.y, k};
        if (k == ll) return PathPoint{pl.x, pl.y, k};
        const float f = static_cast<float>(k - lu) / static_cast<float>(ll - lu);
        return PathPoint{static_cast<int64_t>(static_cast<float>(pl.x - pu.x) * f + static_cast<float>(pu.x)),
                         static_cast<int64_t>(static_cast<float>(pl.y - pu.y) * f + static_cast<float>(pu.y)), k};
    };
    std::vector<PathPoint> path{pu};
    int32_t reserved = 0;
    if (topContact) {
        // The path to be checked starts below the tip; the contact point itself is put back when
        // the structure is built.
        path[0] = lineAt(path[0].layer - tip);
        reserved = tip;
    }
    if (bottomContact) {
        // The last bend lies baseLayers above the platform, or a tip above a model: a foot at
        // layer 40 with 5 tip layers bends at 45. A path that already starts lower gets no bend.
        const int32_t target = ll + (ll < 1 ? params.baseLayers : tip);
        if (path[0].layer < target)
            path[0] = lineAt(path[0].layer);
        else
            path.push_back(lineAt(target));
        reserved += tip;
    }
    path.push_back(pl);
    // Repeats the height test in whole layers, as rounding down can change the distance between
    // the ends.
    if (lu - ll < reserved || !trees.isPathClear(path)) return;
    const SupportData& data = treeShapes(params);
    auto s = std::make_shared<SupportStructure>();
    s->topContact = topContact;
    s->bottomFoot = bottomContact;
    if (topContact) s->points.push_back(u);
    for (size_t k = 0; k + 1 < path.size(); ++k) s->points.push_back(toMillimetres(path[k], h));
    s->points.push_back(l);
    // Without a top contact the first point came from a rounded layer; this restores the picked
    // height. With one it is u already.
    s->points.front() = u;
    s->meshes = shapeMeshes(data, *s, params, Vec3::NEG_UNIT_Z);
    structure = std::move(s);
}

}  // namespace support
