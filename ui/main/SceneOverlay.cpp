/*
 * Holds a line and a rubber band as pairs of view points and paints both over the scene, on top of
 * the dimension labels. A shape starts with both points equal, follows the mouse through its end
 * setter and is switched off by its finish call, whose result tells whether it had any extent.
 * Points stay in upward view coordinates and are flipped only while painting. Labels are fetched
 * into a local list, which spreading may sort and shift freely.
 */
#include "SceneOverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "GraphMgr.h"

namespace {

// Within this distance two view points count as the same: a shape of no extent.
constexpr double kSamePoint = 1e-12;

// Both axes must agree, so a level drag from (10, 20) to (30, 20) still has extent.
bool samePoint(const QPointF& a, const QPointF& b) {
    return std::fabs(a.x() - b.x()) <= kSamePoint && std::fabs(a.y() - b.y()) <= kSamePoint;
}

// The tool gives at most the x, y and z labels; only these take part in spreading.
constexpr size_t kSpreadLabels = 3;

// View y (upward from the bottom edge) to painter y.
double painterY(const QRectF& rect, double y) { return rect.height() - y; }

}  // namespace

void SceneOverlay::beginLine(const QPointF& point) {
    lineStart_ = lineEnd_ = point;
    lineActive_ = true;
}

void SceneOverlay::setLineEnd(const QPointF& point) { lineEnd_ = point; }

bool SceneOverlay::finishLine() {
    lineActive_ = false;
    return !samePoint(lineStart_, lineEnd_);
}

void SceneOverlay::beginRect(const QPointF& point) {
    rectFirst_ = rectSecond_ = point;
    rectActive_ = true;
}

void SceneOverlay::setRectEnd(const QPointF& point) { rectSecond_ = point; }

bool SceneOverlay::finishRect() {
    rectActive_ = false;
    return !samePoint(rectFirst_, rectSecond_);
}

void SceneOverlay::paint(QPainter* painter, const QRectF& rect) const {
    std::vector<graph::OverlayLabel> labels;
    GraphMgr::instance().dimensionLabels(labels);
    paintLabels(painter, rect, std::move(labels));
    paintLine(painter, rect);
    paintRect(painter, rect);
}

void SceneOverlay::paintLabels(QPainter* painter, const QRectF& rect, std::vector<graph::OverlayLabel> labels) {
    if (labels.size() > 1) spreadLabels(labels, painter->fontMetrics());
    for (const graph::OverlayLabel& label : labels) {
        painter->setPen(QColor(static_cast<int>(label.r * 255), static_cast<int>(label.g * 255),
                               static_cast<int>(label.b * 255), 255));
        // The point is the left end of the text's baseline: with a height of 600, a label at y 150
        // is drawn at 450.
        painter->drawText(QPoint(label.x, static_cast<int>(painterY(rect, label.y))), label.text);
    }
}

void SceneOverlay::spreadLabels(std::vector<graph::OverlayLabel>& labels, const QFontMetrics& metrics) {
    // The shifts below rely on this order: index 0 is the lowest label in the view. Being stable,
    // the sort keeps labels of equal y in the order they came.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const graph::OverlayLabel& a, const graph::OverlayLabel& b) { return a.y < b.y; });
    const size_t count = std::min(labels.size(), kSpreadLabels);
    // Boxes of the sorted labels before any moved; only their vertical extent matters.
    QRect boxes[kSpreadLabels];
    // Boxes are moved in y only, so labels far apart sideways are still spread when their heights
    // clash.
    for (size_t i = 0; i < count; ++i) boxes[i] = metrics.boundingRect(labels[i].text).translated(0, labels[i].y);
    if (count == 2) {
        if (boxes[0].intersects(boxes[1])) {
            // Boxes from 88 to 102 and from 98 to 112 overlap by 4, so the lower label drops by 2
            // and the upper one rises by 2.
            const int half = (boxes[0].bottom() - boxes[1].top()) / 2;
            labels[0].y -= half;
            labels[1].y += half;
        }
        return;
    }
    if (count < 3) return;
    if (boxes[0].intersects(boxes[1])) labels[0].y += boxes[1].top() - boxes[0].bottom();
    if (boxes[2].intersects(boxes[1])) labels[2].y += boxes[1].bottom() - boxes[2].top();
}

void SceneOverlay::paintLine(QPainter* painter, const QRectF& rect) const {
    if (!lineActive_) return;
    QPen pen(QColor(0, 128, 255, 192));
    pen.setWidth(2);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawLine(QPointF(lineStart_.x(), painterY(rect, lineStart_.y())),
                      QPointF(lineEnd_.x(), painterY(rect, lineEnd_.y())));
}

void SceneOverlay::paintRect(QPainter* painter, const QRectF& rect) const {
    if (!rectActive_) return;
    painter->setPen(QColor(30, 144, 255, 128));
    painter->setBrush(QBrush(QColor(30, 144, 255, 64), Qt::SolidPattern));
    // The corners come in drag order, so width or height may be negative here.
    painter->drawRect(QRectF(QPointF(rectFirst_.x(), painterY(rect, rectFirst_.y())),
                             QPointF(rectSecond_.x(), painterY(rect, rectSecond_.y()))));
}
