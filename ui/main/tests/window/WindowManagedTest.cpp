// The main window and its dialogs under a real window manager (openbox, started by the test on an
// X server of its own, of the size MONDREL_TEST_SCREEN names): a window manager frames each window
// once it is mapped, places those that do not say where they go, and tells the frame only then.
// Each dialog opens centred over the main window and within the screen, every time it opens, also
// right after another one closed: the machine question of a first start, Print with and without
// its More Options, Preferences, the expert dialog, the control panel, open and save. The main
// window lies within the screen at a first start and at a start from a stored window
// (MONDREL_TEST_STORED_LEVEL names the level it was stored at).
// Before Qt: the simulated printer names a function emit.
#include "PrinterTestKit.h"

#include <QAbstractNativeEventFilter>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>

#include "WindowTestKit.h"
#include "WindowTestStart.h"
#include "testkit/CatalogMachines.h"
#include "testkit/OwnWindowManager.h"
#include "testkit/ShotKit.h"
#include "testkit/TextFit.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "ui/printer/MSelectDlg.h"

#include <xcb/xcb.h>

namespace {

MainWindow* theWindow = nullptr;
std::unique_ptr<testkit::OwnWindowManager> manager;
QString machineQuestionPlace = QStringLiteral("no machine question");
QString startPlace;

// Counts the marks (testkit::markWindow) among the events the X server sends the program.
class MarkListener : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, long*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            static_cast<const xcb_property_notify_event_t*>(message)->atom == atom)
            ++heard;
        return false;
    }
    unsigned long atom = 0;
    int heard = 0;
};
MarkListener marks;

QRect frameOf(const testkit::ShownFrame& shown) { return {shown.x, shown.y, shown.width, shown.height}; }

// Waits until the window manager, the X server and the program agree where the shown window lies,
// and returns its frame as the X server shows it. Each round takes a reply on the program's own
// connection (its requests have reached the X server), waits until the window manager has handled
// them, and until the program has heard all that came of it (a mark set after it), which the
// program may answer with new requests: settled when a round changed nothing.
QRect settledFrame(const QWidget& window) {
    if (!manager->running()) return window.frameGeometry();
    QElapsedTimer waited;
    waited.start();
    QRect before;
    for (;;) {
        (void)QCursor::pos();
        (void)testkit::windowManagerRoundTrip();
        const int heard = marks.heard;
        marks.atom = testkit::markWindow(window.winId());
        (void)QTest::qWaitFor([heard] { return marks.heard > heard; }, testkit::kWindowShownTimeoutMs);
        QCoreApplication::processEvents();
        const testkit::ShownFrame shown = testkit::shownFrame(window.winId());
        const bool agreed = shown.viewable && window.geometry().topLeft() == QPoint(shown.insideX, shown.insideY);
        if ((agreed && frameOf(shown) == before) || waited.hasExpired(testkit::kWindowShownTimeoutMs)) return frameOf(shown);
        before = frameOf(shown);
    }
}

// Why the window's frame, as the screen shows it, does not lie within the screen's free area, or,
// for a dialog, not centred over the main window's frame (on an axis where the area does not hold
// it back); empty when it lies so.
QString misplaced(const QWidget& window) {
    const QRect frame = settledFrame(window);
    const QRect area = availableArea(&window);
    QStringList found;
    if (&window != theWindow) found << testkit::offCentre(frame, frameOf(testkit::shownFrame(theWindow->winId())), area);
    if (!area.contains(frame))
        found << QStringLiteral("frame at %1,%2 size %3 outside the free area %4,%5 %6")
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(testkit::textfit::sizeText(frame.size()))
                     .arg(area.x())
                     .arg(area.y())
                     .arg(testkit::textfit::sizeText(area.size()));
    found.removeAll(QString());
    if (found.isEmpty()) return {};
    return QString::fromLatin1(window.metaObject()->className()) + QLatin1Char(' ') + found.join(QStringLiteral("; "));
}

QPushButton* moreOptions(const QWidget& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isCheckable() && button->text() == UiTextTable::text(145)) return button;
    return nullptr;
}

// A dialog of the window's menus: its menu entry, how it opens, and what is done to it once shown.
struct Opening {
    // The control panel is not modal: it shows and its entry returns. The expert dialog is Print's
    // in expert mode.
    enum How { Modal, Modeless, InExpertMode };
    const char* name;
    QAction* entry;
    How how = Modal;
    std::function<void(QWidget*)> whileShown = {};
};

// Opens the dialog, finds where it lies once placed (and again once `whileShown` acted on it), and
// closes it with Escape as a user would; why it lay wrong, empty when it lay right. The screen's
// picture goes to MONDREL_SHOT_DIR under `shot` when that is set.
QString placeOfOpening(const Opening& opening, const QString& shot) {
    QString found = QStringLiteral("did not open");
    const auto check = [&](QWidget* dialog) {
        found = misplaced(*dialog);
        if (opening.whileShown) {
            opening.whileShown(dialog);
            if (found.isEmpty()) found = misplaced(*dialog);
        }
        if (!shot.isEmpty()) testkit::savePicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), shot);
        // Print opens again without its More Options.
        if (QPushButton* more = moreOptions(*dialog); more && more->isChecked()) more->click();
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
    ConfigMgr::instance().general.expertMode = opening.how == Opening::InExpertMode;
    if (opening.how != Opening::Modeless) whenModal<QDialog>(check);
    opening.entry->trigger();
    ConfigMgr::instance().general.expertMode = false;
    if (opening.how == Opening::Modeless)
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (qobject_cast<CtrlPanelDlg*>(shown) && shown->isVisible()) check(shown);
    return found;
}

// More Options shown, Print grows.
void growWithMoreOptions(QWidget* dialog) {
    QPushButton* more = moreOptions(*dialog);
    if (!more || more->isChecked()) return;
    const QSize before = dialog->size();
    more->click();
    (void)QTest::qWaitFor([&] { return dialog->size() != before; }, testkit::kWindowShownTimeoutMs);
}

TEST(WindowManaged, TheWindowLiesWithinTheScreenAtItsStart) {
    ASSERT_TRUE(manager->running()) << "openbox did not take the screen";
    EXPECT_EQ(startPlace.toStdString(), "");
}

TEST(WindowManaged, TheMachineQuestionOfAFirstStartOpensCentredOverTheWindow) {
    if (!qEnvironmentVariableIsEmpty("MONDREL_TEST_STORED_LEVEL")) GTEST_SKIP() << "a start from a stored window";
    ASSERT_TRUE(manager->running()) << "openbox did not take the screen";
    EXPECT_EQ(machineQuestionPlace.toStdString(), "");
}

TEST(WindowManaged, EachDialogOpensCentredOverTheWindowEachTime) {
    ASSERT_TRUE(manager->running()) << "openbox did not take the screen";
    // A model on the plate: Print has a job, Save As a model to save.
    runJob([] { LoadDlgMgr::instance().loadFile(QStringList{MONDREL_TEST_DATA "/mesh/openscad-cube.stl"}); });
    printertest::SimConnection link({QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57")});
    ASSERT_TRUE(link.connected);
    // Found by their English texts before the language changes.
    QAction* print = action(QStringLiteral("Print"));
    const Opening openings[] = {
        {"print", print},
        {"print-more-options", print, Opening::Modal, growWithMoreOptions},
        {"preferences", action(QStringLiteral("Preferences"))},
        {"expert", print, Opening::InExpertMode},
        {"control-panel", action(QStringLiteral("Control Panel")), Opening::Modeless},
        {"open", action(QStringLiteral("Load File..."))},
        {"save", action(QStringLiteral("Save As..."))},
    };
    QStringList wrong;
    for (const char* language : {"en_US", "de_DE"}) {
        ConfigMgr::instance().general.language = QLatin1String(language);
        UiTextTable::reload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        if (QLatin1String(language) != QLatin1String("en_US")) {
            ASSERT_TRUE(UiTextTable::installedTranslator()) << language;
        }
        // Each several times in a row, the first right after another dialog closed.
        for (const Opening& opening : openings) {
            for (int time = 1; time <= 3; ++time) {
                const QString name = QStringLiteral("%1-%2").arg(QLatin1String(language).left(2), QLatin1String(opening.name));
                const QString found = placeOfOpening(opening, time == 1 ? QStringLiteral("managed-") + name : QString());
                if (!found.isEmpty()) wrong << QStringLiteral("%1, opening %2: %3").arg(name).arg(time).arg(found);
            }
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    ConfigMgr::instance().general.language = QStringLiteral("en_US");
    UiTextTable::reload();
    GraphMgr::instance().newProj();
}

MainWindow* startWindow() {
    QCoreApplication::instance()->installNativeEventFilter(&marks);
    if (const QByteArray stored = qgetenv("MONDREL_TEST_STORED_LEVEL"); !stored.isEmpty()) {
        // The settings that an earlier start at that level stored: no machine question.
        ConfigMgr& config = ConfigMgr::instance();
        config.firstRun = false;
        config.versionChanged = false;
        config.general.fontSize = stored.toInt();
        config.history.windowRect = windowRectFor(QGuiApplication::primaryScreen()->availableGeometry().size(),
                                                  QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                                  config.general.fontSize);
        UiStateMgr::instance().setFontSize(config.general.fontSize, nullptr);
    } else {
        whenModal<MSelectDlg>([](MSelectDlg* dialog) {
            machineQuestionPlace = misplaced(*dialog);
            QComboBox* machines = dialog->machineCombo();
            machines->setCurrentIndex(machines->findData(kMondrel57));
            dialog->okButton()->click();
        });
    }
    theWindow = new MainWindow;
    windowtest::showAndWait(*theWindow);
    if (ConfigMgr::instance().firstRun) windowtest::closeFirstGuide(*theWindow);
    startPlace = misplaced(*theWindow);
    return theWindow;
}

}  // namespace

MainWindow& window() { return *theWindow; }

int main(int argc, char** argv) {
    const QByteArray screen = qgetenv("MONDREL_TEST_SCREEN").isEmpty() ? QByteArray("1280x720") : qgetenv("MONDREL_TEST_SCREEN");
    return windowtest::runWindowTests(argc, argv, {}, startWindow, (screen + "x24").constData(), [] {
        manager = std::make_unique<testkit::OwnWindowManager>();
        if (!manager->running()) qWarning("no window manager on the X server");
    });
}
