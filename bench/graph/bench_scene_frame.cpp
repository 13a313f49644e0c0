// Frame time of a plate with ten models of about 100,000 triangles each (one million in all) in model
// editing with outlines on, and the time of a 256 x 256 off-screen image of the same plate. Run it
// under Xvfb: the context is an off-screen compatibility context drawing into an 800 x 600
// framebuffer object, as the 3D view's would.
//   bench_scene_frame [frames]
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "FrameBench.h"
#include "graph/MeshModel.h"
#include "graph/Scene.h"
#include "mesh/Simple3DObject.h"

using bench::Clock;
using bench::msSince;

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 20;
    bench::FrameBench bench(argc, argv);
    if (!bench.ready()) return 1;
    graph::Scene* scene = graph::Scene::instance();

    // 2 x 250 x 200 = 100,000 triangles per sphere.
    auto start = Clock::now();
    size_t triangles = 0;
    for (int i = 0; i < 10; ++i) {
        auto model = std::make_shared<graph::MeshModel>(Simple3DObject::makeSphere(15, 250, 201));
        triangles += model->renderMesh().mesh()->triangleCount();
        model->translate({-70.0f + 35.0f * (i % 5), i < 5 ? -30.0f : 30.0f, 15}, false);
        scene->addModel(model);
    }
    std::printf("models: 10, triangles: %zu, built in %.1f ms\n", triangles, msSince(start));
    for (const bool outline : {false, true}) {
        scene->setShowOutline(outline);
        scene->render();
        glFinish();
        start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            scene->render();
            glFinish();
        }
        std::printf("frame (mode 0, outline %s): %.1f ms mean over %d frames\n", outline ? "on" : "off",
                    msSince(start) / frames, frames);
    }

    graph::ImageOptions options;
    options.withSupports = true;
    options.transparent = true;
    scene->renderToImage(256, 256, options);
    start = Clock::now();
    const int images = 5;
    for (int i = 0; i < images; ++i) scene->renderToImage(256, 256, options);
    std::printf("off-screen image 256 x 256: %.1f ms mean over %d\n", msSince(start) / images, images);
    return 0;
}
