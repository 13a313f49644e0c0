/*
 * Turns support tips into paths that run from a contact on a model down to another model or the
 * platform. route() works on a copy of the paths and takes it through fixed stages: a sideways tip
 * is added, the vertical drop is searched for a landing, paths still open are finished in the base
 * layers, and paths without a free stretch are removed. The number of points carries the state
 * between stages, since three or more mean that a path has landed. Points run from the highest
 * layer to the lowest. snapTips() works separately and supplies normals that the first stage
 * reads.
 */
#include "NodeTreeSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BranchMerger.h"

namespace support {

namespace {

void report(ProgressCallback callback, void* user, int value) {
    if (callback) callback(static_cast<unsigned>(value), user);
}

// Which triangles a vertical ray at (x, y) can meet, by their boxes in world space.
struct WorldTriangles {
    // Kept in the order of the mesh's own vertices, so mesh.indices can be used on them unchanged.
    std::vector<tvmesh::Vec3> vertices;
    tvmesh::Mat3 normalMatrix;
};

// Transforms each vertex once per model, so that the search for every tip works on finished world
// positions. The entry must hold a mesh, as it is read without a check.
WorldTriangles worldTriangles(const MeshEntry& entry) {
    WorldTriangles w;
    // For a rotation the inverse is the transpose, so transposing again gives back the rotation.
    // Orthonormalising in between takes out the scale, and normals are turned without being
    // stretched.
    tvmesh::Mat3 n = entry.matrix.inverse().upperLeft();
    n.orthonormalize();
    w.normalMatrix = n.transposed();
    const float* m = entry.matrix.m;
    w.vertices.reserve(entry.mesh->vertices.size());
    for (const tvmesh::Vec3& v : entry.mesh->vertices) {
        // The homogeneous divisor, which is 1 when the last row of the matrix is 0, 0, 0, 1.
        const float d = m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15];
        w.vertices.push_back({(m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3]) / d,
                              (m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7]) / d,
                              (m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11]) / d});
    }
    return w;
}

// Casts a ray upwards from ten layers below the tip and takes the nearest face, which is the
// lowest one above the start. With 0.05 mm layers the ray starts 0.5 mm under the tip, so a tip
// slightly above its surface still finds it.
void snapTip(SupportPath& path, const tvmesh::Mesh& mesh, const WorldTriangles& world, float layerHeight) {
    PathPoint& first = path.points.front();
    const float x = static_cast<float>(first.x) / 1000.0f, y = static_cast<float>(first.y) / 1000.0f;
    const float z = static_cast<float>(first.layer) * layerHeight, w = 10.0f * layerHeight;
    const tvmesh::Ray ray{{x, y, z - w}, {0, 0, 1}};
    float best = std::numeric_limits<float>::max();
    size_t hitFace = mesh.triangleCount();
    for (size_t f = 0; f < mesh.triangleCount(); ++f) {
        const tvmesh::Vec3& a = world.vertices[mesh.indices[3 * f]];
        const tvmesh::Vec3& b = world.vertices[mesh.indices[3 * f + 1]];
        const tvmesh::Vec3& c = world.vertices[mesh.indices[3 * f + 2]];
        // Leaves out triangles that lie wholly outside the band of ten layers either side of the
        // tip.
        if (std::max({a.z, b.z, c.z}) < z - w || std::min({a.z, b.z, c.z}) > z + w) continue;
        // A vertical ray cannot meet a triangle whose box does not hold it: the same hits, sooner.
        if (std::max({a.x, b.x, c.x}) < x || std::min({a.x, b.x, c.x}) > x || std::max({a.y, b.y, c.y}) < y ||
            std::min({a.y, b.y, c.y}) > y)
            continue;
        const tvmesh::RayHit hit = tvmesh::intersectRayTriangle(ray, a, b, c);
        if (hit.hit && hit.t < best) best = hit.t, hitFace = f;
    }
    // hitFace starts one past the last triangle, which stands for no hit. The tip then keeps its
    // position and normal.
    if (hitFace == mesh.triangleCount()) return;
    const tvmesh::Vec3 p = ray.origin + ray.direction * best;
    // The ray is vertical, so x and y stay the same but for rounding, and the layer is not
    // touched. What the hit adds is the normal.
    first.x = static_cast<int64_t>(p.x * 1000.0f + 0.5f);
    first.y = static_cast<int64_t>(p.y * 1000.0f + 0.5f);
    const tvmesh::Vec3 n = world.normalMatrix.transform(mesh.normals[hitFace]);
    path.normal[0] = n.x;
    path.normal[1] = n.y;
    path.normal[2] = n.z;
}

}  // namespace

// Changes the paths in place. world runs parallel to input.meshes, so one modelIndex serves both.
void snapTips(std::vector<SupportPath>& paths, const SupportInput& input, const SupportParams& params) {
    std::vector<WorldTriangles> world;
    world.reserve(input.meshes.size());
    for (const MeshEntry& entry : input.meshes) world.push_back(worldTriangles(entry));
    for (SupportPath& path : paths) {
        if (path.points.empty() || path.modelIndex < 0 ||
            static_cast<size_t>(path.modelIndex) >= input.meshes.size())
            continue;
        const tvmesh::Mesh& mesh = *input.meshes[path.modelIndex].mesh;
        // Normals are looked up by triangle number, so a mesh with fewer normals than triangles
        // cannot be used here.
        if (mesh.normals.size() < mesh.triangleCount()) continue;
        snapTip(path, mesh, world[path.modelIndex], params.layerHeight);
    }
}

bool NodeTreeSupport::inside(int64_t x, int64_t y, int32_t layer, bool clearance) const {
    int model = 0;
    return sliceData_.insideRegion({x, y}, layer, clearance, model);
}

// nodes is replaced, not extended, in both branches. With fewer than two paths left there is
// nothing to brace, and the routes are handed over as they are.
void NodeTreeSupport::route(std::vector<PathNodePtr>& nodes, const std::vector<SupportPath>& paths,
                            const SupportParams& params, ProgressCallback callback, void* user, int from, int to) {
    std::vector<SupportPath> work = paths;
    // The order matters: a lone contact point leaves offsetTips with a second point, routeDown
    // brings landed paths to three or more, and finishPaths completes just those that still have
    // fewer.
    offsetTips(work, params);
    routeDown(work, params, callback, user, from, to);
    finishPaths(work, params);
    dropHuggingPaths(work, params);
    std::vector<PathNodePtr> routes;
    for (const SupportPath& path : work)
        if (path.points.size() >= 2) routes.push_back(std::make_shared<PathNode>(path));
    if (params.mergeBranches && work.size() >= 2) {
        nodes.clear();
        BranchMerger(sliceData_, params).merge(routes, nodes);
        report(callback, user, to);
    } else {
        nodes = std::move(routes);
    }
}

void NodeTreeSupport::offsetTips(std::vector<SupportPath>& paths, const SupportParams& params) const {
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [](const SupportPath& p) {
                                   // Nothing can hang from a surface that does not face downwards,
                                   // and a tip on layer 0 has no room below it. The negated
                                   // comparison also removes a NaN normal.
                                   return p.points.empty() || p.points.front().layer <= 0 || !(p.normal[2] < -0.001f);
                               }),
                paths.end());
    for (SupportPath& path : paths) {
        const float nx = path.normal[0], ny = path.normal[1];
        // The tip height in millimetres. Shortening it below limits the drop together with the
        // sideways step, so the direction stays that of the normal. With 40 layers of 0.05 mm, a
        // normal of (0.6, 0, -0.8) and a 1 mm post, the step of 1.2 mm is too long; f falls from 2
        // to 1.667 mm, the step is 1 mm, and a tip at layer 100 reaches down to layer 66.
        float f = static_cast<float>(params.tipLayers) * params.layerHeight;
        // The sideways step is at most a post diameter.
        if ((nx * f) * (nx * f) + (ny * f) * (ny * f) > params.postDiameter * params.postDiameter)
            f = params.postDiameter / std::sqrt(nx * nx + ny * ny);
        // A reference into the vector that push_back may move: the new point is built in full
        // before the call, and first must not be used after it.
        const PathPoint& first = path.points.front();
        const int32_t layer =
            std::max(0, static_cast<int32_t>(static_cast<float>(path.points.back().layer) - f / params.layerHeight));
        path.points.push_back({first.x + static_cast<int64_t>(nx * f * 1000.0f + 0.5f),
                               first.y + static_cast<int64_t>(ny * f * 1000.0f + 0.5f), layer});
    }
}

// Searches straight down below the last point for a model to land on. It stops above layer t and
// leaves the layers from there to the platform to finishPaths, which also takes over paths that
// found nothing.
void NodeTreeSupport::routeDown(std::vector<SupportPath>& paths, const SupportParams& params,
                                ProgressCallback callback, void* user, int from, int to) const {
    // The last ten units of progress are left for the merging in route().
    const int end = to - 10;
    const double span = end - from;
    report(callback, user, static_cast<int>(from + 0.05 * span));
    // Serves twice: as the lower limit of the search and as the height of the slanted piece that
    // leads to a contact.
    const int32_t t = std::min(params.tipLayers, params.baseLayers);
    const size_t count = paths.size();
    for (size_t k = 0; k < count; ++k) {
        SupportPath& path = paths[k];
        const int32_t top = path.points.empty() ? 0 : path.points.back().layer;
        if (path.points.size() >= 2 && top != 0) {
            const PathPoint p = path.points.back();
            int run = 0;
            PathPoint contact;
            for (int32_t i = top - 1; i > t; --i) {
                PathPoint found;
                bool ends = false;
                if (inside(p.x, p.y, i, false)) {
                    contact = p;
                    ends = true;
                } else if (inside(p.x, p.y, i, true) && findContact(p, i, params, found)) {
                    // The first contact of the run fixes x and y, while the layer is that of the
                    // sixth. A run over layers 80 to 75 ends at layer 75 on the spot found at
                    // layer 80.
                    if (run == 0) contact = found;
                    // Six layers in a row along a wall: the support leans on it.
                    ends = ++run == 6;
                } else {
                    // A single layer without a contact breaks the run, so brushing past a model
                    // does not end the support.
                    run = 0;
                }
                if (!ends) continue;
                // The path stays vertical down to t layers above the landing and then slants to
                // the contact. The bend is left out when the path has no room for it.
                if (i + t < top) path.points.push_back({p.x, p.y, i + t});
                path.bottomFoot = true;
                path.points.push_back({contact.x, contact.y, i});
                break;
            }
        }
        // Covers 5 to 95 percent of the span: with two paths, 50 percent is reported after the
        // first and 95 after the second.
        report(callback, user, static_cast<int>(((k + 1) * 0.9 / count + 0.05) * span + from));
    }
    report(callback, user, static_cast<int>(from + 0.95 * span));
}

// Tries sixteen points on a circle of the tip's radius and takes the first one inside a model, in
// table order: axes, diagonals, then the directions between. contact is written only on success.
// For a radius of 200 µm a diagonal point lies 141 µm away on both axes.
bool NodeTreeSupport::findContact(const PathPoint& p, int32_t layer, const SupportParams& params,
                                  PathPoint& contact) const {
    const int64_t r = static_cast<int64_t>(params.tipDiameter * 0.5f * 1000.0f + 0.5f);
    static const float pi = 4.0f * std::atan(1.0f);
    static const float s4 = std::sin(pi / 4), s8 = std::sin(pi / 8), c8 = std::cos(pi / 8);
    const float factors[16][2] = {{1, 0},    {-1, 0},   {0, 1},    {0, -1},   {s4, s4},  {-s4, s4},
                                  {-s4, -s4}, {s4, -s4}, {c8, s8},  {s8, c8},  {-s8, c8}, {-c8, s8},
                                  {-c8, -s8}, {-s8, -c8}, {s8, -c8}, {c8, -s8}};
    for (const auto& f : factors) {
        const int64_t x = p.x + static_cast<int64_t>(static_cast<float>(r) * f[0]);
        const int64_t y = p.y + static_cast<int64_t>(static_cast<float>(r) * f[1]);
        if (inside(x, y, layer, false)) {
            contact = {x, y, layer};
            return true;
        }
    }
    return false;
}

// Completes paths that routeDown left open. A model within the base layers is used as the landing;
// otherwise the path goes to the platform.
void NodeTreeSupport::finishPaths(std::vector<SupportPath>& paths, const SupportParams& params) const {
    const int32_t base = params.baseLayers;
    for (SupportPath& path : paths) {
        if (path.points.empty() || path.points.size() >= 3) continue;
        const PathPoint p = path.points.back();
        const int32_t top = p.layer;
        if (top == 0) continue;
        bool nearModel = false;
        for (int32_t n = std::min(base, top); n >= 1; --n) {
            if (inside(p.x, p.y, n, false)) {
                // On a model the last base layers become a piece of their own, provided the path
                // is high enough above the landing.
                if (base + n < top) path.points.push_back({p.x, p.y, base + n});
                path.bottomFoot = true;
                path.points.push_back({p.x, p.y, n});
                break;
            }
            if (!nearModel) nearModel = inside(p.x, p.y, n, true);
        }
        // A landing on a model has added points, so only paths bound for the platform go on. With
        // five base layers, a path last at layer 60 gets points at layers 5 and 0 and a foot, or
        // layer 0 alone and no foot beside a model.
        if (path.points.size() != 2) continue;
        // To the platform: with a foot unless the base would stand against a model.
        if (!nearModel) path.points.push_back({p.x, p.y, std::min(top, base)});
        path.bottomFoot = !nearModel;
        path.points.push_back({p.x, p.y, 0});
    }
}

// Finds the segment that crosses the layer and interpolates on it. Between layers 100 and 80,
// layer 95 lies a quarter of the way along. The path must have a point, and the layer must not be
// above the first one; then the upper end is at or above the layer, the lower end below it, and
// the divisor is never zero.
PathPoint NodeTreeSupport::positionAtLayer(const SupportPath& path, int32_t layer) {
    const std::vector<PathPoint>& pts = path.points;
    for (size_t k = 1; k < pts.size(); ++k) {
        if (pts[k].layer >= layer) continue;
        const PathPoint& a = pts[k - 1];
        const PathPoint& b = pts[k];
        const float t = static_cast<float>(layer - a.layer) / static_cast<float>(b.layer - a.layer);
        return {a.x + static_cast<int64_t>(static_cast<float>(b.x - a.x) * t),
                a.y + static_cast<int64_t>(static_cast<float>(b.y - a.y) * t), layer};
    }
    return {pts.front().x, pts.front().y, layer};
}

// Keeps a path as soon as one sampled layer between its ends has room for the whole post radius
// beside the models. Every second layer is sampled. A path whose ends are less than two layers
// apart has no sample and is removed.
void NodeTreeSupport::dropHuggingPaths(std::vector<SupportPath>& paths, const SupportParams& params) const {
    const float radius = params.postDiameter / 2;
    // Runs backwards, so that erasing a path does not shift those still to be looked at.
    for (size_t k = paths.size(); k-- > 0;) {
        const SupportPath& path = paths[k];
        bool clear = false;
        if (!path.points.empty()) {
            const int32_t first = path.points.front().layer, last = path.points.back().layer;
            int model = 0;
            for (int32_t i = first - 1; i > last && !clear; i -= 2) {
                const PathPoint p = positionAtLayer(path, i);
                clear = !sliceData_.insideGrown({p.x, p.y}, i, radius, model);
            }
        }
        if (!clear) paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// Tests the centre line against the models without clearance. Both end layers are left out, since
// a support may touch a model there. An empty path counts as clear.
bool NodeTreeSupport::isStraightPathClear(const std::vector<PathPoint>& points) const {
    if (points.empty()) return true;
    size_t k = 0;
    for (int32_t i = points.front().layer - 1; i > points.back().layer; --i) {
        if (k + 1 < points.size() && points[k + 1].layer > i) ++k;
        if (k + 1 >= points.size()) return true;
        const PathPoint& a = points[k];
        const PathPoint& b = points[k + 1];
        // A level segment has no height to interpolate over and would divide by zero.
        if (a.layer == b.layer) continue;
        const float t = static_cast<float>(i - a.layer) / static_cast<float>(b.layer - a.layer);
        const int64_t x = a.x + static_cast<int64_t>(static_cast<float>(b.x - a.x) * t);
        const int64_t y = a.y + static_cast<int64_t>(static_cast<float>(b.y - a.y) * t);
        if (inside(x, y, i, false)) return false;
    }
    return true;
}

}  // namespace support
