/*
 * Runs holdFrameWithin() over a table of windows, frames, least sizes and free areas, and compares
 * the rectangle it returns. Window rectangles exclude the frame, so the result plus its margins
 * has to fit the area.
 */
#include "app/WindowFrame.h"

#include <gtest/gtest.h>

#include "testkit/QStringPrint.h"

namespace {

// Windows whose frame must lie within a screen's free area: as stored at a smaller font size level
// and grown to a larger level's least size, and as stored on a larger screen.
TEST(WindowFrameTest, TheFrameIsMovedIntoTheFreeAreaFirstAndOnlyThenMadeSmaller) {
    // Margins are left, top, right, bottom: only the top has 30 pixels, so a window in an area
    // starting at 0 cannot begin above y = 30.
    const QMargins titleBar(0, 30, 0, 0);
    // held is the expected result. Growing to 1200 wide in a 1366 area moves x from 203 to 1366 -
    // 1200 = 166. A least size of 1600 x 1200 cannot fit there, so the area wins: 1366 wide and
    // 768 - 30 = 738 high.
    const struct {
        const char* name;
        QRect window;
        QMargins frame;
        QSize minimum;
        QRect area;
        QRect held;
    } rows[] = {
        {"within the area", QRect(100, 50, 800, 600), titleBar, QSize(800, 600), QRect(0, 0, 1366, 768),
         QRect(100, 50, 800, 600)},
        {"grown to the minimum in place", QRect(100, 100, 600, 400), titleBar, QSize(800, 600), QRect(0, 0, 1920, 1080),
         QRect(100, 100, 800, 600)},
        {"grown past the right edge moves left", QRect(203, 30, 960, 668), titleBar, QSize(1200, 668),
         QRect(0, 0, 1366, 768), QRect(166, 30, 1200, 668)},
        {"grown past the bottom moves up", QRect(240, 90, 960, 720), titleBar, QSize(1200, 840), QRect(0, 0, 1440, 900),
         QRect(240, 60, 1200, 840)},
        {"a minimum larger than the area is held to it", QRect(203, 30, 960, 668), titleBar, QSize(1600, 1200),
         QRect(0, 0, 1366, 768), QRect(0, 30, 1366, 738)},
        {"stored on a larger screen", QRect(480, 180, 1440, 1020), titleBar, QSize(800, 600), QRect(0, 0, 1280, 800),
         QRect(0, 30, 1280, 770)},
        {"the title bar above the area", QRect(200, 10, 800, 600), titleBar, QSize(800, 600), QRect(0, 0, 1280, 800),
         QRect(200, 30, 800, 600)},
        {"borders at every side", QRect(0, 0, 1400, 900), QMargins(4, 28, 4, 4), QSize(800, 600),
         QRect(0, 0, 1280, 800), QRect(4, 28, 1272, 768)},
        {"a panel left of the free area", QRect(0, 30, 800, 600), titleBar, QSize(800, 600), QRect(48, 0, 1318, 768),
         QRect(48, 30, 800, 600)},
    };
    for (const auto& row : rows) {
        // Adds the row's name to a failure, which would otherwise show only the rectangles.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(holdFrameWithin(row.window, row.frame, row.minimum, row.area), row.held);
    }
}

}  // namespace
