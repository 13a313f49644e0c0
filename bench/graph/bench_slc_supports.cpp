// Slice-contour render data of 1,000 layers, each an outer contour with 200 holes (vertex buffers,
// caps tessellated, contour groups) against the goal of 2 s, and one drawing of it; the frame time
// of a plate with 2,000 tree supports in support editing beside the same plate in model editing.
// Run it under Xvfb: the context is an off-screen compatibility context drawing into an 800 x 600
// framebuffer object.
//   bench_slc_supports [frames]
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "FrameBench.h"
#include "graph/MeshModel.h"
#include "graph/RenderSlcData.h"
#include "graph/Scene.h"
#include "graph/Support.h"
#include "mesh/Simple3DObject.h"
#include "support/SupportGenerator.h"

namespace {

using bench::Clock;
using bench::msSince;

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
    const double buildMs = msSince(start);
    const auto drawStart = Clock::now();
    renderData.draw();
    glFinish();
    const double drawMs = msSince(drawStart);
    // The contour groups alone, on this thread (the build shares them out among the cores).
    const auto groupStart = Clock::now();
    for (const tvmesh::SlcLayer& l : data->layers) graph::groupContours(l);
    std::printf("slice-contour data, 1000 layers of 1 outer contour and 200 holes of %d points: %.0f ms (goal 2000 ms; "
                "contour groups %.0f ms), %zu chunks, %.0f MB of buffers; drawn in %.0f ms\n",
                holePoints, buildMs, msSince(groupStart), renderData.chunkCount(),
                static_cast<double>(renderData.bufferBytes()) / 1e6, drawMs);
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
    bench::FrameBench bench(argc, argv);
    if (!bench.ready()) return 1;

    for (int holePoints : {4, 16}) benchSlc(holePoints);
    benchSupportFrame(frames);
    return 0;
}
