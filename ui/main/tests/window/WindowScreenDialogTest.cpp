// The open and save dialogs and Print as the window's menus run them on a screen of one size, in
// English and German at each font size level: each opens over the window, its frame (title bar
// included) within the screen's free area and every control in reach, "Files of type" and Cancel
// too (and their texts fit); Print also with its More Options shown. Pictures go to MONDREL_SHOT_DIR
// when it is set.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "WindowScreenKit.h"
#include "WindowTestKit.h"
#include "app/UiTextTable.h"
#include "testkit/ShotKit.h"
#include "testkit/TempDir.h"
#include "testkit/TextFit.h"

namespace {

// Why the control is not shown whole within its window; empty when it is.
QString outsideItsWindow(const QWidget* control, const char* name) {
    if (!control || !control->isVisible()) return QStringLiteral("no %1 shown").arg(QLatin1String(name));
    const QRect within(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    if (control->window()->rect().contains(within)) return {};
    return QStringLiteral("%1 at %2,%3 outside the window").arg(QLatin1String(name)).arg(within.x()).arg(within.y());
}

// The file dialog once its folder's rows came and it fitted itself to them.
void settleFileDialog(QDialog* dialog) {
    const QTreeView* files = dialog->findChild<QTreeView*>();
    if (!files) return;
    (void)QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) > 0; });
    (void)QTest::qWaitFor([dialog] { return testkit::unfitTexts(*dialog).isEmpty(); });
}

SCREEN_TEST(OpenSaveAndPrintOpenOverTheWindowWithinTheScreen) {
    // A folder of a short name, as a user's own would be (the private home of the test lies deep).
    const testkit::TempDir folder;
    testkit::writeFile(folder.file("openscad-cube.stl"), std::string(123456, 'x'));
    ConfigMgr::instance().history.loadFileDir = QString::fromStdString(folder.path().string());
    // A model on the plate: Save As offers the model types as well, and Print has a job.
    runJob([] { LoadDlgMgr::instance().loadFile(QStringList{MONDREL_TEST_DATA "/mesh/openscad-cube.stl"}); });
    const struct {
        const char* name;
        QAction* trigger;
    } rows[] = {{"open", action("Load File...")}, {"save-as", action("Save As...")}, {"print", action("Print")}};
    testkit::forEveryLanguageAndLevel([&](const QString& prefix) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        for (const auto& row : rows) {
            const QString screen = QString::fromStdString(windowtest::screen().server());
            const QString name = QStringLiteral("screen-%1-%2-").arg(screen, QLatin1String(row.name)) + prefix;
            whenModal<QDialog>([&](QDialog* dialog) {
                QTest::qWait(50);
                settleFileDialog(dialog);
                testkit::checkAndShoot(*dialog, name);
                EXPECT_EQ(testkit::offCentre(*dialog, window()).toStdString(), "") << name.toStdString();
                if (qobject_cast<QFileDialog*>(dialog)) {
                    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
                    EXPECT_EQ(outsideItsWindow(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), "Files of type")
                                  .toStdString(),
                              "")
                        << name.toStdString();
                    EXPECT_EQ(outsideItsWindow(buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr, "Cancel")
                                  .toStdString(),
                              "")
                        << name.toStdString();
                }
                // Print with its More Options shown grows within the screen; shown so only now.
                for (QPushButton* more : dialog->findChildren<QPushButton*>()) {
                    if (!more->isCheckable() || more->text() != UiTextTable::text(145)) continue;
                    more->click();
                    QTest::qWait(50);
                    testkit::expectWithinScreen(*dialog, name + QStringLiteral("-more"));
                    if (!qEnvironmentVariableIsEmpty("MONDREL_SHOT_DIR"))
                        testkit::savePicture(dialog->grab().toImage(), name + QStringLiteral("-more"));
                    more->click();
                }
                dialog->reject();
            });
            row.trigger->trigger();
        }
    });
    GraphMgr::instance().newProj();
}

}  // namespace
