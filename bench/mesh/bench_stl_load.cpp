// Loads a one-million-triangle STL (binary and ASCII) and compares with admesh reading the same
// binary file, in one run. Peak memory of each load is measured in a child process.
//   bench_stl_load [triangles]
#include <unistd.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <string>

#include "../ChildRun.h"
#include "mesh/MeshIo.h"

using namespace tvmesh;
using Clock = std::chrono::steady_clock;

namespace {

// A closed UV sphere with about `triangles` triangles.
MeshPtr makeSphere(size_t triangles) {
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
    const auto ring = [&](int i, int j) { return static_cast<uint32_t>(1 + (i - 1) * slices + (j % slices)); };
    const auto bottom = static_cast<uint32_t>(m->vertices.size() - 1);
    for (int j = 0; j < slices; ++j) m->indices.insert(m->indices.end(), {0, ring(1, j), ring(1, j + 1)});
    for (int i = 1; i + 1 < stacks; ++i)
        for (int j = 0; j < slices; ++j)
            m->indices.insert(m->indices.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j),
                                                 ring(i + 1, j + 1), ring(i, j + 1)});
    for (int j = 0; j < slices; ++j)
        m->indices.insert(m->indices.end(), {ring(stacks - 1, j), bottom, ring(stacks - 1, j + 1)});
    m->computeFaceNormals();
    return m;
}


struct Run {
    double seconds;
    long peakKiB;
};

// Runs a command in a child process; its peak memory is what it reports on standard error.
Run inChild(const std::vector<std::string>& args) {
    const bench::ChildRun r = bench::runChild(args);
    return {r.seconds, std::atol(r.report.c_str())};
}

Run best(int repeats, const std::vector<std::string>& args) {
    Run r{1e9, 0};
    for (int i = 0; i < repeats; ++i) {
        const Run x = inChild(args);
        if (x.seconds < r.seconds) r = x;
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load") {
        const MeshPtr m = loadMesh(argv[2]);
        std::fprintf(stderr, "%ld\n", bench::peakOfThisProgram());
        return m && m->triangleCount() > 0 ? 0 : 1;
    }
    if (argc == 2 && std::string(argv[1]) == "--nothing") {
        std::fprintf(stderr, "%ld\n", bench::peakOfThisProgram());
        return 0;
    }
    const size_t triangles = argc > 1 && argv[1][0] != '-' ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const auto dir = std::filesystem::temp_directory_path() / ("mondrel-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string bin = (dir / "sphere-bin.stl").string(), ascii = (dir / "sphere-ascii.stl").string();
    MeshPtr sphere = makeSphere(triangles);
    saveMesh(bin, {{sphere, Mat4::IDENTITY}}, true);
    saveMesh(ascii, {{sphere, Mat4::IDENTITY}}, false);
    const auto binSize = std::filesystem::file_size(bin);
    std::printf("mesh: %zu triangles; binary %.1f MB, ASCII %.1f MB\n", sphere->triangleCount(), binSize / 1e6,
                std::filesystem::file_size(ascii) / 1e6);
    std::fflush(stdout);
    sphere.reset();  // a child's peak memory counts what this process holds when it starts
    malloc_trim(0);

    const std::string self = "/proc/self/exe";
    const std::string me = std::filesystem::read_symlink(self).string();
    const Run baseline = best(3, {me, "--nothing"});
    const Run ours = best(5, {me, "--load", bin});
    const Run oursAscii = best(3, {me, "--load", ascii});
    const Run admesh = best(3, {"admesh", bin});

    std::printf("binary STL load:   %.3f s, peak %.1f MB (%.2f x file size)\n", ours.seconds, ours.peakKiB / 1024.0,
                ours.peakKiB * 1024.0 / binSize);
    std::printf("ASCII STL load:    %.3f s, peak %.1f MB\n", oursAscii.seconds, oursAscii.peakKiB / 1024.0);
    std::printf("admesh (binary):   %.3f s\n", admesh.seconds);
    std::printf("ratio ours/admesh: %.2f (target at most 0.33)\n", ours.seconds / admesh.seconds);
    std::printf("(empty child process: %.4f s, peak %.1f MB)\n", baseline.seconds, baseline.peakKiB / 1024.0);
    if (!std::getenv("MONDREL_BENCH_KEEP")) std::filesystem::remove_all(dir);
    else std::printf("kept %s\n", dir.c_str());
    return 0;
}
