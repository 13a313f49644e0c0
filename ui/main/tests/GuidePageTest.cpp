// A guide page on its own, in a program whose data folder holds no guide pictures: the page keeps
// the size of a missing picture, grows with the font size level and says which page comes next.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/UiStateMgr.h"
#include "testkit/WindowWait.h"
#include "ui/main/WizardWgt.h"

namespace {

// Puts the font level back to 0 when the test leaves its scope, also when a failed ASSERT returns
// early. The level lives in the UiStateMgr singleton and would otherwise carry over into later
// tests.
struct SmallFontAfter {
    ~SmallFontAfter() { UiStateMgr::instance().setFontSize(0, nullptr); }
};

// Without an object name findChild gives the first QPushButton below the page, so Continue has to
// be found before another push button the page might hold.
QPushButton* continueButton(WizardWgt& page) { return page.findChild<QPushButton*>(); }

// Found by exclusion: the first button that continueButton does not return, whatever its class.
QAbstractButton* closeButton(WizardWgt& page) {
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>())
        if (button != continueButton(page)) return button;
    return nullptr;
}

TEST(GuidePageTest, WithoutAPictureThePageIsAHundredSquareScaledByTheFontLevel) {
    SmallFontAfter restore;
    // Half the base size is added per level: 100 becomes 150 and 200, the close button's 24
    // becomes 36 and 48. The last row goes back to 0 after 2, so sizes have to come from the base
    // and not from the current size.
    const struct {
        int level;
        QSize page;
        int closeSide;
    } rows[] = {{0, {100, 100}, 24}, {1, {150, 150}, 36}, {2, {200, 200}, 48}, {0, {100, 100}, 24}};
    // Built once, before the loop: a page that already exists must follow the level.
    WizardWgt page(1);
    EXPECT_TRUE(page.pictureFile().isEmpty());
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "font level " << row.level);
        UiStateMgr::instance().setFontSize(row.level, nullptr);
        EXPECT_EQ(page.minimumSize(), row.page);
        EXPECT_EQ(page.maximumSize(), row.page);
        EXPECT_EQ(closeButton(page)->size(), QSize(row.closeSide, row.closeSide));
    }
}

TEST(GuidePageTest, WithoutAPictureOnlyTheButtonsAreDrawn) {
    WizardWgt page(2);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testkit::kWindowShownTimeoutMs));
    const QImage image = page.grab().toImage();
    const QColor background = page.palette().color(QPalette::Window);
    // The middle, between the close button above and Continue below, shows the bare background.
    for (const QPoint& point : {QPoint(50, 50), QPoint(10, 50), QPoint(90, 45)})
        EXPECT_EQ(image.pixelColor(point), background) << point.x() << "," << point.y();
}

TEST(GuidePageTest, ContinueGoesToTheNextPageAndCloseToNone) {
    const struct {
        int page;
        bool hasContinue;
        int afterContinue;
    } rows[] = {{1, true, 2}, {2, true, 3}, {3, false, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "page " << row.page);
        WizardWgt page(row.page);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testkit::kWindowShownTimeoutMs));
        EXPECT_EQ(continueButton(page)->isVisible(), row.hasContinue);
        // Checked on page 3 too, where the button exists but is hidden.
        EXPECT_EQ(continueButton(page)->text(), QStringLiteral("Continue"));
        QSignalSpy next(&page, &WizardWgt::indexChanged);
        if (row.hasContinue) {
            QTest::mouseClick(continueButton(page), Qt::LeftButton);
            ASSERT_EQ(next.count(), 1);
            // takeFirst empties the spy, so the count after the close click covers that click
            // alone.
            EXPECT_EQ(next.takeFirst().at(0).toInt(), row.afterContinue);
        }
        QTest::mouseClick(closeButton(page), Qt::LeftButton);
        ASSERT_EQ(next.count(), 1);
        EXPECT_EQ(next.takeFirst().at(0).toInt(), 0);
    }
}

}  // namespace
