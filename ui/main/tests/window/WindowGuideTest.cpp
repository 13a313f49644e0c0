// The guide pages in the window: the pictures in place over the view, the frames around the parts
// of the overlay that the pages explain, Continue and Close, clicks and the wheel stopping at the
// guide, and the guide following the font size level.
#include <QGLWidget>
#include <QPushButton>
#include <QWheelEvent>

#include <cmath>

#include "WindowTestKit.h"
#include "ui/main/tests/DialogTestKit.h"
#include "ui/main/OverlayMenu.h"
#include "ui/main/WizardMenu.h"

namespace {

// Drives the window's one guide with mouse and wheel events sent straight to the view's viewport,
// and judges the result by the guide's current stack page and by frames grabbed from the view's GL
// widget. Helpers turn widget positions into viewport pixels, so a click and a colour check use
// the same coordinates. Page 0 stands for the closed guide; openGuide() and closeGuide() move
// between the two states and wait for the change. The fixture closes the guide and resets the font
// level after a test, because the next one meets the same window.
const QColor kFrameColour(48, 128, 200);

WizardMenu& guide() { return window().guide(); }

// The guide page widget of stack page 1 to 3.
WizardWgt* guidePage(int page) { return guide().widget(page)->findChild<WizardWgt*>(); }

QPushButton* continueButton(int page) { return guidePage(page)->findChild<QPushButton*>(); }

// Found by exclusion: the first button of the page that is not Continue. The callers need a page
// that has one, since the result is null otherwise.
QAbstractButton* closeButton(int page) {
    for (QAbstractButton* button : guidePage(page)->findChildren<QAbstractButton*>())
        if (button != continueButton(page)) return button;
    return nullptr;
}

// Where a widget inside the guide lies in viewport pixels: the guide covers the view's scene from
// its origin, which is the viewport's top left.
QRect inView(QWidget* widget) { return QRect(widget->mapTo(&guide(), QPoint(0, 0)), widget->size()); }

// The view as drawn now, guide and overlay included.
QImage viewFrame() {
    QCoreApplication::processEvents();
    QWidget* viewport = window().view().viewport();
    viewport->repaint();
    viewport->repaint();
    return window().view().glWidget()->grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
}

// Compares channel by channel and ignores alpha. With the default tolerance the frame colour (48,
// 128, 200) is matched by red 24 to 72, green 104 to 152 and blue 176 to 224.
bool near(const QColor& a, const QColor& b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Loosely the same picture: at most one pixel in a thousand differs.
bool samePicture(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += !near(a.pixelColor(x, y), b.pixelColor(x, y));
    // The division is whole-numbered: 800 by 600 pixels allow 480 differing ones, while a picture
    // of fewer than 1000 pixels has to match entirely.
    return differing <= a.width() * a.height() / 1000;
}

// Whether the frame colour lies at the point or one pixel beside it (in the stated direction).
bool frameLineAt(const QImage& frame, QPoint point, QPoint step) {
    // Tries the points one step before, at and one step after the given one. A step of (0, 1)
    // suits a horizontal line and (1, 0) a vertical one. Points off the frame are skipped, so a
    // line outside the view counts as not drawn.
    for (int k = -1; k <= 1; ++k) {
        const QPoint at = point + step * k;
        if (frame.rect().contains(at) && near(frame.pixelColor(at), kFrameColour)) return true;
    }
    return false;
}

// The share of the page's opaque picture pixels, away from its buttons, that the view shows.
double pictureShown(const QImage& frame, int page) {
    WizardWgt* widget = guidePage(page);
    // Scaled to the widget's present size, so that picture pixel (x, y) lies in the frame at the
    // widget's top left plus (x, y).
    const QImage picture =
        QImage(widget->pictureFile()).scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect area = inView(widget);
    // geometry() is relative to the button's parent and is compared with picture positions below,
    // so the buttons have to be direct children of the page widget.
    const QRect closeArea = closeButton(page)->geometry().adjusted(-2, -2, 2, 2);
    const QRect continueArea = continueButton(page)->geometry().adjusted(-2, -2, 2, 2);
    int opaque = 0;
    int shown = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.alpha() < 255 || closeArea.contains(x, y)) continue;
            // A hidden Continue button covers nothing, so on page 3 the picture is checked there
            // too.
            if (continueButton(page)->isVisible() && continueArea.contains(x, y)) continue;
            ++opaque;
            shown += near(frame.pixelColor(area.topLeft() + QPoint(x, y)), colour);
        }
    }
    // An unreadable picture has no pixels and gives 0, which fails the caller's limit instead of
    // dividing by zero.
    return opaque ? double(shown) / opaque : 0.0;
}

// The first button argument is the one that caused the event, the second the ones held afterwards.
// sendEvent() delivers at once, so the handlers have run when this returns.
void sendMouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWidget* viewport = window().view().viewport();
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void clickInView(const QPoint& pos, Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(QEvent::MouseButtonPress, pos, button, button);
    sendMouse(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

void dragInView(const QPoint& from, const QPoint& to, Qt::MouseButton button) {
    sendMouse(QEvent::MouseButtonPress, from, button, button);
    // Multiplying before dividing makes the last move land exactly on the end point: a drag by 120
    // pixels to the right goes in steps of 15.
    for (int i = 1; i <= 8; ++i) sendMouse(QEvent::MouseMove, from + (to - from) * i / 8, Qt::NoButton, button);
    sendMouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

void wheelInView(const QPoint& pos, int notches) {
    QWidget* viewport = window().view().viewport();
    // Qt counts the wheel in eighths of a degree and a usual notch is 15 degrees, hence 120; five
    // notches send 600.
    QWheelEvent wheel(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

void openGuide() {
    action("First Run Wizard")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(guide().isVisible(), 10000);
    ASSERT_EQ(guide().currentIndex(), 1);
}

void closeGuide() {
    guide().setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(!guide().isVisible(), 10000);
}

class WindowGuideTest : public WindowTest {
protected:
    void TearDown() override {
        // Runs before the base class's TearDown, which then finds the guide closed and the font at
        // level 0.
        closeGuide();
        UiStateMgr::instance().setFontSize(0, nullptr);
        WindowTest::TearDown();
    }
};

// The size limits are for the files as stored; at font level 1 a picture 400 wide takes 600 pixels
// of the view.
TEST(WindowGuidePictures, EveryPageHasAPictureInEveryShippedLanguage) {
    for (const char* language : {"en_US", "de_DE"}) {
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page << " " << language);
            const QString file = QStringLiteral(MONDREL_BINARY_DIR "/ui/main/data/wizard/%1_%2.png");
            const QImage picture(file.arg(page).arg(language));
            ASSERT_FALSE(picture.isNull());
            EXPECT_TRUE(picture.hasAlphaChannel()) << "the view shows around the bubble";
            EXPECT_GE(picture.width(), 240);
            EXPECT_LE(picture.width(), 400);
            EXPECT_GE(picture.height(), 160);
            EXPECT_LE(picture.height(), 260);
        }
    }
}

// A sibling is a shipped language that differs in the country alone: page 2 for de_AT has to end
// in /wizard/2_de_DE.png, while fr_FR and zh_CN have none and get English.
TEST(WindowGuidePictures, ALanguageWithoutPicturesFallsBackToItsSiblingOrEnglish) {
    const struct {
        const char* language;
        const char* found;
    } rows[] = {{"en_US", "en_US"}, {"de_DE", "de_DE"}, {"de_AT", "de_DE"}, {"fr_FR", "en_US"}, {"zh_CN", "en_US"}};
    for (const auto& row : rows) {
        for (int page = 1; page <= 3; ++page) {
            const QString file = guidePictureFile(page, QLatin1String(row.language));
            EXPECT_TRUE(file.endsWith(QStringLiteral("/wizard/%1_%2.png").arg(page).arg(row.found)))
                << row.language << " page " << page << ": " << file.toStdString();
        }
    }
}

TEST_F(WindowGuideTest, ALanguageChangeReloadsThePicturesAtTheFontLevelsSize) {
    EnglishSmallAfter restore;
    // Set before the language, so that the reload has to keep the enlarged size rather than start
    // from level 0.
    UiStateMgr::instance().setFontSize(1, nullptr);
    switchLanguage("de_DE");
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        const QString file = guidePage(page)->pictureFile();
        EXPECT_TRUE(file.endsWith(QStringLiteral("/%1_de_DE.png").arg(page))) << file.toStdString();
        // The expected size comes from the picture itself, and toSize() rounds: a width of 301
        // becomes 451.5 and then 452.
        EXPECT_EQ(guidePage(page)->size(), (QSizeF(QImage(file).size()) * 1.5).toSize());
    }
    EXPECT_EQ(continueButton(1)->text(), UiTextTable::text(144));
    switchLanguage("en_US");
    EXPECT_TRUE(guidePage(2)->pictureFile().endsWith(QStringLiteral("/2_en_US.png")));
}

// Performs nothing itself and reads what startRecord() noted while the program started, so it
// holds only for a process that began as a first start.
TEST_F(WindowGuideTest, TheFirstStartChoosesTheMachineThenGuidesThenLooksForAdvertisements) {
    EXPECT_TRUE(startRecord().machineAsked);
    EXPECT_TRUE(startRecord().machineDialogUnfit.isEmpty()) << startRecord().machineDialogUnfit.join("\n").toStdString();
    EXPECT_EQ(startRecord().machineDialogOffScreen.toStdString(), "");
    EXPECT_EQ(startRecord().guidePageAfterAnswer, 1) << "the guide opens when the machine is chosen";
    EXPECT_TRUE(startRecord().servicesStartedAfterAnswer) << "the firmware thread starts with it";
    EXPECT_FALSE(startRecord().adCheckedWhileGuiding) << "the advertisements wait for the guide";
    EXPECT_TRUE(startRecord().adCheckedAfterGuide) << "and are looked for once it closed";
}

TEST_F(WindowGuideTest, FirstRunWizardShowsThreePicturesAndFramesTheExplainedButtons) {
    openGuide();
    const OverlayMenu& overlay = window().overlayMenu();
    // Both flags are compared on each page, so a frame left over from the page before fails as
    // surely as a missing one.
    const struct {
        int page;
        bool editFramed;
        bool buttonsFramed;
    } rows[] = {{1, true, false}, {2, false, true}, {3, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "page " << row.page);
        QTRY_COMPARE_WITH_TIMEOUT(guide().currentIndex(), row.page, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(guidePage(row.page)->isVisible(), 10000);
        EXPECT_TRUE(guidePage(row.page)->pictureFile().endsWith(QStringLiteral("/%1_en_US.png").arg(row.page)));
        const QImage frame = viewFrame();
        // Where the overlay's buttons lie once the frame was drawn: a layout still pending when the
        // test began (after a change of language in the test before) has been done by then.
        const QRect edit = overlay.editMenuRect().adjusted(0, -8, 0, 8);
        const QRect buttons = overlay.mainButtonsRect();
        // From 8 pixels above the button row to 6 below it.
        const QRect top(buttons.left(), buttons.top() - 8, buttons.width(), buttons.height() + 14);
        EXPECT_GT(pictureShown(frame, row.page), 0.9);
        EXPECT_EQ(frameLineAt(frame, {edit.left() + 4, edit.top()}, {0, 1}), row.editFramed);
        EXPECT_EQ(frameLineAt(frame, {edit.left(), edit.top() + 4}, {1, 0}), row.editFramed);
        // top() + height() is one past QRect's bottom(): with top 100 and height 50 the bottom is
        // 149 and the probe sits at 150. frameLineAt() accepts 149 to 151.
        EXPECT_EQ(frameLineAt(frame, {edit.left() + 4, edit.top() + edit.height()}, {0, 1}), row.editFramed);
        EXPECT_EQ(frameLineAt(frame, {top.left() + 4, top.top()}, {0, 1}), row.buttonsFramed);
        EXPECT_EQ(frameLineAt(frame, {top.left(), top.top() + 4}, {1, 0}), row.buttonsFramed);
        EXPECT_EQ(frameLineAt(frame, {top.left() + 4, top.top() + top.height()}, {0, 1}), row.buttonsFramed);
        EXPECT_EQ(continueButton(row.page)->isVisible(), row.page != 3);
        if (row.page != 3) clickInView(inView(continueButton(row.page)).center());
    }
    clickInView(inView(closeButton(3)).center());
    QTRY_VERIFY_WITH_TIMEOUT(!guide().isVisible(), 10000);
    EXPECT_EQ(guide().currentIndex(), 0);
}

TEST_F(WindowGuideTest, CloseOnAnyPageHidesTheGuide) {
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        openGuide();
        guide().setCurrentIndex(page);
        QTRY_VERIFY_WITH_TIMEOUT(closeButton(page)->isVisible(), 10000);
        clickInView(inView(closeButton(page)).center());
        QTRY_VERIFY_WITH_TIMEOUT(!guide().isVisible(), 10000);
        EXPECT_EQ(guide().currentIndex(), 0);
    }
}

TEST_F(WindowGuideTest, ClicksDragsAndTheWheelOverTheGuideLeaveTheCamera) {
    const QSize size = window().view().viewport()->size();
    const QPoint middle(size.width() / 2, size.height() * 2 / 3);
    openGuide();
    const QImage before = viewFrame();
    clickInView(middle);
    dragInView(middle, middle + QPoint(120, -60), Qt::LeftButton);
    dragInView(middle, middle + QPoint(-120, 40), Qt::RightButton);
    dragInView(middle, middle + QPoint(80, 80), Qt::MiddleButton);
    wheelInView(middle, 5);
    EXPECT_TRUE(samePicture(viewFrame(), before));
    // Without the guide the same wheel zooms: the guide, not a dead view, stopped it.
    closeGuide();
    // A new reference is needed, because the guide's disappearance alone changes the picture.
    const QImage plain = viewFrame();
    wheelInView(middle, 5);
    EXPECT_FALSE(samePicture(viewFrame(), plain));
    // Undoes the zoom, which would otherwise stay for the tests that follow in the same window.
    action("Home View")->trigger();
}

TEST_F(WindowGuideTest, TheGuideFollowsTheFontLevelAndPageThreeStaysUnderTheLastMenu) {
    openGuide();
    guide().setCurrentIndex(3);
    QTRY_VERIFY_WITH_TIMEOUT(guidePage(3)->isVisible(), 10000);
    // Level 1 comes first so that both steps change something: up from the usual level 0, then
    // back down. The pointer scales with the picture, 116 * 1.5 = 174.
    const struct {
        int level;
        double scale;
        int pointer;  // the distance of the page-3 pointer from the picture's left edge
    } rows[] = {{1, 1.5, 174}, {0, 1.0, 116}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "font level " << row.level);
        UiStateMgr::instance().setFontSize(row.level, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(guide().size(), window().view().viewport()->size(), 10000);
        for (int page = 1; page <= 3; ++page) {
            const QSize natural = QImage(guidePage(page)->pictureFile()).size();
            EXPECT_EQ(guidePage(page)->size(), (QSizeF(natural) * row.scale).toSize()) << "page " << page;
        }
        // Under the centre of the last menu title, which moved with the menu bar's new font.
        QMenuBar* bar = window().menuBar();
        const QRect last = bar->actionGeometry(bar->actions().last());
        const int lastCentre = bar->mapTo(&window(), QPoint(last.left() + last.width() / 2, 0)).x();
        QWidget* viewport = window().view().viewport();
        // A function and not a value, because the comparison below must measure again on each try
        // until the guide has been moved.
        const auto pointerX = [&] {
            return viewport->mapTo(&window(), inView(guidePage(3)).topLeft()).x() + row.pointer;
        };
        QTRY_COMPARE_WITH_TIMEOUT(pointerX(), lastCentre, 10000);
    }
}

}  // namespace
