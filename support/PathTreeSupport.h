#pragma once
// Tree supports of the path variant: every support point starts a branch that is lowered layer by
// layer around the models within the overhang angle, joined with its neighbours into merge nodes
// and ended on the platform or on a model. Integer micrometres and layer indices throughout.
#include <cstdint>
#include <optional>
#include <vector>

#include "ModelSliceData.h"
#include "PathNode.h"
#include "SupportParams.h"

namespace support {

class PathTreeSupport {
public:
    explicit PathTreeSupport(ModelSliceData* sliceData) : sliceData(sliceData) {}

    void setParams(const SupportParams& p);
    // Fills out with the roots of the routed trees; progress runs from..to (callback may be null).
    int route(const std::vector<SupportPath>& paths, std::vector<PathNodePtr>& out, ProgressCallback callback,
              void* user, int from, int to);
    // Whether a hand-drawn path stays out of the models below its tip.
    bool isPathClear(const std::vector<PathPoint>& points) const;

    int32_t stepLayers = 10;
    int64_t boxMargin = 0;
    SupportParams params;
    float tanAngle = 1.0f;
    float cotAngle = 1.0f;
    int64_t maxPairCost = 1000;
    std::vector<PathNodePtr> roots;
    ModelSliceData* sliceData;

    // The steps of route, open for tests.
    enum class Test { Model, Clearance };
    std::optional<PathPoint> findStepTarget(const PathPoint& p, int32_t dl, Test test) const;
    void addTips(std::vector<SupportPath>& paths) const;
    struct Pair {
        PathNodePtr first, second;
        PathPoint target;
        float cost = 0;
    };
    std::optional<Pair> findBestPair(const std::vector<PathNodePtr>& candidates) const;
    // Cuts the planned structure below node at layer k.
    void detachBelow(const PathNodePtr& node, int32_t k);

private:
    bool inside(int64_t x, int64_t y, int32_t layer, Test test) const;
    std::optional<PathPoint> probeModel(int64_t x, int64_t y, int32_t layer) const;
    void collapseNode(const PathNodePtr& node) const;
    void shapeEnds();
    int64_t layerUm() const;
    PathNodePtr newNode();
    void routeLayers(const std::vector<SupportPath>& paths, ProgressCallback callback, void* user, int start, int to);
    void routeLayer(int32_t k);
    void advance(size_t c, int32_t k, std::vector<PathNodePtr>& reached);
    void finishActive();
    void mergeClose(int32_t k, int64_t r);
    bool closePosition(const PathNodePtr& node, int32_t k, int64_t r, bool skipRule, IntVec& at) const;
    void mergePairs();
    std::optional<Pair> findBestPairIn(const PathNodePtr* group, size_t count) const;
    void addStepNode(const PathNodePtr& node);
    // end is a copy: it is often the node's own last point, which shaping replaces.
    bool shapeEnd(const PathNodePtr& node, PathPoint end, int32_t a);

    std::vector<PathNodePtr> active_;
    // Every node made during one route: planned nodes live only here until a branch reaches them.
    std::vector<PathNodePtr> made_;
};

// Straight-line rule: p replaces the last point when it continues the last two in x and y.
void appendPathPoint(SupportPath& path, const PathPoint& p, bool keep);
// The position at layer k on the segment from a to b.
PathPoint pointAtLayer(const PathPoint& a, const PathPoint& b, int32_t k);

}  // namespace support
