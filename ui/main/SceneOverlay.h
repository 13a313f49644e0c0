#pragma once
// The 2D layer over the 3D view: the dimension labels of the active edit tool, the cut line the
// user draws with the mouse and the rubber band of a Ctrl drag. The scene starts, moves and
// finishes the line and the band from its mouse handlers; the labels are fetched from the gateway
// at every paint, so the overlay keeps no label state.
//
// Points are view points: double precision, y measured upward from the bottom edge of the view.
#include <QPointF>
#include <QRectF>

#include <vector>

#include "graph/OverlayLabel.h"

class QFontMetrics;
class QPainter;

class SceneOverlay {
public:
    void beginLine(const QPointF& point);
    void setLineEnd(const QPointF& point);
    // Ends the line; false when it has no length. The points stay readable afterwards.
    bool finishLine();
    bool isLineActive() const { return lineActive_; }
    QPointF lineStart() const { return lineStart_; }
    QPointF lineEnd() const { return lineEnd_; }

    void beginRect(const QPointF& point);
    void setRectEnd(const QPointF& point);
    // Ends the rubber band; false when it has no extent in either direction.
    bool finishRect();
    bool isRectActive() const { return rectActive_; }
    QPointF rectFirst() const { return rectFirst_; }
    QPointF rectSecond() const { return rectSecond_; }

    // Labels, then the line, then the band on top. rect is the area being painted; its height turns
    // the upward view y into painter y.
    void paint(QPainter* painter, const QRectF& rect) const;

    // Draws the labels, spread apart first when there are several.
    static void paintLabels(QPainter* painter, const QRectF& rect, std::vector<graph::OverlayLabel> labels);
    // Sorts the labels by y and moves the first three apart where their text boxes overlap
    // vertically: two labels each move by half the overlap; of three, the middle one stays and the
    // outer ones move away from it by their whole overlap with it.
    static void spreadLabels(std::vector<graph::OverlayLabel>& labels, const QFontMetrics& metrics);

private:
    void paintLine(QPainter* painter, const QRectF& rect) const;
    void paintRect(QPainter* painter, const QRectF& rect) const;

    QPointF lineStart_, lineEnd_;
    bool lineActive_ = false;
    QPointF rectFirst_, rectSecond_;
    bool rectActive_ = false;
};
