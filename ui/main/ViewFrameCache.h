#pragma once
// The last frame of the 3D view, kept in a texture of the view's context. A paint of the view that
// only its overlay widgets asked for (a button's state, a progress bar, a dialog closing over it)
// shows this copy instead of drawing the whole scene again, which on a software renderer and a
// large model takes long enough to delay the dialog that the press opens, and takes processor time
// from a slice running meanwhile. GUI thread, with the view's context current.
#include <QOpenGLFramebufferObject>
#include <QOpenGLTextureBlitter>
#include <QSize>

#include <memory>

class ViewFrameCache {
public:
    ViewFrameCache();
    ~ViewFrameCache();
    ViewFrameCache(const ViewFrameCache&) = delete;
    ViewFrameCache& operator=(const ViewFrameCache&) = delete;

    // The scene changed: the next paint draws it.
    void invalidate() { valid_ = false; }
    // Puts the kept frame into the current framebuffer when it is of this size and still valid;
    // false when the scene must be drawn.
    bool show(const QSize& size);
    // Keeps the frame just drawn into the current framebuffer.
    void keep(const QSize& size);
    // Frees the texture and the drawing program, with the view's context current: they must go
    // before the context does.
    void release();

private:
    std::unique_ptr<QOpenGLFramebufferObject> frame_;
    QOpenGLTextureBlitter blitter_;
    bool valid_ = false;
};
