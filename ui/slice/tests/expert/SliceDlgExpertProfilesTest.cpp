// The expert dialog's profile list: the user's profiles before the machine's presets, the quality
// levels of a preset, and the names Save As New accepts or refuses.
#include <QApplication>
#include <QInputDialog>
#include <QTest>
#include <QTimer>

#include "app/MachineTable.h"
#include "app/UiTextTable.h"
#include "engine/SliceProfileMgr.h"
#include "testkit/TempDir.h"
#include "ui/edit/VarLayerHeights.h"
#include "ui/main/tests/LoadTestKit.h"
#include "ui/slice/SliceDlgExpert.h"
#include "testkit/CatalogMachines.h"

namespace {

// The dialog is a member, so it is built before SetUp sets the machine, the settings and the
// profile folder. The tests therefore read its lists only while it is open.
class SliceDlgExpertProfilesTest : public testing::Test {
protected:
    void SetUp() override {
        freshScene();
        UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
        ConfigMgr::instance().sliceExpert = SliceExpertConfig();
        SliceProfileMgr::setFolder(QString::fromStdString(dir.path()));
        SolutionExpert mine;
        // Differs from the default layer height, so a test can tell that this profile was loaded
        // and not a fresh record.
        mine.layerHeight = 0.1f;
        ASSERT_TRUE(SliceProfileMgr::addProfile(kMondrel57, QStringLiteral("mine"), mine));
        // Added after "mine" but listed before it, which shows that the list goes by name. The
        // colon is character 58, so "a:b" written as a file name would collide with this one.
        ASSERT_TRUE(SliceProfileMgr::addProfile(kMondrel57, QStringLiteral("a58b"), SolutionExpert()));
    }
    // Also ends the script for tests that start one and do not stop it themselves.
    void TearDown() override { MsgBox::stopScript(); }

    // Opens the dialog, lets act work in it, then cancels it.
    void inDialog(const std::function<void(SliceDlgExpert&)>& act) {
        // The work is handed over before exec, because exec returns only once the dialog has
        // closed.
        whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
            act(*d);
            // Ends exec. What a test expects to last after this click must have been stored while
            // the dialog was open.
            d->cancelButton().click();
        });
        dialog.exec(true);
    }

    // Declared before the dialog, so it is destroyed after it and the folder outlives the dialog.
    testkit::TempDir dir;
    SliceDlgExpert dialog{nullptr};
};

QStringList itemTexts(const QComboBox& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
    return texts;
}

TEST_F(SliceDlgExpertProfilesTest, ListsUserProfilesFirstThenPresetsWithTheirLevels) {
    // The star belongs to the shown text of a user's profile. The item data holds the plain name,
    // which is why other tests search with findData("mine").
    QStringList expected{QStringLiteral("a58b *"), QStringLiteral("mine *")};
    for (const NamedSolutionExperts& preset : MachineTable::machine(kMondrel57).solutionExperts) expected << preset.name;
    // Stops here if the machine has no preset, since the code below reads expected[2], the first
    // preset after the two user profiles.
    ASSERT_GT(expected.size(), 2);
    inDialog([&](SliceDlgExpert& d) {
        EXPECT_EQ(expected, itemTexts(d.profileList()));
        // No stored choice: the first item.
        EXPECT_EQ(0, d.profileList().currentIndex());
        // A user's profile has no quality levels and can be removed. For a preset, checked further
        // down, all three states are the reverse.
        EXPECT_FALSE(d.qualityList().isEnabled());
        EXPECT_TRUE(d.removeButton().isEnabled());
        EXPECT_FALSE(d.defaultsButton().isEnabled());

        d.profileList().setCurrentIndex(1);
        // The widget holds a double and the record a float. Casting back to float compares the two
        // at the same precision.
        EXPECT_FLOAT_EQ(0.1f, static_cast<float>(d.tabs().number("layerHeight").value()));

        d.profileList().setCurrentIndex(2);
        const QString preset = expected[2];
        const int levels = MachineTable::preference(kMondrel57, preset).size();
        EXPECT_EQ(levels, d.qualityList().count());
        EXPECT_EQ(1, d.qualityList().currentData().toInt()) << "Standard";
        EXPECT_TRUE(d.qualityList().isEnabled());
        EXPECT_FALSE(d.removeButton().isEnabled());
        EXPECT_TRUE(d.defaultsButton().isEnabled());
        // The reference values come from the settings for the same machine, preset and level 1, so
        // the check holds whatever the preset's numbers are.
        const SolutionExpert& standard = ConfigMgr::instance().solutionExpert(kMondrel57, preset, 1);
        EXPECT_FLOAT_EQ(standard.layerHeight, static_cast<float>(d.tabs().number("layerHeight").value()));
    });
}

// A stored level the preset does not have selects Standard.
TEST_F(SliceDlgExpertProfilesTest, UnknownStoredLevelSelectsStandard) {
    const QString preset = MachineTable::machine(kMondrel57).solutionExperts.front().name;
    // Only the level is unknown. The stored preset must still be chosen, and just the level falls
    // back from 7 to 1.
    ConfigMgr::instance().sliceExpert.choices[kMondrel57] = {preset, 7};
    inDialog([&](SliceDlgExpert& d) {
        EXPECT_EQ(preset, d.profileList().currentData().toString());
        EXPECT_EQ(1, d.qualityList().currentData().toInt());
    });
}

// One attempt at a name. The stored name is compared only when the warning is 0, so refused rows
// leave it empty.
struct NameRow {
    const char* name;
    QString typed;
    TextId warning;  // 0: accepted
    QString stored;
};

TEST_F(SliceDlgExpertProfilesTest, SaveAsNewAcceptsOrRefusesNames) {
    const QString preset = MachineTable::machine(kMondrel57).solutionExperts.front().name;
    const NameRow rows[] = {
        {"blanks trimmed", QStringLiteral("  my_profile "), 0, QStringLiteral("my_profile")},
        {"empty", QStringLiteral("   "), 491, {}},
        {"control character", QStringLiteral("a\tb"), 491, {}},
        {"too long for a file name", QString(300, QLatin1Char('x')), 491, {}},
        {"a preset's name", preset, 509, {}},
        {"a profile's name in other case", QStringLiteral("MINE"), 509, {}},
        {"the same file once escaped", QStringLiteral("a:b"), 509, {}},
    };
    // The rows share one profile store, and the name accepted in the first row stays there. The
    // count is therefore taken anew for each row: 2 before the first, 3 before the refused ones.
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.name);
        MsgBox::script({});
        const std::size_t before = SliceProfileMgr::profiles(kMondrel57).size();
        QString current;
        inDialog([&](SliceDlgExpert& d) {
            // Set up before the click, because the name prompt is modal and the click does not
            // return until it is closed.
            whenModal<QInputDialog>([&](QInputDialog* input) {
                input->setTextValue(row.typed);
                input->accept();
            });
            d.saveAsButton().click();
            // Read before inDialog cancels the dialog. For an accepted name the new profile must
            // already be the chosen one.
            current = d.profileList().currentData().toString();
        });
        const QStringList asked = askedTexts();
        if (row.warning) {
            // Comparing whole lists also proves that the warning came exactly once and that no
            // other question was asked.
            EXPECT_EQ(QStringList{UiTextTable::text(row.warning)}, asked);
            EXPECT_EQ(before, SliceProfileMgr::profiles(kMondrel57).size());
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
            EXPECT_EQ(row.stored, current);
            EXPECT_EQ(1u, SliceProfileMgr::profiles(kMondrel57).count(row.stored));
        }
        MsgBox::stopScript();
    }
}

TEST_F(SliceDlgExpertProfilesTest, RemoveAsksThenDeletesTheProfile) {
    MsgBox::script({QMessageBox::Yes});
    inDialog([&](SliceDlgExpert& d) {
        d.profileList().setCurrentIndex(d.profileList().findData(QStringLiteral("mine")));
        d.removeButton().click();
        EXPECT_EQ(-1, d.profileList().findData(QStringLiteral("mine")));
        // The removed profile was the chosen one, so the choice moves to the first item.
        EXPECT_EQ(0, d.profileList().currentIndex());
    });
    EXPECT_EQ(QStringList{UiTextTable::text(478).arg(QStringLiteral("mine"))}, askedTexts());
    EXPECT_EQ(0u, SliceProfileMgr::profiles(kMondrel57).count(QStringLiteral("mine")));
    // Setting the same folder again stands for a restart. A profile dropped only from memory would
    // come back here.
    SliceProfileMgr::setFolder(QString::fromStdString(dir.path()));
    EXPECT_EQ(0u, SliceProfileMgr::profiles(kMondrel57).count(QStringLiteral("mine"))) << "after a restart";
}

// Save Configuration writes the shown values into the chosen profile's file and the choice into
// the settings; both survive a new start of the profile store, the back fan included.
TEST_F(SliceDlgExpertProfilesTest, SaveConfigurationKeepsProfileAndChoice) {
    inDialog([&](SliceDlgExpert& d) {
        d.profileList().setCurrentIndex(d.profileList().findData(QStringLiteral("mine")));
        d.tabs().number("baseSpeed").setValue(70);
        // Chosen by item data, not by position, so the order of the items does not matter.
        QComboBox& backFan = d.tabs().choice("fanExtraState");
        backFan.setCurrentIndex(backFan.findData(1));
        EXPECT_TRUE(d.saveButton().isEnabled());
        d.saveButton().click();
        EXPECT_FALSE(d.saveButton().isEnabled());
    });
    EXPECT_EQ(QStringLiteral("mine"), ConfigMgr::instance().sliceExpert.choices[kMondrel57].prefName);
    SliceProfileMgr::setFolder(QString::fromStdString(dir.path()));
    const SolutionExpert& mine = SliceProfileMgr::profile(kMondrel57, QStringLiteral("mine"));
    EXPECT_EQ(70, mine.baseSpeed);
    EXPECT_EQ(1, mine.fanExtraState);
    // Not touched in the dialog, so it must still be the value SetUp stored: saving must not reset
    // other fields.
    EXPECT_FLOAT_EQ(0.1f, mine.layerHeight);
    inDialog([&](SliceDlgExpert& d) {
        EXPECT_EQ(QStringLiteral("mine"), d.profileList().currentData().toString());
        EXPECT_EQ(70, d.tabs().number("baseSpeed").value());
    });
}

// Edit Variable Layer Height hides the dialog for the editing over the 3D view; leaving that mode
// brings it back as it was, with Save Configuration enabled when the stops changed.
TEST_F(SliceDlgExpertProfilesTest, ReturnsUnchangedFromLayerHeightEditing) {
    bool hidden = false;
    // This handler does not cancel. The edit button itself must end exec, or the call below would
    // never return.
    whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
        QComboBox& mode = d->tabs().choice("varLHeightEnable");
        mode.setCurrentIndex(mode.findData(1));
        d->tabs().number("baseSpeed").setValue(70);
        d->tabs().editLayerHeightsButton().click();
        hidden = !d->isVisible();
    });
    dialog.exec(true);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(3, UiStateMgr::instance().uiMode());

    // Stands for a change of the stops made by the user during the editing.
    varLayerHeightsChanged() = true;
    bool back = false, saveEnabled = false;
    double speed = 0;
    whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
        back = true;
        saveEnabled = d->saveButton().isEnabled();
        speed = d->tabs().number("baseSpeed").value();
        d->cancelButton().click();
    });
    // The speed edit may have left the button enabled. Switching it off first means that only the
    // return from the editing can enable it.
    dialog.saveButton().setEnabled(false);
    UiStateMgr::instance().setUiMode(0, nullptr);
    // The dialog comes back through the event loop, so the test keeps it running, for at least 5
    // seconds (500 times 10 ms) before giving up.
    for (int i = 0; i < 500 && !back; ++i) QTest::qWait(10);
    EXPECT_TRUE(back);
    EXPECT_TRUE(saveEnabled);
    // 70 was never saved, so reloading the profile on return would have lost it.
    EXPECT_EQ(70, speed) << "not reloaded";
}

// Layer heights edited from the window, with the dialog closed: the dialog stays closed.
TEST_F(SliceDlgExpertProfilesTest, StaysClosedAfterLayerHeightEditingItDidNotStart) {
    int opened = 0;
    QTimer closer;
    // Closes the dialog if it does open. Left open, its modal loop would keep the wait below from
    // returning, and the test would hang instead of failing.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<SliceDlgExpert*>(QApplication::activeModalWidget())) {
            ++opened;
            d->reject();
        }
    });
    closer.start(10);
    UiStateMgr::instance().setUiMode(3, nullptr);
    UiStateMgr::instance().setUiMode(0, nullptr);
    // Long enough for about 20 ticks of the 10 ms timer.
    QTest::qWait(200);
    EXPECT_EQ(0, opened);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
