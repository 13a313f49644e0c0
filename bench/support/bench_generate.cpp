// Automatic supports for a finely faceted T (about 1.8 MB of binary STL, made by OpenSCAD from the
// script below), model slicing included, for all three support types; side by side with Debian's
// CuraEngine slicing the same STL at 0.2 mm layers with tree supports, with normal supports and
// without supports, so that its share for supports is the difference.
//   bench_support_generate   (needs openscad, admesh, CuraEngine and apt-get download of "cura")
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "../ChildRun.h"
#include "mesh/MeshIo.h"
#include "support/SupportGenerator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A round stem under a bar: the bar's underside needs supports on both sides of the stem.
constexpr const char* kScad =
    "cylinder(r=5, h=20.5, $fn=9000);\n"
    "translate([-15,-5,20]) cube([30,10,5]);\n";

constexpr int kRepeats = 5;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

double bestOf(int repeats, const std::function<void()>& step) {
    double best = 1e30;
    for (int k = 0; k < repeats; ++k) {
        const auto t0 = Clock::now();
        step();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

struct Ours {
    double seconds = 0;
    size_t supports = 0;
};

Ours generate(const support::SupportInput& input, int32_t type) {
    SupportParams params;
    params.type = type;
    Ours ours;
    ours.seconds = bestOf(kRepeats, [&] {
        // Slicing counts: the cache is emptied first, as when support editing starts.
        support::SupportGenerator().reset();
        std::vector<std::vector<support::SupportStructurePtr>> results;
        support::SupportGenerator().generate(results, {0}, input, params, nullptr, nullptr);
        ours.supports = results.empty() ? 0 : results[0].size();
    });
    return ours;
}

// CuraEngine with the machine definitions of the cura package, unpacked but not installed.
double cura(const fs::path& dir, const std::string& stl, const std::string& support) {
    const std::string defs = (dir / "cura/usr/share/cura/resources/definitions/fdmprinter.def.json").string();
    std::vector<std::string> args{"CuraEngine", "slice", "-j", defs, "-s", "layer_height=0.2"};
    if (support.empty()) {
        args.insert(args.end(), {"-s", "support_enable=false"});
    } else {
        args.insert(args.end(), {"-s", "support_enable=true", "-s", "support_structure=" + support});
    }
    args.insert(args.end(), {"-l", stl, "-o", (dir / "out.gcode").string()});
    double best = 1e30;
    for (int k = 0; k < kRepeats; ++k) best = std::min(best, bench::runChild(args).seconds);
    return best;
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("mondrel-bench-supports-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string scad = (dir / "t.scad").string(), ascii = (dir / "t-ascii.stl").string(),
                      stl = (dir / "t.stl").string();
    if (FILE* f = std::fopen(scad.c_str(), "w")) {
        std::fputs(kScad, f);
        std::fclose(f);
    }
    std::printf("making the T with openscad (about a minute)...\n");
    std::fflush(stdout);
    if (!run("openscad -o '" + ascii + "' '" + scad + "' >/dev/null 2>&1") ||
        !run("admesh -b '" + stl + "' '" + ascii + "' >/dev/null 2>&1")) {
        std::printf("openscad or admesh failed\n");
        return 1;
    }
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(stl);
    if (!mesh) return 1;
    std::printf("T: %zu triangles, %.2f MB binary STL\n", mesh->triangleCount(),
                static_cast<double>(fs::file_size(stl)) / 1e6);
    support::SupportInput input;
    input.meshes.push_back({mesh, tvmesh::Mat4(), mesh->bbox});
    input.bounds = mesh->bbox;

    const Ours path = generate(input, 0), line = generate(input, 1), node = generate(input, 2);
    std::printf("ours, best of %d, slicing included:\n", kRepeats);
    std::printf("  tree supports (path variant): %.3f s, %zu supports (target at most 0.3 s)\n", path.seconds,
                path.supports);
    std::printf("  line supports:                %.3f s, %zu supports\n", line.seconds, line.supports);
    std::printf("  tree supports (node variant): %.3f s, %zu supports\n", node.seconds, node.supports);
    std::fflush(stdout);

    if (!run("cd '" + dir.string() + "' && apt-get download cura >/dev/null 2>&1 && dpkg-deb -x cura_*.deb cura")) {
        std::printf("could not fetch the cura package for its machine definitions; CuraEngine skipped\n");
    } else {
        const double none = cura(dir, stl, ""), tree = cura(dir, stl, "tree"), normal = cura(dir, stl, "normal");
        std::printf("CuraEngine, best of %d, 0.2 mm layers: %.3f s without supports, %.3f s with tree supports, "
                    "%.3f s with normal supports\n",
                    kRepeats, none, tree, normal);
        std::printf("  its share for tree supports %.3f s, for normal supports %.3f s\n", tree - none, normal - none);
        std::printf("  ratio ours/theirs: path-variant trees %.3f, node-variant trees %.3f, line supports against "
                    "normal %.3f\n",
                    path.seconds / (tree - none), node.seconds / (tree - none), line.seconds / (normal - none));
    }
    fs::remove_all(dir);
    return 0;
}
