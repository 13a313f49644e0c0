#pragma once
// One frame of the scene read back for OpenGL tests: drawn into a square framebuffer of its own,
// then the test context made current again.
#include <QImage>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include "graph/Scene.h"
#include "testkit/GlTestContext.h"

namespace graph_test {

// The colours of one frame, top row first (the frame's alpha is not meant to be seen).
inline QImage sceneFrame(graph::Scene* scene, int size) {
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject fbo(size, size, format);
    fbo.bind();
    scene->setViewport(0, 0, size, size);
    scene->render();
    QImage image(size, size, QImage::Format_RGB888);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, image.bits());
    testkit::GlTestContext::get().makeCurrent();
    return image.mirrored();
}

// The pixel where a point is drawn (points go through the first copy's placement).
inline QColor scenePixel(graph::Scene* scene, const QImage& image, const tvmesh::Vec3& p) {
    const tvmesh::Vec3 w = scene->project(p);
    return image.pixelColor(static_cast<int>(w.x), image.height() - 1 - static_cast<int>(w.y));
}

}  // namespace graph_test
