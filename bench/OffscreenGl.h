#pragma once
// An OpenGL 2.1 compatibility context on an off-screen surface, drawing into a framebuffer object
// with depth and stencil, as the 3D view's would. Needs an X display (run under Xvfb).
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <cstdio>
#include <memory>

namespace bench {

class OffscreenGl {
public:
    OffscreenGl(int& argc, char** argv, int width, int height) : app_(argc, argv) {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        context_.setFormat(format);
        surface_.setFormat(format);
        surface_.create();
        if (!context_.create() || !context_.makeCurrent(&surface_)) {
            std::fprintf(stderr, "no OpenGL context\n");
            return;
        }
        QOpenGLFramebufferObjectFormat fboFormat;
        fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(width, height, fboFormat);
        fbo_->bind();
        std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }

    // False when no context could be made current.
    bool ok() const { return fbo_ != nullptr; }

private:
    QGuiApplication app_;
    QOpenGLContext context_;
    QOffscreenSurface surface_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};

}  // namespace bench
