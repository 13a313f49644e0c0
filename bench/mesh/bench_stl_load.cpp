// Loads a one-million-triangle STL (binary and ASCII) and compares with admesh reading the same
// binary file, in one run. Peak memory of each load is measured in a child process.
//   bench_stl_load [triangles]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <string>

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

// Peak resident memory (KiB) of this program image: VmHWM starts afresh at exec, unlike the
// rusage figure, which also counts the parent's pages shared until then.
long peakOfThisProgram() {
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = 0;
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld", &kib) == 1) break;
    if (f) std::fclose(f);
    return kib;
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Run {
    double seconds;
    long peakKiB;
};

// Runs a command in a child process; returns wall time and the child's peak resident memory.
// posix_spawn does not copy this process's pages, so the child's peak is its own.
Run inChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char report[] = "/tmp/mondrel-bench-peak-XXXXXX";
    const int reportFd = mkstemp(report);
    posix_spawn_file_actions_adddup2(&actions, reportFd, 2);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return {0, 0};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto t1 = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("  (%s failed)\n", argv[0]);
    long peak = 0;
    lseek(reportFd, 0, SEEK_SET);
    if (FILE* f = fdopen(reportFd, "r")) {
        if (std::fscanf(f, "%ld", &peak) != 1) peak = 0;
        std::fclose(f);
    }
    std::remove(report);
    return {seconds(t0, t1), peak};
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
        std::fprintf(stderr, "%ld\n", peakOfThisProgram());
        return m && m->triangleCount() > 0 ? 0 : 1;
    }
    if (argc == 2 && std::string(argv[1]) == "--nothing") {
        std::fprintf(stderr, "%ld\n", peakOfThisProgram());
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
