#include "SupportParamsFill.h"

#include <algorithm>

namespace {

// Line supports are placed this densely, mm.
constexpr float kLinePointSpacing = 0.2f;
// The foot's height setting is counted in layers of this height, mm; in single precision like the
// other support sizes, which decides heights half-way between two counts (0.3 mm gives 2).
constexpr float kBaseLayerHeight = 0.2f;

}  // namespace

SupportParams supportParamsFromSettings(const SupportSettings& settings) {
    SupportParams p;
    p.type = settings.type == 0 ? 0 : 1;
    p.overhangAngle = static_cast<float>(settings.overhangThresh);
    p.touchPlatformOnly = settings.touchPlatOnly;
    if (p.type == 1) {
        p.pointSpacing = kLinePointSpacing;
        p.postDiameter = static_cast<float>(settings.linePillarSize);
    } else {
        p.postDiameter = static_cast<float>(settings.treePostSize);
        p.tipLayers = std::max(3, static_cast<int>(settings.treePostSize * 1.5));
        p.baseLayers = static_cast<int>(static_cast<float>(settings.treeBaseHeight) / kBaseLayerHeight + 0.5f);
        p.baseDiameter = static_cast<float>(settings.treeBaseSize);
    }
    return p;
}
