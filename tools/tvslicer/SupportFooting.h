#pragma once
// Supports that would begin over nothing. A support is cut where it comes within its clearance of
// the part beside it: a column or branch that runs down past a part's side loses its sections there
// and resumes above them in the air, and the engine's own support may begin beside a slope. Such a
// piece is the support's fault, never the user's, so it is mended rather than the print refused:
// grown straight down, clear of the parts, to whatever prints under it or to the plate; and where
// a part fills the way down, left out together with what stands on it of supports.
#include <vector>

#include "PartFooting.h"
#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// Works out each layer's support regions as planning lays them, and what every island of the
// layers' regions stands on; mends the pieces of support that would begin over nothing before any
// layer is planned. base: the layers laid under the print, the print lifted liftMm over them.
void settleSupports(const SliceParams& params, const std::vector<LayerPaths>& base, double liftMm,
                    std::vector<LayerRegions>& layers);

// Mends layers for each start of floating that is a piece of support; the starts of models are
// left as they are. Returns whether anything changed, so that the layers are to be planned again.
bool groundSupports(const SliceParams& params, const Floating& floating, std::vector<LayerRegions>& layers);

// Whether parts begin over nothing, each with a piece of support: where a part of a model does, the
// print is refused all the same.
bool onlySupportsFloat(const Floating& floating);

}  // namespace tvslicer
