// Loading a G-code file of about 100 MB, written by prusa-slicer, into a layer preview: the time of
// each stage (reading the moves, building the path segments, the box, the print-time estimate)
// and the peak memory of the whole load, in a child process of its own (best of three). Then, in
// a child of its own, the preview drawn: its bars put into buffers, the memory it holds, the frame
// of the whole preview and of its first layer alone; and in another child the floor the whole
// frame is measured against, the same triangles drawn by llvmpipe from one vertex buffer in one
// call. Then the same load and drawing, and the engine bridge's estimate, of a file of 10 million
// tiny moves without layer markers (313 MB), for their peak memory (and time). Run it under Xvfb.
//   bench_gcode_preview [file.gcode]   (without a file: needs openscad and prusa-slicer on the PATH)
#include <QOpenGLBuffer>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../ChildRun.h"
#include "FrameBench.h"
#include "graph/ColorTable.h"
#include "graph/GcodePreview.h"
#include "graph/GraphFactory.h"
#include "graph/PreviewBars.h"
#include "graph/Scene.h"
#include "graph/io/GcodeReader.h"
#include "graph/io/ModelManager.h"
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

// 10 million moves of 0.05 mm in rows 0.4 mm apart, 100,000 to a layer, without layer markers: the
// preview cuts them into layers where the height changes.
std::string makeTinyMoves() {
    const auto dir = std::filesystem::temp_directory_path() / "mondrel-bench-gcode";
    const std::string gcode = (dir / "tiny-moves-10m.gcode").string();
    if (std::filesystem::exists(gcode)) return gcode;
    std::filesystem::create_directories(dir);
    FILE* f = std::fopen((gcode + ".part").c_str(), "w");
    if (!f) return {};
    std::fputs(";layer_height:0.2\nG92 E0\nG1 X50 Y50 Z0.2 F1800\n", f);
    const double feed = 0.05 * 0.4 * 0.2 / 2.40528;  // filament per move, mm
    double e = 0;
    for (int layer = 0; layer < 100; ++layer) {
        std::fprintf(f, "G1 X50 Y50 Z%.2f F1800\n", 0.2 * (layer + 1));
        for (int row = 0; row < 100; ++row) {
            const double y = 50 + row * 0.4;
            for (int step = 1; step <= 1000; ++step) {
                e += feed;
                std::fprintf(f, "G1 X%.3f Y%.3f E%.5f\n", 50 + (row % 2 == 0 ? step : 1000 - step) * 0.05, y, e);
            }
            if (row + 1 < 100) std::fprintf(f, "G1 X%.3f Y%.3f\n", row % 2 == 0 ? 100.0 : 50.0, y + 0.4);
        }
    }
    const bool written = std::fclose(f) == 0;
    if (written) std::filesystem::rename(gcode + ".part", gcode);
    return written ? gcode : std::string();
}

// The child: the engine bridge's estimate of the file, reported on standard error.
int estimateChild(const std::string& path) {
    graph::GraphFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    const auto start = Clock::now();
    float minutes = 0, filamentA = 0, filamentB = 0;
    const int result = models->estimateGcode(QString::fromStdString(path), 0, minutes, filamentA, filamentB);
    const double seconds = secondsSince(start);
    factory.releaseModelManager(models);
    if (result != 0) return 1;
    std::fprintf(stderr, "%f %ld %f %f\n", seconds, bench::peakOfThisProgram(), minutes, filamentA);
    return 0;
}

void reportEstimate(const std::string& me, const std::string& path) {
    const bench::ChildRun run = bench::runChild({me, "--estimate", path});
    double seconds = 0, minutes = 0, metres = 0;
    long peak = 0;
    if (!run.ok || std::sscanf(run.report.c_str(), "%lf %ld %lf %lf", &seconds, &peak, &minutes, &metres) != 4) return;
    std::printf("  engine bridge's estimate (streamed): %.3f s, peak %.0f MB; %.1f min, %.2f m of filament\n",
                seconds, peak / 1024.0, minutes, metres);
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

// Mean of `frames` frames of the scene after one that is not counted, ms.
double meanFrameMs(int frames) {
    graph::Scene* scene = graph::Scene::instance();
    scene->render();
    glFinish();
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        scene->render();
        glFinish();
    }
    return bench::msSince(start) / frames;
}

std::unique_ptr<graph::GcodePreview> loadPreview(const std::string& path) {
    int extruderMode = 0;
    return std::unique_ptr<graph::GcodePreview>(
        graph::loadGcodePreview(path, nullptr, nullptr, graph::ESTIMATE_UNLESS_GX, extruderMode));
}

// What the preview keeps besides its buffers once they are built: its layers with their empty runs.
size_t cpuBytes(const graph::GcodePreview& preview) {
    size_t bytes = sizeof preview + preview.layers().capacity() * sizeof(graph::PathLayer);
    for (const graph::PathLayer& l : preview.layers())
        bytes += (l.modelRuns().capacity() + l.supportRuns().capacity()) * sizeof(graph::SegmentRun);
    return bytes;
}

// The child drawing the preview; reports on standard error.
int frameChild(const std::string& path, int argc, char** argv) {
    bench::FrameBench bench(argc, argv);
    if (!bench.ready()) return 1;
    std::unique_ptr<graph::GcodePreview> preview = loadPreview(path);
    if (!preview) return 1;
    const auto start = Clock::now();
    preview->prepareDrawing();
    const double bars = secondsSince(start);
    const size_t buffers = preview->drawingBytes(), cpu = cpuBytes(*preview);
    graph::GcodePreview* shown = preview.get();
    graph::Scene* scene = graph::Scene::instance();
    scene->setGcodePreview(preview.release());
    scene->setMode(graph::Scene::MODE_PREVIEW);
    const double whole = meanFrameMs(3);
    shown->setShownLayers(1);
    const double oneLayer = meanFrameMs(10);
    std::fprintf(stderr, "%f %zu %zu %f %f %ld\n", bars, buffers, cpu, whole, oneLayer, bench::peakOfThisProgram());
    return 0;
}

// The floor: every drawn bar of the preview in one vertex buffer and one 32-bit index buffer, drawn
// in one call with the state and colour of the preview's first pass.
class FloorPreview : public graph::PrintPreview {
public:
    explicit FloorPreview(const graph::GcodePreview& preview) : box_(preview.boundingBox()) {
        std::vector<graph::BarVertex> corners;
        for (const graph::PathLayer& layer : preview.layers())
            for (const auto* runs : {&layer.modelRuns(), &layer.supportRuns()})
                for (const graph::SegmentRun& run : *runs)
                    for (const graph::GcodePath& path : run.segments) {
                        if (path.skip) continue;
                        const auto bar = graph::barCorners(path);
                        corners.insert(corners.end(), bar.begin(), bar.end());
                    }
        const size_t bars = corners.size() / graph::PreviewBars::CORNERS;
        std::vector<uint32_t> indices(bars * graph::PreviewBars::INDICES);
        for (size_t b = 0; b < bars; ++b)
            for (int k = 0; k < graph::PreviewBars::INDICES; ++k)
                indices[b * graph::PreviewBars::INDICES + static_cast<size_t>(k)] =
                    static_cast<uint32_t>(b * graph::PreviewBars::CORNERS + graph::BAR_TRIANGLES[k]);
        count_ = static_cast<GLsizei>(indices.size());
        vertices_.create();
        vertices_.bind();
        vertices_.allocate(corners.data(), static_cast<int>(corners.size() * sizeof(graph::BarVertex)));
        vertices_.release();
        indices_.create();
        indices_.bind();
        indices_.allocate(indices.data(), static_cast<int>(indices.size() * sizeof(uint32_t)));
        indices_.release();
    }
    tvmesh::BBox boundingBox() const override { return box_; }
    void render(float alpha, int) override {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glShadeModel(GL_FLAT);
        const graph::Rgba& c = graph::ColorTable::instance()->extruderColor(2);
        const float material[4] = {c[0], c[1], c[2], alpha};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        vertices_.bind();
        indices_.bind();
        glVertexPointer(3, GL_FLOAT, sizeof(graph::BarVertex), nullptr);
        glNormalPointer(GL_FLOAT, sizeof(graph::BarVertex), reinterpret_cast<const void*>(3 * sizeof(float)));
        glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
        vertices_.release();
        indices_.release();
        glPopClientAttrib();
        glPopAttrib();
    }

private:
    tvmesh::BBox box_;
    QOpenGLBuffer vertices_{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer indices_{QOpenGLBuffer::IndexBuffer};
    GLsizei count_ = 0;
};

int floorChild(const std::string& path, int argc, char** argv) {
    bench::FrameBench bench(argc, argv);
    if (!bench.ready()) return 1;
    std::unique_ptr<graph::GcodePreview> preview = loadPreview(path);
    if (!preview) return 1;
    // As the preview's own drawing does.
    graph::keepFreedDrawingMemory();
    graph::Scene* scene = graph::Scene::instance();
    scene->setGcodePreview(new FloorPreview(*preview));
    preview.reset();
    scene->setMode(graph::Scene::MODE_PREVIEW);
    std::fprintf(stderr, "%f\n", meanFrameMs(3));
    return 0;
}

// The last line a child wrote: Qt and Mesa may have written theirs before it.
std::string lastLine(std::string report) {
    while (!report.empty() && report.back() == '\n') report.pop_back();
    return report.substr(report.find_last_of('\n') + 1);  // from 0 when there is a single line
}

// Without the floor for the file of 10 million moves: its single buffer alone takes 2 GB.
void reportFrames(const std::string& me, const std::string& path, bool withFloor) {
    const bench::ChildRun frames = bench::runChild({me, "--frames", path});
    double bars = 0, whole = 0, oneLayer = 0, floorMs = 0;
    size_t buffers = 0, cpu = 0;
    long peak = 0;
    if (!frames.ok || std::sscanf(lastLine(frames.report).c_str(), "%lf %zu %zu %lf %lf %ld", &bars, &buffers, &cpu,
                                  &whole, &oneLayer, &peak) != 6)
        return;
    if (!withFloor) {
        std::printf("  bars into buffers %.3f s, buffers %.0f MB; peak of the drawing process %.0f MB (target: "
                    "1.5 GB); frame, whole preview: %.0f ms\n",
                    bars, buffers / 1e6, peak / 1024.0, whole);
        return;
    }
    const bench::ChildRun floor = bench::runChild({me, "--floor", path});
    if (!floor.ok || std::sscanf(lastLine(floor.report).c_str(), "%lf", &floorMs) != 1) return;
    std::printf("  bars into buffers %.3f s; preview memory: buffers %.0f MB + CPU side %.2f MB (target: 1 GB); "
                "peak of the drawing process (load, buffers, Qt and Mesa) %.0f MB (target for 10 million moves: "
                "1.5 GB)\n",
                bars, buffers / 1e6, cpu / 1e6, peak / 1024.0);
    std::printf("  frame, whole preview: %.0f ms mean over 3; floor (the same triangles from one vertex buffer, "
                "one call): %.0f ms; ratio %.2f (target: 3)\n",
                whole, floorMs, whole / floorMs);
    std::printf("  frame, first layer alone: %.1f ms mean over 10 (target: 30 ms)\n", oneLayer);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load") return loadChild(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--frames") return frameChild(argv[2], argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--floor") return floorChild(argv[2], argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--estimate") return estimateChild(argv[2]);
    const std::string path = argc > 1 ? argv[1] : makeGcode();
    if (path.empty()) {
        std::printf("prusa-slicer or openscad failed\n");
        return 1;
    }
    const std::string me = std::filesystem::read_symlink("/proc/self/exe").string();
    reportLoad(me, path);
    reportFrames(me, path, true);
    reportEstimate(me, path);
    if (argc > 1) return 0;
    const std::string tiny = makeTinyMoves();
    if (tiny.empty()) {
        std::printf("the file of tiny moves could not be written\n");
        return 1;
    }
    reportLoad(me, tiny);
    reportFrames(me, tiny, false);
    reportEstimate(me, tiny);
    return 0;
}
