// The automatic support drivers: slice, find the areas, route, convert into structures, with the
// progress of each stage in its fixed range.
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

// The callback is optional; automaticSupportShapes, for one, passes null.
void report(ProgressCallback callback, void* user, int value) {
    if (callback) callback(static_cast<unsigned>(value), user);
}

bool listed(const ModelIndexList& list, int32_t model) {
    return std::find(list.begin(), list.end(), model) != list.end();
}

// Model indices count the meshes first and then the slice entries. The drivers size results with
// this count so that a path's modelIndex can be used as a direct index until reorderByModelIndex
// runs.
size_t modelCount(const SupportInput& input) { return input.meshes.size() + input.slices.size(); }

// The sign is tested before the cast, as a negative index would turn into a huge size_t.
bool validModel(const SupportLists& results, int32_t model) {
    return model >= 0 && static_cast<size_t>(model) < results.size();
}

// Must keep the order of the model indices, meshes before slices, because a box is found by
// position alone.
std::vector<tvmesh::BBox> modelBoxes(const SupportInput& input) {
    std::vector<tvmesh::BBox> boxes;
    for (const MeshEntry& e : input.meshes) boxes.push_back(e.bounds);
    for (const SliceEntry& e : input.slices) boxes.push_back(e.bounds);
    return boxes;
}

// The tree-support points of all models, restricted to the listed ones.
std::vector<SupportPath> treePoints(const ModelIndexList& list, const SupportInput& input,
                                    const SupportParams& params, ProgressCallback callback, void* user, int from,
                                    int to) {
    // Reads the layer slices from the shared ModelSliceData, so slicedFor has to have run for the
    // same input. Points are sampled for all models and narrowed to the list only afterwards. The
    // last progress value is to + 2, which is why the path tree driver, calling with to = 20,
    // starts routing at 22.
    SupportAreas areas;
    areas.reset();
    areas.setProgress(callback, user, from, to);
    std::vector<SupportPath> paths;
    areas.treePoints(ModelSliceData::instance().layerSlices, params, modelBoxes(input), paths);
    report(callback, user, to);
    SupportGeneratorImpl::filterPathsByModel(paths, list);
    report(callback, user, to + 2);
    return paths;
}

// The start of every driver: both caches exist, the models are sliced within 0..to.
ModelSliceData& slicedFor(const SupportInput& input, const SupportParams& params, ProgressCallback callback,
                          void* user, int to) {
    ModelSliceData& slices = ModelSliceData::instance();
    SupportData::instance();
    report(callback, user, 0);
    // Brings the shared slices in line with this input and these parameters; the later stages read
    // layerSlices from the same object.
    slices.update(input, params, callback, user, 0, to);
    report(callback, user, to);
    return slices;
}

}  // namespace

bool usableParams(const SupportParams& p) {
    // Lengths beyond ten metres and counts beyond 100000 would overflow the integer micrometres and
    // layer arithmetic; comparisons also turn away values that are not numbers.
    const auto length = [](float mm) { return mm > 0.0f && mm <= 10000.0f; };
    const auto count = [](int32_t n) { return n >= 0 && n <= 100000; };
    // A layer of 0.001 mm is one micrometre, the smallest height that is not zero in the integer
    // unit. The lengths must be positive, while zOffset may be zero or negative and is limited
    // only in magnitude. The layer counts may be zero, and the overhang angle excludes both 0 and
    // 90 degrees.
    return p.layerHeight >= 0.001f && length(p.layerHeight) && p.overhangAngle > 0.0f && p.overhangAngle < 90.0f &&
           length(p.pointSpacing) && length(p.postDiameter) && length(p.tipDiameter) && length(p.sphereDiameter) &&
           length(p.baseDiameter) && std::fabs(p.zOffset) <= 10000.0f && count(p.tipLayers) && count(p.baseLayers);
}

int SupportGeneratorImpl::generate(SupportLists& results, const ModelIndexList& list, const SupportInput& input,
                                   const SupportParams& params, ProgressCallback callback, void* user) {
    // With no models, results keeps whatever the caller passed in.
    if (input.empty()) return 0;
    if (!usableParams(params)) {
        // One empty list per requested model, the same layout that reorderByModelIndex produces,
        // so callers can still index by list position.
        results.assign(list.size(), {});
        return 0;
    }
    // Type 1 selects line supports and type 2 node trees; any other value ends up with path trees.
    if (params.type == 1) return generateLine(results, list, input, params, callback, user);
    if (params.type == 2) return generateNodeTree(results, list, input, params, callback, user);
    return generatePathTree(results, list, input, params, callback, user);
}

int SupportGeneratorImpl::generateLine(SupportLists& results, const ModelIndexList& list, const SupportInput& input,
                                       const SupportParams& params, ProgressCallback callback, void* user) {
    if (input.empty()) return 0;
    results.assign(modelCount(input), {});
    ModelSliceData& slices = slicedFor(input, params, callback, user, 25);
    SupportAreas areas;
    areas.reset();
    areas.setProgress(callback, user, 25, 60);
    AreaStack regions;
    areas.lineRegions(slices.layerSlices, params, regions);
    report(callback, user, 60);
    // Only the regions are narrowed to the list. LineSupport below still gets the slice data as a
    // whole.
    filterRegionsByModel(regions, list);
    report(callback, user, 62);
    LineSupport lines(&slices);
    // Millimetres to micrometres, with 0.5 added because the cast cuts off the fraction: 1.2346 mm
    // becomes 1235, not 1234.
    lines.setSpacing(static_cast<int64_t>(params.pointSpacing * 1000.0f + 0.5f));
    lines.setColumnSize(static_cast<int64_t>(params.postDiameter * 1000.0f + 0.5f));
    std::vector<SupportPath> paths;
    lines.run(paths, regions, callback, user, 62, 95);
    report(callback, user, 95);
    SupportData& data = SupportData::instance();
    // Has to come before the loop, since the structures take their meshes from the shapes in data.
    data.setCuboidSize(params.postDiameter * 0.5f);
    for (const SupportPath& path : paths) {
        // Only the first two points make the column, and the first must lie in a higher layer than
        // the second. With touchPlatformOnly, a path whose last point is in layer 1 or above
        // stands on a model and is dropped. The size test comes first because the later ones read
        // points[0] and points[1].
        if (!validModel(results, path.modelIndex) || path.points.size() < 2 ||
            path.points[1].layer >= path.points[0].layer ||
            (params.touchPlatformOnly && path.points.back().layer >= 1))
            continue;
        if (auto s = structureFromLinePath(data, path.points[0], path.points[1], params))
            results[path.modelIndex].push_back(std::move(s));
    }
    reorderByModelIndex(results, list);
    report(callback, user, 100);
    return 0;
}

int SupportGeneratorImpl::generateNodeTree(SupportLists& results, const ModelIndexList& list,
                                           const SupportInput& input, const SupportParams& params,
                                           ProgressCallback callback, void* user) {
    if (input.empty()) return 0;
    results.assign(modelCount(input), {});
    ModelSliceData& slices = slicedFor(input, params, callback, user, 15);
    std::vector<SupportPath> paths = treePoints(list, input, params, callback, user, 15, 30);
    // Runs on the filtered paths, before routing, so that the router starts from the adjusted
    // tips.
    snapTips(paths, input, params);
    report(callback, user, 40);
    std::vector<PathNodePtr> nodes;
    NodeTreeSupport(slices).route(nodes, paths, params, callback, user, 40, 100);
    if (paths.empty()) return 0;
    const SupportData& data = treeShapes(params);
    for (const PathNodePtr& node : nodes) {
        const SupportPath& path = node->path;
        const size_t n = path.points.size();
        if (n == 0 || !validModel(results, path.modelIndex)) continue;
        const int32_t last = path.points.back().layer;
        // A path that ends above layer 0 needs two points, or three when it has a top contact; one
        // that ends in layer 0 passes with any number. So a two-point path with a top contact is
        // kept when it ends in layer 0 and dropped when it ends in layer 5.
        const bool enoughPoints = n >= 2u + (path.topContact ? 1u : 0u) || last == 0;
        // The platform rule applies from three points on: a shorter path that passed the test
        // above is kept even when it ends on a model.
        if (enoughPoints && (!params.touchPlatformOnly || n < 3 || last < 1))
            results[path.modelIndex].push_back(structureFromPath(data, path, params));
    }
    reorderByModelIndex(results, list);
    report(callback, user, 100);
    return 0;
}

int SupportGeneratorImpl::generatePathTree(SupportLists& results, const ModelIndexList& list,
                                           const SupportInput& input, const SupportParams& params,
                                           ProgressCallback callback, void* user) {
    if (input.empty()) return 0;
    ModelSliceData& slices = slicedFor(input, params, callback, user, 10);
    const std::vector<SupportPath> paths = treePoints(list, input, params, callback, user, 10, 20);
    PathTreeSupport trees(&slices);
    trees.setParams(params);
    std::vector<PathNodePtr> roots;
    // The roots returned here own the routed trees through their child nodes;
    // structuresFromPathTrees walks down from them.
    trees.route(paths, roots, callback, user, 22, 95);
    report(callback, user, 95);
    results.assign(modelCount(input), {});
    structuresFromPathTrees(treeShapes(params), roots, params, results);
    reorderByModelIndex(results, list);
    report(callback, user, 100);
    return 0;
}

// Turns a routed path into millimetres and then adds the meshes. With layers of 0.05 mm, a tip
// with top contact in layer 100 goes to 5.025 mm, a foot on a model in layer 20 to 0.975 mm, and a
// foot in layer 0 stays at 0. A path of a single point that has both flags gets only the tip
// offset.
SupportStructurePtr SupportGeneratorImpl::structureFromPath(const SupportData& data, const SupportPath& path,
                                                            const SupportParams& params) {
    auto s = std::make_shared<SupportStructure>();
    s->topContact = path.topContact;
    s->bottomFoot = path.bottomFoot;
    const float h = params.layerHeight;
    const size_t n = path.points.size();
    for (size_t k = 0; k < n; ++k) {
        const PathPoint& p = path.points[k];
        float offset = 0;
        // The tip reaches into the middle of the model's first layer; a foot on a model reaches
        // half a layer into it.
        if (k == 0 && path.topContact)
            offset = h / 2;
        else if (k + 1 == n && path.bottomFoot && p.layer > 0)
            offset = -h / 2;
        s->points.push_back({static_cast<float>(p.x) / 1000.0f, static_cast<float>(p.y) / 1000.0f,
                             std::max(0.0f, static_cast<float>(p.layer) * h + offset)});
    }
    // The points and both contact flags must be set by now, because the meshes are derived from
    // the structure.
    s->meshes = shapeMeshes(data, *s, params, Vec3::NEG_UNIT_Z);
    return s;
}

// Accepts the two points in either order, and returns null when they share a layer, as the column
// would have no direction. Both ends are extended by half a layer. With layers of 0.1 mm, layers
// 30 and 10 give a column from 0.95 to 3.05 mm; a bottom in layer 0 would reach -0.05 mm and is
// held at 0.
SupportStructurePtr SupportGeneratorImpl::structureFromLinePath(const SupportData& data, const PathPoint& first,
                                                                const PathPoint& second,
                                                                const SupportParams& params) {
    if (first.layer == second.layer) return nullptr;
    const PathPoint& top = first.layer > second.layer ? first : second;
    const PathPoint& bottom = first.layer > second.layer ? second : first;
    auto s = std::make_shared<SupportStructure>();
    const float h = params.layerHeight;
    s->points.push_back({static_cast<float>(top.x) / 1000.0f, static_cast<float>(top.y) / 1000.0f,
                         std::max(0.0f, (static_cast<float>(top.layer) + 0.5f) * h)});
    s->points.push_back({static_cast<float>(bottom.x) / 1000.0f, static_cast<float>(bottom.y) / 1000.0f,
                         std::max(0.0f, (static_cast<float>(bottom.layer) - 0.5f) * h)});
    s->meshes = lineMeshes(data, *s);
    return s;
}

// Builds the structure of a node and, depth first, those of its children. A node with fewer than
// two points yields null, and its whole subtree is left out with it.
SupportStructurePtr SupportGeneratorImpl::structureTreeFromNode(const SupportData& data, const PathNode& node,
                                                                SupportStructure* parent,
                                                                const SupportParams& params) {
    if (node.path.points.size() < 2) return nullptr;
    SupportStructurePtr s = structureFromPath(data, node.path, params);
    if (parent) parent->children.push_back(s);
    // The result of the call is not needed: each child adds itself to the parent passed in. The
    // raw parent pointer stays valid because s holds the structure throughout the loop.
    for (const PathNodePtr& child : {node.firstChild(), node.secondChild()})
        if (child) structureTreeFromNode(data, *child, s.get(), params);
    return s;
}

void SupportGeneratorImpl::structuresFromPathTrees(const SupportData& data, const std::vector<PathNodePtr>& roots,
                                                   const SupportParams& params, SupportLists& results) {
    for (const PathNodePtr& root : roots) {
        const std::vector<PathPoint>& pts = root->path.points;
        // Judged by the root's own path alone; the paths of its descendants are not looked at. The
        // size test also keeps back() from being called on an empty path.
        if (params.touchPlatformOnly && pts.size() >= 3 && pts.back().layer >= 1) continue;
        if (!validModel(results, root->path.modelIndex)) continue;
        if (auto s = structureTreeFromNode(data, *root, nullptr, params))
            results[root->path.modelIndex].push_back(std::move(s));
    }
}

// Changes the meaning of the outer index from model index to position in list. With three models
// and the list {2, 0}, results shrinks to two entries, first model 2 and then model 0. An index
// out of range gives an empty entry, so the sizes still match. Entries are copied, not moved, so a
// model listed twice appears twice with the same shared structures.
void SupportGeneratorImpl::reorderByModelIndex(SupportLists& results, const ModelIndexList& list) {
    SupportLists ordered;
    ordered.reserve(list.size());
    for (const int32_t model : list)
        ordered.push_back(validModel(results, model) ? results[model] : std::vector<SupportStructurePtr>());
    results.swap(ordered);
}

// A layer that loses all its models stays as an empty entry, because the position in the outer
// vector is the layer number.
void SupportGeneratorImpl::filterRegionsByModel(AreaStack& areas, const ModelIndexList& list) {
    for (std::vector<ModelAreas>& layer : areas)
        layer.erase(std::remove_if(layer.begin(), layer.end(),
                                   [&](const ModelAreas& a) { return !listed(list, a.modelIndex); }),
                    layer.end());
}

// The remaining paths keep their order; an empty list removes them all.
void SupportGeneratorImpl::filterPathsByModel(std::vector<SupportPath>& paths, const ModelIndexList& list) {
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [&](const SupportPath& p) { return !listed(list, p.modelIndex); }),
                paths.end());
}

}  // namespace support
