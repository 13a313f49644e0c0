// Loading a one-million-triangle model through the model manager: a 3MF file (read and mesh check)
// against `prusa-slicer --info` on the same file, each in a child process of its own and measured in
// the same run, and a binary STL with its read, base plane and mesh check timed apart.
//   bench_model_load [triangles]
#include <unistd.h>

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../ChildRun.h"
#include "graph/io/Lib3mfAdapter.h"
#include "graph/io/ModelManagerImpl.h"
#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"

using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Best wall time of a command run `repeats` times, each in a child process.
double bestChild(int repeats, const std::vector<std::string>& args) {
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const bench::ChildRun r = bench::runChild(args);
        if (r.ok && r.seconds < best) best = r.seconds;
    }
    return best;
}

template <typename F>
double bestOf(int repeats, F&& step) {
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = Clock::now();
        step();
        best = std::min(best, secondsSince(t0));
    }
    return best;
}

int loadInChild(const char* path) {
    graph::ModelManagerImpl manager;
    graph::ModelPtrs models;
    bool meshError = false;
    return manager.loadModels(models, meshError, QString::fromUtf8(path), nullptr, nullptr) == 0 && !meshError ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load") return loadInChild(argv[2]);
    const long triangles = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    const int stacks = 500, slices = static_cast<int>(triangles / (2 * stacks));
    const tvmesh::MeshPtr sphere = Simple3DObject::makeSphere(50.0f, slices, stacks);
    const auto dir = std::filesystem::temp_directory_path() / ("mondrel-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string mf = (dir / "sphere.3mf").string(), stl = (dir / "sphere.stl").string();
    graph::Lib3mfAdapter().writeInstances({{sphere, tvmesh::Mat4::IDENTITY}}, QString::fromStdString(mf));
    tvmesh::saveMesh(stl, {{sphere, tvmesh::Mat4::IDENTITY}}, true);
    std::printf("mesh: %zu triangles; 3MF %.1f MB, binary STL %.1f MB\n", sphere->triangleCount(),
                std::filesystem::file_size(mf) / 1e6, std::filesystem::file_size(stl) / 1e6);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const double ours = bestChild(3, {self, "--load", mf});
    const double prusa = bestChild(3, {"prusa-slicer", "--info", mf});
    const double check = bestOf(3, [&] { graph::ModelManagerImpl::checkMesh(sphere); });
    std::printf("3MF through loadModels:  %.3f s (mesh check %.3f s, %.0f %%)\n", ours, check, 100 * check / ours);
    std::printf("prusa-slicer --info:     %.3f s\n", prusa);
    std::printf("ratio ours/prusa-slicer: %.2f (target at most 2)\n", ours / prusa);

    tvmesh::MeshPtr loaded;
    const double read = bestOf(3, [&] { loaded = tvmesh::loadMesh(stl); });
    tvmesh::Plane plane;
    const double basePlane = bestOf(3, [&] { loaded->findBasePlane(plane); });
    const double stlCheck = bestOf(3, [&] { graph::ModelManagerImpl::checkMesh(loaded); });
    std::printf("binary STL: read %.3f s, base plane %.3f s, mesh check %.3f s\n", read, basePlane, stlCheck);
    std::filesystem::remove_all(dir);
    return 0;
}
