#pragma once
// Walks the planned paths layer by layer and drives a PathWriter: islands in nearest order (a
// support's regions in a short way through them), fill lines joined along the inside, travel that
// stays inside an island without retraction, tool changes with retraction and priming, feed rates
// by path role, and the height events (pauses, temperature changes, fan).
#include <optional>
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
    // A layer without paths leaves no trace; the prime stage prints before the first layer marker.
    void emitLayer(const LayerPaths& layer);
    // Holds the nozzle off the layer just printed for the given time so that the layer cools: the
    // dialect has no dwell, so the nozzle rises by the travel lift over that time.
    void wait(double ms);
    void end();

private:
    struct PathContext {
        const LayerPaths& layer;
        const ToolPaths& group;
        const Island& island;
    };
    // next: the group printed after it in the layer, if any.
    void emitGroup(const ToolPaths& group, const LayerPaths& layer, const ToolPaths* next);
    // Where the group would begin with the nozzle at from: its nearest island's entry.
    ClipperLib::IntPoint entryOf(const ToolPaths& group, const ClipperLib::IntPoint& from) const;
    void emitIsland(const PathContext& at);
    // Where a loop starts, by the shell section's start mode, with the nozzle at nozzle.
    size_t seamOf(const ExtrusionPath& path, const ClipperLib::IntPoint& nozzle) const;
    void emitLoop(const ExtrusionPath& path, const PathContext& at);
    void emitSpiral(const ExtrusionPath& path, const PathContext& at);
    void emitOpenPaths(const PathContext& at);
    void heightEvents(const LayerPaths& layer);
    void changeTool(int tool);
    // outline: the island the nozzle is in, or null when the travel leaves it.
    void travelTo(const ClipperLib::IntPoint& p, double z, const AreaIndex* outline);
    // Whether the straight way from a to b passes over a part of the layer.
    bool crossesPart(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const;
    // Travels inside the island just printed to where its outline is nearest p.
    void leaveTowards(const ClipperLib::IntPoint& p, const AreaIndex* outline);
    // Travels at the current height through the stops, as they are.
    void travelThrough(const ClipperLib::Path& stops);
    void moveZ(double z);
    void retract();
    void unretract();
    enum class EndSlowdown { None, Seam, Infill };
    // Extrudes from here through points, at feed shaped by the start ramp and the path's end.
    void extrudeRun(const ClipperLib::Path& points, double z, double perMm, double feed, EndSlowdown end);
    double speedFactor(double feed, double leftMm, EndSlowdown end) const;
    void extrudeTo(const ClipperLib::IntPoint& p, double z, double perMm, double feed);
    // The flow factor of the tool's start and how much further it holds (infinite past the start).
    double startFlow(double& holdsMm) const;
    double feedFor(const ExtrusionPath& path, const LayerPaths& layer) const;
    double perMmFor(const ExtrusionPath& path, const PathContext& at) const;
    double travelFeed() const;
    ClipperLib::IntPoint here() const;

    SliceParams p_;
    const Options& options_;
    PathWriter& w_;
    int tool_ = -1;
    double e_[2] = {0, 0};          // filament fed by each tool, retractions not counted
    double retracted_[2] = {0, 0};  // filament each tool holds back
    double x_ = 0, y_ = 0, z_ = 0;
    bool positioned_ = false;
    double runMm_ = 0;  // extruded since the last retracted travel or change of height
    double islandMm2_ = 0;  // area of the island being printed, within its outer loops
    double toolRunMm_[2] = {0, 0};  // path extruded since each tool began or took over
    std::optional<ClipperLib::IntPoint> pieceStart_;  // where the last piece began, unless a travel followed
    bool liftNext_ = false;  // the next travel goes at the lifted height (after a tool change)
    bool liftCrossing_ = false;  // the group's retracted travels go lifted, as when crossing outlines
    const AreaIndex* left_ = nullptr;  // the outline of the island last printed in this layer
    std::vector<const AreaIndex*> parts_;  // the outlines of the layer's parts (not its supports)
    bool supportHop_ = false;  // the next travel goes from one region of a support to another
    bool fanOn_ = false;
    int tempAdjust_ = 0;
    size_t printed_ = 0;  // layers printed so far
    double top_ = 0;      // top of the last layer printed: a marker's thickness reaches up from it
    bool used_[2] = {false, false};
    std::vector<double> pauses_;
    std::vector<std::pair<double, std::pair<int, int>>> temps_;  // height, (tool, temperature)
};

}  // namespace tvslicer
