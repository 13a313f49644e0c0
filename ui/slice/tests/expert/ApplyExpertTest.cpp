// The record-to-job mapping without the engine: stops cut at the models' top, the support, raft and
// brim extruders by the models' extruders, and the conversions of units and choices.
#include <gtest/gtest.h>

#include "ui/slice/ApplyExpert.h"

namespace {

// The first number of each pair is a height in mm, which is compared with top, the upper end of
// the models.
struct StopsRow {
    const char* name;
    PairList stops;
    float top;
    PairList expected;
};

TEST(ApplyExpertTest, StopsEndAtTheModelsTop) {
    // With the top at 29.996 the stop at 30 lies only 0.004 mm above it and stays. The unsorted
    // row has its high stop first: a cut that ended at the first stop above 20 would lose {5, 50}
    // too.
    const StopsRow rows[] = {
        {"a stop above the top is dropped", {{5, 50}, {30, 80}}, 20, {{5, 50}}},
        {"within 0.005 mm of the top counts", {{5, 50}, {30, 80}}, 29.996f, {{5, 50}, {30, 80}}},
        {"sorted before the cut", {{30, 80}, {5, 50}}, 20, {{5, 50}}},
        {"none", {}, 20, {}},
    };
    for (const StopsRow& row : rows) {
        SolutionExpert record;
        record.varZHeights = row.stops;
        ExpertScene scene;
        scene.top = row.top;
        SliceJob job;
        applyExpert(record, scene, job);
        EXPECT_EQ(row.expected, job.gradualHeights) << row.name;
    }
}

struct ExtruderRow {
    const char* name;
    bool supportEnable;
    // 2 is right, 3 is left and 0 lets the models decide.
    int supportChoice;
    // Numbered differently from supportChoice: 0 is right, 1 is left and 2 lets the models decide.
    int additionChoice;  // raft and brim
    bool usesRight, usesLeft;
    // Expected in the job, where support 0 means none, while addition 0 is the right extruder.
    int support, addition;
};

TEST(ApplyExpertTest, ExtrudersFollowTheChoiceAndTheModels) {
    // Automatic gives the left extruder only when the models use the left alone; with both or none
    // in use it falls back to the right.
    const ExtruderRow rows[] = {
        {"no supports", false, 2, 0, true, false, 0, 0},
        {"right", true, 2, 0, true, true, 2, 0},
        {"left", true, 3, 1, true, true, 3, 1},
        {"automatic, models on the left only", true, 0, 2, false, true, 3, 1},
        {"automatic, models on both", true, 0, 2, true, true, 2, 0},
        {"automatic, no models", true, 0, 2, false, false, 2, 0},
    };
    for (const ExtruderRow& row : rows) {
        SolutionExpert record;
        record.supportEnable = row.supportEnable;
        record.supportExtruder = row.supportChoice;
        record.raftExtruder = row.additionChoice;
        record.brimExtruder = row.additionChoice;
        ExpertScene scene;
        scene.usesRight = row.usesRight;
        scene.usesLeft = row.usesLeft;
        SliceJob job;
        applyExpert(record, scene, job);
        EXPECT_EQ(row.support, job.supportExtruder) << row.name;
        EXPECT_EQ(row.addition, job.params.raft.extruderId) << row.name;
        EXPECT_EQ(row.addition, job.params.brim.extruderId) << row.name;
    }
}

TEST(ApplyExpertTest, ConvertsUnitsAndChoices) {
    SolutionExpert record;
    // The fraction is cut off, not rounded: 59.9 becomes 59.
    record.baseSpeed = 59.9f;
    record.delayMaxTime = 1.5f;
    record.infillDensity = 15;
    record.retractSpeed = 35;
    // A percentage that sets both the general ratio and the shell's first extrusion ratio.
    record.extrusionRatio = 105;
    // Choices are renumbered on the way, so 0 here arrives as 3, and fan mode 5 as 4.
    record.perimeterStartMode = 0;
    record.fanMode = 5;
    record.fanExtraState = 1;
    record.supportTopIntfcCnt = 4;
    record.pauseHeights = {2.5f};
    SliceJob job;
    ExpertScene scene;
    scene.treeSupports = false;
    applyExpert(record, scene, job);
    const SliceParams& p = job.params;
    EXPECT_EQ(59, p.baseSpeed);
    EXPECT_EQ(1500, p.delay.maxDelayMsec);
    EXPECT_FLOAT_EQ(0.15f, p.infill.density);
    EXPECT_EQ(35, p.retract.retractSpeed);
    EXPECT_EQ(35, p.retract.extrudeSpeed);
    EXPECT_FLOAT_EQ(1.05f, p.extrusionRatio);
    EXPECT_FLOAT_EQ(1.05f, p.shell.firstExtrusionRatio);
    EXPECT_EQ(3, p.shell.startMode) << "random";
    EXPECT_EQ(4, p.fan.state) << "printingRaftTop";
    EXPECT_EQ(1, p.fan.extraState) << "alwaysOff";
    EXPECT_EQ(4, p.lineSupport.topIntfcCnt) << "linear supports take the interface";
    EXPECT_EQ(FloatList{2.5f}, job.pauseHeights);
}

}  // namespace
