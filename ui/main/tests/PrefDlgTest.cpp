// The three preference dialogs: what OK stores and hands on, that Cancel stores nothing, the
// language and font level changes they cause, and their sizes per font level.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "DialogTestKit.h"
#include "LoadTestKit.h"
#include "app/MachineTable.h"
#include "graph/Scene.h"
#include "ui/main/AboutDlg.h"
#include "ui/main/AutoLayoutDlg.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/OverhangPrefDlg.h"
#include "ui/main/PrefDlg.h"

namespace {

// Finds a combo box by its object name at any depth below the dialog. The result is null when
// there is none, which choose turns into a test failure.
QComboBox* combo(QDialog* dialog, const char* name) { return dialog->findChild<QComboBox*>(QString::fromLatin1(name)); }

// Picks an entry by its item data, not by the text the user reads, so the same call works in
// whatever language the dialog is showing. The ASSERT macros need a void function and leave only
// this one: after a failure here the rest of the calling lambda still runs and the button is still
// pressed.
void choose(QDialog* dialog, const char* name, const QVariant& value) {
    QComboBox* box = combo(dialog, name);
    ASSERT_NE(box, nullptr) << name;
    const int index = box->findData(value);
    ASSERT_GE(index, 0) << name;
    box->setCurrentIndex(index);
}

// Runs the dialog; once it shows, act on it and press OK (button 0) or Cancel (button 1).
template <class Dialog>
int runDialog(Dialog& dialog, std::function<void(QDialog*)> act, int button) {
    // Has to be registered before exec(), which blocks in its own event loop until the dialog
    // closes. The choices are made before the click, so the handler of the button already sees
    // them.
    whenModal<QDialog>([act, button](QDialog* shown) {
        act(shown);
        dialogButtons(shown)[button]->click();
    });
    return dialog.exec();
}

// These are positions in the list dialogButtons returns, not results of exec(): QDialog::Accepted
// is 1 and Rejected is 0, so the two kinds of number must not be mixed.
constexpr int kOk = 0;
constexpr int kCancel = 1;

// Constructing one sets the listed fields of the shared configuration to known values and saves
// them, so what a test expects does not depend on the tests run before it. It has to come before
// the dialog is opened, and it puts nothing back when it goes out of scope.
struct StoredGeneral {
    GeneralConfig general;
    StoredGeneral() {
        ConfigMgr::instance().general.language = QStringLiteral("en_US");
        ConfigMgr::instance().general.fontSize = 0;
        ConfigMgr::instance().general.autoCheckUpdate = true;
        ConfigMgr::instance().general.autoLayout = false;
        ConfigMgr::instance().general.defExtruder = 1;
        ConfigMgr::instance().general.expertMode = false;
        ConfigMgr::instance().saveGeneral();
        general = ConfigMgr::instance().general;
    }
};

TEST(PrefDlgTest, OkStoresEveryChoice) {
    // Declared first and therefore destroyed last, after the dialog is gone.
    EnglishSmallAfter restore;
    StoredGeneral before;
    PrefDlg dialog(nullptr);
    const int result = runDialog(dialog, [](QDialog* d) {
        choose(d, "updateCombo", false);
        choose(d, "layoutCombo", true);
        choose(d, "modeCombo", true);
    }, kOk);
    EXPECT_EQ(result, QDialog::Accepted);
    const auto stored = storedConfig();
    // The same checks run on the configuration in memory and on the one read back, so a choice
    // that reached only one of them fails. The result of storedConfig() is held in a local because
    // the loop keeps a pointer into it. The extruder and the language were not touched and must
    // still have the values StoredGeneral gave them.
    for (const GeneralConfig* general : {&ConfigMgr::instance().general, &stored->general}) {
        EXPECT_FALSE(general->autoCheckUpdate);
        EXPECT_TRUE(general->autoLayout);
        EXPECT_TRUE(general->expertMode);
        EXPECT_EQ(general->defExtruder, 1);
        EXPECT_EQ(general->language, "en_US");
    }
}

TEST(PrefDlgTest, CancelStoresNothingAndTheNextOpeningShowsTheStoredValues) {
    EnglishSmallAfter restore;
    StoredGeneral before;
    PrefDlg dialog(nullptr);
    QSignalSpy fontChanges(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged);
    runDialog(dialog, [](QDialog* d) {
        choose(d, "languageCombo", QStringLiteral("de_DE"));
        choose(d, "fontCombo", 2);
        choose(d, "updateCombo", false);
    }, kCancel);
    EXPECT_EQ(ConfigMgr::instance().general.language, "en_US");
    EXPECT_EQ(storedConfig()->general.autoCheckUpdate, true);
    EXPECT_EQ(UiTextTable::text(10), "Error");
    EXPECT_EQ(fontChanges.count(), 0);

    QVariantList shown;
    // The same dialog object is opened again, and its combo boxes were left at de_DE, 2 and false
    // by the cancelled run. The stored en_US, 0 and true appear only if opening fills the boxes
    // afresh.
    runDialog(dialog, [&shown](QDialog* d) {
        for (const char* name : {"languageCombo", "fontCombo", "updateCombo"}) shown << combo(d, name)->currentData();
    }, kCancel);
    EXPECT_EQ(shown, QVariantList({QStringLiteral("en_US"), 0, true}));
}

TEST(PrefDlgTest, ChoosingAnotherLanguageTranslatesAtOnce) {
    EnglishSmallAfter restore;
    StoredGeneral before;
    PrefDlg dialog(nullptr);
    runDialog(dialog, [](QDialog* d) { choose(d, "languageCombo", QStringLiteral("de_DE")); }, kOk);
    EXPECT_EQ(storedConfig()->general.language, "de_DE");
    EXPECT_EQ(UiTextTable::text(10), "Fehler");
    // Qt posts the language change to the widgets instead of sending it directly, and no event
    // loop runs here any more. The text table has already switched, but the dialog's own texts
    // follow only once these events are delivered; the null receiver means for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(dialog.windowTitle(), "Einstellungen");
    EXPECT_EQ(dialog.findChild<QTabWidget*>()->tabText(0), "Allgemein");
    EXPECT_EQ(combo(&dialog, "fontCombo")->itemText(0), "Klein");
    EXPECT_EQ(dialogButtons(&dialog)[1]->text(), "Abbrechen");
    EXPECT_EQ(combo(&dialog, "languageCombo")->itemText(combo(&dialog, "languageCombo")->findData("de_DE")),
              MachineTable::language("de_DE").name);

    // The language already in force loads nothing again.
    const QTranslator* translator = UiTextTable::installedTranslator();
    runDialog(dialog, [](QDialog* d) { choose(d, "languageCombo", QStringLiteral("de_DE")); }, kOk);
    EXPECT_EQ(UiTextTable::installedTranslator(), translator);
}

TEST(PrefDlgTest, FontLevelChangesOnlyWhenAnotherLevelIsChosen) {
    EnglishSmallAfter restore;
    StoredGeneral before;
    PrefDlg dialog(nullptr);
    QSignalSpy fontChanges(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged);
    // Level 0 is the one StoredGeneral wrote, so pressing OK with it is no change and the count
    // stays 0. Choosing 2 afterwards brings it to exactly 1.
    runDialog(dialog, [](QDialog* d) { choose(d, "fontCombo", 0); }, kOk);
    EXPECT_EQ(fontChanges.count(), 0);
    runDialog(dialog, [](QDialog* d) { choose(d, "fontCombo", 2); }, kOk);
    ASSERT_EQ(fontChanges.count(), 1);
    // Argument 0 of the signal is the new level and argument 2 the object that made the change,
    // here the dialog.
    EXPECT_EQ(fontChanges[0][0].toInt(), 2);
    EXPECT_EQ(fontChanges[0][2].value<QObject*>(), &dialog);
    EXPECT_EQ(UiStateMgr::instance().fontSize(), 2);
    EXPECT_EQ(storedConfig()->general.fontSize, 2);
}

TEST(PrefDlgTest, ExtruderRowShowsOnlyForTwoExtruders) {
    EnglishSmallAfter restore;
    StoredGeneral before;  // defExtruder 1
    struct Row {
        const char* name;
        int machineId;
        bool rowShown;
    } rows[] = {{"single extruder", 9, false}, {"two extruders", 12, true}};
    PrefDlg dialog(nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The machine changes between two openings of one dialog, so the row has to follow the
        // current machine and not the one in force at construction.
        UiStateMgr::instance().setMachineId(row.machineId, nullptr);
        bool shown = false;
        QVariant selected;
        runDialog(dialog, [&](QDialog* d) {
            // isVisible() would be false for both machines, since the row lies on a tab that is
            // not in front. isHidden() tells only whether the widget itself was hidden, which is
            // what differs between them.
            shown = !combo(d, "extruderCombo")->isHidden();  // on the tab not shown
            selected = combo(d, "extruderCombo")->currentData();
        }, kOk);
        EXPECT_EQ(shown, row.rowShown);
        EXPECT_EQ(selected, 1);
        // OK is pressed in both rows, so a hidden extruder row must also write the stored 1 back
        // unchanged.
        EXPECT_EQ(ConfigMgr::instance().general.defExtruder, 1);
    }
    // The machine id lives in a singleton, so the single extruder machine is put back for whatever
    // runs next.
    UiStateMgr::instance().setMachineId(9, nullptr);
}

TEST(OverhangPrefDlgTest, StoredAngleReachesTheSceneAtConstruction) {
    // Set in memory only, and the dialog is never opened: the constructor alone has to hand the
    // angle to the scene.
    ConfigMgr::instance().general.overhangThresh = 50;
    OverhangPrefDlg dialog(nullptr);
    EXPECT_EQ(graph::Scene::instance()->overhangAngle(), 50.0f);
}

TEST(OverhangPrefDlgTest, OkStoresAndHandsTheAngleOnCancelDoesNot) {
    ConfigMgr::instance().general.overhangThresh = 45;
    ConfigMgr::instance().saveGeneral();
    OverhangPrefDlg dialog(nullptr);
    struct Row {
        const char* name;
        double entered;
        int button;
        float stored;
    } rows[] = {
        {"cancel stores nothing", 60, kCancel, 45},
        {"the largest angle", 75, kOk, 75},
        {"above the range", 80, kOk, 75},
        {"below the range", 10, kOk, 30},
        {"a usual angle", 55, kOk, 55},
    };
    // One dialog serves all rows, and each opening must show what the row before left behind. The
    // spin box limits what is entered to 30 to 75: 80 becomes 75, and 10 becomes 30. After the
    // cancelled 60 the configuration, the file and the scene all still hold 45.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        double shown = 0;
        const float before = ConfigMgr::instance().general.overhangThresh;
        runDialog(dialog, [&](QDialog* d) {
            auto* spin = d->findChild<QDoubleSpinBox*>();
            shown = spin->value();
            spin->setValue(row.entered);
        }, row.button);
        EXPECT_EQ(shown, before);
        EXPECT_EQ(ConfigMgr::instance().general.overhangThresh, row.stored);
        // Read as written: reading through the store would apply its start-up repair.
        const QSettings file(joinPath(PathTable::path(ConfigDir), QStringLiteral("config")), QSettings::IniFormat);
        EXPECT_EQ(file.value(QStringLiteral("general_/overhangThresh")).toFloat(), row.stored);
        EXPECT_EQ(graph::Scene::instance()->overhangAngle(), row.stored);
    }
}

TEST(AutoLayoutDlgTest, OkArrangesWithTheSpacingWhichTheNextOpeningShows) {
    freshScene();
    for (int i = 0; i < 2; ++i) {
        const QStringList events = runJob([] { LoadDlgMgr::instance().loadFile(QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-cube.stl")); });
        ASSERT_TRUE(events.contains("finished")) << events.join(' ').toStdString();
    }
    ASSERT_EQ(GraphMgr::instance().modelCount(), 2);
    // Loading the two cubes may leave undo steps. With those cleared, and the spy connected only
    // afterwards, canUndo() and the signal count below speak for the arranging alone.
    GraphMgr::instance().clearUndo();
    AutoLayoutDlg dialog(nullptr);
    QSignalSpy changed(&GraphMgr::instance(), &GraphMgr::projStateUpdated);
    double first = 0;
    bool cancelShown = true;
    whenModal<QDialog>([&](QDialog* d) {
        auto* spin = d->findChild<QDoubleSpinBox*>();
        first = spin->value();
        cancelShown = dialogButtons(d)[1]->isVisible();
        spin->setValue(60);  // above the range: 50
        dialogButtons(d)[0]->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(first, 2.0);
    EXPECT_FALSE(cancelShown);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(GraphMgr::instance().canUndo());

    double second = 0;
    whenModal<QDialog>([&](QDialog* d) {
        second = d->findChild<QDoubleSpinBox*>()->value();
        // Closing a QDialog rejects it, so this run must not arrange anything. The 50 it shows is
        // the limited value of the 60 entered before, remembered from the accepted run.
        d->close();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(second, 50.0);
    MsgBox::stopScript();
}

TEST(PreferenceDialogsTest, FontLevelResizesTheDialogs) {
    EnglishSmallAfter restore;
    PrefDlg pref(nullptr);
    OverhangPrefDlg overhang(nullptr);
    AutoLayoutDlg layout(nullptr);
    // In this dialog the width is set on the widget inside the scroll area, while the other two
    // carry it themselves. The empty name matches any scroll area, and the option keeps the search
    // to direct children of the dialog.
    const QWidget* prefFrame = pref.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)->widget();
    const struct {
        const char* name;
        int level;
        int width;
    } rows[] = {{"middle", 1, 480}, {"large", 2, 640}, {"small", 0, 320}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        UiStateMgr::instance().setFontSize(row.level, nullptr);
        EXPECT_EQ(prefFrame->minimumWidth(), row.width);
        EXPECT_EQ(overhang.minimumWidth(), row.width);
        EXPECT_EQ(layout.minimumWidth(), row.width);
    }
}

}  // namespace
