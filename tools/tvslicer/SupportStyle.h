#pragma once
// How each kind of support prints: the program's line and tree support solids, and the engine's own
// full support under every overhang. One record per kind keeps the planner free of per-kind branches.
#include "engine/SliceParams.h"

namespace tvslicer {

enum class SupportKind { Line, Tree, Full };

struct SupportStyle {
    double deltaXY = 0;       // clearance to the part beside the support, mm
    double mergeMm = 0;       // regions closer than this print as one, mm (0: as they come)
    int shells = 1;           // outlines round each region
    double spacingMm = 0;     // between sparse fill lines
    double angleDeg = 0;      // of the fill lines
    double speedMmS = 0;      // 0: the line support's speed
    double flowRatio = 1;     // line supports print thinner
    bool liftTravel = false;  // travel between regions goes lifted
    int roofLayers = 0;       // dense layers under the part it holds
    int floorLayers = 0;      // dense layers over a part it stands on
};

SupportStyle supportStyle(const SliceParams& params, SupportKind kind);

}  // namespace tvslicer
