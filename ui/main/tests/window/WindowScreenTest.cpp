// The main window on a screen of one size (each run takes one of the screens of WindowScreenKit.h),
// started for the first time as on a new machine: the level that start picks; then the
// levels listed for the screen, each chosen in Preferences as a user does, in English and German:
// the window's frame within the screen's free area at the level's size, and every shown button,
// caption and field of the overlay within the view, the overlay scrolled to it where the view is
// lower than the overlay, and the captions whole. Started again from the window that an earlier
// start stored at a smaller level (MONDREL_TEST_STORED_LEVEL, the new level in
// MONDREL_TEST_START_LEVEL): the frame within the free area, and every edit panel's controls in
// reach. Pictures of the screen go to MONDREL_SHOT_DIR when it is set.
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include "EditPanelsTestKit.h"
#include "WindowScreenKit.h"
#include "WindowTestStart.h"
#include "testkit/CatalogMachines.h"
#include "testkit/FrameExtents.h"
#include "testkit/ShotKit.h"
#include "testkit/TextFit.h"
#include "ui/main/GraphicsScene.h"
#include "ui/main/PrefDlg.h"
#include "ui/main/StatusBar.h"
#include "ui/printer/MSelectDlg.h"

namespace {

MainWindow* theWindow = nullptr;
int firstStartLevel = -1;
QString firstStartOffScreen;

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

int titleBar() { return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight); }

// A level the run names in the environment; -1 when it names none.
int levelOfTheRun(const char* variable) {
    bool named = false;
    const int level = qEnvironmentVariableIntValue(variable, &named);
    return named ? level : -1;
}

// Why the window's frame (title bar and borders) does not lie within the screen's free area;
// empty when it does.
QString frameOffScreen() {
    const QRect shown = window().frameGeometry();
    if (available().contains(shown)) return {};
    return QStringLiteral("frame at %1,%2 size %3 reaches %4 px past the right, %5 px past the bottom of %6")
        .arg(shown.x())
        .arg(shown.y())
        .arg(testkit::textfit::sizeText(shown.size()))
        .arg(shown.right() - available().right())
        .arg(shown.bottom() - available().bottom())
        .arg(testkit::textfit::sizeText(available().size()));
}

MainWindow* startWindow() {
    // The settings that an earlier start left: the window where a first start at the stored level
    // placed it, and the level chosen since.
    if (const int stored = levelOfTheRun("MONDREL_TEST_STORED_LEVEL"); stored >= 0) {
        ConfigMgr& config = ConfigMgr::instance();
        config.history.windowRect = windowRectFor(available().size(), titleBar(), stored);
        config.general.fontSize = levelOfTheRun("MONDREL_TEST_START_LEVEL");
        UiStateMgr::instance().setFontSize(config.general.fontSize, nullptr);
    }
    // Two extruders, so that the edit column is at its longest (Extruder below Cut).
    whenModal<MSelectDlg>([](MSelectDlg* dialog) {
        QComboBox* machines = dialog->machineCombo();
        machines->setCurrentIndex(machines->findData(kMondrel57));
        dialog->okButton()->click();
    });
    theWindow = new MainWindow;
    // The X server has no window manager: the test tells the window its frame as one would, a title
    // bar and borders of a pixel (the window learns it once it shows).
    testkit::setFrameExtents(theWindow->winId(), 1, 1, titleBar(), 1);
    windowtest::showAndWait(*theWindow);
    windowtest::closeFirstGuide(*theWindow);
    firstStartLevel = UiStateMgr::instance().fontSize();
    for (int i = 0; i < 500 && theWindow->frameGeometry() == theWindow->geometry(); ++i) QTest::qWait(10);
    firstStartOffScreen = frameOffScreen();
    return theWindow;
}

// Where a part of the overlay shows in the window, the overlay scrolled as it stands.
QRect shownInWindow(const QWidget& part) {
    GraphicsView& view = window().view();
    const QPointF inScene = overlay().graphicsProxyWidget()->mapToScene(QPointF(part.mapTo(&overlay(), QPoint())));
    return QRect(view.viewport()->mapTo(&window(), view.mapFromScene(inScene)), part.size());
}

// The scroll bar of an overlay taller than the view, when the window has one.
QScrollBar* overlayScroll() {
    for (QGraphicsItem* item : window().view().scene()->items())
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item))
            if (auto* bar = qobject_cast<QScrollBar*>(proxy->widget())) return bar;
    return nullptr;
}

// Each shown button, caption and field of the overlay and its status strip that does not lie wholly
// within the view and the screen, the overlay scrolled to it where it is taller than the view (and
// its scroll bar then on the screen).
QStringList outsideTheView() {
    const QWidget& view = window().view();
    const QRect shownView(view.mapTo(&window(), QPoint(0, 0)), view.size());
    QScrollBar* scroll = overlayScroll();
    QStringList outside;
    // The overlay's scroll bar itself, where the overlay scrolls.
    if (scroll && scroll->isVisible()) {
        const QRect bar(window().view().viewport()->mapTo(&window(), scroll->graphicsProxyWidget()->pos().toPoint()),
                        scroll->size());
        if (!available().contains(bar.translated(window().geometry().topLeft())))
            outside << QStringLiteral("the overlay's scroll bar at %1,%2 in the window").arg(bar.x()).arg(bar.y());
    }
    for (const QWidget* part : overlay().findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QAbstractButton*>(part) || qobject_cast<const QLabel*>(part) ||
                             qobject_cast<const QComboBox*>(part) || qobject_cast<const QAbstractSpinBox*>(part) ||
                             qobject_cast<const StatusBar*>(part);
        if (!part->isVisible() || !control) continue;
        if (scroll && scroll->isVisible()) {
            const QRect inOverlay(part->mapTo(&overlay(), QPoint()), part->size());
            scroll->setValue(std::min(inOverlay.top(), inOverlay.bottom() + 1 - view.height()));
        }
        const QRect shown = shownInWindow(*part);
        if (shownView.contains(shown) && available().contains(shown.translated(window().geometry().topLeft()))) continue;
        outside << QStringLiteral("%1 \"%2\" at %3,%4 size %5x%6 in the window")
                       .arg(QString::fromLatin1(part->metaObject()->className()), part->objectName())
                       .arg(shown.x())
                       .arg(shown.y())
                       .arg(shown.width())
                       .arg(shown.height());
    }
    if (scroll) scroll->setValue(0);
    return outside;
}

// The overlay's shown captions whose text needs more room than they are given: a caption wrapped
// to more lines than its place holds is drawn over the picture above it.
QStringList cutCaptions() {
    QStringList cut;
    for (const QLabel* caption : overlay().findChildren<QLabel*>())
        if (caption->isVisible() && caption->wordWrap()) testkit::textfit::checkLabel(cut, *caption);
    return cut;
}

// Pictures of the screen: as it stands and, where the overlay scrolls, scrolled to its end.
void shoot(const QString& name) {
    if (qEnvironmentVariableIsEmpty("MONDREL_SHOT_DIR")) return;
    testkit::savePicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), name);
    QScrollBar* scroll = overlayScroll();
    if (!scroll || !scroll->isVisible()) return;
    scroll->setValue(scroll->maximum());
    window().view().viewport()->repaint();
    QCoreApplication::processEvents();
    testkit::savePicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), name + QStringLiteral("-scrolled"));
    scroll->setValue(0);
}

// Waits until the window has taken the size asked for (the X server answers a resize later).
void settle(const QSize& size) {
    for (int i = 0; i < 500 && window().size() != size; ++i) QTest::qWait(10);
    QCoreApplication::processEvents();
}

// Chooses the level in Preferences as a user does: the dialog of the menu entry, the level in its
// list, OK.
void chooseLevelInPreferences(QAction* preferences, int level) {
    whenModal<PrefDlg>([level](PrefDlg* dialog) {
        QComboBox* levels = dialog->findChild<QComboBox*>(QStringLiteral("fontCombo"));
        levels->setCurrentIndex(levels->findData(level));
        dialogButtons(dialog)[0]->click();
    });
    preferences->trigger();
}

// The overlay at the window's level in model and in support editing: every part in reach, every
// caption whole; pictures named after `name`.
void expectOverlayInReach(const QString& name) {
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode == 0 ? "model editing" : "support editing");
        UiStateMgr::instance().setUiMode(mode, nullptr);
        // The layer lays itself out, and the window fits it to the view after that.
        settleOverlay();
        QCoreApplication::processEvents();
        const QStringList outside = outsideTheView();
        EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral("\n")).toStdString();
        const QStringList cut = cutCaptions();
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
        shoot(QStringLiteral("%1-mode%2").arg(name).arg(mode));
    }
    UiStateMgr::instance().setUiMode(0, nullptr);
}

QString shotName(const char* language, int level) {
    return QStringLiteral("%1-%2x%3-level%4")
        .arg(QLatin1String(language).left(2))
        .arg(available().width())
        .arg(available().height())
        .arg(level);
}

SCREEN_TEST(AFirstStartPicksALevelWhoseWindowFitsTheScreen) {
    // The window knows its frame, so that the frame is what the checks look at.
    EXPECT_EQ(window().frameGeometry(), window().geometry().adjusted(-1, -titleBar(), 1, 1));
    EXPECT_EQ(firstStartLevel, windowtest::screen().firstLevel);
    EXPECT_TRUE(firstStartOffScreen.isEmpty()) << firstStartOffScreen.toStdString();
}

SCREEN_TEST(AtEachLevelTheWindowAndItsButtonsLieOnTheScreen) {
    QAction* preferences = action(QStringLiteral("Preferences"));
    // Each a change from the one before, which the window follows.
    const std::vector<int>& levels = windowtest::screen().levels;
    for (const char* language : {"en_US", "de_DE"}) {
        ConfigMgr::instance().general.language = QLatin1String(language);
        UiTextTable::reload();
        for (const int level : levels) {
            const QString name = shotName(language, level);
            SCOPED_TRACE(name.toStdString());
            chooseLevelInPreferences(preferences, level);
            ASSERT_EQ(UiStateMgr::instance().fontSize(), level);
            const QSize levelSize = windowRectFor(available().size(), titleBar(), level).size();
            settle(levelSize);
            EXPECT_EQ(testkit::textfit::sizeText(window().size()), testkit::textfit::sizeText(levelSize));
            EXPECT_EQ(frameOffScreen(), QString());
            expectOverlayInReach(name);
        }
    }
    ConfigMgr::instance().general.language = QStringLiteral("en_US");
    UiTextTable::reload();
}

// Run only with the levels named (registered on its own for each pair).
SCREEN_TEST(AStartFromAWindowStoredAtASmallerLevelKeepsEveryEditPanelInReach) {
    const int level = levelOfTheRun("MONDREL_TEST_START_LEVEL");
    if (levelOfTheRun("MONDREL_TEST_STORED_LEVEL") < 0 || level < 0) GTEST_SKIP() << "no stored window named";
    ASSERT_EQ(UiStateMgr::instance().fontSize(), level);
    EXPECT_EQ(frameOffScreen(), QString());
    // At least the level's least size where the screen has the room, and never larger than the screen.
    const QSize least = windowMinimumFor(level).boundedTo(usableWindowSize(available().size(), titleBar()));
    EXPECT_EQ(testkit::textfit::sizeText(window().size().expandedTo(least)), testkit::textfit::sizeText(window().size()));
    // A model on the plate, so that every panel opens.
    loadPicked(kMeshData + "openscad-cube.stl");
    for (const char* language : {"en_US", "de_DE"}) {
        ConfigMgr::instance().general.language = QLatin1String(language);
        UiTextTable::reload();
        const QString name = shotName(language, level) + QStringLiteral("-started");
        SCOPED_TRACE(name.toStdString());
        for (int which = 0; which < EditMenu::ButtonCount; ++which) {
            SCOPED_TRACE(which);
            openPanel(EditMenu::Button(which));
            ASSERT_TRUE(panel(EditMenu::Button(which))->isVisible());
            settleOverlay();
            QCoreApplication::processEvents();
            const QStringList outside = outsideTheView();
            EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral("\n")).toStdString();
            shoot(QStringLiteral("%1-panel%2").arg(name).arg(which));
            resetMenu();
        }
        expectOverlayInReach(name);
    }
    ConfigMgr::instance().general.language = QStringLiteral("en_US");
    UiTextTable::reload();
    GraphMgr::instance().newProj();
}

}  // namespace

MainWindow& window() { return *theWindow; }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The start from a stored window runs on its own, once for each pair of levels: the listing of
    // the tests that run one by one leaves it out.
    if (testing::GTEST_FLAG(list_tests)) {
        testing::GTEST_FLAG(filter) = "*-*.AStartFromAWindowStored*";
        return RUN_ALL_TESTS();
    }
    if (!windowtest::chooseScreenOfTheFilter()) return 1;
    return windowtest::runWindowTests(argc, argv, {}, startWindow, windowtest::screen().server().c_str(), [] {
        if (!testkit::announceFrameExtents()) qWarning("no frame extents on the X server");
    });
}
