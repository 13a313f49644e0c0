// The expert tabs as a view of one profile record: every field shown and written back, and what
// slicing receives for the rows the machine or the current choices switch off.
#include <gtest/gtest.h>

#include "app/UiStateMgr.h"
#include "ui/edit/VarLayerHeights.h"
#include "ui/main/GraphMgr.h"
#include "ui/slice/SliceExpertTab.h"
#include "testkit/CatalogMachines.h"

namespace {

// Every field away from its default, within the tabs' ranges on the Mondrel 57. Raft on the right
// and brim on the left extruder put both extruders in use without models; vase mode keeps its
// top layers at 0.
SolutionExpert changedRecord() {
    SolutionExpert r;
    r.varLHeightEnable = true;
    r.layerHeight = 0.1f;
    r.firstHeight = 0.3f;
    r.varZHeights = {{5, 50}, {12.5f, 80}};
    r.baseSpeed = 70;
    r.travelSpeed = 90;
    r.minSpeed = 7;
    r.firstMaxSpeed = 25;
    r.firstMaxTravelSpeed = 60;
    r.rightTemp = 230;
    r.leftTemp = 240;
    r.platTemp = 60;
    r.retractLen = 2.5f;
    r.retractSpeed = 40;
    r.perimeterShellCnt = 3;
    r.perimeterMaxOverlap = 25;
    r.perimeterOuterSpeed = 45;
    r.perimeterOuterMaxSpeed = 35;
    r.perimeterVisibleInnerSpeed = 65;
    r.perimeterInvisibleInnerSpeed = 95;
    r.perimeterStartMode = 2;
    r.perimeterStartClosestX = 12.5f;
    r.perimeterStartClosestY = -30.5f;
    r.perimeterAlterableStart = false;
    r.infillTopSolidCnt = 0;
    r.infillBottomSolidCnt = 5;
    r.infillDensity = 20;
    r.infillPattern = 0;
    r.infillStartAngle = 30;
    r.infillCrossAngle = 60;
    r.infillOverlap = 10;
    r.infillVaseMode = true;
    r.infillSolidSpeed = 60;
    r.infillSparseSpeed = 90;
    r.infillSolidCombineCnt = 3;
    r.infillSparseCombineCnt = 4;
    r.infillMinCombineLayerArea = 600;
    r.infillInsideSolidInterval = 10;
    r.infillInsideSolidCnt = 2;
    r.supportEnable = false;
    r.supportExtruder = 3;
    r.supportSeparateIntfc = true;
    r.supportTopIntfcCnt = 2;
    r.supportBottomIntfcCnt = 4;
    r.supportTreeSpeed = 70;
    r.supportTreeSpaceXy = 0.3f;
    r.supportTreeShellCnt = 2;
    r.supportTreeLiftTravel = false;
    r.supportLineSpeed = 90;
    r.supportLineSpaceXy = 0.5f;
    r.supportLineSpaceZ = 0.15f;
    r.supportLineSpaceRaft = 0.1f;
    r.supportLinePathSpace = 3;
    r.supportLinePathAngle = 30;
    r.supportLineThickness = 70;
    r.supportLineTopSolidCnt = 2;
    r.supportLineOutline = true;
    r.raftEnable = true;
    r.raftExtruder = 0;
    r.raftMargin = 6;
    r.raftAboveLift = 0.25f;
    r.raftBottomHeight = 0.3f;
    r.raftBottomPathWidth = 2.5f;
    r.raftBottomDensity = 60;
    r.raftBottomSpeed = 15;
    r.raftMiddleHeight = 0.25f;
    r.raftMiddleCnt = 2;
    r.raftMiddleSpeed = 50;
    r.raftTopHeight = 0.25f;
    r.raftTopCrossAngle = 45;
    r.raftTopCnt = 3;
    r.raftTopSpeed = 50;
    r.preExtrudeEnable = false;
    r.preExtrudeMargin = 6;
    r.preExtrudeLen = 150;
    r.preExtrudeSpeed = 30;
    r.wallEnable = true;
    r.wallShellCnt = 3;
    r.wallMargin = 3;
    r.wallSpeed = 50;
    r.wallExcludeInterior = true;
    r.brimEnable = true;
    r.brimExtruder = 1;
    r.brimMargin = 6;
    r.brimLayerCnt = 2;
    r.brimSpeed = 50;
    r.brimExcludeInterior = true;
    r.deceAreaThreshold = 100;
    r.delayAreaThreshold = 20;
    r.delayMaxTime = 2;
    r.fanMode = 4;
    r.fanExtraState = 1;
    r.fanHeight = 10;
    r.heightTempsR = {{5, 210}};
    r.heightTempsL = {{7.5f, 200}, {10, 205}};
    r.voltageX = 110;
    r.voltageY = 110;
    r.voltageZ = 50;
    r.voltageA = 90;
    r.voltageB = 80;
    r.extrusionRatio = 100;
    r.pathWidth = 0.42f;
    r.pathPrecision = 0.15f;
    r.offsetEnable = true;
    r.offsetOuter = 0.1f;
    r.offsetInner = 0.2f;
    r.pauseHeights = {5, 12.5f};
    r.bridgeEnable = false;
    r.bridgeAreaThreshold = 20;
    r.bridgeSpeed = 90;
    return r;
}

// The names of the fields in which two records differ.
std::string differences(const SolutionExpert& a, const SolutionExpert& b) {
    std::string names;
    visitSolutionExpert(
        [&](const ExpertFieldInfo& info, const auto& x, const auto& y) {
            if (!(x == y)) names += std::string(info.name) + ' ';
        },
        a, b);
    return names;
}

class SliceExpertTabTest : public testing::Test {
protected:
    void SetUp() override {
        GraphMgr::instance().newProj();
        UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    }
    void TearDown() override { varLayerHeights().clear(); }
};

TEST_F(SliceExpertTabTest, ChangedRecordChangesEveryField) {
    const std::string changed = differences(changedRecord(), SolutionExpert());
    EXPECT_EQ(kSolutionExpertFieldCount, static_cast<int>(std::count(changed.begin(), changed.end(), ' ')));
}

// The three ways the dialog writes the tabs: slicing into a fresh record, a new profile into a
// fresh record, the current profile into itself.
TEST_F(SliceExpertTabTest, RecordSurvivesTheThreeWritesBack) {
    const SolutionExpert changed = changedRecord();
    SliceExpertTab tab;
    tab.fromRecord(changed);
    tab.updateForMachine();

    // Fields without a widget keep what the target record holds.
    SolutionExpert newProfile = changed;
    newProfile.supportSeparateIntfc = false;
    newProfile.supportTopIntfcCnt = 3;
    newProfile.supportBottomIntfcCnt = 3;
    SolutionExpert saved;
    tab.toRecord(saved, true, false);
    EXPECT_EQ("", differences(newProfile, saved));

    SolutionExpert current = changed;
    tab.toRecord(current, false, false);
    EXPECT_EQ("", differences(changed, current));

    // The Mondrel 57 has no cooling fan control: slicing gets the fan always on, no fan height.
    SolutionExpert forSlicing = newProfile;
    forSlicing.fanMode = 1;
    forSlicing.fanHeight = 0;
    SolutionExpert sliced;
    tab.toRecord(sliced, false, true);
    EXPECT_EQ("", differences(forSlicing, sliced));
}

// On the one-extruder UNO the left rows are off: slicing gets their neutral values, saving the
// current profile keeps what it stored.
TEST_F(SliceExpertTabTest, DisabledRowsGiveNeutralValuesOnlyForSlicing) {
    UiStateMgr::instance().setMachineId(kUno, nullptr);
    SolutionExpert record = changedRecord();
    record.perimeterStartMode = 0;
    record.infillPattern = 1;
    record.varLHeightEnable = false;
    record.platTemp = 50;
    SliceExpertTab tab;
    tab.fromRecord(record);
    tab.updateForMachine();

    SolutionExpert sliced;
    tab.toRecord(sliced, false, true);
    EXPECT_EQ(0, sliced.leftTemp);
    EXPECT_EQ(20, sliced.voltageB);
    EXPECT_EQ(230, sliced.rightTemp);
    EXPECT_EQ(-10000, sliced.perimeterStartClosestX);
    EXPECT_EQ(-100, sliced.perimeterStartClosestY);
    EXPECT_EQ(45, sliced.infillStartAngle);
    EXPECT_EQ(90, sliced.infillCrossAngle);
    EXPECT_EQ(2, sliced.raftExtruder);
    EXPECT_EQ(2, sliced.brimExtruder);
    EXPECT_EQ(0, sliced.supportExtruder);
    EXPECT_TRUE(sliced.varZHeights.isEmpty());
    EXPECT_TRUE(sliced.heightTempsL.isEmpty());
    EXPECT_EQ(record.heightTempsR, sliced.heightTempsR);

    SolutionExpert current = record;
    tab.toRecord(current, false, false);
    EXPECT_EQ("", differences(record, current));
}

// A hand-edited file's choice that no item offers shows the default choice instead of nothing.
TEST_F(SliceExpertTabTest, UnknownChoiceLoadsTheDefault) {
    SolutionExpert record;
    record.fanMode = 9;
    record.infillPattern = 7;
    SliceExpertTab tab;
    tab.fromRecord(record);
    EXPECT_EQ(3, tab.choice("fanMode").currentData().toInt());
    EXPECT_EQ(1, tab.choice("infillPattern").currentData().toInt());
}

}  // namespace
