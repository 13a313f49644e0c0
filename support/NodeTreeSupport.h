#pragma once
// Tree supports of the node variant: each support leaves its tip along the surface normal for a
// few layers, then drops straight down to a model or the platform; neighbours may be braced with
// struts. Integer micrometres and layer indices of the slice cache.
#include <vector>

#include "ModelSliceData.h"
#include "PathNode.h"
#include "SupportParams.h"

namespace support {

// Gives automatic tips on mesh models the normal of the surface that a vertical ray through them
// meets.
void snapTips(std::vector<SupportPath>& paths, const SupportInput& input, const SupportParams& params);

class NodeTreeSupport {
public:
    explicit NodeTreeSupport(ModelSliceData& sliceData) : sliceData_(sliceData) {}

    // Routes copies of paths; nodes receives one node per kept route (struts first when braced).
    void route(std::vector<PathNodePtr>& nodes, const std::vector<SupportPath>& paths, const SupportParams& params,
               ProgressCallback callback, void* user, int from, int to);
    bool isStraightPathClear(const std::vector<PathPoint>& points) const;

    void offsetTips(std::vector<SupportPath>& paths, const SupportParams& params) const;
    void routeDown(std::vector<SupportPath>& paths, const SupportParams& params, ProgressCallback callback,
                   void* user, int from, int to) const;
    bool findContact(const PathPoint& p, int32_t layer, const SupportParams& params, PathPoint& contact) const;
    void finishPaths(std::vector<SupportPath>& paths, const SupportParams& params) const;
    void dropHuggingPaths(std::vector<SupportPath>& paths, const SupportParams& params) const;
    static PathPoint positionAtLayer(const SupportPath& path, int32_t layer);

private:
    bool inside(int64_t x, int64_t y, int32_t layer, bool clearance) const;

    ModelSliceData& sliceData_;
};

}  // namespace support
