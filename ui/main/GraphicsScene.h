#pragma once
// The scene of the 3D view. It holds no items of its own (the main window adds its overlay widgets,
// which see mouse input first): its background is the 3D scene drawn by the gateway, its foreground
// the 2D overlay. Mouse, wheel and key input become gateway calls chosen by the UI state and, in
// support editing, by the support settings. Every position handed to the gateway is a view point:
// pixels with the origin at the bottom left, truncated toward zero where an integer is taken.
#include <QGraphicsScene>
#include <QPointF>

#include "SceneOverlay.h"
#include "ViewFrameCache.h"
#include "support/SupportParams.h"

class GraphicsScene : public QGraphicsScene {
    Q_OBJECT
public:
    GraphicsScene();

    // Frees the kept frame of the view; with the view's context current, before it goes.
    void releaseFrame() { frame_.release(); }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    // The drag gestures of a move with buttons down; true when the move was used.
    bool dragMouse(QGraphicsSceneMouseEvent* event);
    // The press of support editing.
    void pressSupport(const QPointF& p, bool ctrl);
    // Hover feedback of a move that no drag used.
    void hover(const QPointF& p, bool ctrl);
    // Fresh from the settings at every use, so a changed setting applies at once.
    static void loadSupportParams(SupportParams& params);
    // Scene position to view point (y upward from the bottom edge).
    QPointF viewPoint(const QPointF& scenePos) const;
    // A paint that draws the 3D scene anew.
    void redraw();

    bool toolDragging_ = false;
    bool cutPlaneDragging_ = false;
    bool supportDragging_ = false;
    bool pressPicked_ = false;
    SceneOverlay overlay_;
    ViewFrameCache frame_;
};
