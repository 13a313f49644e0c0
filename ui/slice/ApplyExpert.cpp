/*
 * Translates an expert profile record into the fields of a SliceJob. The shorter applyExpert reads
 * the models' top, the extruders in use and the support type from GraphMgr into an ExpertScene,
 * then hands over to the longer one, which needs no scene and fills the job's height lists,
 * support extruder and, group by group through the helpers, its engine parameters. On the way
 * percentages become fractions, fractional counts and speeds become integers, and the record's
 * choice numbers become the engine's. badListEntry stands apart: it changes nothing and reports
 * the first list entry that is out of range.
 */
#include "ApplyExpert.h"

#include <algorithm>
#include <cmath>

#include "app/UiTextTable.h"
#include "ui/edit/HeightTempDlg.h"
#include "ui/edit/PauseEditDlg.h"
#include "ui/edit/VarLayerHeights.h"
#include "ui/main/GraphMgr.h"

namespace {

// The thinnest layer the engine is given, in percent of the base layer height: 0 % would be a
// layer of no height.
constexpr float kMinLayerPercent = 15;

// NaN and the infinities fail isfinite, so a list read from text cannot bring them in as heights.
// A height of 0 passes.
bool soundHeight(float height) { return std::isfinite(height) && height >= 0; }

// Builds the message badListEntry returns: the list's title with its colon, a space, then the
// entry as the caller formatted it.
QString entryText(TextId list, const QString& entry) { return UiTextTable::textWithColon(list) + QLatin1Char(' ') + entry; }

// Cuts toward zero and does not round: 59.9 gives 59. The value must fit an int, since the cast is
// undefined beyond that range.
int whole(float value) { return static_cast<int>(value); }
float ratio(float percent) { return percent / 100; }

// The record numbers raft and brim extruders 0 right, 1 left, anything else automatic: the left
// one only when the models use it alone.
int additionExtruder(int choice, const ExpertScene& scene) {
    if (choice == 0 || choice == 1) return choice;
    // For an automatic choice, models on the left extruder alone give 1; models on both extruders,
    // or on neither, give 0.
    return scene.usesLeft && !scene.usesRight ? 1 : 0;
}

// The job's code for the support extruder is 0 for no supports, 2 for right and 3 for left. The
// record uses 2 for right and 0 for automatic, and whatever else it holds counts as left.
// Automatic follows the models: with both extruders in use it gives 2, with the left one alone 3.
int supportExtruder(const SolutionExpert& r, const ExpertScene& scene) {
    if (!r.supportEnable) return 0;
    if (r.supportExtruder == 2) return 2;
    if (r.supportExtruder == 0) return scene.usesLeft && !scene.usesRight ? 3 : 2;
    return 3;
}

// The engine's enumerations count from 0 where the record counts from 1.
int startMode(int mode) { return mode == 1 ? 0 : mode == 2 ? 1 : 3; }
// Record modes 1 to 4 become states 0 to 3; a number outside that range becomes 4, so an odd value
// in a record still gives a defined state.
int fanState(int mode) { return mode >= 1 && mode <= 4 ? mode - 1 : 4; }

// Ratios are fractions of 1 on the engine's side, so a density of 15 in the record arrives as
// 0.15, while counts and angles lose their decimals. An infill pattern other than 0 or 1 is taken
// as 2.
void applyShellsAndInfill(const SolutionExpert& r, SliceParams& p) {
    p.shell.count = whole(r.perimeterShellCnt);
    p.shell.innerOverlapRatio = ratio(r.perimeterMaxOverlap);
    p.shell.outerSpeedRatio = ratio(r.perimeterOuterSpeed);
    p.shell.outerMaxSpeed = whole(r.perimeterOuterMaxSpeed);
    p.shell.visibleInnerSpeedRatio = ratio(r.perimeterVisibleInnerSpeed);
    p.shell.invisibleInnerSpeedRatio = ratio(r.perimeterInvisibleInnerSpeed);
    p.shell.startMode = startMode(r.perimeterStartMode);
    p.shell.startClosestX = r.perimeterStartClosestX;
    p.shell.startClosestY = r.perimeterStartClosestY;
    p.shell.alterableStart = r.perimeterAlterableStart;
    p.infill.topSolidCnt = whole(r.infillTopSolidCnt);
    p.infill.bottomSolidCnt = whole(r.infillBottomSolidCnt);
    p.infill.density = ratio(r.infillDensity);
    p.infill.shape = r.infillPattern == 0 || r.infillPattern == 1 ? r.infillPattern : 2;
    p.infill.startAngle = whole(r.infillStartAngle);
    p.infill.crossAngle = whole(r.infillCrossAngle);
    p.infill.overlapRatio = ratio(r.infillOverlap);
    p.spiralize.vaseMode = r.infillVaseMode;
    p.infill.solidSpeedRatio = ratio(r.infillSolidSpeed);
    p.infill.sparseSpeedRatio = ratio(r.infillSparseSpeed);
    p.infill.solidCombineCnt = whole(r.infillSolidCombineCnt);
    p.infill.sparseCombineCnt = whole(r.infillSparseCombineCnt);
    p.infill.minCombineLayerArea = r.infillMinCombineLayerArea;
    p.infill.insideSolidInterval = whole(r.infillInsideSolidInterval);
    p.infill.insideSolidCnt = whole(r.infillInsideSolidCnt);
}

// The record holds one set of interface settings, which goes to the kind of support the scene
// uses; the other kind keeps the interface values the job already had.
void applySupports(const SolutionExpert& r, bool tree, SliceParams& p) {
    (tree ? p.treeSupport.separateInterface : p.lineSupport.separateInterface) = r.supportSeparateIntfc;
    (tree ? p.treeSupport.topIntfcCnt : p.lineSupport.topIntfcCnt) = whole(r.supportTopIntfcCnt);
    (tree ? p.treeSupport.bottomIntfcCnt : p.lineSupport.bottomIntfcCnt) = whole(r.supportBottomIntfcCnt);
    // The settings from here on have record fields of their own for tree and line supports, so
    // both kinds are filled whichever one is in use.
    p.treeSupport.speedRatio = ratio(r.supportTreeSpeed);
    p.treeSupport.deltaXY = r.supportTreeSpaceXy;
    p.treeSupport.shellCnt = whole(r.supportTreeShellCnt);
    p.treeSupport.liftTravel = r.supportTreeLiftTravel;
    p.lineSupport.speedRatio = ratio(r.supportLineSpeed);
    p.lineSupport.deltaXY = r.supportLineSpaceXy;
    p.lineSupport.deltaZ = r.supportLineSpaceZ;
    p.lineSupport.deltaRaft = r.supportLineSpaceRaft;
    p.lineSupport.pathStep = r.supportLinePathSpace;
    p.lineSupport.pathAngle = whole(r.supportLinePathAngle);
    p.lineSupport.extrusionRatio = ratio(r.supportLineThickness);
    p.lineSupport.topSolidCnt = whole(r.supportLineTopSolidCnt);
    p.lineSupport.outlinePath = r.supportLineOutline;
}

// The fields are filled even when the raft, wall or brim is switched off; the enable flags carry
// that choice. Raft and brim resolve their extruder separately, so an automatic raft may stand
// beside a brim fixed to one side.
void applyAdditions(const SolutionExpert& r, const ExpertScene& scene, SliceParams& p) {
    p.raft.enable = r.raftEnable;
    p.raft.extruderId = additionExtruder(r.raftExtruder, scene);
    p.raft.margin = r.raftMargin;
    p.raft.liftHeight = r.raftAboveLift;
    p.raft.bottomHeight = r.raftBottomHeight;
    p.raft.bottomWidth = r.raftBottomPathWidth;
    p.raft.bottomDensity = ratio(r.raftBottomDensity);
    p.raft.bottomSpeed = whole(r.raftBottomSpeed);
    p.raft.middleHeight = r.raftMiddleHeight;
    p.raft.middleLayerCnt = whole(r.raftMiddleCnt);
    p.raft.middleSpeed = whole(r.raftMiddleSpeed);
    p.raft.topHeight = r.raftTopHeight;
    p.raft.topCrossAngle = whole(r.raftTopCrossAngle);
    p.raft.topLayerCnt = whole(r.raftTopCnt);
    p.raft.topSpeed = whole(r.raftTopSpeed);
    p.preExtrude.enable = r.preExtrudeEnable;
    p.preExtrude.margin = r.preExtrudeMargin;
    p.preExtrude.length = r.preExtrudeLen;
    p.preExtrude.speed = whole(r.preExtrudeSpeed);
    p.wall.enable = r.wallEnable;
    p.wall.count = whole(r.wallShellCnt);
    p.wall.distance = r.wallMargin;
    p.wall.speed = whole(r.wallSpeed);
    p.wall.excludeInterior = r.wallExcludeInterior;
    p.brim.enable = r.brimEnable;
    p.brim.extruderId = additionExtruder(r.brimExtruder, scene);
    p.brim.margin = r.brimMargin;
    p.brim.layerCnt = whole(r.brimLayerCnt);
    p.brim.speed = whole(r.brimSpeed);
    p.brim.excludeInterior = r.brimExcludeInterior;
}

void applyCoolingAndMachine(const SolutionExpert& r, SliceParams& p) {
    p.delay.decelerateMM2 = whole(r.deceAreaThreshold);
    p.delay.delayMM2 = whole(r.delayAreaThreshold);
    // Multiplied before the cut to an integer, so fractions of a second survive: 2.5 becomes 2500,
    // where cutting first would give 2000.
    p.delay.maxDelayMsec = whole(r.delayMaxTime * 1000);
    p.fan.state = fanState(r.fanMode);
    p.fan.extraState = r.fanExtraState == 0 ? 0 : 1;
    p.fan.turnOnHeight = r.fanHeight;
    p.voltage.voltageX = whole(r.voltageX);
    p.voltage.voltageY = whole(r.voltageY);
    p.voltage.voltageZ = whole(r.voltageZ);
    p.voltage.voltageA = whole(r.voltageA);
    p.voltage.voltageB = whole(r.voltageB);
    p.extrusionRatio = ratio(r.extrusionRatio);
    // One record value feeds both the general extrusion ratio and the shell's first one, so the
    // two must be changed together.
    p.shell.firstExtrusionRatio = ratio(r.extrusionRatio);
    p.pathWidth = r.pathWidth;
    p.precision = r.pathPrecision;
    p.dimension.enable = r.offsetEnable;
    p.dimension.outerOfs = r.offsetOuter;
    p.dimension.innerOfs = r.offsetInner;
    p.bridge.enable = r.bridgeEnable;
    p.bridge.minArea = r.bridgeAreaThreshold;
    p.bridge.speedRatio = ratio(r.bridgeSpeed);
}

}  // namespace

// Gathers the scene's facts at the moment of the call. If the models move or change extruders
// afterwards, the job has to be filled again.
void applyExpert(const SolutionExpert& record, SliceJob& job) {
    const GraphMgr& graph = GraphMgr::instance();
    ExpertScene scene;
    float min[3], max[3];
    graph.sceneBoundingBox(min, max, true);
    scene.top = max[2];
    graph.usedExtruders(&scene.usesRight, &scene.usesLeft);
    scene.treeSupports = graph.supportType() == 0;
    applyExpert(record, scene, job);
}

// Overwrites the fields it knows and leaves the rest of job.params alone, so the base values must
// be in the job before this call. The gradual heights are appended to the job's list and not
// replaced, so that list should start out empty.
void applyExpert(const SolutionExpert& r, const ExpertScene& scene, SliceJob& job) {
    // Sorted first: a hand-edited profile may list its stops in any order, and the cut-off at the
    // top must not drop stops below it.
    PairList stops = r.varZHeights;
    // Stable, so that two stops at the same height keep the order the record gives them. The sort
    // works on a copy and the record stays as it was.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& stop : stops) {
        // The list is sorted, so the first stop above the models ends the loop. With a top of 20,
        // stops at 25, 5 and 10 become 5, 10, 25, and the job receives 5 and 10.
        if (fuzzyGreater(stop.first, scene.top)) break;
        job.gradualHeights.append(stop);
    }
    job.supportExtruder = supportExtruder(r, scene);
    // Pauses and temperature changes are handed over whole, without the cut-off at the top that
    // the layer heights get.
    job.pauseHeights = r.pauseHeights;
    job.resetTempsR = r.heightTempsR;
    job.resetTempsL = r.heightTempsL;
    SliceParams& p = job.params;
    p.layerHeight = r.layerHeight;
    p.firstLayerHeight = r.firstHeight;
    p.baseSpeed = whole(r.baseSpeed);
    p.travelSpeed = whole(r.travelSpeed);
    p.minSpeed = whole(r.minSpeed);
    p.speed.firstLayerMax = whole(r.firstMaxSpeed);
    p.speed.firstLayerMaxTravel = whole(r.firstMaxTravelSpeed);
    p.rightTemp = whole(r.rightTemp);
    p.leftTemp = whole(r.leftTemp);
    p.platTemp = whole(r.platTemp);
    p.retract.length = r.retractLen;
    p.retract.retractSpeed = whole(r.retractSpeed);
    // The record has a single retraction speed, which serves for pulling the filament back and for
    // pushing it forward again.
    p.retract.extrudeSpeed = whole(r.retractSpeed);
    applyShellsAndInfill(r, p);
    applySupports(r, scene.treeSupports, p);
    applyAdditions(r, scene, p);
    applyCoolingAndMachine(r, p);
}

// Checks pauses first, then right temperatures, left temperatures and layer heights, and returns
// at the first bad entry, so a user with several mistakes sees them one at a time. It looks at the
// record alone, so entries above the models' top are checked too.
QString badListEntry(const SolutionExpert& r, float maxExtruderTemp) {
    for (const float height : r.pauseHeights)
        if (!soundHeight(height)) return entryText(342, PauseEditDlg::formatItem(height));
    // Both extruders share the one upper limit. A temperature of 0 and one equal to the limit
    // pass.
    for (const PairList* list : {&r.heightTempsR, &r.heightTempsL})
        for (const auto& [height, temp] : *list)
            if (!soundHeight(height) || !std::isfinite(temp) || temp < 0 || temp > maxExtruderTemp)
                return entryText(27, HeightTempDlg::formatItem(QPointF(height, temp)));
    // 15 and 100 themselves pass. A stop at 5 mm with 10 percent is reported as "5mm, 10%" behind
    // the list's title.
    for (const auto& [height, percent] : r.varZHeights)
        if (!soundHeight(height) || !std::isfinite(percent) || percent < kMinLayerPercent || percent > 100)
            return entryText(139, QStringLiteral("%1mm, %2%").arg(height).arg(percent));
    return {};
}
