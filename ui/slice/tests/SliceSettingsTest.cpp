// The dialog's settings: stored values outside their lists open as defaults and count as a change,
// Save Configuration stores what is shown, Restore Defaults shows the built-in preset; and Enter in
// a field of either slicing dialog clicks no button.
#include "SliceTestKit.h"
#include "testkit/CatalogMachines.h"
#include "testkit/DefaultButtons.h"
#include "ui/slice/SliceDlgExpert.h"

namespace {

constexpr int ABS = 0;
constexpr int PLA = 1;

class SliceSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        UiStateMgr::instance().setMachineId(kUno, nullptr);
        ConfigMgr::instance().slice = SliceConfig();
    }
    // Opens the dialog, acts in it, then cancels it.
    void inDialog(const std::function<void(SliceDlg&)>& act) {
        whenModal<SliceDlg>([&](SliceDlg* d) {
            act(*d);
            d->cancelButton().click();
        });
        dialog.exec();
    }

    SliceDlg dialog{nullptr};
};

struct StoredCase {
    const char* name;
    std::function<void(SliceConfig&)> store;
    bool changed;
};

class StoredValuesTest : public SliceSettingsTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValuesTest, OutOfRangeValuesOpenAsDefaultsAndCountAsAChange) {
    GetParam().store(ConfigMgr::instance().slice);
    inDialog([&](SliceDlg& d) {
        EXPECT_EQ(GetParam().changed, d.saveButton().isEnabled());
        SliceCfgWgt& s = d.settings();
        EXPECT_GE(s.rightMaterialList().currentIndex(), 0);
        EXPECT_TRUE(s.qualityButton(0).isChecked() || s.qualityButton(1).isChecked() || s.qualityButton(2).isChecked());
        EXPECT_GE(s.moreTab().fanList().currentIndex(), 0);
        for (int i = 0; i < s.moreTab().pauseList().count(); ++i)
            EXPECT_FALSE(s.moreTab().pauseList().itemText(i).startsWith('-'));
    });
}

INSTANTIATE_TEST_SUITE_P(
    Stored, StoredValuesTest,
    testing::Values(StoredCase{"Defaults", [](SliceConfig&) {}, false},
                    StoredCase{"QualityOutOfRange", [](SliceConfig& c) { c.solution = 7; }, true},
                    StoredCase{"HyperOnAThreeLevelMaterial", [](SliceConfig& c) { c.solution = 3; }, true},
                    StoredCase{"FanOutOfRange", [](SliceConfig& c) { c.fan = 9; }, true},
                    StoredCase{"MaterialNotOnTheMachine", [](SliceConfig& c) { c.materialR = 8; }, true},
                    StoredCase{"SidesOnAOneExtruderMachine", [](SliceConfig& c) { c.support = 3; }, true},
                    StoredCase{"BadPauseHeights", [](SliceConfig& c) { c.pauseHeights = {5, -1, qQNaN(), 7}; }, true},
                    StoredCase{"PrintWithoutAPrinter", [](SliceConfig& c) { c.printAfterSlice = true; }, true}),
    [](const testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST_F(SliceSettingsTest, SaveStoresWhatIsShownAndRestoreDefaultsShowsTheBuiltInPreset) {
    const Solution builtIn = MachineTable::materialPresets(kUno, PLA)[2];
    inDialog([&](SliceDlg& d) {
        SliceCfgWgt& s = d.settings();
        s.rightMaterialList().setCurrentIndex(s.rightMaterialList().findData(PLA));
        s.qualityButton(2).click();
        s.wallCheck().setChecked(true);
        s.moreButton().click();
        s.moreTab().field(SliceMoreTab::Shells).setValue(builtIn.shellCnt + 1);
        EXPECT_TRUE(d.saveButton().isEnabled());
        d.saveButton().click();
        EXPECT_FALSE(d.saveButton().isEnabled());
    });
    const SliceConfig& stored = ConfigMgr::instance().slice;
    EXPECT_EQ(PLA, stored.materialR);
    EXPECT_EQ(2, stored.solution);
    EXPECT_TRUE(stored.wall);
    EXPECT_EQ(builtIn.shellCnt + 1, ConfigMgr::instance().solution(kUno, PLA, 2).shellCnt);

    inDialog([&](SliceDlg& d) {
        SliceCfgWgt& s = d.settings();
        EXPECT_FALSE(d.saveButton().isEnabled());
        EXPECT_EQ(builtIn.shellCnt + 1, s.moreTab().field(SliceMoreTab::Shells).value());
        s.moreButton().click();
        s.defaultsButton().click();
        EXPECT_EQ(builtIn.shellCnt, s.moreTab().field(SliceMoreTab::Shells).value());
        EXPECT_FALSE(s.wallCheck().isChecked());
        // PLA on the UNO prints without a raft.
        EXPECT_EQ(1, s.raftList().currentData().toInt());
        d.saveButton().click();
    });
    EXPECT_EQ(builtIn.shellCnt, ConfigMgr::instance().solution(kUno, PLA, 2).shellCnt);
}

// A printer of another kind chosen while the dialog is open: the lists follow the new machine at
// once, its raft rule is stored, and Save Configuration tells whether what is shown differs from
// what is stored.
struct MachineChangeCase {
    const char* name;
    int from;
    int to;
    std::function<void(SliceConfig&)> store;
    bool leftRow;
    int supportChoices;
    int storedRaft;  // after the change
    bool changed;
};

class MachineChangeTest : public SliceSettingsTest, public testing::WithParamInterface<MachineChangeCase> {};

TEST_P(MachineChangeTest, TheOpenDialogFollowsTheNewMachine) {
    const MachineChangeCase& c = GetParam();
    UiStateMgr::instance().setMachineId(c.from, nullptr);
    c.store(ConfigMgr::instance().slice);
    // A model on the right extruder, so that the presets shown are those of the right material.
    loadOnPlate(dataFile("slicing/cube.stl"));
    inDialog([&](SliceDlg& d) {
        EXPECT_FALSE(d.saveButton().isEnabled());
        UiStateMgr::instance().setMachineId(c.to, nullptr);
        SliceCfgWgt& s = d.settings();
        EXPECT_EQ(c.leftRow, s.leftMaterialList().isVisibleTo(&d));
        EXPECT_EQ(c.supportChoices, s.supportList().count());
        EXPECT_EQ(c.supportChoices, s.raftList().count());
        EXPECT_EQ(c.storedRaft, s.raftList().currentData().toInt());
        EXPECT_EQ(c.changed, d.saveButton().isEnabled());
        const MachineDef& machine = MachineTable::machine(c.to);
        EXPECT_EQ(machine.maxExtruderTemp, s.moreTab().field(SliceMoreTab::RightTemp).maximum());
        EXPECT_EQ(machine.maxBaseSpeed, s.moreTab().field(SliceMoreTab::PrintSpeed).maximum());
        // What the tab shows is the new machine's preset of the material shown.
        const int material = s.rightMaterialList().currentData().toInt();
        const int quality = s.qualityButton(0).isChecked() ? 0 : s.qualityButton(2).isChecked() ? 2 : 1;
        EXPECT_EQ(ConfigMgr::instance().solutions[c.to][material].value(quality).shellCnt,
                  s.moreTab().field(SliceMoreTab::Shells).value());
    });
    EXPECT_EQ(c.storedRaft, ConfigMgr::instance().slice.raft);
    GraphMgr::instance().newProj();
}

INSTANTIATE_TEST_SUITE_P(
    Machines, MachineChangeTest,
    testing::Values(MachineChangeCase{"UnoToMondrel57", kUno, kMondrel57, [](SliceConfig&) {}, true, 4, 0, false},
                    MachineChangeCase{"Mondrel57WithLeftSupportsToUno", kMondrel57, kUno,
                                      [](SliceConfig& c) {
                                          c.materialR = PLA;
                                          c.support = 3;
                                      },
                                      false, 2, 1, true},
                    MachineChangeCase{"Mondrel57ToUnoWithAbs", kMondrel57, kUno,
                                      [](SliceConfig& c) { c.materialR = ABS; }, false, 2, 0, false}),
    [](const testing::TestParamInfo<MachineChangeCase>& info) { return std::string(info.param.name); });

// Enter typed into a field of a slicing dialog must not slice (OK was the default button): no button
// is the default one, nor becomes it by taking the focus, also once the dialog is shown.
TEST(SlicingDialogs, NoButtonIsTheDefaultOne) {
    SliceDlg basic(nullptr);
    SliceDlgExpert expert(nullptr);
    const std::pair<const char*, QDialog*> rows[] = {{"basic", &basic}, {"expert", &expert}};
    for (const auto& [name, dialog] : rows) {
        dialog->setVisible(true);
        EXPECT_EQ(testkit::defaultButtons(*dialog), QStringList()) << name;
        dialog->setVisible(false);
    }
}

}  // namespace
