// Slice-contour render data of 1,000 layers, each an outer contour with 200 holes (display lists,
// caps tessellated, contour groups), and the frame time of a plate with 2,000 tree supports in
// support editing beside the same plate in model editing. Run it under Xvfb: the context is an
// off-screen compatibility context drawing into an 800 x 600 framebuffer object.
//   bench_slc_supports [frames]
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "graph/MeshModel.h"
#include "graph/RenderSlcData.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Support.h"
#include "mesh/Simple3DObject.h"
#include "support/SupportGenerator.h"

using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A closed circle of n points (counter-clockwise unless reversed) about (cx, cy).
tvmesh::Contour circle(float cx, float cy, float r, int n, bool reversed) {
    tvmesh::Contour c;
    for (int i = 0; i < n; ++i) {
        const float a = (reversed ? -1.0f : 1.0f) * tvmesh::TWO_PI * static_cast<float>(i) / static_cast<float>(n);
        c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    c.push_back(c.front());
    return c;
}

// 1,000 layers of a round plate of 64 points pierced by a 20 x 10 grid of holes of the given
// number of points.
void benchSlc(int holePoints) {
    tvmesh::SlcLayer layer = {circle(0, 0, 80, 64, false)};
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 10; ++j)
            layer.push_back(circle(-47.5f + 5.0f * static_cast<float>(i), -22.5f + 5.0f * static_cast<float>(j), 1.5f,
                                   holePoints, true));
    auto data = std::make_shared<tvmesh::slc_data_t>();
    data->layerThickness = 0.1f;
    data->layers.assign(1000, layer);
    const auto start = Clock::now();
    graph::RenderSlcData renderData(data);
    glFinish();
    std::printf("slice-contour data, 1000 layers of 1 outer contour and 200 holes of %d points: %.0f ms, "
                "%zu display lists\n",
                holePoints, msSince(start), renderData.displayLists().size());
}

double meanFrameMs(graph::Scene* scene, int frames) {
    scene->render();
    glFinish();
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        scene->render();
        glFinish();
    }
    return msSince(start) / frames;
}

void benchSupportFrame(int frames) {
    graph::Scene* scene = graph::Scene::instance();
    auto model = std::make_shared<graph::MeshModel>(Simple3DObject::makeCube(100));
    model->translate({0, 0, 20}, false);
    scene->addModel(model);
    SupportParams params;  // tree supports, path variant
    const auto start = Clock::now();
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 40; ++j) {
            support::SupportStructure s;
            s.topContact = s.bottomFoot = true;
            const float x = -49.0f + 2.0f * static_cast<float>(i), y = -49.0f + 2.5f * static_cast<float>(j);
            s.points = {{x, y, 20}, {x, y, 19.4f}, {x, y, 0}};
            support::SupportGenerator().buildMeshes(s.meshes, s, params);
            auto support = std::make_shared<graph::Support>(s, params);
            support->setModel(model.get());
            model->addSupport(support);
        }
    std::printf("supports: 2000 built in %.0f ms\n", msSince(start));
    scene->setMode(graph::Scene::MODE_MODEL);
    std::printf("frame with 2000 tree supports, model editing: %.1f ms mean over %d frames\n",
                meanFrameMs(scene, frames), frames);
    scene->setMode(graph::Scene::MODE_SUPPORT);
    std::printf("frame with 2000 tree supports, support editing: %.1f ms mean over %d frames\n",
                meanFrameMs(scene, frames), frames);
    scene->setMode(graph::Scene::MODE_MODEL);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 20;
    QGuiApplication app(argc, argv);
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QOpenGLContext context;
    context.setFormat(format);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject fbo(800, 600, fboFormat);
    fbo.bind();
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    graph::ShaderManager::instance()->initialize();
    graph::Scene* scene = graph::Scene::instance();
    scene->setViewport(0, 0, 800, 600);
    scene->initialize(200, 200, 200);

    for (int holePoints : {4, 16}) benchSlc(holePoints);
    benchSupportFrame(frames);
    return 0;
}
