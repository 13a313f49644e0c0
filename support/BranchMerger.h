#pragma once
// Braces neighbouring node-variant supports with diagonal struts in a zig-zag between them, then
// prunes the links so that each support keeps a few well-placed neighbours.
#include <cstdint>
#include <memory>
#include <vector>

#include "ModelSliceData.h"
#include "PathNode.h"
#include "SupportParams.h"

namespace support {

struct SupportNode;

struct NodeLink {
    SupportNode* other = nullptr;  // null once removed, until the list is compacted
    std::vector<PathNodePtr> struts;
};

// One route as the merger sees it.
struct SupportNode {
    int64_t x = 0, y = 0;  // top point
    int32_t span = 0;      // layers from top to bottom
    bool processed = false;
    std::vector<NodeLink> links;
};

class BranchMerger {
public:
    BranchMerger(const ModelSliceData& sliceData, const SupportParams& params);

    // nodes: empty on entry; on return the surviving struts in creation order, then all routes.
    void merge(const std::vector<PathNodePtr>& routes, std::vector<PathNodePtr>& nodes);

    bool touchPlatformOnly;
    float minDist, pairDist, loneDist, preferredDist, distScale, layerUm;
    int32_t bottomMargin, topMargin, minRise, tallSpan;
    float strutAngle = 0.7853982f;

    // The short route's layer when its range holds a single attachment.
    static int32_t singleAttachLayer(int32_t a, int32_t b, int32_t c, int32_t e, int32_t rise);

private:
    bool eligible(size_t i) const;
    void connect(size_t a, size_t b, float maximum);
    static PathPoint positionAt(const SupportPath& route, int32_t layer);
    bool strutIsClear(const PathPoint& p, const PathPoint& q) const;
    void pruneLinks();
    void attachLayers(int32_t pa, int32_t qa, int32_t pb, int32_t qb, int32_t rise, std::vector<int32_t>& la,
                      std::vector<int32_t>& lb) const;
    void addStruts(size_t a, size_t b, const std::vector<int32_t>& la, const std::vector<int32_t>& lb);
    void addStrut(size_t u, int32_t uLayer, size_t v, int32_t vLayer, std::vector<PathNodePtr>& struts);
    void removeParallel(SupportNode& s);
    void reduceLinks(SupportNode& s);
    int32_t pairScore(const SupportNode& s, size_t i, size_t j) const;
    int thirdLink(const SupportNode& s, size_t i, size_t j) const;
    int64_t thirdScore(const SupportNode& s, size_t i, size_t j, size_t k) const;
    void pruneShort(SupportNode& s);
    void removeLink(SupportNode& s, size_t i);
    static void compactLinks(SupportNode& s);
    void compactNodes();

    const ModelSliceData& sliceData_;
    const std::vector<PathNodePtr>* routes_ = nullptr;
    std::vector<std::shared_ptr<SupportNode>> nodes_;
    std::vector<PathNodePtr>* out_ = nullptr;
};

}  // namespace support
