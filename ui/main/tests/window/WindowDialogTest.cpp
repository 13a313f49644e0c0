// The preference, layout, overhang, about and machine dialogs as the window's menus run them, their
// texts fitting at every level in both languages, and a language chosen in the preferences
// reaching the window's menus at once.
#include <QComboBox>
#include <QTest>

#include <functional>

#include "WindowTestKit.h"
#include "testkit/ShotKit.h"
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

// Each dialog as the window runs it (the window's font size level reaching it through its style
// sheet) in English and German at every level: every text fits and the dialog lies on the screen.
TEST_F(WindowDialogTest, EveryDialogOfTheWindowFitsItsTextsOnTheScreen) {
    EnglishSmallAfter restore;
    runJob([] { LoadDlgMgr::instance().loadFile(QStringList{MONDREL_TEST_DATA "/mesh/openscad-cube.stl"}); });
    const struct {
        const char* name;
        QAction* trigger;
    } rows[] = {{"preferences", action("Preferences")},
                {"auto-layout", action("Auto Layout All")},
                {"overhang", action("Set Overhang Threshold")},
                {"about", action("About Mondrel")}};
    testkit::forEveryLanguageAndLevel([&](const QString& prefix) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        for (const auto& row : rows) {
            whenModal<QDialog>([&](QDialog* dialog) {
                QTest::qWait(50);
                const QString name = QStringLiteral("window-%1-").arg(QLatin1String(row.name)) + prefix;
                testkit::checkAndShoot(*dialog, name);
                dialog->reject();
            });
            row.trigger->trigger();
        }
        whenModal<MSelectDlg>([&](MSelectDlg* dialog) {
            QTest::qWait(50);
            testkit::checkAndShoot(*dialog, QStringLiteral("window-machine-") + prefix);
            dialog->reject();
        });
        QMetaObject::invokeMethod(&window().machineSelectDlg(), "exec");
    });
    GraphMgr::instance().newProj();
}

}  // namespace
