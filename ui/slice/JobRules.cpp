/*
 * Fills in what a slicing job takes from the machine and the filament. fillMachineJob writes the
 * build volume and machine settings into the job; applyMaterialRules later corrects parameters,
 * first by material pair and then by machine. The corrections read the support extruder, the raft
 * extruder and the x3g flag from the job itself, so these have to be set beforehand. Where two
 * rules touch the same field, the later one wins.
 */
#include "JobRules.h"

#include "app/MachineTable.h"

namespace {

enum Material { ABS = 0, PLA = 1, ConductivePLA = 3, Flexible = 4, PVA = 8 };

bool isPlaLike(int m) { return m == PLA || m == ConductivePLA; }
bool inUse(int m) { return m != -1; }
// An id that is not in the table, -1 for an unused extruder included, counts as not soluble.
bool isSoluble(int m) {
    for (const MaterialDef& def : MachineTable::instance().materials)
        if (def.id == m) return def.soluble;
    return false;
}
// Stepper current of an extruder by its material: PLA-like filament needs less.
int extruderVoltage(int m) { return isPlaLike(m) ? 80 : 100; }
// Looks the number up by name, which is why applyMaterialRules calls initSliceParamEnums before
// any rule runs.
int fanExtra(const char* name) { return sliceParamEnumValue(SliceParamKind::FanExtraState, name); }

// The soluble case needs two different materials in use; the same soluble filament on both sides
// takes the else branch.
void applyPairRules(SliceJob& job, int r, int l) {
    SliceParams& p = job.params;
    const bool twoDifferent = inUse(r) && inUse(l) && r != l;
    if (twoDifferent && (isSoluble(r) || isSoluble(l))) {
        p.lineSupport.deltaZ = 0;
        p.lineSupport.deltaRaft = 0;
        p.lineSupport.extrusionRatio = 1.0f;
        p.lineSupport.topSolidCnt = 2;
        p.lineSupport.outlinePath = true;
    } else {
        // What counts is the filament of the extruder that prints the supports. With PLA right and
        // ABS left, support extruder 2 gives 0.55 and 3 gives 0.65.
        const bool plaSupports = (isPlaLike(r) && job.supportExtruder == 2) || (isPlaLike(l) && job.supportExtruder == 3);
        p.lineSupport.extrusionRatio = plaSupports ? 0.55f : 0.65f;
    }
    // ABS on both sides keeps its delay area and gets 3 seconds at most; for other pairs the area
    // becomes 0.
    if (r == ABS && l == ABS) p.delay.maxDelayMsec = 3000;
    else p.delay.delayMM2 = 0;
    if ((p.raft.extruderId == 0 && r == ABS) || (p.raft.extruderId == 1 && l == ABS)) p.raft.liftHeight = 0.25f;
    if (r == Flexible || l == Flexible) p.shell.outerSpeedRatio = 0.7f;
    // An unused side does not count against it: flexible alone gives 50, flexible beside PLA gives
    // 150, and ABS on either side gives 500 before this is looked at.
    const bool onlyFlexible = (r == Flexible || !inUse(r)) && (l == Flexible || !inUse(l));
    p.infill.minCombineLayerArea = (r == ABS || l == ABS) ? 500.0f : onlyFlexible ? 50.0f : 150.0f;
}

void applyMachineRules(SliceJob& job, int r, int l, int machineId) {
    SliceParams& p = job.params;
    if (job.x3gOutput) p.precision = 0.2f;
    if (machineId == kX3gMachineId) {
        p.voltage.voltageX = p.voltage.voltageY = 120;
        // PLA gives 80 + 20 = 100 here, other materials 120. An unused extruder (-1) is not
        // PLA-like and is treated as the latter.
        p.voltage.voltageA = extruderVoltage(r) + 20;
        p.voltage.voltageB = extruderVoltage(l) + 20;
    } else {
        if (machineId == 6 || machineId == 10) {
            p.voltage.voltageX = p.voltage.voltageY = 125;
            p.voltage.voltageZ = 80;
        }
        p.voltage.voltageA = extruderVoltage(r);
        p.voltage.voltageB = extruderVoltage(l);
    }
    if (machineId == 9) {
        p.shell.startClosestX = 10000;
        p.infill.solidSpeedRatio = 0.5f;
        p.raft.margin = 4;
        p.raft.bottomWidth = 1.5f;
        p.raft.bottomSpeed = 5;
        p.retract.length = 5;
        p.retract.retractSpeed = 25;
        p.retract.extrudeSpeed = 25;
        // Replaces the pair rule's lift: an ABS raft on the right extruder was set to 0.25 there
        // and ends at 0.1 on this machine.
        p.raft.liftHeight = r == PLA ? 0.25f : 0.1f;
        p.fan.extraState = fanExtra(r == PLA ? "alwaysOn" : "alwaysOff");
    }
    if (machineId == 10 && r == ABS) p.fan.extraState = fanExtra("alwaysOff");
    if (machineId == 12) {
        p.raft.bottomSpeed = 20;
        if (inUse(r) && inUse(l) && r != l && (r == PVA || l == PVA)) {
            p.lineSupport.speedRatio = 0.5f;
            p.lineSupport.deltaXY = 0.1f;
            p.lineSupport.pathStep = 0.8f;
            p.lineSupport.topSolidCnt = 3;
        }
        // Unused sides pass, so PLA alone qualifies as well as PLA on both. The 0.9 replaces the
        // 0.55 or 0.65 of the pair rules.
        if ((isPlaLike(r) || !inUse(r)) && (isPlaLike(l) || !inUse(l))) {
            p.lineSupport.speedRatio = 0.5f;
            p.lineSupport.extrusionRatio = 0.9f;
        }
        if (r == ABS || l == ABS) p.fan.extraState = fanExtra("alwaysOff");
    }
}

}  // namespace

void fillMachineJob(SliceJob& job, const MachineDef& machine, int extruderMode) {
    job.sizeX = machine.sizeX;
    job.sizeY = machine.sizeY;
    job.sizeZ = machine.sizeZ;
    job.x3gOutput = machine.id == kX3gMachineId;
    job.supportExtruder = 0;
    // Seconds per change of the active extruder on machines whose extruders park separately.
    job.toolChangeTime = machine.separatedExtruder ? 6.0f : 0.0f;
    SliceParams& p = job.params;
    p.separatedExtruder = machine.separatedExtruder;
    p.wall.excludeInterior = machine.separatedExtruder;
    p.stopPos = sliceParamEnumValue(SliceParamKind::StopPos, machine.id == 7 ? "center" : "homing");
    p.lineNumber = machine.lineNumbers;
    if (machine.id == 9) p.retract.interiorEnable = false;
    // Mode 1 and mode 2 both switch on ditto printing, and mirror tells them apart. Machines
    // without separated extruders ignore the mode.
    if (machine.separatedExtruder && extruderMode != 0) {
        p.calPad.enable = true;
        p.dittoPrint.enable = true;
        p.dittoPrint.mirror = extruderMode == 2;
        p.dittoPrint.extruderGap = machine.extruderDistance;
    }
}

void applyMaterialRules(SliceJob& job, int r, int l, int machineId) {
    initSliceParamEnums();
    applyPairRules(job, r, l);
    applyMachineRules(job, r, l, machineId);
}
