// The main window on a screen of one size (the program is built once for each screen size it is
// tried on), started for the first time as on a new machine: the level that start picks; then the
// levels listed for the screen (the small one, and every level on a screen of 1080 lines), each a
// change, in English and German: the window within the screen's free area at the level's size, and
// every shown button and caption of the overlay within the view, the overlay scrolled to it where
// the view is lower than the overlay. Pictures of the screen go to MONDREL_SHOT_DIR when it is set.
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include "OverlayTestKit.h"
#include "WindowTestStart.h"
#include "testkit/CatalogMachines.h"
#include "testkit/ShotKit.h"
#include "testkit/TextFit.h"
#include "ui/main/GraphicsScene.h"
#include "ui/printer/MSelectDlg.h"

namespace {

MainWindow* theWindow = nullptr;
int firstStartLevel = -1;
QString firstStartOffScreen;

MainWindow* startWindow() {
    // Two extruders, so that the edit column is at its longest (Extruder below Cut).
    whenModal<MSelectDlg>([](MSelectDlg* dialog) {
        QComboBox* machines = dialog->machineCombo();
        machines->setCurrentIndex(machines->findData(kMondrel57));
        dialog->okButton()->click();
    });
    theWindow = new MainWindow;
    windowtest::showAndWait(*theWindow);
    windowtest::closeFirstGuide(*theWindow);
    firstStartLevel = UiStateMgr::instance().fontSize();
    firstStartOffScreen = testkit::offScreen(*theWindow);
    return theWindow;
}

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

int titleBar() { return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight); }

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

// Each shown button and caption of the overlay that does not lie wholly within the view and the
// screen, the overlay scrolled to it where it is taller than the view.
QStringList outsideTheView() {
    const QWidget& view = window().view();
    const QRect shownView(view.mapTo(&window(), QPoint(0, 0)), view.size());
    QScrollBar* scroll = overlayScroll();
    QStringList outside;
    for (const QWidget* part : overlay().findChildren<QWidget*>()) {
        if (!part->isVisible() || !(qobject_cast<const QAbstractButton*>(part) || qobject_cast<const QLabel*>(part)))
            continue;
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

TEST(MONDREL_TEST_SUITE, AFirstStartPicksALevelWhoseWindowFitsTheScreen) {
    EXPECT_EQ(firstStartLevel, MONDREL_TEST_FIRST_LEVEL);
    EXPECT_TRUE(firstStartOffScreen.isEmpty()) << firstStartOffScreen.toStdString();
}

TEST(MONDREL_TEST_SUITE, AtEachLevelTheWindowAndItsButtonsLieOnTheScreen) {
    // Each a change from the one before, which the window follows.
    const int levels[] = {MONDREL_TEST_LEVELS};
    for (const char* language : {"en_US", "de_DE"}) {
        ConfigMgr::instance().general.language = QLatin1String(language);
        UiTextTable::reload();
        for (const int level : levels) {
            const QString name = QStringLiteral("%1-%2x%3-level%4")
                                     .arg(QLatin1String(language).left(2))
                                     .arg(available().width())
                                     .arg(available().height())
                                     .arg(level);
            SCOPED_TRACE(name.toStdString());
            UiStateMgr::instance().setFontSize(level, nullptr);
            const QSize levelSize = windowRectFor(available().size(), titleBar(), level).size();
            settle(levelSize);
            EXPECT_EQ(testkit::textfit::sizeText(window().size()), testkit::textfit::sizeText(levelSize));
            EXPECT_EQ(testkit::offScreen(window()), QString());
            for (const int mode : {0, 2}) {
                SCOPED_TRACE(mode == 0 ? "model editing" : "support editing");
                UiStateMgr::instance().setUiMode(mode, nullptr);
                // The layer lays itself out, and the window fits it to the view after that.
                settleOverlay();
                QCoreApplication::processEvents();
                const QStringList outside = outsideTheView();
                EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral("\n")).toStdString();
                shoot(QStringLiteral("%1-mode%2").arg(name).arg(mode));
            }
            UiStateMgr::instance().setUiMode(0, nullptr);
        }
    }
    ConfigMgr::instance().general.language = QStringLiteral("en_US");
    UiTextTable::reload();
}

}  // namespace

MainWindow& window() { return *theWindow; }

int main(int argc, char** argv) {
    return windowtest::runWindowTests(argc, argv, {}, startWindow, MONDREL_TEST_SCREEN);
}
