/*
 * Expands one parameter table into a plain record and into visitSliceParams, which hands a visitor
 * each row's description together with the matching field. Defaults, clamping, comparison and the
 * parameter file's reader and writer are all such visitors. readSliceParams shows the usual order:
 * defaults first, then the values found, then clampSliceParams. A new parameter is one more row; a
 * new section also needs a line in MONDREL_SLICE_SECTIONS and one in SliceParams. Limits cover one
 * field at a time, and rules between fields live in fixSliceParams.
 */
#pragma once
// The record of every parameter of the external slicing engine: 256 values, 18 at the top level and
// the rest in 33 sections, each addressed by its dotted key ("shell.count"). One table below drives
// the record's fields, their defaults and limits, and the order and names of the parameter file.
#include <string>

// How a parameter is stored and written. The enumerated kinds are 32-bit ints written by name.
enum class SliceParamKind { Int, Float, Bool, StopPos, StartMode, InfillShape, FanState, FanExtraState, TravelLift };

// Rows: F([section,] kind, key, default, min, max). min and max apply to Int and Float rows only.
// Float rows are single precision; waxWallClip.fastRatio is 1/3 in single precision.
#define MONDREL_SLICE_TOP_LEVEL(F) \
    F(Float, precision, 0.1f, 0.01f, 0.4f) \
    F(Float, filamentDiameter, 1.75f, 0.5f, 10.0f) \
    F(Float, extrusionRatio, 1.0f, 0.5f, 2.0f) \
    F(Float, layerHeight, 0.18f, 0.01f, 0.4f) \
    F(Float, firstLayerHeight, 0.27f, 0.01f, 0.5f) \
    F(Float, pathWidth, 0.4f, 0.2f, 2.0f) \
    F(Int, baseSpeed, 80, 10, 1000) \
    F(Int, travelSpeed, 120, 10, 1000) \
    F(Int, travelZSpeed, 7, 5, 1000) \
    F(Int, minSpeed, 5, 1, 20) \
    F(Int, rightTemp, 200, 0, 500) \
    F(Int, leftTemp, 200, 0, 500) \
    F(Bool, combinedExtruder, false, 0, 0) \
    F(Bool, separatedExtruder, false, 0, 0) \
    F(Int, platTemp, 50, 0, 120) \
    F(Bool, platPartition, false, 0, 0) \
    F(Bool, lineNumber, false, 0, 0) \
    F(StopPos, stopPos, 1, 0, 0)

// Each section macro takes a row macro F, so the same rows serve as field declarations and as
// visitor calls. Bool and enum rows carry 0, 0 as limits just to fill the columns; hasLimits keeps
// them from being applied. Both offsets may be negative: an innerOfs of -12 becomes -10.
#define MONDREL_SLICE_SECTION_dimension(F) \
    F(dimension, Bool, enable, false, 0, 0) \
    F(dimension, Float, innerOfs, 0.1f, -10.0f, 10.0f) \
    F(dimension, Float, outerOfs, 0.0f, -10.0f, 10.0f)

// startMode's default 0 is closestPoint, the first name in its table. startClosestX defaults to
// its lower limit, so a smaller value is moved back to the default. Vase mode sets count to 1
// whatever was chosen.
#define MONDREL_SLICE_SECTION_shell(F) \
    F(shell, Int, count, 2, 0, 10) \
    F(shell, Int, outerMaxSpeed, 40, 10, 200) \
    F(shell, Float, outerSpeedRatio, 0.5f, 0.1f, 1.0f) \
    F(shell, Float, visibleInnerSpeedRatio, 0.7f, 0.1f, 1.0f) \
    F(shell, Float, invisibleInnerSpeedRatio, 1.0f, 0.1f, 1.0f) \
    F(shell, Float, innerOverlapRatio, 0.3f, 0.0f, 0.5f) \
    F(shell, Float, maxThinwallRatio, 1.3f, 1.1f, 1.9f) \
    F(shell, Float, minThinwallRatio, 0.4f, 0.2f, 0.8f) \
    F(shell, Float, minInnerShellRatio, 4.0f, 1.0f, 15.0f) \
    F(shell, Float, fragThresholdRatio, 15.0f, 1.0f, 100.0f) \
    F(shell, Bool, fixedThicknessPart, false, 0, 0) \
    F(shell, Float, firstExtrusionRatio, 1.0f, 1.0f, 2.0f) \
    F(shell, Float, seamSpeedRatio, 0.15f, 0.05f, 0.3f) \
    F(shell, Float, seamDecelerateDist, 10.0f, 0.0f, 20.0f) \
    F(shell, StartMode, startMode, 0, 0, 0) \
    F(shell, Float, startClosestX, -10000.0f, -10000.0f, 10000.0f) \
    F(shell, Float, startClosestY, -100.0f, -10000.0f, 10000.0f) \
    F(shell, Float, maxConcaveAngle, 179.0f, 10.0f, 180.0f) \
    F(shell, Float, maxConvexAngle, 150.0f, 10.0f, 180.0f) \
    F(shell, Bool, alterableStart, true, 0, 0) \
    F(shell, Float, decSpeedAreaThreshold, 30.0f, 0.0f, 500.0f) \
    F(shell, Bool, shellPlanForAD, false, 0, 0)

#define MONDREL_SLICE_SECTION_liningShell(F) \
    F(liningShell, Bool, enable, false, 0, 0) \
    F(liningShell, Int, extruderId, 1, 0, 1) \
    F(liningShell, Float, bottomDisableThickness, 0.0f, 0.0f, 1000.0f) \
    F(liningShell, Float, topDisableThickness, 0.0f, 0.0f, 1000.0f)

// Densities are fractions, not percentages: a density of 15 is clamped to 1.0, not taken as 0.15.
// shape 1 is hexagon. With vase mode on, fixSliceParams sets density to 0 and sparseCombineCnt to
// 1 but leaves topSolidCnt and bottomSolidCnt as they are.
#define MONDREL_SLICE_SECTION_infill(F) \
    F(infill, Int, topSolidCnt, 3, 0, 30) \
    F(infill, Int, bottomSolidCnt, 3, 0, 30) \
    F(infill, Float, density, 0.15f, 0.0f, 1.0f) \
    F(infill, Float, solidDensity, 1.0f, 0.0f, 1.0f) \
    F(infill, InfillShape, shape, 1, 0, 0) \
    F(infill, Float, overlapRatio, 0.15f, -0.7f, 0.7f) \
    F(infill, Int, startAngle, 45, 0, 180) \
    F(infill, Int, crossAngle, 90, 0, 180) \
    F(infill, Int, topMaxSpeed, 70, 10, 200) \
    F(infill, Float, solidSpeedRatio, 0.7f, 0.1f, 1.0f) \
    F(infill, Float, sparseSpeedRatio, 1.0f, 0.1f, 1.0f) \
    F(infill, Int, solidCombineCnt, 1, 1, 4) \
    F(infill, Int, sparseCombineCnt, 2, 1, 4) \
    F(infill, Float, minCombineLayerArea, 150.0f, 0.0f, 10000.0f) \
    F(infill, Int, insideSolidInterval, 0, 0, 9999) \
    F(infill, Int, insideSolidCnt, 1, 1, 30) \
    F(infill, Float, maxThinwallRatio, 1.71f, 1.0f, 2.0f) \
    F(infill, Float, thinwallRatioStep, 0.5f, 0.1f, 1.0f) \
    F(infill, Int, thinwallStepCnt, 3, 1, 10) \
    F(infill, Float, decSpeedAreaThreshold, 30.0f, 0.0f, 500.0f)

#define MONDREL_SLICE_SECTION_bridge(F) \
    F(bridge, Bool, enable, true, 0, 0) \
    F(bridge, Float, minArea, 15.0f, 5.0f, 500.0f) \
    F(bridge, Float, speedRatio, 0.8f, 0.5f, 1.0f) \
    F(bridge, Int, angleResolution, 15, 5, 30)

// bottomHeight, middleWidth and topWidth default to their upper limit of 0.4, so a larger value
// falls back to the default. The layer counts start at 1: a middleLayerCnt of 0 becomes 1.
#define MONDREL_SLICE_SECTION_raft(F) \
    F(raft, Bool, enable, false, 0, 0) \
    F(raft, Int, extruderId, 0, 0, 1) \
    F(raft, Float, margin, 5.0f, 3.0f, 10.0f) \
    F(raft, Float, liftHeight, 0.2f, 0.0f, 0.4f) \
    F(raft, Float, aboveExtrusionRatio, 0.6f, 0.1f, 1.0f) \
    F(raft, Float, bottomHeight, 0.4f, 0.2f, 0.4f) \
    F(raft, Float, bottomWidth, 2.0f, 0.4f, 4.0f) \
    F(raft, Float, bottomDensity, 0.5f, 0.05f, 1.0f) \
    F(raft, Int, bottomSpeed, 10, 5, 30) \
    F(raft, Float, middleHeight, 0.2f, 0.1f, 0.4f) \
    F(raft, Float, middleWidth, 0.4f, 0.1f, 0.4f) \
    F(raft, Float, middleDensity, 0.3f, 0.05f, 1.0f) \
    F(raft, Int, middleLayerCnt, 1, 1, 3) \
    F(raft, Int, middleSpeed, 60, 20, 80) \
    F(raft, Float, topHeight, 0.2f, 0.1f, 0.4f) \
    F(raft, Float, topWidth, 0.4f, 0.1f, 0.4f) \
    F(raft, Float, topDensity, 0.95f, 0.2f, 1.0f) \
    F(raft, Int, topCrossAngle, 90, 0, 180) \
    F(raft, Int, topLayerCnt, 2, 1, 4) \
    F(raft, Int, topSpeed, 60, 20, 120) \
    F(raft, Int, bottomTempAdjust, 5, 0, 20)

// layerHeight repeats the name of a top-level key but is a field of its own with a higher minimum,
// 0.05 instead of 0.01. Changing one does not touch the other.
#define MONDREL_SLICE_SECTION_calPad(F) \
    F(calPad, Bool, enable, false, 0, 0) \
    F(calPad, Float, layerHeight, 0.2f, 0.05f, 0.4f) \
    F(calPad, Float, margin, 5.0f, 3.0f, 10.0f) \
    F(calPad, Float, density, 0.3f, 0.1f, 1.0f) \
    F(calPad, Int, speed, 80, 10, 200)

#define MONDREL_SLICE_SECTION_preExtrude(F) \
    F(preExtrude, Bool, enable, true, 0, 0) \
    F(preExtrude, Float, margin, 5.0f, 3.0f, 10.0f) \
    F(preExtrude, Float, length, 120.0f, 25.0f, 1000.0f) \
    F(preExtrude, Float, maxSquaredSize, 60.0f, 0.0f, 500.0f) \
    F(preExtrude, Float, layerHeight, 0.2f, 0.1f, 0.4f) \
    F(preExtrude, Float, pathWidth, 1.6f, 0.4f, 2.0f) \
    F(preExtrude, Int, speed, 20, 10, 50)

// The file has this section between preExtrude and wall, since the visitor follows
// MONDREL_SLICE_SECTIONS and not the member order of the record.
#define MONDREL_SLICE_SECTION_retract(F) \
    F(retract, Float, length, 1.3f, 0.0f, 50.0f) \
    F(retract, Int, retractSpeed, 30, 5, 200) \
    F(retract, Int, extrudeSpeed, 30, 5, 200) \
    F(retract, Float, extraExtrude, 0.0f, 0.0f, 10.0f) \
    F(retract, Bool, interiorEnable, true, 0, 0)

#define MONDREL_SLICE_SECTION_wall(F) \
    F(wall, Bool, enable, false, 0, 0) \
    F(wall, Int, count, 2, 1, 5) \
    F(wall, Float, distance, 2.5f, 1.0f, 15.0f) \
    F(wall, Int, speed, 60, 10, 200) \
    F(wall, Bool, excludeInterior, false, 0, 0)

#define MONDREL_SLICE_SECTION_brim(F) \
    F(brim, Bool, enable, false, 0, 0) \
    F(brim, Int, extruderId, 0, 0, 1) \
    F(brim, Float, margin, 5.0f, 1.0f, 10.0f) \
    F(brim, Int, layerCnt, 1, 1, 5) \
    F(brim, Int, speed, 60, 10, 200) \
    F(brim, Bool, excludeInterior, false, 0, 0)

// The limits alone would allow outerSize 10 with innerSize 100; fixSliceParams then brings
// innerSize to 0.4 below outerSize, here 9.6. posX and posY are held within 1000 either way,
// without regard to the build volume in SliceJob.
#define MONDREL_SLICE_SECTION_primeTower(F) \
    F(primeTower, Bool, enable, false, 0, 0) \
    F(primeTower, Float, posX, 50.0f, -1000.0f, 1000.0f) \
    F(primeTower, Float, posY, 50.0f, -1000.0f, 1000.0f) \
    F(primeTower, Float, outerSize, 20.0f, 10.0f, 100.0f) \
    F(primeTower, Float, innerSize, 16.0f, 5.0f, 100.0f) \
    F(primeTower, Int, speed, 60, 10, 200)

// deltaZ has a second, moving limit of 1.5 times layerHeight, set in fixSliceParams. The default
// layerHeight of 0.18 allows 0.27, so the default 0.2 stands. From a layerHeight of about 0.34 up,
// the fixed limit of 0.5 is the tighter one.
#define MONDREL_SLICE_SECTION_lineSupport(F) \
    F(lineSupport, Float, speedRatio, 1.0f, 0.5f, 1.0f) \
    F(lineSupport, Float, deltaXY, 0.35f, 0.05f, 1.0f) \
    F(lineSupport, Float, deltaZ, 0.2f, 0.0f, 0.5f) \
    F(lineSupport, Float, deltaRaft, 0.15f, 0.0f, 0.4f) \
    F(lineSupport, Float, areaUnionMaxDist, 4.0f, 1.0f, 10.0f) \
    F(lineSupport, Float, pathStep, 2.0f, 0.8f, 10.0f) \
    F(lineSupport, Int, pathAngle, 45, 0, 180) \
    F(lineSupport, Float, extrusionRatio, 0.6f, 0.25f, 1.0f) \
    F(lineSupport, Bool, outlinePath, false, 0, 0) \
    F(lineSupport, Int, topSolidCnt, 0, 0, 10) \
    F(lineSupport, Bool, separateInterface, false, 0, 0) \
    F(lineSupport, Int, topIntfcCnt, 3, 1, 10) \
    F(lineSupport, Int, bottomIntfcCnt, 3, 1, 10)

// topIntfcCnt and bottomIntfcCnt have the same values as in lineSupport and fullSupport, yet each
// section keeps its own pair, so a change meant for all three has to be made in each.
#define MONDREL_SLICE_SECTION_treeSupport(F) \
    F(treeSupport, Int, maxSpeed, 60, 10, 100) \
    F(treeSupport, Float, speedRatio, 0.6f, 0.3f, 1.0f) \
    F(treeSupport, Float, deltaXY, 0.2f, 0.05f, 0.5f) \
    F(treeSupport, Int, shellCnt, 3, 1, 4) \
    F(treeSupport, Bool, liftTravel, true, 0, 0) \
    F(treeSupport, Bool, separateInterface, false, 0, 0) \
    F(treeSupport, Int, topIntfcCnt, 3, 1, 10) \
    F(treeSupport, Int, bottomIntfcCnt, 3, 1, 10)

#define MONDREL_SLICE_SECTION_fullSupport(F) \
    F(fullSupport, Bool, enable, false, 0, 0) \
    F(fullSupport, Int, extruderId, 0, 0, 1) \
    F(fullSupport, Float, speedRatio, 1.0f, 0.5f, 1.0f) \
    F(fullSupport, Float, overhangAngle, 45.0f, 15.0f, 75.0f) \
    F(fullSupport, Float, deltaXY, 0.1f, 0.0f, 0.5f) \
    F(fullSupport, Float, margin, 1.0f, 0.0f, 5.0f) \
    F(fullSupport, Float, stackAngle, 30.0f, 15.0f, 45.0f) \
    F(fullSupport, Float, maxStackArea, 150.0f, 50.0f, 500.0f) \
    F(fullSupport, Float, density, 0.15f, 0.1f, 0.5f) \
    F(fullSupport, Int, pathAngle, 45, 0, 180) \
    F(fullSupport, Int, topSolidCnt, 3, 1, 6) \
    F(fullSupport, Bool, separateInterface, false, 0, 0) \
    F(fullSupport, Int, topIntfcCnt, 3, 1, 10) \
    F(fullSupport, Int, bottomIntfcCnt, 3, 1, 10)

#define MONDREL_SLICE_SECTION_vibrate(F) \
    F(vibrate, Bool, enable, false, 0, 0) \
    F(vibrate, Int, maxSpeed, 25, 5, 500) \
    F(vibrate, Float, maxTurnDist, 5.0f, 1.0f, 50.0f) \
    F(vibrate, Float, maxTurnDelta, 0.1f, 0.05f, 0.5f)

// secondLayerMax defaults to its upper limit of 200, so it can only be lowered.
// infillEndSpeedRatio may go above 1, while startSpeedRatio stops at 1.0.
#define MONDREL_SLICE_SECTION_speed(F) \
    F(speed, Int, bottomLayerMax, 30, 10, 70) \
    F(speed, Int, firstLayerMax, 20, 10, 60) \
    F(speed, Int, firstLayerMaxTravel, 70, 10, 100) \
    F(speed, Int, secondLayerMax, 200, 10, 200) \
    F(speed, Bool, accelerateStart, true, 0, 0) \
    F(speed, Int, accelerateThreshold, 30, 10, 100) \
    F(speed, Float, startSpeedRatio, 0.8f, 0.5f, 1.0f) \
    F(speed, Int, accelerateDist, 50, 10, 200) \
    F(speed, Bool, decelerateInfillEnd, false, 0, 0) \
    F(speed, Float, infillEndSpeedRatio, 1.1f, 0.5f, 2.0f) \
    F(speed, Float, infillEndLen, 50.0f, 5.0f, 500.0f)

// state 2 is raftBasePrinted and extraState 0 is alwaysOn. Their name tables are separate, and
// toPresetHeight is only in the first, so a file with extraState = toPresetHeight keeps alwaysOn.
#define MONDREL_SLICE_SECTION_fan(F) \
    F(fan, FanState, state, 2, 0, 0) \
    F(fan, Float, turnOnHeight, 0.0f, 0.0f, 300.0f) \
    F(fan, FanExtraState, extraState, 0, 0, 0)

#define MONDREL_SLICE_SECTION_delay(F) \
    F(delay, Bool, enable, true, 0, 0) \
    F(delay, Int, decelerateMM2, 50, 25, 500) \
    F(delay, Int, delayMM2, 25, 0, 300) \
    F(delay, Int, maxDelayMsec, 3000, 1000, 6000)

// travelLift 1 is alwaysOff. traveInsideThinwall is the field's name and the file's key at once;
// after a rename, the value in files already written would be passed over and the default used.
#define MONDREL_SLICE_SECTION_travel(F) \
    F(travel, Bool, avoidCrossOutline, true, 0, 0) \
    F(travel, Bool, minCrossOutlineSpan, false, 0, 0) \
    F(travel, Bool, traveInsideThinwall, false, 0, 0) \
    F(travel, TravelLift, travelLift, 1, 0, 0) \
    F(travel, Float, liftHeight, 1.0f, 0.1f, 10.0f) \
    F(travel, Float, minLiftDist, 10.0f, 0.0f, 1000.0f)

// Only vaseMode triggers the overrides in fixSliceParams. They overwrite the fields for good:
// clearing vaseMode later on the same record does not bring back the old shell count or infill
// density.
#define MONDREL_SLICE_SECTION_spiralize(F) \
    F(spiralize, Bool, vaseMode, false, 0, 0) \
    F(spiralize, Bool, spiralizeMode, false, 0, 0) \
    F(spiralize, Int, spiralizeStartLayer, 0, 0, 10000)

#define MONDREL_SLICE_SECTION_preSetExtruder(F) \
    F(preSetExtruder, Bool, enable, false, 0, 0) \
    F(preSetExtruder, Float, preLength, 100.0f, 1.0f, 1000.0f)

#define MONDREL_SLICE_SECTION_extrusionOfs(F) \
    F(extrusionOfs, Bool, enable, false, 0, 0) \
    F(extrusionOfs, Float, ofsLen, 100.0f, 10.0f, 1000.0f) \
    F(extrusionOfs, Float, maxOfsRatio, 1.5f, 1.1f, 2.0f) \
    F(extrusionOfs, Int, stepCnt, 10, 1, 100)

#define MONDREL_SLICE_SECTION_dittoPrint(F) \
    F(dittoPrint, Bool, enable, false, 0, 0) \
    F(dittoPrint, Bool, mirror, true, 0, 0) \
    F(dittoPrint, Float, extruderGap, 34.0f, 0.0f, 100.0f)

// The ranges differ by row: 125 is kept for voltageX and voltageY, but cut to 100 for voltageZ and
// to 120 for voltageA and voltageB.
#define MONDREL_SLICE_SECTION_voltage(F) \
    F(voltage, Int, voltageX, 100, 80, 127) \
    F(voltage, Int, voltageY, 100, 80, 127) \
    F(voltage, Int, voltageZ, 40, 20, 100) \
    F(voltage, Int, voltageA, 100, 60, 120) \
    F(voltage, Int, voltageB, 100, 60, 120)

#define MONDREL_SLICE_SECTION_svg(F) \
    F(svg, Float, baseTime, 3.0f, 1.0f, 60.0f) \
    F(svg, Int, attachLayer, 4, 0, 10) \
    F(svg, Float, attachTime, 5.0f, 1.0f, 300.0f) \
    F(svg, Int, gradualTimeLayer, 8, 1, 15) \
    F(svg, Float, lightIntensity, 1.0f, 0.01f, 2.0f) \
    F(svg, Float, adjustX, 100.0f, 50.0f, 150.0f) \
    F(svg, Float, adjustY, 100.0f, 50.0f, 150.0f)

#define MONDREL_SLICE_SECTION_svgRaft(F) \
    F(svgRaft, Bool, enable, true, 0, 0) \
    F(svgRaft, Float, margin, 5.0f, 0.0f, 15.0f) \
    F(svgRaft, Float, thickness, 0.2f, 0.2f, 2.0f) \
    F(svgRaft, Bool, squareOutline, true, 0, 0) \
    F(svgRaft, Bool, bevelEdge, false, 0, 0) \
    F(svgRaft, Int, edgeAngle, 30, 15, 75) \
    F(svgRaft, Float, edgeHeight, 2.0f, 1.0f, 5.0f) \
    F(svgRaft, Float, edgeThickness, 1.0f, 0.5f, 5.0f)

// topSolidCnt and bottomSolidCnt share their names with infill but not their ranges: 10 to 300
// here, 0 to 30 there. Vase mode leaves this density alone.
#define MONDREL_SLICE_SECTION_svgInfill(F) \
    F(svgInfill, Bool, enable, false, 0, 0) \
    F(svgInfill, Int, topSolidCnt, 40, 10, 300) \
    F(svgInfill, Int, bottomSolidCnt, 40, 10, 300) \
    F(svgInfill, Float, shellThickness, 2.0f, 0.2f, 10.0f) \
    F(svgInfill, Float, infillThickness, 1.0f, 0.1f, 5.0f) \
    F(svgInfill, Float, density, 0.2f, 0.0f, 1.0f) \
    F(svgInfill, Float, zPrecision, 0.1f, 0.025f, 0.25f)

#define MONDREL_SLICE_SECTION_svgSupportSpace(F) \
    F(svgSupportSpace, Float, space, 0.0f, 0.0f, 1.0f) \
    F(svgSupportSpace, Float, tipTopHeight, 0.6f, 0.0f, 5.0f) \
    F(svgSupportSpace, Int, maxSpaceAngle, 30, 15, 75) \
    F(svgSupportSpace, Float, maxSpliceDist, 0.05f, 0.0f, 0.1f)

#define MONDREL_SLICE_SECTION_prepOfs(F) \
    F(prepOfs, Bool, enable, false, 0, 0) \
    F(prepOfs, Float, angle, 0.0f, -15.0f, 15.0f)

#define MONDREL_SLICE_SECTION_waxHexaSup(F) \
    F(waxHexaSup, Bool, enable, true, 0, 0) \
    F(waxHexaSup, Float, margin, 0.0f, 0.0f, 1.0f) \
    F(waxHexaSup, Float, topSolidThickness, 1.0f, 0.1f, 10.0f) \
    F(waxHexaSup, Float, bottomSolidThickness, 0.0f, 0.0f, 10.0f) \
    F(waxHexaSup, Float, shellThickness, 1.0f, 0.25f, 5.0f) \
    F(waxHexaSup, Float, infillThickness, 1.0f, 0.25f, 5.0f) \
    F(waxHexaSup, Float, density, 0.5f, 0.0f, 1.0f) \
    F(waxHexaSup, Float, roofGradient, 60.0f, 15.0f, 85.0f) \
    F(waxHexaSup, Float, zPrecision, 0.1f, 0.025f, 0.25f)

// shellThickness may be 0 here but not in waxHexaSup, where 0 becomes 0.25. There is no
// bottomSolidThickness row, so code serving both sections cannot count on the same fields.
#define MONDREL_SLICE_SECTION_waxPostSup(F) \
    F(waxPostSup, Bool, enable, true, 0, 0) \
    F(waxPostSup, Float, margin, 0.0f, 0.0f, 1.0f) \
    F(waxPostSup, Float, topSolidThickness, 1.0f, 0.1f, 10.0f) \
    F(waxPostSup, Float, shellThickness, 0.3f, 0.0f, 5.0f) \
    F(waxPostSup, Float, postSize, 1.0f, 0.25f, 5.0f) \
    F(waxPostSup, Float, postSpace, 0.2f, 0.05f, 0.5f) \
    F(waxPostSup, Float, gapRatio, 0.3f, 0.0f, 0.6f) \
    F(waxPostSup, Float, gapAngle, 60.0f, 15.0f, 75.0f) \
    F(waxPostSup, Float, roofGradient, 60.0f, 15.0f, 85.0f) \
    F(waxPostSup, Float, zPrecision, 0.1f, 0.025f, 0.25f)

// A default may be an expression, because double(def) wraps it whole: the float division gives
// about 0.3333 before widening. Written as 1 / 3 it would be an integer division and yield 0.
#define MONDREL_SLICE_SECTION_waxWallClip(F) \
    F(waxWallClip, Bool, enable, true, 0, 0) \
    F(waxWallClip, Float, fastRatio, 1.0f / 3, 0.0f, 1.0f) \
    F(waxWallClip, Float, clipMargin, 0.1f, 0.05f, 0.5f)

// The sections in the order of the parameter file: S(section, Record type).
#define MONDREL_SLICE_SECTIONS(S) \
    S(dimension, Dimension) \
    S(shell, Shell) \
    S(liningShell, LiningShell) \
    S(infill, Infill) \
    S(bridge, Bridge) \
    S(raft, Raft) \
    S(calPad, CalPad) \
    S(preExtrude, PreExtrude) \
    S(retract, Retract) \
    S(wall, Wall) \
    S(brim, Brim) \
    S(primeTower, PrimeTower) \
    S(lineSupport, LineSupport) \
    S(treeSupport, TreeSupport) \
    S(fullSupport, FullSupport) \
    S(vibrate, Vibrate) \
    S(speed, Speed) \
    S(fan, Fan) \
    S(delay, Delay) \
    S(travel, Travel) \
    S(spiralize, Spiralize) \
    S(preSetExtruder, PreSetExtruder) \
    S(extrusionOfs, ExtrusionOfs) \
    S(dittoPrint, DittoPrint) \
    S(voltage, Voltage) \
    S(svg, Svg) \
    S(svgRaft, SvgRaft) \
    S(svgInfill, SvgInfill) \
    S(svgSupportSpace, SvgSupportSpace) \
    S(prepOfs, PrepOfs) \
    S(waxHexaSup, WaxHexaSup) \
    S(waxPostSup, WaxPostSup) \
    S(waxWallClip, WaxWallClip)

// Int and the enumerated kinds share this general case, so a new enumerated kind is stored as int
// without more code here. It still needs a name table and a case in tableOf.
template <SliceParamKind K>
struct SliceParamTypeOf {
    using type = int;
};
template <>
struct SliceParamTypeOf<SliceParamKind::Float> {
    using type = float;
};
template <>
struct SliceParamTypeOf<SliceParamKind::Bool> {
    using type = bool;
};
template <SliceParamKind K>
using SliceParamType = typename SliceParamTypeOf<K>::type;

// The default and limits are dropped here, so a local SliceParams declared without an initialiser
// holds indeterminate values until defaultSliceParams fills it.
#define MONDREL_SLICE_TOP_FIELD(kind, key, def, lo, hi) SliceParamType<SliceParamKind::kind> key;
#define MONDREL_SLICE_SECTION_FIELD(section, kind, key, def, lo, hi) SliceParamType<SliceParamKind::kind> key;
// Declares a nested type and its one member together, so a field is reached as params.shell.count.
// A section put in the record but not in MONDREL_SLICE_SECTIONS would compile, yet defaults,
// clamping, comparison and the file would all skip it.
#define MONDREL_SLICE_SECTION_RECORD(section, Type)                      \
    struct Type {                                                        \
        MONDREL_SLICE_SECTION_##section(MONDREL_SLICE_SECTION_FIELD)     \
    } section;

// A plain value, copied by value. Value-initialise it ({}) or fill it with defaultSliceParams.
struct SliceParams {
    // Value-initialising gives zeros, not defaults, and clamping does not make up for that: a zero
    // layerHeight becomes its minimum 0.01, not 0.18.
    MONDREL_SLICE_TOP_LEVEL(MONDREL_SLICE_TOP_FIELD)
    // The record keeps wall, brim and primeTower right after raft; the file lists them after retract.
    MONDREL_SLICE_SECTION_RECORD(dimension, Dimension)
    MONDREL_SLICE_SECTION_RECORD(shell, Shell)
    MONDREL_SLICE_SECTION_RECORD(liningShell, LiningShell)
    MONDREL_SLICE_SECTION_RECORD(infill, Infill)
    MONDREL_SLICE_SECTION_RECORD(bridge, Bridge)
    MONDREL_SLICE_SECTION_RECORD(raft, Raft)
    MONDREL_SLICE_SECTION_RECORD(wall, Wall)
    MONDREL_SLICE_SECTION_RECORD(brim, Brim)
    MONDREL_SLICE_SECTION_RECORD(primeTower, PrimeTower)
    MONDREL_SLICE_SECTION_RECORD(calPad, CalPad)
    MONDREL_SLICE_SECTION_RECORD(preExtrude, PreExtrude)
    MONDREL_SLICE_SECTION_RECORD(retract, Retract)
    MONDREL_SLICE_SECTION_RECORD(lineSupport, LineSupport)
    MONDREL_SLICE_SECTION_RECORD(treeSupport, TreeSupport)
    MONDREL_SLICE_SECTION_RECORD(fullSupport, FullSupport)
    MONDREL_SLICE_SECTION_RECORD(vibrate, Vibrate)
    MONDREL_SLICE_SECTION_RECORD(speed, Speed)
    MONDREL_SLICE_SECTION_RECORD(fan, Fan)
    MONDREL_SLICE_SECTION_RECORD(delay, Delay)
    MONDREL_SLICE_SECTION_RECORD(travel, Travel)
    MONDREL_SLICE_SECTION_RECORD(spiralize, Spiralize)
    MONDREL_SLICE_SECTION_RECORD(preSetExtruder, PreSetExtruder)
    MONDREL_SLICE_SECTION_RECORD(extrusionOfs, ExtrusionOfs)
    MONDREL_SLICE_SECTION_RECORD(dittoPrint, DittoPrint)
    MONDREL_SLICE_SECTION_RECORD(voltage, Voltage)
    MONDREL_SLICE_SECTION_RECORD(svg, Svg)
    MONDREL_SLICE_SECTION_RECORD(svgRaft, SvgRaft)
    MONDREL_SLICE_SECTION_RECORD(svgInfill, SvgInfill)
    MONDREL_SLICE_SECTION_RECORD(svgSupportSpace, SvgSupportSpace)
    MONDREL_SLICE_SECTION_RECORD(prepOfs, PrepOfs)
    MONDREL_SLICE_SECTION_RECORD(waxHexaSup, WaxHexaSup)
    MONDREL_SLICE_SECTION_RECORD(waxPostSup, WaxPostSup)
    MONDREL_SLICE_SECTION_RECORD(waxWallClip, WaxWallClip)
};

#undef MONDREL_SLICE_TOP_FIELD
#undef MONDREL_SLICE_SECTION_FIELD
#undef MONDREL_SLICE_SECTION_RECORD

// One row of the table. section is "" for the top level; key has no section prefix.
struct SliceParamInfo {
    // Both names point to string literals, so the pointers stay valid after the visit.
    const char* section;
    const char* key;
    SliceParamKind kind;
    // A double holds the table's ints and floats exactly, so casting back to the field's type
    // restores the same value, 0.1f included. Bool defaults arrive as 0 or 1, enum defaults as the
    // number of a name.
    double defaultValue;
    double minValue;
    double maxValue;

    // Defined by exclusion: a new plain number kind has to be added here, or the file code would
    // look its values up by name.
    bool isEnum() const { return kind != SliceParamKind::Int && kind != SliceParamKind::Float && kind != SliceParamKind::Bool; }
    bool hasLimits() const { return kind == SliceParamKind::Int || kind == SliceParamKind::Float; }
    // The key count in section shell gives "shell.count", while a top-level layerHeight comes back
    // without a dot.
    std::string dottedKey() const { return *section ? std::string(section) + "." + key : std::string(key); }
};

// Calls visit(info, field...) for every parameter in file order, with the same field of each record:
// visitSliceParams(f, a) visits a's fields, visitSliceParams(f, a, b) pairs a's fields with b's.
template <class Visitor, class... Records>
void visitSliceParams(Visitor&& visit, Records&... records) {
#define MONDREL_SLICE_VISIT_TOP(kind, key, def, lo, hi) \
    visit(SliceParamInfo{"", #key, SliceParamKind::kind, double(def), double(lo), double(hi)}, records.key...);
// The SliceParamInfo is a temporary that ends with the call, so a visitor may copy it but must not
// keep a reference to it.
#define MONDREL_SLICE_VISIT_FIELD(section, kind, key, def, lo, hi)                                         \
    visit(SliceParamInfo{#section, #key, SliceParamKind::kind, double(def), double(lo), double(hi)}, \
          records.section.key...);
// Pastes the section's name onto the prefix to find its rows, so shell needs a macro spelled
// exactly MONDREL_SLICE_SECTION_shell.
#define MONDREL_SLICE_VISIT_SECTION(section, Type) MONDREL_SLICE_SECTION_##section(MONDREL_SLICE_VISIT_FIELD)
    // Top-level rows must come before the sections, because in INI text a key after a [section]
    // line belongs to that section. The rows of a section must also stay together, since
    // formatSliceParams starts a header whenever the section name changes. The visitor is called
    // with int, float and bool fields, so it has to be generic.
    MONDREL_SLICE_TOP_LEVEL(MONDREL_SLICE_VISIT_TOP)
    MONDREL_SLICE_SECTIONS(MONDREL_SLICE_VISIT_SECTION)
#undef MONDREL_SLICE_VISIT_TOP
#undef MONDREL_SLICE_VISIT_FIELD
#undef MONDREL_SLICE_VISIT_SECTION
}

// 18 top-level rows plus 238 in the sections; adding or removing a row means changing this number
// too.
constexpr int kSliceParamCount = 256;
constexpr int kSliceParamSectionCount = 33;

// Every field set to its default.
void defaultSliceParams(SliceParams& out);
// Every int and float field brought into its limits (a NaN float takes its default), then
// fixSliceParams. Bool and enum fields are left alone.
void clampSliceParams(SliceParams& p);
// The corrections between fields: prime tower wall, line support gap, vase mode.
void fixSliceParams(SliceParams& p);
bool operator==(const SliceParams& a, const SliceParams& b);
inline bool operator!=(const SliceParams& a, const SliceParams& b) { return !(a == b); }

// The name tables of the enumerated kinds, built once per process; safe to call any number of times.
void initSliceParamEnums();
// A value's name and a name's value in the kind's table; both throw std::out_of_range with
// "bimap<>: invalid key" for a value or name that is not in the table (or a kind without a table).
const std::string& sliceParamEnumName(SliceParamKind kind, int value);
// The whole name must match, including case: for InfillShape "line" gives 0, while "Line" throws.
int sliceParamEnumValue(SliceParamKind kind, const std::string& name);
