// Display lists of a one-million-triangle mesh: compiling them, drawing one frame, and a ray pick
// over the whole mesh. Runs in an off-screen OpenGL context (under Xvfb with Mesa here).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLFramebufferObject>

#include <cmath>

#include "graph/MeshModel.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "testkit/GlContext.h"

namespace {

constexpr int kGrid = 708;  // 2 * 708 * 708 = 1,002,528 triangles
constexpr int kFrameSize = 512;

// A wavy height field of 100 x 100 mm, so that the triangles face many ways.
tvmesh::MeshPtr millionTriangles() {
    auto mesh = std::make_shared<tvmesh::Mesh>("bench");
    // Neighbouring cells share their corners, so a side has kGrid + 1 points: 709 * 709 = 502,681
    // vertices.
    mesh->vertices.reserve((kGrid + 1) * (kGrid + 1));
    for (int j = 0; j <= kGrid; ++j)
        for (int i = 0; i <= kGrid; ++i) {
            const float x = 100.0f * i / kGrid - 50, y = 100.0f * j / kGrid - 50;
            mesh->vertices.push_back({x, y, 5 + 2 * std::sin(x * 0.3f) * std::cos(y * 0.2f)});
        }
    mesh->indices.reserve(6 * kGrid * kGrid);
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            // The corners of one cell, numbered row by row; for i = j = 0 they are a = 0, b = 1, c
            // = 709, d = 710. The triangles (0, 1, 710) and (0, 710, 709) both run
            // counter-clockwise seen from +z, so their normals point up.
            const auto a = static_cast<uint32_t>(j * (kGrid + 1) + i), b = a + 1, c = a + kGrid + 1, d = c + 1;
            mesh->indices.insert(mesh->indices.end(), {a, b, d, a, d, c});
        }
    mesh->computeFaceNormals();
    mesh->updateBBox();
    return mesh;
}

// Members are destroyed in reverse order: the framebuffer object goes while its context still
// exists, and the surface goes last.
struct GlSetup {
    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLContext> context = testkit::createCompatibilityContext(nullptr);
    std::unique_ptr<QOpenGLFramebufferObject> fbo;

    GlSetup() {
        surface.setFormat(context->format());
        surface.create();
        context->makeCurrent(&surface);
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo = std::make_unique<QOpenGLFramebufferObject>(kFrameSize, kFrameSize, format);
        fbo->bind();
        glViewport(0, 0, kFrameSize, kFrameSize);
        glMatrixMode(GL_PROJECTION);
        // glOrtho multiplies the current matrix, so this relies on the fresh context's identity
        // projection. The 120 mm span leaves 10 mm around the 100 mm mesh.
        glOrtho(-60, 60, -60, 60, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        // The last component 0 makes this a direction rather than a position. It is transformed by
        // the modelview matrix, still the identity here.
        const GLfloat direction[4] = {1, 1, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glEnable(GL_LIGHT0);
        graph::ShaderManager::instance()->initialize();
    }
};

void BM_CompileDisplayLists(benchmark::State& state) {
    const tvmesh::MeshPtr mesh = millionTriangles();
    graph::RenderMesh render(mesh);
    for (auto _ : state) {
        render.buildDisplayLists();
        // Waits for the GL to finish, so that work it has queued counts in this iteration's time.
        glFinish();
    }
    state.counters["lists"] = static_cast<double>(mesh->displayLists.size());
    state.counters["triangles"] = static_cast<double>(mesh->triangleCount());
}
BENCHMARK(BM_CompileDisplayLists)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DrawFrame(benchmark::State& state) {
    auto model = std::make_shared<graph::MeshModel>(millionTriangles());
    graph::Scene::instance()->addModel(model);
    const tvmesh::BBox sceneBox = model->localBoundingBox();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        model->render(0, sceneBox, 0, 0, 1);
        glFinish();
    }
    graph::Scene::instance()->removeModel(model);
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RayPick(benchmark::State& state) {
    graph::MeshModel model(millionTriangles());
    // Starts above the surface, whose height stays within 3 to 7, and points straight down. The
    // height there is 5 + 2 * sin(0.99) * cos(-1.42), about 5.25, a figure to check the "z"
    // counter against.
    const tvmesh::Ray ray{{3.3f, -7.1f, 50}, {0, 0, -1}};
    graph::PickResult result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.pickByRay(result, ray));
    }
    state.counters["z"] = result.point.z;
}
BENCHMARK(BM_RayPick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Must follow the QGuiApplication, which Qt needs for surfaces and contexts, and live until
    // the benchmarks end: they draw in the context it leaves current.
    GlSetup gl;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
