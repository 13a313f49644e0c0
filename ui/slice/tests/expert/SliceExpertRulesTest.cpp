// The expert tabs keep their rows consistent: limits that follow the layer height and the machine,
// rows shown by start mode, pattern and fan mode, vase mode's top layers, the extruders in use and
// the soluble support values.
#include <gtest/gtest.h>

#include "app/MachineTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/edit/VarLayerHeights.h"
#include "ui/main/GraphMgr.h"
#include "ui/slice/SliceExpertTab.h"
#include "testkit/CatalogMachines.h"

namespace {

constexpr int kPva = 8;

// The tab is built before SetUp selects the machine. Tests that depend on the machine therefore
// call updateForMachine themselves.
class SliceExpertRulesTest : public testing::Test {
protected:
    void SetUp() override {
        // An empty plate, so that no model puts an extruder into use.
        GraphMgr::instance().newProj();
        UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    }
    // The stops are shared outside the tab and would otherwise reach the next test.
    void TearDown() override { varLayerHeights().clear(); }

    // Selects by item data. An unknown value gives index -1, which leaves the list without a
    // choice.
    void choose(const char* field, int value) {
        QComboBox& list = tab.choice(field);
        list.setCurrentIndex(list.findData(value));
    }
    // Uses isHidden because the tab itself is never shown: isVisible would be false for every row.
    // A row counts as shown only if both its field and its label are.
    bool shown(const char* field) { return !tab.number(field).isHidden() && !tab.labelOf(tab.number(field)).isHidden(); }

    SliceExpertTab tab;
};

// The expected limits equal 0.4 divided by the layer height, rounded down: 0.4 / 0.15 = 2.67 gives
// 2, and 0.4 / 0.25 = 1.6 gives 1.
TEST_F(SliceExpertRulesTest, LayerHeightLimitsCombineCountsAndFirstLayer) {
    const struct {
        double layer;
        int combineMax;
    } rows[] = {{0.1, 4}, {0.15, 2}, {0.2, 2}, {0.25, 1}, {0.4, 1}};
    for (const auto& row : rows) {
        // Goes back to a thin layer first, so that the limit allows a count of 4 again. Otherwise
        // the limit left by the previous row would cut the 4 at once, and the lowering would not
        // be tested.
        tab.number("layerHeight").setValue(0.05);
        tab.number("infillSparseCombineCnt").setValue(4);
        tab.number("layerHeight").setValue(row.layer);
        EXPECT_EQ(row.combineMax, tab.number("infillSolidCombineCnt").maximum()) << row.layer;
        EXPECT_EQ(row.combineMax, tab.number("infillSparseCombineCnt").value()) << row.layer << " lowered";
    }
    // The loop ends at a layer of 0.4. It is lowered first so that a first layer of 0.2 lies above
    // it.
    tab.number("layerHeight").setValue(0.1);
    tab.number("firstHeight").setValue(0.2);
    tab.number("layerHeight").setValue(0.15);
    EXPECT_DOUBLE_EQ(0.2, tab.number("firstHeight").value()) << "a lower layer leaves the first alone";
    tab.number("layerHeight").setValue(0.3);
    EXPECT_DOUBLE_EQ(0.3, tab.number("firstHeight").value()) << "a higher layer raises it";
}

TEST_F(SliceExpertRulesTest, RowsFollowStartModePatternAndFanMode) {
    const struct {
        const char* name;
        const char* choice;
        int value;
        const char* field;
        bool shown;
    } rows[] = {
        {"closest point shows X", "perimeterStartMode", 1, "perimeterStartClosestX", true},
        {"random hides X", "perimeterStartMode", 0, "perimeterStartClosestX", false},
        {"random hides Y", "perimeterStartMode", 0, "perimeterStartClosestY", false},
        {"concave shows Y", "perimeterStartMode", 2, "perimeterStartClosestY", true},
        {"line shows the cross angle", "infillPattern", 0, "infillCrossAngle", true},
        {"hexagon hides the start angle", "infillPattern", 1, "infillStartAngle", false},
        {"hexagon hides the cross angle", "infillPattern", 1, "infillCrossAngle", false},
        {"triangle shows the start angle", "infillPattern", 2, "infillStartAngle", true},
        {"triangle hides the cross angle", "infillPattern", 2, "infillCrossAngle", false},
        {"fan at a height shows the height", "fanMode", 4, "fanHeight", true},
        {"fan always on hides it", "fanMode", 1, "fanHeight", false},
    };
    // The rows run on one tab, each starting from the choices the earlier ones left.
    for (const auto& row : rows) {
        choose(row.choice, row.value);
        EXPECT_EQ(row.shown, shown(row.field)) << row.name;
        // Being disabled matters beyond the display: when the tabs are written for slicing,
        // disabled rows can give neutral values in place of their own.
        EXPECT_EQ(row.shown, tab.number(row.field).isEnabled()) << row.name;
    }
    // Checked apart from the table because this field is a list and not a number. It goes with
    // start mode 1 only, while the position rows also show in mode 2.
    choose("perimeterStartMode", 1);
    EXPECT_FALSE(tab.choice("perimeterAlterableStart").isHidden());
    choose("perimeterStartMode", 2);
    EXPECT_TRUE(tab.choice("perimeterAlterableStart").isHidden());
}

TEST_F(SliceExpertRulesTest, VaseModeRestoresTheLoadedTopLayers) {
    SolutionExpert record;
    record.infillTopSolidCnt = 5;
    tab.fromRecord(record);
    // An edit that differs from the loaded 5, so the result tells which of the two is restored.
    tab.number("infillTopSolidCnt").setValue(7);
    choose("infillVaseMode", 1);
    EXPECT_EQ(0, tab.number("infillTopSolidCnt").value());
    // The row is not switched off, although vase mode sets it to 0.
    EXPECT_TRUE(tab.number("infillTopSolidCnt").isEnabled());
    choose("infillVaseMode", 0);
    EXPECT_EQ(5, tab.number("infillTopSolidCnt").value()) << "the loaded record's, not the one shown before";

    // A record with no top layers must get its 0 back, not some default count.
    record.infillTopSolidCnt = 0;
    tab.fromRecord(record);
    choose("infillVaseMode", 1);
    choose("infillVaseMode", 0);
    EXPECT_EQ(0, tab.number("infillTopSolidCnt").value());
}

TEST_F(SliceExpertRulesTest, ExtruderRowsFollowTheExtrudersInUse) {
    tab.updateForMachine();
    // The first row names the left extruder for a brim that is off, and that does not count as
    // use. In the last row raft and brim are both on but automatic, which marks neither side.
    const struct {
        const char* name;
        int raft, raftExtruder, brim, brimExtruder;
        bool right, left;
    } rows[] = {
        {"nothing assigned, no models", 0, 0, 0, 1, false, false},
        {"raft on the right", 1, 0, 0, 1, true, false},
        {"brim on the left", 0, 0, 1, 1, false, true},
        {"automatic marks nothing", 1, 2, 1, 2, false, false},
    };
    for (const auto& row : rows) {
        choose("raftExtruder", row.raftExtruder);
        choose("brimExtruder", row.brimExtruder);
        choose("raftEnable", row.raft);
        choose("brimEnable", row.brim);
        EXPECT_EQ(row.right, shown("rightTemp")) << row.name;
        EXPECT_EQ(row.left, shown("leftTemp")) << row.name;
        // The argument selects the side: false is right, true is left.
        EXPECT_EQ(row.right, tab.heightTempList(false).isEnabled()) << row.name;
        EXPECT_EQ(row.left, tab.heightTempList(true).isEnabled()) << row.name;
        EXPECT_EQ(row.left, tab.number("voltageB").isEnabled()) << row.name;
    }
}

TEST_F(SliceExpertRulesTest, OneExtruderMachineShowsOnlyTheRightRows) {
    UiStateMgr::instance().setMachineId(kUno, nullptr);
    // The tab does not have to notice the machine change by itself; this call applies it.
    tab.updateForMachine();
    // Shown even with no model on the plate, whereas on the Mondrel 57 an unused right extruder
    // hides this row.
    EXPECT_TRUE(shown("rightTemp"));
    EXPECT_FALSE(shown("leftTemp"));
    EXPECT_EQ(UiTextTable::textWithColon(177), tab.labelOf(tab.number("rightTemp")).text());
    EXPECT_TRUE(tab.choice("supportExtruder").isHidden());
    EXPECT_FALSE(tab.choice("raftExtruder").isEnabled());
    EXPECT_TRUE(tab.solubleGroup().isHidden());
    const MachineDef& uno = MachineTable::machine(kUno);
    EXPECT_EQ(uno.maxBaseSpeed, tab.number("baseSpeed").maximum());
    // The bed limit is the machine's own but at most 120, even if the machine allows more.
    EXPECT_EQ(std::min(120.0f, uno.maxPlatTemp), tab.number("platTemp").maximum());
    EXPECT_EQ(uno.maxAdditionSpeed, tab.number("brimSpeed").maximum());
}

TEST_F(SliceExpertRulesTest, AdaptLoadsTheSolubleSupportValues) {
    tab.updateForMachine();
    const int index = tab.solubleList().findData(kPva);
    // Without the material, index -1 would clear the choice and the checks below would fail for a
    // misleading reason.
    ASSERT_GE(index, 0);
    tab.solubleList().setCurrentIndex(index);
    tab.adaptButton().click();
    const DissolubleSupport& pva = MachineTable::dissoluble(kMondrel57, kPva);
    EXPECT_FLOAT_EQ(pva.supportLineSpeed, tab.number("supportLineSpeed").value());
    EXPECT_FLOAT_EQ(pva.supportLineSpaceZ, tab.number("supportLineSpaceZ").value());
    EXPECT_FLOAT_EQ(pva.supportLineThickness, tab.number("supportLineThickness").value());
    // The table holds a bool and the list an integer, so the item data is turned into a bool
    // first.
    EXPECT_EQ(pva.supportLineOutline, tab.choice("supportLineOutline").currentData().toInt() != 0);

    // A machine without soluble materials: Adapt changes nothing.
    tab.solubleList().clear();
    // With the list empty there is no current material, so this value must survive the click.
    tab.number("supportLineSpeed").setValue(55);
    tab.adaptButton().click();
    EXPECT_EQ(55, tab.number("supportLineSpeed").value());
}

}  // namespace
