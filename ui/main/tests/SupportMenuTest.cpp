// The support editing tools and the Supports Options dialog: the letter keys and the UI state they
// set, the sizes per font level, what OK stores, that Cancel stores nothing, Restore Defaults, and
// the question before the support kind changes on a plate with real supports from the real job.
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "DialogTestKit.h"
#include "LoadTestKit.h"
#include "app/MachineTable.h"
#include "app/SceneTasks.h"
#include "app/TaskMgr.h"
#include "testkit/EventWait.h"
#include "testkit/WindowWait.h"
#include "ui/main/ImgRdoBtn.h"
#include "ui/main/SupportMenu.h"
#include "ui/main/SupportOptDlg.h"

namespace {

// Drives the support mode menu and the options dialog with key presses and clicks, then checks
// what arrives in UiStateMgr, the stored settings and GraphMgr. A dialog test first saves a known
// sample with storeSample, then lets runDialog open the dialog and work on it from a callback, and
// last compares the outcome through expectSame. The final group runs on a plate with a loaded
// model, where supports come from the real job and message boxes get scripted answers. The
// managers are single instances shared by the tests, so the state a test depends on is set at its
// start.
constexpr int kOk = 0;
// These three are indexes into the list dialogButtons returns, and runDialog takes them as its
// button argument.
constexpr int kCancel = 1;
constexpr int kRestoreDefaults = 2;

// The position in this list doubles as the mode number: 0 adds, 1 deletes, 2 selects models.
// findChildren follows the object tree, so creating the menu's buttons in another order would
// shift the indexes used throughout these tests.
QList<ImgRdoBtn*> modeButtons(SupportMenu& menu) { return menu.findChildren<ImgRdoBtn*>(); }

// A letter key clicks its button with a short press animation: the key, then the events until the
// click. Tests running beside each other share one X display, and another test's window may take
// the focus at any moment: the menu is made the active window so that its shortcut is heard, and
// the wait is for the click itself, since losing the focus lets the button up before it clicks.
void pressKey(SupportMenu& menu, Qt::Key key) {
    // The lambdas below hold a reference to this local counter, so their connections must be gone
    // before the function returns. A click on an already checked button counts too, which lets the
    // wait end even when the mode stays the same.
    int clicks = 0;
    // Listening to all the buttons means a key that clicks the wrong one also ends the wait, and
    // the caller's check of the mode then reports it.
    for (ImgRdoBtn* button : modeButtons(menu))
        QObject::connect(button, &QAbstractButton::clicked, &menu, [&clicks] { ++clicks; });
    QApplication::setActiveWindow(&menu);
    QTest::keyClick(&menu, key);
    QElapsedTimer guard;  // only keeps a broken test from hanging
    // After 60000 ms the loop gives up without recording a failure; it is the caller's check of
    // mode and button that shows the click never came.
    guard.start();
    while (clicks == 0 && !guard.hasExpired(60000)) testkit::awaitEvents(20);
    // The null slot removes every clicked connection between the button and the menu object, so a
    // later press cannot write to a counter that no longer exists.
    for (ImgRdoBtn* button : modeButtons(menu)) QObject::disconnect(button, &QAbstractButton::clicked, &menu, nullptr);
}

// Gives the mode number of the first checked button, or -1 when none is checked, which matches no
// mode and so fails the comparison.
int checkedIndex(SupportMenu& menu) {
    const QList<ImgRdoBtn*> buttons = modeButtons(menu);
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return i;
    return -1;
}

// One key press and the state expected after it. The rows run in sequence on one menu, so a row
// starts from the mode the previous row left.
struct KeyCase {
    const char* name;
    Qt::Key key;
    int mode;
    bool changes;  // a button already checked sends nothing
};

TEST(SupportMenuTest, LetterKeysSwitchTheSupportEditMode) {
    UiStateMgr& state = UiStateMgr::instance();
    // Mode 1 is set before the menu exists, so the 0 expected next can only come from building the
    // menu.
    state.setSupportEditMode(1, nullptr);
    SupportMenu menu;
    EXPECT_EQ(0, state.supportEditMode()) << "a new menu starts on Add";
    EXPECT_EQ(0, checkedIndex(menu));
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu, testkit::kWindowShownTimeoutMs));

    // From the initial 0 the mode goes 1, 2, 2, 0, 1. The third row repeats S while mode 2 is
    // already on: the button is clicked but no change may be announced.
    const KeyCase cases[] = {{"D deletes", Qt::Key_D, 1, true},     {"S selects models", Qt::Key_S, 2, true},
                             {"S again changes nothing", Qt::Key_S, 2, false}, {"A adds", Qt::Key_A, 0, true},
                             {"D after A", Qt::Key_D, 1, true}};
    for (const KeyCase& c : cases) {
        // A new spy for each row, so its count covers this one press.
        QSignalSpy changed(&state, &UiStateMgr::supportEditModeChanged);
        pressKey(menu, c.key);
        EXPECT_EQ(c.mode, state.supportEditMode()) << c.name;
        EXPECT_EQ(c.mode, checkedIndex(menu)) << c.name;
        // Fatal on purpose: the next check reads changed[0], which does not exist if no signal
        // came.
        ASSERT_EQ(c.changes ? 1 : 0, changed.count()) << c.name;
        if (c.changes) {
            EXPECT_EQ(&menu, changed[0][1].value<QObject*>()) << c.name << ": the menu is the source";
        }
    }
    // Puts the shared edit mode back to 0, since the last row left it on 1.
    pressKey(menu, Qt::Key_A);
}

TEST(SupportMenuTest, ClicksSetTheMode) {
    freshScene();
    UiStateMgr& state = UiStateMgr::instance();
    SupportMenu menu;
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, testkit::kWindowShownTimeoutMs));
    // UI mode 2 is support editing. It is set back to 0 at the end because UiStateMgr outlives
    // this test.
    state.setUiMode(2, nullptr);
    const QList<ImgRdoBtn*> buttons = modeButtons(menu);
    ASSERT_EQ(3, buttons.size());
    // A new menu stands on 0, so starting with 2 and ending with 0 makes each click a real change:
    // 0 to 2, 2 to 1, 1 to 0.
    for (int mode : {2, 1, 0}) {
        QTest::mouseClick(buttons[mode], Qt::LeftButton, Qt::NoModifier, buttons[mode]->rect().center());
        EXPECT_EQ(mode, state.supportEditMode()) << "button " << mode;
        EXPECT_EQ(mode, checkedIndex(menu)) << "button " << mode;
    }
    state.setUiMode(0, nullptr);
    MsgBox::stopScript();
}

TEST(SupportMenuTest, SizesFollowTheFontLevel) {
    // Declared before the menu and therefore destroyed after it.
    EnglishSmallAfter restore;
    SupportMenu menu;
    struct Row {
        const char* name;
        int level;
        int side;
        int captionWidth;
    };
    // The sizes grow by 1.5 and 2 from the small level: a side of 48 becomes 72 and 96, a caption
    // width of 60 becomes 90 and 120.
    const Row rows[] = {{"small", 0, 48, 60}, {"middle", 1, 72, 90}, {"large", 2, 96, 120}};
    for (const Row& row : rows) {
        // One menu lives through all the rows and is never shown, so its sizes have to follow this
        // call and not the constructor or the first show.
        UiStateMgr::instance().setFontSize(row.level, nullptr);
        for (ImgRdoBtn* button : modeButtons(menu)) EXPECT_EQ(QSize(row.side, row.side), button->size()) << row.name;
        for (QLabel* caption : menu.findChildren<QLabel*>()) {
            // Equal minimum and maximum mean the caption's width is fixed, whatever the length of
            // its text.
            EXPECT_EQ(row.captionWidth, caption->minimumWidth()) << row.name;
            EXPECT_EQ(row.captionWidth, caption->maximumWidth()) << row.name;
        }
    }
}

TEST(SupportMenuTest, CaptionsAndTips) {
    SupportMenu menu;
    const QList<QLabel*> captions = menu.findChildren<QLabel*>();
    // Fatal because the texts are read by index right after. The order of the labels is that of
    // the modes.
    ASSERT_EQ(3, captions.size());
    EXPECT_EQ(QStringList({"Add", "Delete", "Model Select"}),
              QStringList({captions[0]->text(), captions[1]->text(), captions[2]->text()}));
    const QList<ImgRdoBtn*> buttons = modeButtons(menu);
    EXPECT_EQ("", buttons[0]->toolTip());
    EXPECT_EQ("Press Ctrl button and mouse left to delete support in region selection.", buttons[1]->toolTip());
    EXPECT_EQ("Only add Auto Supports or do Clear Supports to the selected model.", buttons[2]->toolTip());
}

// --- Supports Options ---

template <class T>
T* control(QDialog* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    // An ASSERT cannot be used in a function that returns a value, so a missing control is
    // recorded by name and the null pointer still goes back to the caller. The names are the
    // object names the dialog gives its controls.
    EXPECT_NE(found, nullptr) << name;
    return found;
}
QDoubleSpinBox* spin(QDialog* dialog, const char* name) { return control<QDoubleSpinBox>(dialog, name); }

// Runs the dialog; once it shows, act on it and then press the button (none: the act closes it).
int runDialog(SupportOptDlg& dialog, std::function<void(QDialog*)> act, int button) {
    // Has to be arranged before exec, which blocks until the dialog closes; the callback runs
    // inside that call. This is also why callers may capture their locals by reference. The
    // buttons are looked up only after act has finished.
    whenModal<QDialog>([act, button](QDialog* shown) {
        act(shown);
        if (button >= 0) dialogButtons(shown)[button]->click();
    });
    return dialog.exec();
}

// Returns a copy of what was saved, as distinct from the live settings in ConfigMgr, so a test can
// check the two separately.
SupportSettings storedSupport() { return storedConfig()->support; }

// Distinct from the catalogue's defaults in every field, written to the settings file.
SupportSettings storeSample(int type) {
    // A reference, so the assignments change the live settings before they are saved. The return
    // value is a copy, a snapshot that later edits through the dialog cannot alter.
    SupportSettings& support = ConfigMgr::instance().support;
    support.type = type;
    support.overhangThresh = 40;
    support.treePostSize = 2.0;
    support.treeBaseSize = 4.0;
    support.treeBaseHeight = 1.0;
    support.linePillarSize = 3.0;
    support.touchPlatOnly = true;
    ConfigMgr::instance().saveSupport();
    return support;
}

// Compares with EXPECT so that one run reports all the differing fields. A field added to
// SupportSettings needs a line here, or the tests will not notice when it is lost.
void expectSame(const SupportSettings& want, const SupportSettings& got, const char* name) {
    EXPECT_EQ(want.type, got.type) << name;
    EXPECT_DOUBLE_EQ(want.overhangThresh, got.overhangThresh) << name;
    EXPECT_DOUBLE_EQ(want.treePostSize, got.treePostSize) << name;
    EXPECT_DOUBLE_EQ(want.treeBaseSize, got.treeBaseSize) << name;
    EXPECT_DOUBLE_EQ(want.treeBaseHeight, got.treeBaseHeight) << name;
    EXPECT_DOUBLE_EQ(want.linePillarSize, got.linePillarSize) << name;
    EXPECT_EQ(want.touchPlatOnly, got.touchPlatOnly) << name;
}

TEST(SupportOptDlgTest, OpensOnTheStoredKindWithItsRows) {
    struct Row {
        const char* name;
        int type;
        bool tree;
    };
    // The same dialog object is opened four times while the stored kind goes 0, 1, 1, 0, so it
    // must read the settings at each opening and both show and hide rows again.
    const Row rows[] = {{"tree-like", 0, true}, {"linear", 1, false}, {"linear twice", 1, false}, {"tree-like again", 0, true}};
    SupportOptDlg dialog(nullptr);
    for (const Row& row : rows) {
        const SupportSettings stored = storeSample(row.type);
        runDialog(dialog, [&](QDialog* shown) {
            EXPECT_EQ(row.tree, control<QRadioButton>(shown, "treeRadio")->isChecked()) << row.name;
            EXPECT_EQ(!row.tree, control<QRadioButton>(shown, "lineRadio")->isChecked()) << row.name;
            // isVisible is true only while the dialog itself is shown, hence the check inside the
            // callback and not after exec.
            for (const char* name : {"postSpin", "baseSpin", "baseHeightSpin"})
                EXPECT_EQ(row.tree, spin(shown, name)->isVisible()) << row.name << " " << name;
            EXPECT_EQ(!row.tree, spin(shown, "pillarSpin")->isVisible()) << row.name;
            EXPECT_TRUE(spin(shown, "overhangSpin")->isVisible()) << row.name;
            EXPECT_TRUE(control<QCheckBox>(shown, "touchCheck")->isVisible()) << row.name;
            EXPECT_EQ(stored.overhangThresh, spin(shown, "overhangSpin")->value()) << row.name;
            // The pillar size is filled in even for the tree rows, where its field is hidden.
            EXPECT_EQ(stored.linePillarSize, spin(shown, "pillarSpin")->value()) << row.name;
            EXPECT_EQ("Restore Defaults", dialogButtons(shown)[kRestoreDefaults]->text()) << row.name;
        }, kCancel);
    }
}

TEST(SupportOptDlgTest, OkStoresTheChosenKindAndLeavesTheOtherKindsSizes) {
    freshScene();
    struct Row {
        const char* name;
        int storedType;
        const char* radio;
        SupportSettings want;
    };
    const SupportSettings sample = storeSample(0);
    // Both expectations start from the sample and change only what OK should store. The tree row
    // types 7.5 for the pillar but still expects 3.0; the linear row types 5.5, 9.0 and 0.5 for
    // the tree sizes but still expects 2.0, 4.0 and 1.0. Overhang and the touch box belong to both
    // kinds.
    SupportSettings tree = sample;
    tree.overhangThresh = 75;  // the top of the range is accepted here
    tree.treePostSize = 5.5;
    tree.treeBaseSize = 9.0;
    tree.treeBaseHeight = 0.5;
    tree.touchPlatOnly = false;
    SupportSettings line = sample;
    line.type = 1;
    line.overhangThresh = 30;
    line.linePillarSize = 7.5;
    line.touchPlatOnly = false;
    const Row rows[] = {{"tree-like sizes", 0, "treeRadio", tree}, {"linear pillar", 1, "lineRadio", line}};
    SupportOptDlg dialog(nullptr);
    for (const Row& row : rows) {
        // Saved anew for each row because OK in the previous one changed the settings. The stored
        // kind already matches the radio button, so the sizes are tested here and not a change of
        // kind.
        storeSample(row.storedType);
        const int result = runDialog(dialog, [&](QDialog* shown) {
            control<QRadioButton>(shown, row.radio)->setChecked(true);
            spin(shown, "overhangSpin")->setValue(row.want.overhangThresh);
            // Both kinds' sizes are typed; only the chosen kind's are stored.
            spin(shown, "postSpin")->setValue(5.5);
            spin(shown, "baseSpin")->setValue(9.0);
            spin(shown, "baseHeightSpin")->setValue(0.5);
            spin(shown, "pillarSpin")->setValue(7.5);
            control<QCheckBox>(shown, "touchCheck")->setChecked(row.want.touchPlatOnly);
        }, kOk);
        EXPECT_EQ(QDialog::Accepted, result) << row.name;
        expectSame(row.want, storedSupport(), row.name);
    }
    MsgBox::stopScript();
}

TEST(SupportOptDlgTest, CancelStoresNothing) {
    const SupportSettings stored = storeSample(1);
    SupportOptDlg dialog(nullptr);
    const int result = runDialog(dialog, [](QDialog* shown) {
        // All four edits differ from the sample, 0 against 1 for the kind, 70 against 40, 5
        // against 2 and off against on, so any of them slipping through would show.
        control<QRadioButton>(shown, "treeRadio")->setChecked(true);
        spin(shown, "overhangSpin")->setValue(70);
        spin(shown, "postSpin")->setValue(5);
        control<QCheckBox>(shown, "touchCheck")->setChecked(false);
    }, kCancel);
    EXPECT_EQ(QDialog::Rejected, result);
    expectSame(stored, storedSupport(), "cancel");
    // Checking the saved settings alone would miss a dialog that edits the live ones in place and
    // merely skips saving.
    expectSame(stored, ConfigMgr::instance().support, "cancel, in memory");
}

TEST(SupportOptDlgTest, RestoreDefaultsFillsTheChosenKindOnly) {
    const SupportSettings defaults = MachineTable::instance().supportDefaults;
    struct Row {
        const char* name;
        int type;
        // Control names with the values expected after the restore. The plain numbers in the rows
        // are the sample's own, since those sizes belong to the kind that is not chosen.
        std::vector<std::pair<const char*, double>> want;
    };
    const Row rows[] = {
        {"tree-like",
         0,
         {{"overhangSpin", defaults.overhangThresh}, {"postSpin", defaults.treePostSize},
          {"baseSpin", defaults.treeBaseSize}, {"baseHeightSpin", defaults.treeBaseHeight}, {"pillarSpin", 3.0}}},
        {"linear",
         1,
         {{"overhangSpin", defaults.overhangThresh}, {"postSpin", 2.0}, {"baseSpin", 4.0}, {"baseHeightSpin", 1.0},
          {"pillarSpin", defaults.linePillarSize}}},
    };
    // Pins a default that differs from the sample's 40; if the two were equal, the overhang check
    // would pass even with a button that did nothing.
    ASSERT_EQ(55, defaults.overhangThresh);
    SupportOptDlg dialog(nullptr);
    for (const Row& row : rows) {
        const SupportSettings stored = storeSample(row.type);
        runDialog(dialog, [&](QDialog* shown) {
            dialogButtons(shown)[kRestoreDefaults]->click();
            EXPECT_TRUE(shown->isVisible()) << row.name;
            for (const auto& field : row.want) EXPECT_EQ(field.second, spin(shown, field.first)->value()) << row.name << " " << field.first;
            // The sample has this box on, so finding it off shows that the restore reached it too.
            EXPECT_FALSE(control<QCheckBox>(shown, "touchCheck")->isChecked()) << row.name;
            EXPECT_EQ(row.type == 0, control<QRadioButton>(shown, "treeRadio")->isChecked()) << row.name;
        }, kCancel);
        // The restore only filled the controls: after Cancel the saved sample must be unchanged.
        expectSame(stored, storedSupport(), row.name);
    }
}

TEST(SupportOptDlgTest, RestoreDefaultsThenOkStoresTheDefaults) {
    storeSample(0);
    SupportOptDlg dialog(nullptr);
    runDialog(dialog, [](QDialog* shown) { dialogButtons(shown)[kRestoreDefaults]->click(); }, kOk);
    // expectSame compares the kind as well, so this relies on the catalogue's default kind being
    // 0, like the sample's.
    SupportSettings want = MachineTable::instance().supportDefaults;
    want.linePillarSize = 3.0;  // the linear size stays as stored
    expectSame(want, storedSupport(), "defaults");
}

TEST(SupportOptDlgTest, ThirdButtonStaysRestoreDefaultsAfterALanguageChange) {
    EnglishSmallAfter restore;
    storeSample(0);
    SupportOptDlg dialog(nullptr);
    // Switched after the dialog was built, so the existing dialog has to replace its own texts.
    switchLanguage("de_DE");
    runDialog(dialog, [](QDialog* shown) {
        EXPECT_EQ(UiTextTable::text(148), dialogButtons(shown)[kRestoreDefaults]->text());
        // The base relabels its third button "Save Configuration", which German translates.
        EXPECT_NE(UiTextTable::text(141), dialogButtons(shown)[kRestoreDefaults]->text());
        // Proves that text 141 really is translated here; otherwise the comparison before it would
        // say little about the button.
        EXPECT_NE("Save Configuration", UiTextTable::text(141));
        // The overhang caption is the second label in the dialog's object tree, so a label created
        // before it would move this index.
        EXPECT_EQ(UiTextTable::textWithColon(389), shown->findChildren<QLabel*>()[1]->text());
        EXPECT_NE("Overhang Threshold:", shown->findChildren<QLabel*>()[1]->text());
        EXPECT_EQ(UiTextTable::text(31), shown->windowTitle());
    }, kCancel);
}

TEST(SupportOptDlgTest, MinimumWidthFollowsTheFontLevel) {
    EnglishSmallAfter restore;
    SupportOptDlg dialog(nullptr);
    struct Row {
        const char* name;
        int level;
        int width;
    };
    // The width is 350 times 1, 1.5 and 2. The last row returns to small to show that the minimum
    // also shrinks again.
    const Row rows[] = {{"small", 0, 350}, {"middle", 1, 525}, {"large", 2, 700}, {"small again", 0, 350}};
    for (const Row& row : rows) {
        UiStateMgr::instance().setFontSize(row.level, nullptr);
        // Read before the dialog is opened, so the width must already have followed setFontSize.
        EXPECT_EQ(row.width, dialog.minimumWidth()) << row.name;
        runDialog(dialog, [&](QDialog* shown) { EXPECT_GE(shown->width(), row.width) << row.name; }, kCancel);
    }
}

// A model in support editing with supports from the real support job, made with the stored
// settings as the Auto Supports button hands them over.
int generateSupports() {
    // Takes the live settings at the time of the call, which is how a kind stored by OK decides
    // the next generation.
    TaskGenSupport::instance().setParams(ConfigMgr::instance().support, false);
    const QStringList events = runJob([] { EXPECT_TRUE(TaskMgr::instance().addTask(&TaskGenSupport::instance())); });
    EXPECT_TRUE(events.contains("finished")) << events.join(", ").toStdString();
    return GraphMgr::instance().totalSupportCount();
}

// Gives each test a plate with one loaded model, in support editing and still without supports;
// the tests generate those themselves after storing a kind.
class SupportKindChange : public testing::Test {
protected:
    void SetUp() override {
        freshScene();
        const QStringList events = runJob([] {
            TaskLoadFile::instance().setFiles({QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-gamma.stl")});
            EXPECT_TRUE(TaskMgr::instance().addTask(&TaskLoadFile::instance()));
        });
        // A fatal failure in SetUp makes the framework skip the test body, so no test goes on
        // without its model.
        ASSERT_TRUE(events.contains("finished")) << events.join(", ").toStdString();
        UiStateMgr::instance().setUiMode(2, nullptr);
    }
    // Also runs after a failed assertion in the body, so neither the model nor the scripted
    // answers reach the next test.
    void TearDown() override {
        MsgBox::stopScript();
        freshScene();
        MsgBox::stopScript();
    }
    GraphMgr& graph = GraphMgr::instance();
};

TEST_F(SupportKindChange, NoKeepsTheDialogTheSupportsAndTheSettingsYesClearsThenStores) {
    storeSample(0);
    ASSERT_GT(generateSupports(), 0);
    ASSERT_EQ(0, graph.supportType());
    const int supports = graph.totalSupportCount();
    ASSERT_TRUE(graph.canUndo());
    // Answers are used in order: the first OK gets No, the second gets Yes.
    MsgBox::script({QMessageBox::No, QMessageBox::Yes});

    SupportOptDlg dialog(nullptr);
    const int result = runDialog(dialog, [&](QDialog* shown) {
        control<QRadioButton>(shown, "lineRadio")->setChecked(true);
        dialogButtons(shown)[kOk]->click();
        // An ASSERT here would only leave the lambda, and with -1 as the button nothing would
        // close the dialog, so exec would never return. Hence the failure is added by hand and the
        // dialog rejected.
        if (MsgBox::asked().size() != 1) {
            ADD_FAILURE() << "one question expected, got " << MsgBox::asked().size();
            shown->reject();
            return;
        }
        EXPECT_EQ(QMessageBox::Question, MsgBox::asked()[0].icon);
        EXPECT_EQ("Information", MsgBox::asked()[0].title);
        EXPECT_EQ(UiTextTable::text(515), MsgBox::asked()[0].text);
        EXPECT_EQ(QMessageBox::Yes | QMessageBox::No, MsgBox::asked()[0].buttons);
        EXPECT_TRUE(shown->isVisible()) << "No keeps the dialog open";
        EXPECT_TRUE(control<QRadioButton>(shown, "lineRadio")->isChecked()) << "with the user's choice";
        EXPECT_EQ(supports, graph.totalSupportCount());
        EXPECT_TRUE(graph.canUndo());
        EXPECT_EQ(0, storedSupport().type);
        // Asks again, gets Yes, and this time closes the dialog with Accepted.
        dialogButtons(shown)[kOk]->click();
    }, -1);
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_EQ(2u, MsgBox::asked().size());
    EXPECT_EQ(0, graph.totalSupportCount());
    // Clearing for a change of kind is not an undoable step: the history goes together with the
    // supports.
    EXPECT_FALSE(graph.canUndo());
    EXPECT_EQ(1, storedSupport().type);

    // The next generation uses the stored kind.
    ASSERT_GT(generateSupports(), 0);
    EXPECT_EQ(1, graph.supportType());
}

TEST_F(SupportKindChange, WithoutSupportsAsksNothingButClearsTheUndoHistory) {
    storeSample(1);
    // Starts from an empty history, so what canUndo finds later was made by this test.
    graph.clearUndo();
    ASSERT_GT(generateSupports(), 0);
    graph.clearAllSupports(true);  // undoable: the history holds something
    ASSERT_EQ(0, graph.totalSupportCount());
    ASSERT_TRUE(graph.canUndo());
    MsgBox::script({});

    SupportOptDlg dialog(nullptr);
    runDialog(dialog, [](QDialog* shown) { control<QRadioButton>(shown, "treeRadio")->setChecked(true); }, kOk);
    EXPECT_TRUE(MsgBox::asked().empty());
    // Undoing the clear would bring linear supports back while the stored kind is tree-like, so
    // the history must be emptied even on a plate without supports.
    EXPECT_FALSE(graph.canUndo());
    EXPECT_EQ(0, storedSupport().type);
}

TEST_F(SupportKindChange, SameKindKeepsSupportsAndHistory) {
    storeSample(0);
    ASSERT_GT(generateSupports(), 0);
    const int supports = graph.totalSupportCount();
    MsgBox::script({});
    SupportOptDlg dialog(nullptr);
    // Only a size changes, from 2.0 to 4, so supports made with the old size stay on the plate and
    // no question is due.
    runDialog(dialog, [](QDialog* shown) { spin(shown, "postSpin")->setValue(4); }, kOk);
    EXPECT_TRUE(MsgBox::asked().empty());
    EXPECT_EQ(supports, graph.totalSupportCount());
    EXPECT_TRUE(graph.canUndo());
    EXPECT_EQ(4.0, storedSupport().treePostSize);
}

}  // namespace
