#pragma once
// The lining: the outer shell of the models printed by a tool of its own (another colour or
// material on the outside), except near the bottom and the top of the print where the section
// keeps the model's own tool.
#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// Moves the outer loops of the layer's model groups into one group of the lining's tool when the
// layer lies between the section's bottom and top thicknesses of a print topZ mm high. The layer's
// z and thickness are counted from the bottom of the print.
void applyLiningShell(const SliceParams& params, double topZ, LayerPaths& layer);

}  // namespace tvslicer
