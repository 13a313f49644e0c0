/*
 * Keeps a copy of the last painted frame in a texture so that it can be put back on screen without
 * painting the scene again. keep() copies the window's framebuffer, show() draws the copy as long
 * as size and pixel ratio still match, and release() frees the GL objects. All three need the GL
 * context to be current.
 */
#include "ViewFrameCache.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <array>

namespace {

// The capabilities a textured quad must not be subject to, restored afterwards for the scene's
// renderer, which may set them once only.
constexpr std::array<GLenum, 5> kCapabilities = {GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_BLEND, GL_STENCIL_TEST,
                                                 GL_CULL_FACE};

}  // namespace

ViewFrameCache::ViewFrameCache() = default;
ViewFrameCache::~ViewFrameCache() = default;

bool ViewFrameCache::show(const QSize& size, qreal pixelRatio) {
    // False means nothing was drawn and no GL state was touched, so the scene still needs
    // painting.
    if (!valid_ || !frame_ || frame_->size() != size || keptRatio_ != pixelRatio || !blitter_.isCreated()) return false;
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    std::array<GLboolean, kCapabilities.size()> enabled{};
    for (size_t i = 0; i < kCapabilities.size(); ++i) {
        enabled[i] = gl->glIsEnabled(kCapabilities[i]);
        gl->glDisable(kCapabilities[i]);
    }
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    gl->glViewport(0, 0, size.width(), size.height());
    blitter_.bind();
    const QRect whole(QPoint(0, 0), size);
    blitter_.blit(frame_->texture(), QOpenGLTextureBlitter::targetTransform(whole, whole),
                  QOpenGLTextureBlitter::OriginBottomLeft);
    blitter_.release();
    gl->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (size_t i = 0; i < kCapabilities.size(); ++i)
        if (enabled[i]) gl->glEnable(kCapabilities[i]);
    return true;
}

bool ViewFrameCache::keep(const QSize& size, qreal pixelRatio) {
    // Cleared first, so the early returns below leave no outdated frame for show().
    valid_ = false;
    // A size has to come twice in a row: the first 800 x 600 call returns false, the second goes
    // on to copy the frame.
    const bool settled = size == paintedSize_ && pixelRatio == paintedRatio_;
    paintedSize_ = size;
    paintedRatio_ = pixelRatio;
    if (!settled) return false;
    // True means the size is settled, not that a frame was kept.
    if (size.isEmpty() || !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit()) return true;
    if (!frame_ || frame_->size() != size) frame_ = std::make_unique<QOpenGLFramebufferObject>(size);
    if (!frame_->isValid() || (!blitter_.isCreated() && !blitter_.create())) return true;
    const QRect whole(QPoint(0, 0), size);
    // From the window's framebuffer (resolving its samples) into the texture.
    QOpenGLFramebufferObject::blitFramebuffer(frame_.get(), whole, nullptr, whole, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    keptRatio_ = pixelRatio;
    valid_ = true;
    return true;
}

void ViewFrameCache::release() {
    valid_ = false;
    // An invalid size makes the next keep() start as unsettled.
    paintedSize_ = QSize();
    frame_.reset();
    if (blitter_.isCreated()) blitter_.destroy();
}
