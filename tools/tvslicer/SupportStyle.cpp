/*
 * Turns the slicing parameters into one style record for the support kind asked for. Fields that a
 * case leaves alone keep the header's defaults, so a line support's speed and a tree's merge
 * distance stay 0. Trees and full supports borrow some line support settings.
 */
#include "SupportStyle.h"

#include <algorithm>

namespace tvslicer {

SupportStyle supportStyle(const SliceParams& p, SupportKind kind) {
    SupportStyle s;
    const double w = p.pathWidth;
    switch (kind) {
    case SupportKind::Line:
        s.deltaXY = p.lineSupport.deltaXY;
        s.mergeMm = p.lineSupport.areaUnionMaxDist;
        s.spacingMm = p.lineSupport.pathStep;
        s.angleDeg = p.lineSupport.pathAngle;
        s.flowRatio = p.lineSupport.extrusionRatio;
        s.roofLayers = p.lineSupport.separateInterface ? p.lineSupport.topIntfcCnt : p.lineSupport.topSolidCnt;
        s.floorLayers = p.lineSupport.separateInterface ? p.lineSupport.bottomIntfcCnt : 0;
        break;
    case SupportKind::Tree:
        // Trees keep their branches apart: merging them would fill the air between the branches.
        s.deltaXY = p.treeSupport.deltaXY;
        s.shells = p.treeSupport.shellCnt;
        s.spacingMm = p.lineSupport.pathStep;
        s.angleDeg = p.lineSupport.pathAngle;
        s.speedMmS = std::min<double>(p.treeSupport.maxSpeed, p.baseSpeed * p.treeSupport.speedRatio);
        s.liftTravel = p.treeSupport.liftTravel;
        // Without a separate interface a tree gets no roof, where the other kinds fall back to
        // topSolidCnt.
        s.roofLayers = p.treeSupport.separateInterface ? p.treeSupport.topIntfcCnt : 0;
        s.floorLayers = p.treeSupport.separateInterface ? p.treeSupport.bottomIntfcCnt : 0;
        break;
    case SupportKind::Full:
        s.deltaXY = p.fullSupport.deltaXY;
        s.mergeMm = p.lineSupport.areaUnionMaxDist;
        // Paths 0.4 mm wide at density 0.2 lie 2 mm apart. The floor of 0.01 keeps a density of 0
        // from dividing by zero and caps the spacing at 100 path widths.
        s.spacingMm = w / std::max<double>(p.fullSupport.density, 0.01);
        s.angleDeg = p.fullSupport.pathAngle;
        s.speedMmS = p.baseSpeed * p.fullSupport.speedRatio;
        s.roofLayers = p.fullSupport.separateInterface ? p.fullSupport.topIntfcCnt : p.fullSupport.topSolidCnt;
        s.floorLayers = p.fullSupport.separateInterface ? p.fullSupport.bottomIntfcCnt : 0;
        break;
    }
    return s;
}

}  // namespace tvslicer
