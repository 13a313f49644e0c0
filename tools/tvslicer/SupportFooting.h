#pragma once
// Supports that would begin over nothing. A support is cut where it comes within its clearance of
// the part beside it: a column or branch that runs down past a part's side loses its sections there
// and resumes above them in the air, and the engine's own support may begin beside a slope. Such a
// piece is the support's fault, never the user's, so it is mended rather than the print refused:
// grown straight down, clear of the parts, to whatever prints under it or to the plate; and where
// a part fills the way down, left out together with what stands on it of supports.
#include <atomic>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "PartFooting.h"
#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// What every island of the layers' regions stands on, each layer's support regions worked out as
// planning lays them. Most prints have no piece of support over nothing: the layers are looked at
// from the plate up on threads of their own, ahead of their planning, and the print is written on
// the way. Once a piece of support is found over nothing, the supports are settled and the print
// planned again from the layer it has reached, or from the plate where the mend changed a layer
// written or the first: the look runs ahead of the writing, so that little of it is lost.
class SupportSettling {
public:
    // base: the layers laid under the print, the print lifted liftMm over them.
    SupportSettling(const SliceParams& params, const std::vector<LayerPaths>& base, double liftMm, size_t layerCount);
    ~SupportSettling();

    // Starts the look at the layers, each layer's supports worked out as planned; the layers are
    // not to be changed until it ends.
    void lookAhead(std::vector<LayerRegions>& layers);
    // Waits until the layers below end are looked at: false when a piece of support is to be mended
    // first, which the look may find before.
    bool lookedAt(size_t end);
    // Whether the look found a piece of support over nothing, to be mended before the print is
    // planned; once the look has ended, final.
    bool mending() const { return mending_; }
    // Whether the look has ended: mending() is then final.
    bool ended();
    // Waits for the look to end.
    void finish();
    // Mends the pieces of support that begin over nothing, the layers not yet looked at worked out
    // first; returns the lowest layer changed, the count of layers for none. Once settled, the same.
    size_t settle(std::vector<LayerRegions>& layers);

private:
    // Works out layer i's supports as planned, and its islands; on any thread, each layer once.
    void prepare(const PathPlanner& planner, std::vector<LayerRegions>& layers, size_t i);
    // Which islands of prepared layer i overlap those of prepared layer i - 1; on any thread.
    void joinBelow(size_t i);
    // Adds the next layer up, prepared and joined, in order from the plate up; false once a piece
    // of support that begins over nothing is still held by nothing well above it.
    bool add(size_t i);
    void look(std::vector<LayerRegions>& layers);

    const SliceParams& params_;
    std::vector<LayerPaths> base_;
    double liftMm_;
    std::vector<std::shared_ptr<PartLayer>> parts_;  // of the layers prepared
    std::vector<char> joined_;                       // to the layer under them
    PartFooting footing_;                            // of the layers added
    size_t seenStarts_ = 0;                          // of its islands begun in the air
    double lowestOpen_ = std::numeric_limits<double>::infinity();  // the lowest of those not known to stand
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t looked_ = 0;  // the layers under it are added
    bool ended_ = false;
    std::atomic<bool> mending_{false}, stop_{false};
    std::optional<size_t> lowestChanged_;  // once settled
    std::thread look_;
};

// Works out each layer's support regions as planning lays them, and what every island of the
// layers' regions stands on; mends the pieces of support that would begin over nothing before any
// layer is planned. base: the layers laid under the print, the print lifted liftMm over them.
void settleSupports(const SliceParams& params, const std::vector<LayerPaths>& base, double liftMm,
                    std::vector<LayerRegions>& layers);

// Whether any layer has supports, whose footing is then to be settled.
bool hasSupports(const std::vector<LayerRegions>& layers);

// Mends layers for each start of floating that is a piece of support; the starts of models are
// left as they are. Returns whether anything changed, so that the layers are to be planned again.
bool groundSupports(const SliceParams& params, const Floating& floating, std::vector<LayerRegions>& layers);

// Whether parts begin over nothing, each with a piece of support: where a part of a model does, the
// print is refused all the same.
bool onlySupportsFloat(const Floating& floating);

}  // namespace tvslicer
