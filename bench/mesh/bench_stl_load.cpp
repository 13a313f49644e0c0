// Loads a one-million-triangle STL (binary, binary with the triangles shuffled, ASCII) and runs the
// lay-flat search, each as a whole process taking turns with admesh reading the same file.
//   bench_stl_load [triangles [rounds]]      (needs admesh and GNU time)
#include <unistd.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProcessTimes.h"
#include "Shuffled.h"
#include "mesh/MeshIo.h"

using namespace tvmesh;
using Clock = std::chrono::steady_clock;

namespace {

// A closed UV sphere with about `triangles` triangles.
MeshPtr makeSphere(size_t triangles) {
    // Two poles and stacks - 1 rings of slices vertices give 2 * slices * (stacks - 1) triangles.
    // For 1,000,000, stacks is 707 and slices 707 + 1 = 708, which makes 999,696.
    const int stacks = static_cast<int>(std::sqrt(triangles / 2.0));
    const int slices = static_cast<int>(triangles / (2.0 * stacks)) + 1;
    auto m = std::make_shared<Mesh>();
    m->vertices.push_back({0, 0, 50});
    for (int i = 1; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const float th = PI * i / stacks, ph = TWO_PI * j / slices;
            m->vertices.push_back({50 * std::sin(th) * std::cos(ph), 50 * std::sin(th) * std::sin(ph), 50 * std::cos(th)});
        }
    m->vertices.push_back({0, 0, -50});
    // Ring i runs from 1 to stacks - 1, after the pole at index 0. j wraps round, so ring(1,
    // slices) is ring(1, 0) and the seam shares its vertices, which keeps the sphere closed.
    const auto ring = [&](int i, int j) { return static_cast<uint32_t>(1 + (i - 1) * slices + (j % slices)); };
    const auto bottom = static_cast<uint32_t>(m->vertices.size() - 1);
    for (int j = 0; j < slices; ++j) m->indices.insert(m->indices.end(), {0, ring(1, j), ring(1, j + 1)});
    // Each square between two rings is split in two, going down first and then towards larger j,
    // which faces outwards like the fans at the poles. The last band ends on ring stacks - 1.
    for (int i = 1; i + 1 < stacks; ++i)
        for (int j = 0; j < slices; ++j)
            m->indices.insert(m->indices.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j),
                                                 ring(i + 1, j + 1), ring(i, j + 1)});
    for (int j = 0; j < slices; ++j)
        m->indices.insert(m->indices.end(), {ring(stacks - 1, j), bottom, ring(stacks - 1, j + 1)});
    m->computeFaceNormals();
    return m;
}


}  // namespace

// Children: --load FILE loads; --lay-flat FILE loads and then runs the lay-flat search, writing the
// search's own time to standard error.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load") return loadMesh(argv[2]) ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--lay-flat") {
        const MeshPtr m = loadMesh(argv[2]);
        if (!m) return 1;
        // The clock starts after the load, so the number covers the search alone; flatSeconds in
        // the parent reads it back from the child's report.
        const auto t0 = Clock::now();
        Plane p;
        m->findBasePlane(p);  // a sphere has no face to rest on: finding none is a result too
        std::fprintf(stderr, "%.6f\n", std::chrono::duration<double>(Clock::now() - t0).count());
        return 0;
    }
    const size_t triangles = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const auto dir = std::filesystem::temp_directory_path() / ("mondrel-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string bin = (dir / "sphere-bin.stl").string(), ascii = (dir / "sphere-ascii.stl").string(),
                      mixed = (dir / "sphere-shuffled.stl").string();
    {
        const MeshPtr sphere = makeSphere(triangles);
        saveMesh(bin, {{sphere, Mat4::IDENTITY}}, true);
        saveMesh(ascii, {{sphere, Mat4::IDENTITY}}, false);
        saveMesh(mixed, {{bench::shuffled(*sphere), Mat4::IDENTITY}}, true);
        std::printf("mesh: %zu triangles; binary %.1f MB, ASCII %.1f MB; %d rounds, whole processes taking turns\n",
                    sphere->triangleCount(), std::filesystem::file_size(bin) / 1e6,
                    std::filesystem::file_size(ascii) / 1e6, rounds);
    }
    std::fflush(stdout);
    // The sphere is released with the block above, and malloc_trim hands freed heap back to the
    // system, so this parent need not hold it while the children are measured.
    malloc_trim(0);

    // The children must be this same binary, wherever it was started from, and argv[0] need not be
    // a usable path.
    const std::string me = std::filesystem::read_symlink("/proc/self/exe").string();
    // The lines below pick runs by position: 0 to 3 are the binary loads with admesh after each of
    // ours, 4 and 5 the lay-flat runs, 6 the ASCII load. Moving an entry means changing those
    // indices.
    const auto runs = bench::interleave({{"ours, binary STL", {me, "--load", bin}},
                                         {"admesh, binary STL", {"admesh", bin}},
                                         {"ours, shuffled binary STL", {me, "--load", mixed}},
                                         {"admesh, shuffled binary STL", {"admesh", mixed}},
                                         {"ours, load + lay-flat", {me, "--lay-flat", bin}},
                                         {"ours, shuffled load + lay-flat", {me, "--lay-flat", mixed}},
                                         {"ours, ASCII STL", {me, "--load", ascii}}},
                                        rounds);
    for (const bench::Summary& s : runs) s.print();
    auto flatSeconds = [](const bench::Summary& s) {
        std::vector<double> v;
        for (const bench::ProcessTimes& t : s.runs) v.push_back(std::atof(t.report.c_str()));
        return bench::median(v);
    };
    std::printf("binary load, ours / admesh:   %.2f (file order), %.2f (shuffled); target at most 0.33\n",
                runs[0].wall() / runs[1].wall(), runs[2].wall() / runs[3].wall());
    // The search time is set against the plain load of the same file: run 4 with run 0, run 5 with
    // run 2. A search of 0.05 s and a load of 0.20 s give 25 %.
    std::printf("lay-flat / binary load:       %.0f %% (file order, search %.3f s), %.0f %% (shuffled, search %.3f s); "
                "target at most 30 %%\n",
                100 * flatSeconds(runs[4]) / runs[0].wall(), flatSeconds(runs[4]),
                100 * flatSeconds(runs[5]) / runs[2].wall(), flatSeconds(runs[5]));
    // Here the search is what remains after subtracting two process times, so noise can push a
    // small share below zero.
    std::printf("  (as whole processes: load + lay-flat minus load, %.0f %% and %.0f %%)\n",
                100 * (runs[4].wall() - runs[0].wall()) / runs[0].wall(),
                100 * (runs[5].wall() - runs[2].wall()) / runs[2].wall());
    if (!std::getenv("MONDREL_BENCH_KEEP")) std::filesystem::remove_all(dir);
    else std::printf("kept %s\n", dir.c_str());
    return 0;
}
