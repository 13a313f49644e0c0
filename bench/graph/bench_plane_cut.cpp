// The plane cut of an OpenSCAD sphere of about one million triangles through its centre: the whole
// cut and each of its stages (split, section loops, nesting, caps, finishing), timed from the
// cut's own progress reports, beside our binary STL load of the same mesh.
//   bench_plane_cut [--benchmark_...]
// OpenSCAD makes the sphere once per run (about ten seconds), in a private temporary folder.
#include <benchmark/benchmark.h>

#include <QProcess>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graph/edit/PlaneCut.h"
#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// sphere(r=50, $fn=1000): 998,002 triangles.
struct Sphere {
    testkit::TempDir dir;
    std::string binaryStl = dir.file("sphere-binary.stl");
    tvmesh::MeshPtr mesh;

    Sphere() {
        const std::string scad = dir.file("sphere.scad"), ascii = dir.file("sphere.stl");
        testkit::writeFile(scad, "sphere(r=50, $fn=1000);\n");
        if (QProcess::execute("openscad", {"-o", QString::fromStdString(ascii), QString::fromStdString(scad)}) != 0) {
            std::fprintf(stderr, "openscad failed\n");
            std::exit(1);
        }
        mesh = tvmesh::loadMesh(ascii);
        if (!mesh || tvmesh::saveMesh(binaryStl, {{mesh, tvmesh::Mat4::IDENTITY}}, true) != 0) {
            std::fprintf(stderr, "cannot load or save the sphere\n");
            std::exit(1);
        }
    }
};

Sphere& sphere() {
    static Sphere s;
    return s;
}

// Time of each progress report since the previous one (the first since the cut began).
struct StageClock {
    Clock::time_point last;
    double ms[5] = {};
    int stage = 0;

    static void report(unsigned, void* user) {
        auto* c = static_cast<StageClock*>(user);
        const Clock::time_point now = Clock::now();
        if (c->stage < 5) c->ms[c->stage++] += std::chrono::duration<double, std::milli>(now - c->last).count();
        c->last = now;
    }
};

void BM_CutSphereThroughCentre(benchmark::State& state) {
    const tvmesh::Mesh& source = *sphere().mesh;
    StageClock clock;
    size_t triangles = 0;
    for (auto _ : state) {
        tvmesh::Mesh positive, negative;
        clock.stage = 0;
        clock.last = Clock::now();
        graph::cutModelByPlane(ProgressRange(&StageClock::report, &clock, 0, 100), source, {0, 0, 0}, {0, 0, 1}, positive,
                               negative);
        triangles = positive.triangleCount() + negative.triangleCount();
    }
    const char* names[5] = {"split_ms", "loops_ms", "nest_ms", "caps_ms", "finish_ms"};
    for (int s = 0; s < 5; ++s) state.counters[names[s]] = clock.ms[s] / static_cast<double>(state.iterations());
    state.counters["source_triangles"] = static_cast<double>(source.triangleCount());
    state.counters["halves_triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_CutSphereThroughCentre)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadSameSphereBinaryStl(benchmark::State& state) {
    const std::string& path = sphere().binaryStl;
    size_t triangles = 0;
    for (auto _ : state) triangles = tvmesh::loadMesh(path)->triangleCount();
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadSameSphereBinaryStl)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
