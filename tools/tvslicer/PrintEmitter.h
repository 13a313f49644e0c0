#pragma once
// Walks the planned paths layer by layer and drives a PathWriter: tool changes, travel with
// retraction and lift, feed rates by path role, filament per millimetre, and the height events
// (pauses, temperature changes, fan).
#include <utility>
#include <vector>

#include "Options.h"
#include "PathPlanner.h"
#include "PathWriter.h"
#include "engine/SliceParams.h"

namespace tvslicer {

class PrintEmitter {
public:
    PrintEmitter(const SliceParams& params, const Options& options, PathWriter& writer);

    // usedTools[t]: tool t prints something; its temperature is set before the first layer.
    void begin(const bool usedTools[2]);
    void emitLayer(const LayerPaths& layer, size_t index);
    void end();

private:
    void emitGroup(const ToolPaths& group, const LayerPaths& layer, bool firstLayer);
    void heightEvents(double bottom);
    void travelTo(const ClipperLib::IntPoint& p, double z);
    void extrudeTo(const ClipperLib::IntPoint& p, double z, double perMm, double feed);
    double feedFor(PathRole role, bool firstLayer) const;

    SliceParams p_;
    const Options& options_;
    PathWriter& w_;
    int tool_ = -1;
    double e_[2] = {0, 0};
    double x_ = 0, y_ = 0, z_ = 0;
    bool positioned_ = false;
    bool fanOn_ = false;
    bool used_[2] = {false, false};
    std::vector<double> pauses_;
    std::vector<std::pair<double, std::pair<int, int>>> temps_;  // height, (tool, temperature)
};

}  // namespace tvslicer
