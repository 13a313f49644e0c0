#include "ThinWall.h"

#include <algorithm>
#include <cmath>

#include "AreaOps.h"
#include "LayerSlicer.h"

namespace tvslicer {

using ClipperLib::Paths;

namespace {

double perimeterMm(const Paths& area) {
    double length = 0;
    for (const ClipperLib::Path& ring : area)
        for (size_t k = 0; k < ring.size(); ++k) {
            const ClipperLib::IntPoint &a = ring[k], &b = ring[(k + 1) % ring.size()];
            length += std::hypot(toMm(a.X - b.X), toMm(a.Y - b.Y));
        }
    return length;
}

}  // namespace

ThinWalls splitThinWalls(const SliceParams& p, const Paths& area) {
    const double w = p.pathWidth, thinnest = p.shell.minThinwallRatio * w, widest = p.shell.maxThinwallRatio * w;
    ThinWalls out;
    // An opening by half the widest thin wall keeps what the shell loops can print.
    out.thick = offsetArea(offsetArea(area, -widest / 2), widest / 2);
    if (p.shell.count < 1) return out;
    for (const Paths& wall : splitIslands(clipAreas(area, out.thick, ClipperLib::ctDifference))) {
        if (offsetArea(wall, -thinnest / 2).empty()) continue;  // thinner than the least wall
        // A long strip's width is twice its area over its outline's length.
        const double width = std::clamp(2 * areaMm2(wall) / std::max(perimeterMm(wall), 1e-9), thinnest, widest);
        for (ClipperLib::Path& ring : offsetArea(wall, -width / 4)) {
            ExtrusionPath loop{PathRole::OuterShell, true, std::move(ring)};
            loop.widthMm = width / 2;
            out.loops.push_back(std::move(loop));
        }
    }
    return out;
}

}  // namespace tvslicer
