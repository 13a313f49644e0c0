// The job's machine part and the material and machine corrections, as pure functions over every
// machine id they know, also those outside the catalogue.
#include <gtest/gtest.h>

#include <functional>

#include "app/MachineTable.h"
#include "ui/slice/JobRules.h"

namespace {

// Both suites start from these default parameters and then lay the machine's part over them, so a
// field that neither the machine nor the material rules touch keeps its default.
SliceJob baseJob() {
    SliceJob job;
    defaultSliceParams(job.params);
    initSliceParamEnums();
    return job;
}

// Returns a copy of the catalogue's entry when the id is listed. Any other id gets a made-up
// machine of 100 along every axis whose other fields stay as MachineDef sets them, so the rules
// can be run for ids the catalogue lacks.
MachineDef machineOf(int id) {
    for (const MachineDef& m : MachineTable::instance().machines)
        if (m.id == id) return m;
    MachineDef made;
    made.id = id;
    made.sizeX = made.sizeY = made.sizeZ = 100;
    return made;
}

// Returning std::string makes EXPECT_EQ compare the text with a literal, not two pointers.
std::string fanExtra(const SliceParams& p) { return sliceParamEnumName(SliceParamKind::FanExtraState, p.fan.extraState); }

// One row holds the inputs (machine id and extruder mode) and the values that must follow.
// Whatever the test can read from the MachineDef itself, such as the height, has no column here.
struct MachineCase {
    const char* name;
    int machineId;
    int extruderMode;
    bool x3g;
    float toolChangeTime;
    const char* stopPos;
    bool ditto;
    bool mirror;
};

class FillMachineJobTest : public testing::TestWithParam<MachineCase> {};

TEST_P(FillMachineJobTest, TakesTheMachinesPart) {
    const MachineCase& c = GetParam();
    const MachineDef machine = machineOf(c.machineId);
    SliceJob job = baseJob();
    // A value other than the expected 0, so that the check below proves fillMachineJob resets the
    // field and doesn't just leave it alone.
    job.supportExtruder = 3;
    fillMachineJob(job, machine, c.extruderMode);
    const SliceParams& p = job.params;
    EXPECT_EQ(machine.sizeZ, job.sizeZ);
    EXPECT_EQ(c.x3g, job.x3gOutput);
    EXPECT_EQ(0, job.supportExtruder);
    EXPECT_EQ(c.toolChangeTime, job.toolChangeTime);
    EXPECT_EQ(c.stopPos, sliceParamEnumName(SliceParamKind::StopPos, p.stopPos));
    EXPECT_EQ(machine.separatedExtruder, p.separatedExtruder);
    EXPECT_EQ(machine.separatedExtruder, p.wall.excludeInterior);
    EXPECT_EQ(machine.lineNumbers, p.lineNumber);
    // Machine 9 is the one id in the table for which this must be off.
    EXPECT_EQ(c.machineId != 9, p.retract.interiorEnable);
    EXPECT_EQ(c.ditto, p.dittoPrint.enable);
    // The pad shares the ditto column: it must be on exactly when duplicate printing is.
    EXPECT_EQ(c.ditto, p.calPad.enable);
    // Mirror and gap are compared only for rows that duplicate; in the other rows the mirror
    // column has no effect.
    if (c.ditto) {
        EXPECT_EQ(c.mirror, p.dittoPrint.mirror);
        EXPECT_EQ(machine.extruderDistance, p.dittoPrint.extruderGap);
    }
}

// Machine 12 runs through all three extruder modes: 0 gives no ditto, 1 gives ditto, 2 gives ditto
// with mirror. Machine 9 in mode 1 must still give no ditto, so the mode alone doesn't decide.
INSTANTIATE_TEST_SUITE_P(
    Machines, FillMachineJobTest,
    testing::Values(MachineCase{"Uno", 9, 0, false, 0, "homing", false, false},
                    MachineCase{"UnoIgnoresDuplicateMode", 9, 1, false, 0, "homing", false, false},
                    MachineCase{"Mondrel57", 12, 0, false, 6, "homing", false, false},
                    MachineCase{"Mondrel57Duplicate", 12, 1, false, 6, "homing", true, false},
                    MachineCase{"Mondrel57Mirrored", 12, 2, false, 6, "homing", true, true},
                    MachineCase{"Gorsk", 10, 0, false, 0, "homing", false, false},
                    MachineCase{"X3gMachine5", 5, 0, true, 0, "homing", false, false},
                    MachineCase{"Machine7StopsInTheCentre", 7, 0, false, 0, "center", false, false}),
    [](const testing::TestParamInfo<MachineCase>& info) { return std::string(info.param.name); });

// r and l are the material ids of the right and left extruder, -1 for one not in use. expect
// checks just the fields its row is about, so a new row needs no values for the rest.
struct RuleCase {
    const char* name;
    int machineId;
    int r;
    int l;
    int supportExtruder;
    int raftExtruder;
    std::function<void(const SliceParams&)> expect;
};

class MaterialRulesTest : public testing::TestWithParam<RuleCase> {};

// The order matters: fillMachineJob sets supportExtruder to 0, so the row's extruders are assigned
// after it and before applyMaterialRules, which gets the finished job.
TEST_P(MaterialRulesTest, CorrectsByPairThenByMachine) {
    const RuleCase& c = GetParam();
    SliceJob job = baseJob();
    fillMachineJob(job, machineOf(c.machineId), 0);
    job.supportExtruder = c.supportExtruder;
    job.params.raft.extruderId = c.raftExtruder;
    // Base values that the rules must either keep or replace.
    job.params.delay.maxDelayMsec = 2000;
    // With 2000 and 40 as the starting point, a row can tell a kept value from a replaced one: ABS
    // alone on machine 9 ends with 2000 and 0, ABS in both extruders on machine 12 with 3000 and
    // 40.
    job.params.delay.delayMM2 = 40;
    applyMaterialRules(job, c.r, c.l, c.machineId);
    c.expect(job.params);
}

// These ids go into r and l and must match the numbers applyMaterialRules works with; they aren't
// consecutive.
constexpr int ABS = 0, PLA = 1, HIPS = 2, FLEX = 4, PETG = 7, PVA = 8;

// The numbers after a row's name are machine, right material, left material, support extruder and
// raft extruder. "9, ABS, -1, 2, 0" is machine 9 with ABS on the right and nothing on the left,
// supports on extruder 2 and the raft on 0.
INSTANTIATE_TEST_SUITE_P(
    Pairs, MaterialRulesTest,
    testing::Values(
        RuleCase{"UnoAbsRaftLiftFromTheMachine", 9, ABS, -1, 2, 0,
                 [](const SliceParams& p) {
                     // Material and machine both count here: PLA on the same machine ends at 0.25.
                     EXPECT_FLOAT_EQ(0.1f, p.raft.liftHeight);
                     EXPECT_EQ("alwaysOff", fanExtra(p));
                     EXPECT_EQ(0, p.delay.delayMM2);
                     // Still the test's own starting value, while delayMM2 above went from 40 to
                     // 0.
                     EXPECT_EQ(2000, p.delay.maxDelayMsec);
                     EXPECT_FLOAT_EQ(500, p.infill.minCombineLayerArea);
                     EXPECT_EQ(100, p.voltage.voltageA);
                     EXPECT_EQ(5, p.raft.bottomSpeed);
                     EXPECT_FLOAT_EQ(10000, p.shell.startClosestX);
                 }},
        RuleCase{"UnoPla", 9, PLA, -1, 2, 0,
                 [](const SliceParams& p) {
                     EXPECT_FLOAT_EQ(0.25f, p.raft.liftHeight);
                     EXPECT_EQ("alwaysOn", fanExtra(p));
                     // PLA on the right lowers A to 80 and leaves B at 100. The machine 6 row has
                     // PLA on the left and gets the reverse, A 100 and B 80.
                     EXPECT_EQ(80, p.voltage.voltageA);
                     EXPECT_EQ(100, p.voltage.voltageB);
                     EXPECT_FLOAT_EQ(0.55f, p.lineSupport.extrusionRatio);
                     EXPECT_FLOAT_EQ(150, p.infill.minCombineLayerArea);
                 }},
        RuleCase{"Mondrel57PlaBoth", 12, PLA, PLA, 2, 0,
                 [](const SliceParams& p) {
                     EXPECT_FLOAT_EQ(0.9f, p.lineSupport.extrusionRatio);
                     EXPECT_FLOAT_EQ(0.5f, p.lineSupport.speedRatio);
                     EXPECT_EQ(20, p.raft.bottomSpeed);
                 }},
        RuleCase{"Mondrel57AbsPlaSupportsOnPla", 12, ABS, PLA, 3, 0,
                 [](const SliceParams& p) {
                     // Support extruder 3 is the left one, here PLA, hence 0.55. The next row
                     // keeps the materials but moves supports to 2, the ABS side, and gets 0.65.
                     EXPECT_FLOAT_EQ(0.55f, p.lineSupport.extrusionRatio);
                     // ABS in one extruder is enough to keep the extra fan off, even with PLA in
                     // the other.
                     EXPECT_EQ("alwaysOff", fanExtra(p));
                     EXPECT_FLOAT_EQ(0.25f, p.raft.liftHeight);
                 }},
        RuleCase{"Mondrel57AbsPlaSupportsOnAbs", 12, ABS, PLA, 2, 1,
                 [](const SliceParams& p) {
                     EXPECT_FLOAT_EQ(0.65f, p.lineSupport.extrusionRatio);
                     EXPECT_FLOAT_EQ(0.2f, p.raft.liftHeight);
                 }},
        RuleCase{"Mondrel57PlaWithSolublePva", 12, PLA, PVA, 3, 0,
                 [](const SliceParams& p) {
                     // PVA dissolves in water, so its supports needn't be broken off: both offsets
                     // are exactly 0 and extrusion is full, against 0.9 for PLA supports on this
                     // machine.
                     EXPECT_FLOAT_EQ(0, p.lineSupport.deltaZ);
                     EXPECT_FLOAT_EQ(0, p.lineSupport.deltaRaft);
                     EXPECT_FLOAT_EQ(1.0f, p.lineSupport.extrusionRatio);
                     EXPECT_TRUE(p.lineSupport.outlinePath);
                     EXPECT_EQ(3, p.lineSupport.topSolidCnt);
                     EXPECT_FLOAT_EQ(0.5f, p.lineSupport.speedRatio);
                     EXPECT_FLOAT_EQ(0.1f, p.lineSupport.deltaXY);
                     EXPECT_FLOAT_EQ(0.8f, p.lineSupport.pathStep);
                     EXPECT_EQ(80, p.voltage.voltageA);
                     EXPECT_EQ(100, p.voltage.voltageB);
                 }},
        RuleCase{"GorskAbsWithSolubleHips", 10, ABS, HIPS, 2, 0,
                 [](const SliceParams& p) {
                     EXPECT_EQ(2, p.lineSupport.topSolidCnt);
                     EXPECT_EQ("alwaysOff", fanExtra(p));
                     EXPECT_EQ(125, p.voltage.voltageX);
                     EXPECT_EQ(80, p.voltage.voltageZ);
                 }},
        RuleCase{"AbsInBothExtruders", 12, ABS, ABS, 2, 0,
                 [](const SliceParams& p) {
                     // The reverse of the single ABS row on machine 9: the maximum delay is
                     // replaced and delayMM2 stays at 40.
                     EXPECT_EQ(3000, p.delay.maxDelayMsec);
                     EXPECT_EQ(40, p.delay.delayMM2);
                 }},
        RuleCase{"FlexibleAlone", 12, FLEX, -1, 2, 0,
                 [](const SliceParams& p) {
                     // The value 50 needs the other extruder to be unused; with PETG beside it the
                     // next row expects 150.
                     EXPECT_FLOAT_EQ(50, p.infill.minCombineLayerArea);
                     EXPECT_FLOAT_EQ(0.7f, p.shell.outerSpeedRatio);
                 }},
        RuleCase{"FlexibleWithPetg", 12, FLEX, PETG, 2, 0,
                 [](const SliceParams& p) { EXPECT_FLOAT_EQ(150, p.infill.minCombineLayerArea); }},
        RuleCase{"X3gMachine5", 5, ABS, PLA, 2, 0,
                 [](const SliceParams& p) {
                     EXPECT_FLOAT_EQ(0.2f, p.precision);
                     EXPECT_EQ(120, p.voltage.voltageX);
                     // ABS on the right gives 120 and PLA on the left 100, the same step of 20 as
                     // on machine 6 but from a higher level.
                     EXPECT_EQ(120, p.voltage.voltageA);
                     EXPECT_EQ(100, p.voltage.voltageB);
                 }},
        RuleCase{"Machine6", 6, -1, PLA, 3, 1,
                 [](const SliceParams& p) {
                     EXPECT_EQ(125, p.voltage.voltageY);
                     EXPECT_EQ(100, p.voltage.voltageA);
                     EXPECT_EQ(80, p.voltage.voltageB);
                     EXPECT_FLOAT_EQ(0.1f, p.precision);
                 }},
        RuleCase{"Machine7KeepsTheBaseFan", 7, PLA, -1, 2, 0,
                 [](const SliceParams& p) { EXPECT_EQ("alwaysOn", fanExtra(p)); }}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

}  // namespace
