#pragma once
// The last frame of the 3D view, kept in a texture of the view's context. A paint of the view that
// only its overlay widgets asked for (a button's state, a progress bar, a dialog closing over it)
// shows this copy instead of drawing the whole scene again, which on a software renderer and a
// large model takes long enough to delay the dialog that the press opens, and takes processor time
// from a slice running meanwhile. The copy is shown only while it matches the view: the scene
// unchanged, and the same size and pixel ratio as the paint asks for. GUI thread, with the view's
// context current.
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
    // Puts the kept frame into the current framebuffer when it is still valid and was kept at this
    // size (device pixels) and pixel ratio; false when the scene must be drawn.
    bool show(const QSize& size, qreal pixelRatio);
    // Keeps the frame just drawn into the current framebuffer. The first frame drawn at a size or
    // pixel ratio other than the last paint's is not kept, and false tells the caller to draw once
    // more: the window system's buffers may still have the old size until a frame has been swapped
    // at the new one (Mesa's software renderer takes the size of a window whose context was made
    // current before it was shown only at the first swap), so that frame can hold only part of the
    // picture.
    bool keep(const QSize& size, qreal pixelRatio);
    // Frees the texture and the drawing program, with the view's context current: they must go
    // before the context does.
    void release();

private:
    std::unique_ptr<QOpenGLFramebufferObject> frame_;
    QOpenGLTextureBlitter blitter_;
    bool valid_ = false;
    qreal keptRatio_ = 0;
    // Of the last frame drawn.
    QSize paintedSize_;
    qreal paintedRatio_ = 0;
};
