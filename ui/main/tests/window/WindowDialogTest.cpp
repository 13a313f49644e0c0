// The preference, layout, overhang and about dialogs as the window's menus run them, and a language
// chosen in the preferences reaching the window's menus at once.
#include <QComboBox>

#include <functional>

#include "WindowTestKit.h"
#include "ui/main/tests/DialogTestKit.h"

namespace {

using WindowDialogTest = WindowTest;

// Triggers the action and closes whatever modal dialog it runs; that dialog (null when none came).
QDialog* dialogOf(QAction* trigger) {
    QDialog* opened = nullptr;
    whenModal<QDialog>([&opened](QDialog* dialog) {
        opened = dialog;
        dialog->reject();
    });
    trigger->trigger();
    return opened;
}

TEST_F(WindowDialogTest, EachActionRunsItsOwnDialogOfTheWindow) {
    // Auto Layout All needs a model on the plate.
    runJob([] { LoadDlgMgr::instance().loadFile(QStringList{MONDREL_TEST_DATA "/mesh/openscad-cube.stl"}); });
    ASSERT_EQ(GraphMgr::instance().modelCount(), 1);
    const struct {
        const char* text;
        std::function<bool(QDialog*)> isExpected;
    } rows[] = {
        {"Preferences", [](QDialog* d) { return dynamic_cast<PrefDlg*>(d) != nullptr; }},
        {"Auto Layout All", [](QDialog* d) { return dynamic_cast<AutoLayoutDlg*>(d) != nullptr; }},
        {"Set Overhang Threshold", [](QDialog* d) { return dynamic_cast<OverhangPrefDlg*>(d) != nullptr; }},
        {"About Mondrel", [](QDialog* d) { return dynamic_cast<AboutDlg*>(d) != nullptr; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Twice: the same member dialog runs again.
        QDialog* first = dialogOf(action(row.text));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(row.isExpected(first));
        EXPECT_EQ(first->parentWidget(), &window());
        EXPECT_EQ(dialogOf(action(row.text)), first);
    }
}

TEST_F(WindowDialogTest, GermanChosenInPreferencesRecaptionsTheMenusAtOnce) {
    EnglishSmallAfter restore;
    whenModal<QDialog>([](QDialog* dialog) {
        auto* languages = dialog->findChild<QComboBox*>(QStringLiteral("languageCombo"));
        languages->setCurrentIndex(languages->findData(QStringLiteral("de_DE")));
        dialogButtons(dialog)[0]->click();
    });
    action("Preferences")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QStringList titles;
    for (QAction* entry : window().menuBar()->actions()) titles << entry->text();
    EXPECT_EQ(titles.value(0), "&Datei");
    ASSERT_NE(findIn(menu("&Datei"), "Einstellungen"), nullptr);

    switchLanguage("en_US");
    ConfigMgr::instance().saveGeneral();
    EXPECT_NE(findIn(menu("&File"), "Preferences"), nullptr);
}

}  // namespace
