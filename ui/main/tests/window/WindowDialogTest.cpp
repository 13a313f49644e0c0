// The preference, layout, overhang, about, machine, open and save dialogs as the window's menus run
// them, their texts fitting at every level in both languages, and a language chosen in the
// preferences reaching the window's menus at once.
#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <functional>

#include "WindowTestKit.h"
#include "testkit/ShotKit.h"
#include "testkit/TempDir.h"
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

// The open and save dialogs as the window's File menu runs them, over a folder of the program's
// files, in English and German at every level: the column headers, names, sizes, types and dates,
// the places and the file types fit, and the dialog lies on the screen.
TEST_F(WindowDialogTest, TheOpenAndSaveDialogsFitTheirTextsOnTheScreen) {
    EnglishSmallAfter restore;
    const testkit::TempDir folder;
    std::filesystem::create_directory(folder.path() / "models");
    for (const char* name : {"openscad-cube.stl", "Project1.3mf", "openscad-cube.gcode"})
        testkit::writeFile(folder.file(name), std::string(123456, 'x'));
    const QString kept = ConfigMgr::instance().history.loadFileDir;
    ConfigMgr::instance().history.loadFileDir = QString::fromStdString(folder.path().string());
    // A model on the plate: Save As offers the model types as well.
    runJob([] { LoadDlgMgr::instance().loadFile(QStringList{MONDREL_TEST_DATA "/mesh/openscad-cube.stl"}); });
    const struct {
        const char* name;
        QAction* trigger;
        int rows;  // the folder and the files the dialog's filter shows
    } rows[] = {{"open", action("Load File..."), 4}, {"save-as", action("Save As..."), 3}};
    testkit::forEveryLanguageAndLevel([&](const QString& prefix) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        for (const auto& row : rows) {
            const QString name = QStringLiteral("window-%1-").arg(QLatin1String(row.name)) + prefix;
            whenModal<QFileDialog>([&](QFileDialog* dialog) {
                // The folder's rows come from a thread of the dialog's model, and the dialog fits
                // itself to them once they are there (the window system answers its resize later).
                const QTreeView* files = dialog->findChild<QTreeView*>();
                EXPECT_TRUE(QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) == row.rows; }))
                    << name.toStdString();
                (void)QTest::qWaitFor([dialog] { return testkit::unfitTexts(*dialog).isEmpty(); });
                testkit::checkAndShoot(*dialog, name);
                EXPECT_EQ(testkit::offScreen(*dialog).toStdString(), "") << name.toStdString();
                dialog->reject();
            });
            row.trigger->trigger();
        }
    });
    ConfigMgr::instance().history.loadFileDir = kept;
    GraphMgr::instance().newProj();
}

}  // namespace
