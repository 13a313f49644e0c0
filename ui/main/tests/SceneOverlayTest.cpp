// The overlay's own rules: how dimension labels are spread apart, when a line or a rubber band
// counts as degenerate, and what each shape paints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <vector>

#include "ViewTestKit.h"
#include "ui/main/SceneOverlay.h"

namespace {

// Capitals, digits and "mm": every label has the same text box.
const QString kText = QStringLiteral("X = 10.0mm");

graph::OverlayLabel label(int y) {
    graph::OverlayLabel l;
    l.x = 10;
    l.y = y;
    l.text = kText;
    return l;
}

std::vector<int> ysOf(const std::vector<graph::OverlayLabel>& labels) {
    std::vector<int> ys;
    for (const graph::OverlayLabel& l : labels) ys.push_back(l.y);
    return ys;
}

QImage whiteImage() {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The bounding rectangle of the pixels that are not white.
QRect paintedRegion(const QImage& image) {
    QImage white = whiteImage();
    return changedRegion(white, image, 0);
}

}  // namespace

TEST(SceneOverlaySpread, OverlappingLabelsMoveApart) {
    const QFontMetrics metrics(QApplication::font());
    // Height of a text box; its bottom row belongs to it, so boxes h apart just touch.
    const int h = metrics.boundingRect(kText).height();
    ASSERT_GT(h, 6);
    const int half = (h - 5) / 2;  // half the overlap of two boxes 4 pixels apart
    struct Row {
        const char* name;
        std::vector<int> ys;
        std::vector<int> expected;  // in ascending order of the input y
    };
    const Row rows[] = {
        {"one label stays", {50}, {50}},
        {"two far apart stay", {0, h + 10}, {0, h + 10}},
        {"two that just touch stay", {0, h}, {0, h}},
        {"two sharing one row move by nothing", {0, h - 1}, {0, h - 1}},
        {"two 4 pixels apart move by half the overlap each", {0, 4}, {-half, 4 + half}},
        {"two given downward are sorted first", {4, 0}, {-half, 4 + half}},
        {"two with equal y", {7, 7}, {7 - (h - 1) / 2, 7 + (h - 1) / 2}},
        {"three: the outer ones leave the middle one by their whole overlap", {0, 4, 8}, {5 - h, 4, 8 + h - 5}},
        {"three: only the upper pair overlaps", {0, h + 5, h + 8}, {0, h + 5, h + 8 + h - 4}},
        {"three: only the lower pair overlaps", {0, 3, h + 10}, {4 - h, 3, h + 10}},
        {"three apart stay", {0, h + 1, 2 * h + 2}, {0, h + 1, 2 * h + 2}},
        {"a fourth label takes no part", {0, 4, 8, 12}, {5 - h, 4, 8 + h - 5, 12}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<graph::OverlayLabel> labels;
        for (int y : row.ys) labels.push_back(label(y));
        SceneOverlay::spreadLabels(labels, metrics);
        EXPECT_EQ(row.expected, ysOf(labels));
    }
}

TEST(SceneOverlayShapes, ShapesWithoutExtentAreDegenerate) {
    struct Row {
        const char* name;
        QPointF start, end;
        bool kept;
    };
    const Row rows[] = {
        {"end on the start", {10, 10}, {10, 10}, false},
        {"end within 1e-12 in both directions", {10, 10}, {10 + 1e-13, 10 - 1e-13}, false},
        {"a thousandth of a pixel in y", {10, 10}, {10, 10.001}, true},
        {"one pixel in x", {10, 10}, {11, 10}, true},
        {"negative direction", {10, 10}, {-5, -5}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneOverlay overlay;
        EXPECT_FALSE(overlay.isLineActive());
        EXPECT_FALSE(overlay.isRectActive());
        overlay.beginLine(row.start);
        overlay.setLineEnd(row.end);
        EXPECT_TRUE(overlay.isLineActive());
        EXPECT_EQ(row.kept, overlay.finishLine());
        EXPECT_FALSE(overlay.isLineActive());
        // The finished line stays readable.
        EXPECT_EQ(row.start, overlay.lineStart());
        EXPECT_EQ(row.end, overlay.lineEnd());

        overlay.beginRect(row.start);
        overlay.setRectEnd(row.end);
        EXPECT_TRUE(overlay.isRectActive());
        EXPECT_EQ(row.kept, overlay.finishRect());
        EXPECT_FALSE(overlay.isRectActive());
        EXPECT_EQ(row.start, overlay.rectFirst());
        EXPECT_EQ(row.end, overlay.rectSecond());
    }
}

class SceneOverlayPaint : public ViewTest {};

TEST_F(SceneOverlayPaint, NothingActiveAndNoLabelsPaintsNothing) {
    SceneOverlay overlay;
    QImage image = whiteImage();
    {
        QPainter painter(&image);
        overlay.paint(&painter, QRectF(image.rect()));
    }
    EXPECT_TRUE(paintedRegion(image).isEmpty());
}

TEST_F(SceneOverlayPaint, ALabelIsDrawnWhereTheToolPutItInItsColour) {
    QImage image = whiteImage();
    graph::OverlayLabel l = label(30);
    l.x = 20;
    l.r = 1.0f;
    QFontMetrics metrics(QApplication::font());
    {
        QPainter painter(&image);
        metrics = painter.fontMetrics();
        SceneOverlay::paintLabels(&painter, QRectF(image.rect()), {l});
    }
    // y counts upward from the bottom edge: the baseline lies 30 pixels above it.
    const QRect box = metrics.boundingRect(kText).translated(20, image.height() - 30).adjusted(-1, -1, 1, 1);
    const QRect painted = paintedRegion(image);
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_TRUE(box.contains(painted)) << "box " << box.x() << "," << box.y() << " " << box.width() << "x"
                                       << box.height() << " painted " << painted.x() << "," << painted.y() << " "
                                       << painted.width() << "x" << painted.height();
    // Somewhere the text is drawn in full red.
    bool red = false;
    for (int y = painted.top(); y <= painted.bottom(); ++y)
        for (int x = painted.left(); x <= painted.right(); ++x) red |= image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(SceneOverlayPaint, LineAndRubberBandAreDrawnInViewPoints) {
    struct Row {
        const char* name;
        bool line;
        QPointF a, b;
        QRect expected;  // painter pixels that must hold the shape
    };
    // Image height 100: view y 80 is painter y 20.
    const Row rows[] = {
        {"line", true, {20, 80}, {120, 80}, QRect(20, 19, 101, 3)},
        {"rubber band", false, {20, 80}, {120, 40}, QRect(20, 20, 101, 41)},
        {"rubber band drawn backward", false, {120, 40}, {20, 80}, QRect(20, 20, 101, 41)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneOverlay overlay;
        if (row.line) {
            overlay.beginLine(row.a);
            overlay.setLineEnd(row.b);
        } else {
            overlay.beginRect(row.a);
            overlay.setRectEnd(row.b);
        }
        QImage image = whiteImage();
        {
            QPainter painter(&image);
            overlay.paint(&painter, QRectF(image.rect()));
        }
        const QRect painted = paintedRegion(image);
        EXPECT_TRUE(row.expected.adjusted(-2, -2, 2, 2).contains(painted));
        // The middle of the shape is bluish.
        const QRgb middle = image.pixel(row.expected.center());
        EXPECT_GT(qBlue(middle), qRed(middle) + 20);
    }
}
