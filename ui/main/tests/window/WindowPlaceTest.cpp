// Where the window's dialogs open: over the main window, centred on it as far as the screen's free
// area lets them, their frame (the title bar the desktop gives them, or would give them) within that
// area. The machine question of the first start, Print the first time, with its More Options shown
// and opened so again, the preferences, the printer's on-board preferences and the control panel.
#include "PrinterTestKit.h"
#include "WindowTestKit.h"

#include <QPushButton>
#include <QTest>

#include <functional>

#include "testkit/TextFit.h"
#include "ui/printer/CtrlPanelDlg.h"

namespace {

using WindowPlaceTest = WindowTest;

// Why the shown dialog does not lie over the window within the screen; empty when it does.
QString misplaced(const QWidget& dialog) {
    QCoreApplication::processEvents();
    return (testkit::offScreen(dialog) + QLatin1Char(' ') + testkit::offCentre(dialog, window())).trimmed();
}

// Why the modal dialog that the action runs did not open over the window within the screen (empty
// when it did); `whileShown` then acts on it, and it is closed.
QString placeOfModal(QAction* trigger, const std::function<void(QDialog*)>& whileShown = {}) {
    QString found = QStringLiteral("no dialog");
    whenModal<QDialog>([&](QDialog* dialog) {
        QTest::qWait(50);
        found = misplaced(*dialog);
        if (whileShown) whileShown(dialog);
        dialog->reject();
    });
    trigger->trigger();
    return found;
}

QPushButton* buttonOf(const QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

TEST_F(WindowPlaceTest, EachDialogOpensCentredOverTheWindowWithinTheScreen) {
    EXPECT_EQ(startRecord().machineDialogOffCentre.toStdString(), "");

    // Print the first time; its More Options shown, it grows within the screen; shown so again.
    QString grown = QStringLiteral("no More Options");
    EXPECT_EQ(placeOfModal(action("Print"),
                           [&grown](QDialog* dialog) {
                               QPushButton* more = buttonOf(*dialog, QStringLiteral("More Options >>"));
                               if (!more) return;
                               const QSize before = dialog->size();
                               more->click();
                               (void)QTest::qWaitFor([&] { return dialog->size() != before; });
                               QCoreApplication::processEvents();
                               grown = testkit::offScreen(*dialog);
                           })
                  .toStdString(),
              "");
    EXPECT_EQ(grown.toStdString(), "");
    EXPECT_EQ(placeOfModal(action("Print"),
                           [](QDialog* dialog) {
                               QPushButton* more = buttonOf(*dialog, QStringLiteral("More Options >>"));
                               if (more && more->isChecked()) more->click();
                           })
                  .toStdString(),
              "");
    EXPECT_EQ(placeOfModal(action("Preferences")).toStdString(), "");

    printertest::SimConnection link({QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57")});
    ASSERT_TRUE(link.connected);
    EXPECT_EQ(placeOfModal(action("On Board Preferences")).toStdString(), "");
    action("Control Panel")->trigger();
    CtrlPanelDlg* panel = nullptr;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<CtrlPanelDlg*>(shown)) panel = found;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(panel));
    QTest::qWait(50);
    EXPECT_EQ(misplaced(*panel).toStdString(), "");
    panel->close();
}

}  // namespace
