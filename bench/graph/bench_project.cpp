// Saving and loading a project of ten models of about 100,000 triangles each (one million in all)
// with 2,000 tree supports (1,000 trees of a post and a branch): the save, the load with display
// lists and rebuilt support meshes, and its parts: the load without a current context (no display
// lists), the support rebuild alone, and putting the project into the scene. Run it under Xvfb.
//   bench_project [repeats]
#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "FrameBench.h"
#include "graph/MeshModel.h"
#include "graph/Scene.h"
#include "graph/Support.h"
#include "graph/io/ProjectManagerImpl.h"
#include "mesh/Simple3DObject.h"
#include "support/SupportGenerator.h"

namespace {

using bench::Clock;
using bench::msSince;

graph::SupportPtr treeSupport(const graph::ModelPtr& model, std::vector<tvmesh::Vec3> points, bool foot) {
    const SupportParams params;
    support::SupportStructure s;
    s.topContact = true;
    s.bottomFoot = foot;
    s.points = std::move(points);
    support::SupportGenerator().buildMeshes(s.meshes, s, params);
    auto support = std::make_shared<graph::Support>(s, params);
    support->setModel(model.get());
    return support;
}

// 100 trees under each model: a post from the model to the plate and a branch joining it.
size_t addTrees(const graph::ModelPtr& model, float cx, float cy) {
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const float x = cx - 9 + 2.0f * static_cast<float>(i), y = cy - 9 + 2.0f * static_cast<float>(j);
            auto post = treeSupport(model, {{x, y, 4}, {x, y, 3.4f}, {x, y, 0}}, true);
            model->addSupport(post);
            auto branch = treeSupport(model, {{x + 0.5f, y, 6}, {x + 0.2f, y, 3}}, false);
            post->addChild(branch);
            branch->setParent(post);
        }
    return static_cast<size_t>(model->countSupports());
}

struct Times {
    double best = 1e30, sum = 0;
    int n = 0;
    void add(double ms) {
        best = std::min(best, ms);
        sum += ms;
        ++n;
    }
    void print(const char* what) const { std::printf("%s: %.0f ms best, %.0f ms mean of %d\n", what, best, sum / n, n); }
};

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
    bench::FrameBench bench(argc, argv);
    if (!bench.ready()) return 1;
    graph::Scene* scene = graph::Scene::instance();

    size_t triangles = 0, supports = 0;
    for (int i = 0; i < 10; ++i) {
        // 2 x 250 x 200 = 100,000 triangles per sphere, floating 4 mm above the plate.
        auto model = std::make_shared<graph::MeshModel>(Simple3DObject::makeSphere(15, 250, 201));
        triangles += model->renderMesh().mesh()->triangleCount();
        const float x = -70.0f + 35.0f * static_cast<float>(i % 5), y = i < 5 ? -30.0f : 30.0f;
        model->translate({x, y, 19}, false);
        supports += addTrees(model, x, y);
        scene->addModel(model);
    }
    std::printf("plate: 10 models, %zu triangles, %zu supports\n", triangles, supports);
    const QImage picture = scene->renderToImage(256, 256, graph::ImageOptions());

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mondrel-bench-project";
    std::filesystem::create_directories(dir);
    const QString file = QString::fromStdString((dir / "plate.svp").string());
    graph::ProjectManagerImpl manager;
    Times save;
    for (int i = 0; i < repeats; ++i) {
        scene->setModified(true);
        const auto start = Clock::now();
        if (manager.saveProjectAs(file, picture, QImage(), nullptr, nullptr) != 0) return 1;
        save.add(msSince(start));
    }
    std::printf("file: %.1f MB\n", static_cast<double>(std::filesystem::file_size(file.toStdString())) / 1e6);
    save.print("save");

    Times load, apply;
    graph::ProjectPtr project;
    for (int i = 0; i < repeats; ++i) {
        project.reset();
        auto start = Clock::now();
        if (manager.loadProject(project, file, nullptr, nullptr) != 0) return 1;
        glFinish();
        load.add(msSince(start));
        start = Clock::now();
        manager.clearProject();
        manager.applyProject(project);
        apply.add(msSince(start));
    }
    load.print("load with display lists and rebuilt support meshes");
    apply.print("clear the scene and put the project in");

    // The same load without a current context, so without display lists.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    QSurface* surface = context->surface();
    context->doneCurrent();
    Times bare;
    for (int i = 0; i < repeats; ++i) {
        graph::ProjectPtr without;
        const auto start = Clock::now();
        if (manager.loadProject(without, file, nullptr, nullptr) != 0) return 1;
        bare.add(msSince(start));
    }
    bare.print("load without display lists");
    Times rebuild;
    for (int i = 0; i < repeats; ++i) {
        auto model = std::make_shared<graph::MeshModel>(std::make_shared<tvmesh::Mesh>());
        const auto start = Clock::now();
        for (int k = 0; k < 10; ++k) addTrees(model, 0, 0);
        rebuild.add(msSince(start));
    }
    rebuild.print("2000 support shapes built and attached, without display lists");
    context->makeCurrent(surface);
    std::filesystem::remove_all(dir);
    return 0;
}
