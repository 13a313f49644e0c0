#pragma once
// One OpenGL test context per test program: a QGuiApplication, an off-screen surface, a
// compatibility-profile context (fixed function, display lists) and a framebuffer object with depth
// and 8 stencil bits, made current for every test. It is set up before the first test and torn down
// after the last, in reverse order. Tests that use it carry the "gl" label and run under Xvfb.
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLFramebufferObject>

#include <cstdlib>
#include <memory>

#include "GlContext.h"

namespace testkit {

class GlTestContext : public ::testing::Environment {
public:
    static constexpr int SIZE = 128;

    static GlTestContext& get() { return *instance_; }

    void SetUp() override {
        // Mesa's software rasteriser draws on the calling thread instead of a pool of workers:
        // LeakSanitizer's end-of-run thread stop now and then crashed while those workers lived.
        setenv("LP_NUM_THREADS", "0", 0);
        static int argc = 1;
        static char name[] = "gl-test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
        context_ = createCompatibilityContext(nullptr);
        ASSERT_TRUE(context_) << "no OpenGL context";
        surface_ = std::make_unique<QOffscreenSurface>();
        surface_->setFormat(context_->format());
        surface_->create();
        ASSERT_TRUE(makeCurrent());
        QOpenGLFramebufferObjectFormat fmt;
        fmt.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(SIZE, SIZE, fmt);
        ASSERT_TRUE(fbo_->isValid());
        fbo_->bind();
    }

    void TearDown() override {
        makeCurrent();
        fbo_.reset();
        context_->doneCurrent();
        context_.reset();
        surface_.reset();
        app_.reset();
    }

    // Makes the main context current on the surface, drawing into the framebuffer object.
    bool makeCurrent() {
        if (!context_->makeCurrent(surface_.get())) return false;
        if (fbo_) fbo_->bind();
        return true;
    }
    // A second context that shares objects (display lists, programs) with the main one.
    std::unique_ptr<QOpenGLContext> createSharedContext() { return createCompatibilityContext(context_.get()); }
    QOffscreenSurface* surface() { return surface_.get(); }
    QOpenGLContext* context() { return context_.get(); }
    QImage image() { return fbo_->toImage(); }

private:
    friend GlTestContext* registerGlTestContext();
    static inline GlTestContext* instance_ = nullptr;

    std::unique_ptr<QGuiApplication> app_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};

inline GlTestContext* registerGlTestContext() {
    GlTestContext::instance_ = new GlTestContext;
    ::testing::AddGlobalTestEnvironment(GlTestContext::instance_);  // gtest owns it from here
    return GlTestContext::instance_;
}

// Registered once per program, before main runs.
inline GlTestContext* const glTestContextRegistration = registerGlTestContext();

// True when the colour lies within tolerance (0..255 per channel) of the expected one.
inline bool colorNear(QColor actual, QColor expected, int tolerance = 8) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

}  // namespace testkit
