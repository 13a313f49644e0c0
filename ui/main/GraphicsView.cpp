#include "GraphicsView.h"

#include <QDragEnterEvent>
#include <QGLWidget>
#include <QMimeData>
#include <QTouchEvent>
#include <QUrl>

#include <cmath>

#include "GraphMgr.h"
#include "GraphicsScene.h"
#include "LoadDlgMgr.h"
#include "app/FileNameCodec.h"
#include "app/TaskMgr.h"

namespace {

// The ratio of two finger distances as a zoom factor; 0 when it gives none (fingers that were on
// the same spot, or a ratio that is no finite number).
float pinchRatio(const QTouchEvent::TouchPoint& a, const QTouchEvent::TouchPoint& b) {
    const auto distance = [](const QPointF& p, const QPointF& q) {
        const float dx = static_cast<float>(p.x() - q.x());
        const float dy = static_cast<float>(p.y() - q.y());
        return std::sqrt(dx * dx + dy * dy);
    };
    const float current = distance(a.pos(), b.pos());
    const float last = distance(a.lastPos(), b.lastPos());
    if (last == 0.0f) return 0.0f;
    const float ratio = current / last;
    return std::isfinite(ratio) && ratio > 0.0f ? ratio : 0.0f;
}

}  // namespace

GraphicsView::GraphicsView() {
    auto* gl = new QGLWidget(QGLFormat(QGL::DoubleBuffer | QGL::DepthBuffer | QGL::SampleBuffers));
    // The task thread's context must exist before this one is current again: its creation made
    // another context current on this thread.
    TaskMgr::instance().startThread(const_cast<QGLContext*>(gl->context()));
    gl->makeCurrent();
    setViewport(gl);
    scene_ = new GraphicsScene;
    scene_->setParent(this);
    setScene(scene_);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // The scene rectangle is the view's own size: without a frame and scroll bars that is exactly
    // the viewport, so scene positions are viewport pixels and nothing ever scrolls.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Touch and drops arrive at the viewport, which hands them to this view's handlers.
    gl->setAttribute(Qt::WA_AcceptTouchEvents);
    setAcceptDrops(true);
    gl->setAcceptDrops(true);
    // Moves without a button pressed feed the hover highlighting.
    gl->setMouseTracking(true);
}

GraphicsView::~GraphicsView() {
    // The scene's copy of the last frame lives in the viewport's context, which goes first.
    glWidget()->makeCurrent();
    scene_->releaseFrame();
}

QGLWidget* GraphicsView::glWidget() const { return static_cast<QGLWidget*>(viewport()); }

void GraphicsView::resizeEvent(QResizeEvent* event) {
    // The scene's own rectangle, which the view shows: the scene's handlers read it for the view
    // points.
    scene_->setSceneRect(0, 0, event->size().width(), event->size().height());
    const QRectF rect = sceneRect();
    GraphMgr::instance().setViewport(0, 0, static_cast<int>(rect.width()), static_cast<int>(rect.height()));
    QGraphicsView::resizeEvent(event);
}

void GraphicsView::dragEnterEvent(QDragEnterEvent* event) {
    dropNames_.clear();
    // A URL that is no local file adds an empty name, which no loader takes.
    for (const QUrl& url : event->mimeData()->urls()) dropNames_ << localFileBytes(url);
    const NamedFiles named = namesOf(dropNames_);
    if (LoadDlgMgr::instance().filterFiles(named.files).isEmpty() && named.refused.isEmpty()) dropNames_.clear();
    if (dropNames_.isEmpty()) return;
    event->setDropAction(event->proposedAction());
    event->accept();
}

void GraphicsView::dragMoveEvent(QDragMoveEvent* event) {
    if (dropNames_.isEmpty()) return;
    event->setDropAction(event->proposedAction());
    event->accept();
}

void GraphicsView::dragLeaveEvent(QDragLeaveEvent*) { dropNames_.clear(); }

void GraphicsView::dropEvent(QDropEvent*) {
    if (!dropNames_.isEmpty()) LoadDlgMgr::instance().loadGivenFiles(dropNames_);
}

bool GraphicsView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            const QList<QTouchEvent::TouchPoint> points = static_cast<QTouchEvent*>(event)->touchPoints();
            if (points.size() < 2) break;
            const float ratio = pinchRatio(points[0], points[1]);
            if (ratio > 0.0f) GraphMgr::instance().zoomView(ratio);
            return true;
        }
        default:
            break;
    }
    return QGraphicsView::viewportEvent(event);
}
