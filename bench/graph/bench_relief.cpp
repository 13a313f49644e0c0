// Relief models and the repair driver's conversions, each run in a child process so that its time
// and peak memory are its own:
//   1. a Plane at the dialog's largest size (300 x 300 mm, 1500 x 1500 samples) from a larger
//      picture, picture scaling included;
//   2. the largest round sphere (equatorial diameter 300 mm, picture wider than its column limit):
//      time and peak memory against the finished mesh's own arrays;
//   3. meshToArrays plus arraysToMesh on a mesh of about one million triangles, as they stand and
//      with the renumbering pass, against the repair's own time on the same mesh: on arrays already
//      in use, and on arrays fresh from the system beside what first touching that much memory costs.
//   bench_relief
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QImage>

#include "../BusyPicture.h"
#include "../ChildRun.h"
#include "graph/io/MeshRepairDriver.h"
#include "graph/io/relief/ReliefMesh.h"

using Clock = std::chrono::steady_clock;

namespace {

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

ReliefParams reliefParams(ReliefShape shape) {
    ReliefParams p;
    p.shape = static_cast<int>(shape);
    p.width = p.depth = 300;
    p.reliefDepth = 4;
    p.baseThickness = 1;
    p.sampleStep = 0.2f;
    p.equatorialRadius = 150;
    return p;
}

size_t arrayBytes(const tvmesh::Mesh& m) {
    return (m.vertices.size() + m.normals.size()) * sizeof(tvmesh::Vec3) + m.indices.size() * sizeof(uint32_t);
}

// Seconds to write `bytes` of memory fresh from the system: what first use of new arrays costs here
// before any copying.
double freshTouch(size_t bytes) {
    const auto t0 = Clock::now();
    std::vector<char> block(bytes, 1);
    const double s = since(t0);
    return block[bytes / 2] == 1 ? s : 0;
}

int runPlane() {
    const QImage picture = bench::busyPicture(2000, 2000);
    const auto t0 = Clock::now();
    const tvmesh::MeshPtr m = graph::buildReliefMesh(picture, reliefParams(ReliefShape::Plane));
    const double s = since(t0);
    if (!m) return 1;
    std::fprintf(stderr, "%.3f s, %zu triangles, %zu vertices (first touch of as much fresh memory as its arrays: %.3f s)",
                 s, m->triangleCount(), m->vertices.size(), freshTouch(arrayBytes(*m)));
    return 0;
}

int runSphere() {
    const QImage picture = bench::busyPicture(5000, 2500);
    const long before = bench::peakOfThisProgram();
    const auto t0 = Clock::now();
    const tvmesh::MeshPtr m = graph::buildReliefMesh(picture, reliefParams(ReliefShape::Sphere));
    const double s = since(t0);
    if (!m) return 1;
    const double grownMiB = double(bench::peakOfThisProgram() - before) / 1024;
    const double arraysMiB = double(arrayBytes(*m)) / (1024 * 1024);
    std::fprintf(stderr, "%.3f s, %zu triangles; peak grew by %.0f MiB for %.0f MiB of mesh arrays (%.2f x)", s,
                 m->triangleCount(), grownMiB, arraysMiB, grownMiB / arraysMiB);
    return 0;
}

// Keeps standard output quiet while it lives (the repair prints its steps there).
struct QuietStdout {
    int saved;
    QuietStdout() : saved(dup(1)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

int runConvert() {
    // A closed plate of 700 x 700 samples: about 985,000 triangles.
    ReliefParams p = reliefParams(ReliefShape::Plane);
    p.width = p.depth = 140;
    const tvmesh::MeshPtr m = graph::buildReliefMesh(bench::busyPicture(700, 700), p);
    if (!m) return 1;
    const auto convert = [&m](tvrepair::MeshArrays& arrays, tvmesh::Mesh& back, bool unusedVertex) {
        const auto t0 = Clock::now();
        graph::meshToArrays(*m, arrays);
        if (unusedVertex) arrays.vertexCoords.insert(arrays.vertexCoords.end(), {0, 0, 0});
        return graph::arraysToMesh(back, arrays) ? since(t0) : -1.0;
    };
    tvrepair::MeshArrays arrays;
    arrays.vertexCoords.reserve(3 * m->vertices.size() + 3);  // room for the unnamed vertex: no regrowing
    tvmesh::Mesh back;
    const double cold = convert(arrays, back, false);  // arrays fresh from the system
    const double warm = convert(arrays, back, false);  // the same arrays again
    convert(arrays, back, true);                       // the renumbering's lookup and arrays, first touched
    const double renumbered = convert(arrays, back, true);  // one vertex named by nothing, warm
    const double touch = freshTouch(2 * arrayBytes(*m));

    double repair = 0;
    {
        QuietStdout quiet;
        graph::meshToArrays(*m, arrays);
        const auto t0 = Clock::now();
        tvrepair::RepairDataPtr data = tvrepair::createRepairData(arrays);
        tvrepair::MeshArrays out;
        if (tvrepair::repairMesh(data, out, nullptr, nullptr) != 0) return 1;
        tvrepair::destroyRepairData(data);
        repair = since(t0);
    }
    if (cold < 0 || warm < 0 || renumbered < 0) return 1;
    std::fprintf(stderr,
                 "%zu triangles, repair %.3f s; conversions %.1f %% of it on reused arrays (%.3f s), %.1f %% "
                 "with the renumbering pass (%.3f s), %.1f %% on fresh arrays (%.3f s, of which first touch of "
                 "that much fresh memory takes %.3f s)",
                 m->triangleCount(), repair, 100 * warm / repair, warm, 100 * renumbered / repair, renumbered,
                 100 * cold / repair, cold, touch);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--plane") return runPlane();
    if (mode == "--sphere") return runSphere();
    if (mode == "--convert") return runConvert();
    const std::string me = argv[0];
    const struct {
        const char* flag;
        const char* title;
    } steps[] = {{"--plane", "Plane 300 x 300 mm from 2000 x 2000 pixels"},
                 {"--sphere", "Sphere of 300 mm from 5000 x 2500 pixels"},
                 {"--convert", "Mesh to repair arrays and back"}};
    for (const auto& step : steps) {
        const bench::ChildRun r = bench::runChild({me, step.flag});
        std::printf("%s: %s\n", step.title, r.ok ? r.report.c_str() : "failed");
    }
    return 0;
}
