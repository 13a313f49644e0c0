#pragma once
// The 3D view, the main window's central widget: a graphics view whose viewport is an OpenGL
// widget. It owns the scene for its whole life, hands its OpenGL context to the task thread so that
// background jobs build display lists in a shared context, keeps the scene rectangle equal to its
// own pixel size, takes files dropped from the desktop and turns a two-finger pinch into a zoom.
// GUI thread only.
#include <QByteArray>
#include <QGraphicsView>
#include <QList>

class GraphicsScene;
class QGLWidget;

class GraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    // Starts the task thread with a context that shares this view's objects.
    GraphicsView();
    ~GraphicsView() override;

    GraphicsScene* scene() const { return scene_; }
    QGLWidget* glWidget() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The local files of the drag over the view, as bytes; empty when it carries none to load (or
    // to refuse by name).
    QList<QByteArray> dropNames_;
    GraphicsScene* scene_ = nullptr;
};
