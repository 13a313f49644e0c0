// The dialog's settings: stored values outside their lists open as defaults and count as a change,
// Save Configuration stores what is shown, Restore Defaults shows the built-in preset.
#include "SliceTestKit.h"

namespace {

constexpr int kUno = 9;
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

}  // namespace
