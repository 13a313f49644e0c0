#pragma once
// What the scene benchmarks share: an off-screen compatibility context drawing into an 800 x 600
// framebuffer object, as the 3D view's would, with the shaders and a 200 mm scene set up, and a
// millisecond clock. Run them under Xvfb.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "graph/Scene.h"
#include "graph/ShaderManager.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class FrameBench {
public:
    FrameBench(int& argc, char** argv) : app_(argc, argv) {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        context_.setFormat(format);
        surface_.setFormat(format);
        surface_.create();
        if (!context_.create() || !context_.makeCurrent(&surface_)) return;
        QOpenGLFramebufferObjectFormat fboFormat;
        fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(800, 600, fboFormat);
        fbo_->bind();
        std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        graph::ShaderManager::instance()->initialize();
        graph::Scene* scene = graph::Scene::instance();
        scene->setViewport(0, 0, 800, 600);
        scene->initialize(200, 200, 200);
    }
    // False, with a message, when no context could be made.
    bool ready() const {
        if (!fbo_) std::fprintf(stderr, "no OpenGL context\n");
        return fbo_ != nullptr;
    }

private:
    QGuiApplication app_;
    QOpenGLContext context_;
    QOffscreenSurface surface_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};

}  // namespace bench
