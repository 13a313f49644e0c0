/*
 * Splits a layer's model groups by path role: outer shell paths move to new islands in one group
 * on the lining's extruder, and other paths stay where they were. Support groups and groups
 * already on that extruder are passed over. Islands and groups left without content are then
 * erased.
 */
#include "LiningShell.h"

#include <algorithm>

namespace tvslicer {

void applyLiningShell(const SliceParams& params, double topZ, LayerPaths& layer) {
    const auto& lining = params.liningShell;
    // Both faces of the layer must lie in range: with bottomDisableThickness 0.4, a layer at z 0.6
    // and 0.2 thick starts at 0.4 and still counts, the 1e-6 absorbing rounding.
    const double bottom = layer.z - layer.thickness;
    if (!lining.enable || bottom < lining.bottomDisableThickness - 1e-6 ||
        layer.z > topZ - lining.topDisableThickness + 1e-6)
        return;
    ToolPaths outer;
    outer.extruder = lining.extruderId;
    for (ToolPaths& group : layer.groups) {
        if (group.support || group.extruder == lining.extruderId) continue;
        for (Island& island : group.islands) {
            Island skin;
            skin.outline = island.outline;
            skin.area = island.area;
            const auto isOuter = [](const ExtrusionPath& path) { return path.role == PathRole::OuterShell; };
            std::copy_if(island.paths.begin(), island.paths.end(), std::back_inserter(skin.paths), isOuter);
            island.paths.erase(std::remove_if(island.paths.begin(), island.paths.end(), isOuter), island.paths.end());
            if (!skin.paths.empty()) outer.islands.push_back(std::move(skin));
        }
        group.islands.erase(std::remove_if(group.islands.begin(), group.islands.end(),
                                           [](const Island& island) { return island.paths.empty(); }),
                            group.islands.end());
    }
    layer.groups.erase(std::remove_if(layer.groups.begin(), layer.groups.end(),
                                      [](const ToolPaths& group) { return group.islands.empty(); }),
                       layer.groups.end());
    // Appended only after the loop, because growing layer.groups inside it would invalidate the
    // references in use.
    if (!outer.islands.empty()) layer.groups.push_back(std::move(outer));
}

}  // namespace tvslicer
