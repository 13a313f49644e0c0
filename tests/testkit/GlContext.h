#pragma once
// Making an OpenGL context as the scene library needs it: a compatibility profile (fixed function,
// display lists) with depth and 8 stencil bits, optionally sharing objects with another context.
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <memory>

namespace testkit {

inline std::unique_ptr<QOpenGLContext> createCompatibilityContext(QOpenGLContext* share) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (share) context->setShareContext(share);
    if (!context->create()) return nullptr;
    return context;
}

}  // namespace testkit
