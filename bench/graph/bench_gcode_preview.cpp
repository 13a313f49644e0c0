// Loading a G-code file of about 100 MB, written by prusa-slicer, into a layer preview: the time of
// each stage (reading the moves, building the path segments, the box, the print-time estimate)
// and the peak memory of the whole load, in a child process of its own (best of three), then the
// time of one frame drawing the whole preview. Run it under Xvfb.
//   bench_gcode_preview [file.gcode]   (without a file: needs openscad and prusa-slicer on the PATH)
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../ChildRun.h"
#include "FrameBench.h"
#include "graph/GcodePreview.h"
#include "graph/Scene.h"
#include "graph/io/GcodeReader.h"
#include "graph/io/PreviewLoaders.h"

using bench::Clock;

namespace {

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A cylinder of 90 mm by 28 mm in 0.1 mm layers with 40 % gyroid infill: about 3.5 million lines.
std::string makeGcode() {
    const auto dir = std::filesystem::temp_directory_path() / "mondrel-bench-gcode";
    const std::string gcode = (dir / "cylinder-100mb.gcode").string();
    if (std::filesystem::exists(gcode)) return gcode;
    std::filesystem::create_directories(dir);
    const std::string scad = (dir / "cylinder.scad").string(), stl = (dir / "cylinder.stl").string();
    if (FILE* f = std::fopen(scad.c_str(), "w")) {
        std::fputs("cylinder(r=45, h=28, $fn=120);\n", f);
        std::fclose(f);
    }
    std::printf("slicing a cylinder with prusa-slicer...\n");
    std::fflush(stdout);
    const std::string slice = "openscad -o '" + stl + "' '" + scad +
                              "' >/dev/null 2>&1 && prusa-slicer --export-gcode "
                              "--skirts 0 --brim-width 0 --layer-height 0.1 --first-layer-height 0.2 "
                              "--fill-density 40% --fill-pattern gyroid --no-use-relative-e-distances "
                              "--center 100,100 -o '" +
                              gcode + ".part' '" + stl + "' >/dev/null 2>&1";
    if (std::system(slice.c_str()) != 0) return {};
    std::filesystem::rename(gcode + ".part", gcode);
    return gcode;
}

// The child: the loader's stages one after the other, reported on standard error.
int loadChild(const std::string& path) {
    auto t = Clock::now();
    std::vector<graph::MoveLayer> layers;
    graph::GcodeReader reader;
    if (graph::readGcodeFile(reader, path, layers, nullptr, nullptr) != 0) return 1;
    const double read = secondsSince(t);
    t = Clock::now();
    graph::GcodePreview preview(path);
    preview.build(layers, false, 0, 0, 0);
    const double segmentsAndBox = secondsSince(t);
    t = Clock::now();
    tvmesh::BBox box = tvmesh::BBox::EMPTY;
    for (const graph::PathLayer& layer : preview.layers()) box.merge(layer.boundingBox());
    const double boxOnly = secondsSince(t);
    t = Clock::now();
    const graph::PrintEstimate estimate = graph::estimatePrintTime(layers);
    const double plan = secondsSince(t);
    size_t moves = 0, segments = 0;
    for (const graph::MoveLayer& l : layers)
        for (const graph::MoveRun& r : l) moves += r.moves.size();
    for (const graph::PathLayer& l : preview.layers())
        for (const auto* runs : {&l.modelRuns(), &l.supportRuns()})
            for (const graph::SegmentRun& r : *runs) segments += r.segments.size();
    std::fprintf(stderr, "%f %f %f %f %ld %zu %zu %zu %f %f\n", read, segmentsAndBox - boxOnly, boxOnly, plan,
                 bench::peakOfThisProgram(), moves, segments, preview.layerCount(), estimate.time(),
                 estimate.filament(2));
    return 0;
}

void reportLoad(const std::string& me, const std::string& path) {
    double best = 1e30, read = 0, segments = 0, box = 0, plan = 0, minutes = 0, metres = 0;
    long peak = 0;
    size_t moves = 0, segs = 0, layers = 0;
    for (int i = 0; i < 3; ++i) {
        const bench::ChildRun run = bench::runChild({me, "--load", path});
        double r, s, b, p, m, f;
        long k;
        size_t mv, sg, ly;
        if (!run.ok || std::sscanf(run.report.c_str(), "%lf %lf %lf %lf %ld %zu %zu %zu %lf %lf", &r, &s, &b, &p, &k,
                                   &mv, &sg, &ly, &m, &f) != 10)
            continue;
        if (r + s + b + p >= best) continue;
        best = r + s + b + p;
        read = r, segments = s, box = b, plan = p, peak = k, moves = mv, segs = sg, layers = ly, minutes = m,
        metres = f;
    }
    std::printf("%s: %.1f MB, %zu moves, %zu segments, %zu layers\n", path.c_str(),
                std::filesystem::file_size(path) / 1e6, moves, segs, layers);
    std::printf(
        "  load %.3f s (read %.3f, segments %.3f, box %.3f, estimate %.3f), peak %.0f MB "
        "(targets: 2 s, 1 GB)\n",
        best, read, segments, box, plan, peak / 1024.0);
    std::printf("  estimate: %.1f min, %.2f m of filament\n", minutes, metres);
    std::fflush(stdout);
}

int drawFrames(const std::string& path, int argc, char** argv) {
    bench::FrameBench bench(argc, argv);
    if (!bench.ready()) return 1;
    graph::Scene* scene = graph::Scene::instance();
    int extruderMode = 0;
    scene->setGcodePreview(graph::loadGcodePreview(path, nullptr, nullptr, graph::ESTIMATE_UNLESS_GX, extruderMode));
    scene->setMode(graph::Scene::MODE_PREVIEW);
    // The first frame also compiles the unit bar.
    scene->render();
    glFinish();
    constexpr int frames = 3;
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        scene->render();
        glFinish();
    }
    std::printf("  frame (whole preview): %.0f ms mean over %d frames\n", bench::msSince(start) / frames, frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load") return loadChild(argv[2]);
    const std::string path = argc > 1 ? argv[1] : makeGcode();
    if (path.empty()) {
        std::printf("prusa-slicer or openscad failed\n");
        return 1;
    }
    reportLoad(std::filesystem::read_symlink("/proc/self/exe").string(), path);
    return drawFrames(path, argc, argv);
}
