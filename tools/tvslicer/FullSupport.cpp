#include "FullSupport.h"

#include <algorithm>
#include <cmath>

#include "AreaOps.h"

namespace tvslicer {

using ClipperLib::Paths;

namespace {

Paths modelsOf(const LayerRegions& layer) { return clipAreas(layer.model[0], layer.model[1], ClipperLib::ctUnion); }

Paths solidsOf(const LayerRegions& layer) {
    Paths all;
    for (const Paths* part : {&layer.support[0], &layer.support[1], &layer.tree[0], &layer.tree[1]})
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

double tanDeg(double deg) { return std::tan(deg * M_PI / 180.0); }

// Stacks under maxMm2 grow by stepMm; larger ones stand as they are.
Paths widenSmallStacks(const Paths& area, double stepMm, double maxMm2) {
    if (!(stepMm > 0)) return area;
    Paths out;
    for (const Paths& stack : splitIslands(area)) {
        const Paths grown = areaMm2(stack) < maxMm2 ? offsetArea(stack, stepMm) : stack;
        out.insert(out.end(), grown.begin(), grown.end());
    }
    return clipAreas(out, {}, ClipperLib::ctUnion);
}

}  // namespace

Paths overhangOf(const Paths& layer, const Paths& below, double riseMm, double overhangAngleDeg) {
    return clipAreas(layer, offsetArea(below, riseMm * tanDeg(overhangAngleDeg)), ClipperLib::ctDifference);
}

void addFullSupport(const SliceParams& p, std::vector<LayerRegions>& layers) {
    const auto& f = p.fullSupport;
    if (!f.enable || layers.empty()) return;
    const int tool = std::clamp<int>(f.extruderId, 0, 1);
    Paths upper = modelsOf(layers.back());
    Paths carried;
    for (size_t i = layers.size() - 1; i-- > 0;) {
        const Paths here = modelsOf(layers[i]);
        carried = widenSmallStacks(carried, layers[i].thickness * tanDeg(f.stackAngle), f.maxStackArea);
        // The cuts lie at the layers' middles: the rise from one cut to the next.
        const double rise = (layers[i].thickness + layers[i + 1].thickness) / 2;
        const Paths overhang = overhangOf(upper, here, rise, f.overhangAngle);
        if (!overhang.empty()) carried = clipAreas(carried, offsetArea(overhang, f.margin), ClipperLib::ctUnion);
        // Where the part lies, the support stands on it and goes no further down.
        carried = clipAreas(carried, here, ClipperLib::ctDifference);
        // The program's own support solids print as they are; the full support fills round them.
        const Paths solids = solidsOf(layers[i]);
        layers[i].full[tool] = solids.empty() ? carried : clipAreas(carried, solids, ClipperLib::ctDifference);
        upper = here;
    }
}

}  // namespace tvslicer
