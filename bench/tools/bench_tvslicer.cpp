// Our engine program against Debian's CuraEngine on the same STL, same layer height, shells and
// infill, no supports: the T shape of the support fixtures and a one-million-triangle OpenSCAD
// sphere. Each program runs three times in turn; the best wall time of each counts. Then the
// conversion of a G-code file of at least 50 MB into a ".gx" print file with its estimate. Last,
// meshes of many open chains (compareOpenChains) and layers of many holes or parts (compareMany)
// against CuraEngine and prusa-slicer.
//   bench_tvslicer [open|many]   (needs cura-engine, prusa-slicer, openscad and apt-get download for
//                                 Cura's definitions; "open" or "many" runs those rows only)
// CuraEngine's printer definitions come only with the "cura" desktop package: its .deb is fetched
// once and unpacked into the cache folder without installing it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "../ChildRun.h"
#include <QFile>
#include <chrono>

#include "engine/SliceParamFile.h"
#include "engine/TVConverter.h"
#include "graph/GraphFactory.h"
#include "graph/io/ModelManager.h"
#include "mesh/MeshIo.h"

namespace {

namespace fs = std::filesystem;
const fs::path kCache = BENCH_CACHE;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

fs::path curaDefinitions() {
    const fs::path defs = kCache / "cura/usr/share/cura/resources/definitions/fdmprinter.def.json";
    if (!fs::exists(defs))
        run("cd '" + kCache.string() + "' && apt-get download cura >/dev/null 2>&1 && dpkg-deb -x cura_*.deb cura");
    return defs;
}

// The solid moved to the middle of a 250 mm plate, as STL for CuraEngine (its plate's corner at the
// origin) and TVM for us (the plate's middle at the origin: --maxsize refuses what reaches past it).
bool prepare(const std::string& name, const std::string& stl, float liftZ) {
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(stl);
    if (!mesh) return false;
    const tvmesh::Mat4 cura = tvmesh::Mat4::translation({125, 125, liftZ}), ours = tvmesh::Mat4::translation({0, 0, liftZ});
    return tvmesh::saveMesh((kCache / (name + ".stl")).string(), {{mesh, cura}}, true) == 0 &&
           tvmesh::saveMesh((kCache / (name + ".tvm")).string(), {{mesh, ours}}, true) == 0;
}

void writeConfig(const std::string& name, float layerHeight, int shells, float density) {
    SliceParams p;
    defaultSliceParams(p);
    p.layerHeight = p.firstLayerHeight = layerHeight;
    p.shell.count = shells;
    p.infill.density = density;
    std::ofstream((kCache / name).string()) << formatSliceParams(p);
}

bool estimate(const QString& path, float toolChangeSeconds, const std::atomic<bool>*, TVConverter::Estimate& out) {
    graph::GraphFactory factory;
    graph::ModelManager* mgr = factory.createModelManager();
    const int result = mgr->estimateGcode(path, toolChangeSeconds, out.minutes, out.filament1, out.filament2);
    factory.releaseModelManager(mgr);
    return result == 0;
}

// Fine layers and dense infill on the sphere make G-code of over 50 MB; its conversion into ".gx"
// reads it twice (estimate, copy) and writes it once.
void convertLarge() {
    const std::string gcode = (kCache / "sphere-fine.gcode").string();
    if (!fs::exists(gcode) || fs::file_size(gcode) < 50'000'000) {
        writeConfig("fine.cfg", 0.04f, 3, 0.5f);
        bench::runChild({TVSLICER_PATH, "-G", gcode, "--config", (kCache / "fine.cfg").string(), "--maxsize",
                         "250x250x250", "--model", "file:" + (kCache / "sphere.tvm").string() + "*extruder:0*type:model*format:tvm"});
    }
    const QString out = QString::fromStdString((kCache / "sphere-fine.gx").string());
    QFile::remove(out);
    SliceJob job;
    defaultSliceParams(job.params);
    const uint8_t flags[6] = {1, 0, 0, 0, 0, 0};
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = TVConverter(estimate).convert(out, QString::fromStdString(gcode), flags, job, {}, {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("convert  %.1f MB G-code to gx with estimate: %.3f s%s\n", double(fs::file_size(gcode)) / 1e6, seconds,
                ok ? "" : " (failed)");
}

double best(const std::vector<std::string>& args, bool& ok) {
    double t = 1e300;
    for (int i = 0; i < 3; ++i) {
        const bench::ChildRun r = bench::runChild(args);
        ok = ok && r.ok;
        t = std::min(t, r.seconds);
    }
    return t;
}

void compare(const std::string& name, const fs::path& defs) {
    const std::string stl = (kCache / (name + ".stl")).string(), tvm = (kCache / (name + ".tvm")).string();
    bool ours = true, cura = true;
    const double tOurs = best({TVSLICER_PATH, "-G", (kCache / (name + "-ours.gcode")).string(), "--config",
                               (kCache / "tvslicer.cfg").string(), "--maxsize", "250x250x250", "--model",
                               "file:" + tvm + "*extruder:0*type:model*format:tvm"},
                              ours);
    const double tCura = best({"CuraEngine", "slice", "-j", defs.string(), "-s", "material_diameter=1.75", "-s",
                               "layer_height=0.2", "-s", "layer_height_0=0.2", "-s", "wall_line_count=2", "-s",
                               "infill_sparse_density=15", "-s", "infill_pattern=lines", "-s", "support_enable=false",
                               "-s", "machine_width=250", "-s", "machine_depth=250", "-s", "machine_height=250", "-l",
                               stl, "-o", (kCache / (name + "-cura.gcode")).string()},
                              cura);
    std::printf("%-8s tvslicer %8.3f s%s   CuraEngine %8.3f s%s   ratio %.2f\n", name.c_str(), tOurs,
                ours ? "" : " (failed)", tCura, cura ? "" : " (failed)", tOurs / tCura);
}

// Meshes whose layers leave many open chains to close: a fine cylinder (r 100 mm, 10 mm high, its
// wall of single triangles from bottom to top, 779,996 facets), closed and with 100,000 one-triangle
// holes (every other wall triangle of one orientation and every 78th of the top), and soups of
// separate triangles of up to 2 mm strewn through 100 x 100 x 20 mm, whose every crossing is a lone
// piece. Each program runs once, a peer stopped after kPeerCap seconds.
constexpr int kPeerCap = 300;

tvmesh::MeshPtr cylinder(bool holed) {
    constexpr uint32_t around = 195000;
    constexpr double r = 100, h = 10;
    auto mesh = std::make_shared<tvmesh::Mesh>();
    for (const double z : {0.0, h})
        for (uint32_t k = 0; k < around; ++k) {
            const double a = 2 * M_PI * k / around;
            mesh->vertices.push_back({float(r * std::cos(a)), float(r * std::sin(a)), float(z)});
        }
    const auto face = [&](uint32_t a, uint32_t b, uint32_t c) { mesh->indices.insert(mesh->indices.end(), {a, b, c}); };
    for (uint32_t k = 0; k < around; ++k) {
        const uint32_t b0 = k, b1 = (k + 1) % around, t0 = around + k, t1 = around + b1;
        if (!holed || k % 2) face(b0, b1, t1);
        face(b0, t1, t0);
    }
    for (uint32_t k = 1; k + 1 < around; ++k) {
        face(0, k + 1, k);
        if (!holed || k % 78 != 1) face(around, around + k, around + k + 1);
    }
    mesh->computeFaceNormals();
    return mesh;
}

// Separate triangles, each within a cube of acrossMm (centres strewn through sizeX x sizeX x sizeZ
// from the plate up), from a fixed seed.
tvmesh::MeshPtr soup(uint32_t facets, double acrossMm, double sizeX, double sizeZ) {
    std::mt19937 random(facets);
    const auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
    const double r = acrossMm / 2, side = sizeX / 2 - r;
    auto mesh = std::make_shared<tvmesh::Mesh>();
    for (uint32_t f = 0; f < facets; ++f) {
        const double x = uniform(-side, side), y = uniform(-side, side), z = uniform(r, sizeZ - r);
        for (int k = 0; k < 3; ++k) {
            mesh->vertices.push_back({float(x + uniform(-r, r)), float(y + uniform(-r, r)), float(z + uniform(-r, r))});
            mesh->indices.push_back(3 * f + uint32_t(k));
        }
    }
    mesh->computeFaceNormals();
    return mesh;
}

// peer: stopped at kPeerCap.
std::string secondsOf(const bench::ChildRun& r, bool peer) {
    char text[48];
    if (peer && r.seconds >= kPeerCap) std::snprintf(text, sizeof text, "> %d s (stopped)", kPeerCap);
    else std::snprintf(text, sizeof text, "%.2f s%s", r.seconds, r.ok ? "" : " (failed)");
    return text;
}

// Slices the mesh once with each program, the same layers, shells and infill, and prints a row of the
// table: ours, then prusa-slicer and CuraEngine (each stopped after kPeerCap seconds). The mesh lies
// as made, its plate's middle at the origin. False when its files could not be written.
bool sliceThree(const std::string& name, const tvmesh::MeshPtr& mesh, const std::string& config,
                const std::string& infillPercent, const fs::path& defs) {
    const std::string stl = (kCache / (name + ".stl")).string(), tvm = (kCache / (name + ".tvm")).string();
    if (!mesh || tvmesh::saveMesh(stl, {{mesh, tvmesh::Mat4::translation({125, 125, 0})}}, true) != 0 ||
        tvmesh::saveMesh(tvm, {{mesh, tvmesh::Mat4()}}, true) != 0)
        return false;
    const std::string out = (kCache / (name + "-")).string(), cap = std::to_string(kPeerCap);
    const bench::ChildRun ours = bench::runChild({TVSLICER_PATH, "-G", out + "ours.gcode", "--config",
                                                  (kCache / config).string(), "--maxsize", "250x250x250", "--model",
                                                  "file:" + tvm + "*extruder:0*type:model*format:tvm"});
    const bench::ChildRun prusa = bench::runChild({"timeout", cap, "prusa-slicer", "--export-gcode", "--layer-height", "0.2",
                                                   "--first-layer-height", "0.2", "--perimeters", "2", "--fill-density",
                                                   infillPercent + "%", "--bed-shape", "0x0,250x0,250x250,0x250",
                                                   "--dont-arrange", "-o", out + "prusa.gcode", stl});
    const bench::ChildRun cura = bench::runChild({"timeout", cap, "CuraEngine", "slice", "-j", defs.string(), "-s",
                                                  "material_diameter=1.75", "-s", "layer_height=0.2", "-s",
                                                  "layer_height_0=0.2", "-s", "wall_line_count=2", "-s",
                                                  "infill_sparse_density=" + infillPercent, "-s", "infill_pattern=lines",
                                                  "-s", "machine_width=250", "-s", "machine_depth=250", "-s",
                                                  "machine_height=250", "-l", stl, "-o", out + "cura.gcode"});
    std::printf("| %s | %zu | %s | %s | %s |\n", name.c_str(), mesh->triangleCount(), secondsOf(ours, false).c_str(),
                secondsOf(prusa, true).c_str(), secondsOf(cura, true).c_str());
    std::fflush(stdout);
    return true;
}

void compareOpenChains(const fs::path& defs) {
    std::printf("\n| mesh | facets | tvslicer | prusa-slicer | CuraEngine |\n");
    const struct {
        const char* name;
        std::function<tvmesh::MeshPtr()> make;
    } rows[] = {
        {"cylinder", [] { return cylinder(false); }},
        {"cylinder-holed", [] { return cylinder(true); }},
        {"soup-50k", [] { return soup(50'000, 2, 100, 20); }},
        {"soup-100k", [] { return soup(100'000, 2, 100, 20); }},
    };
    for (const auto& row : rows)
        if (!sliceThree(row.name, row.make(), "tvslicer.cfg", "15", defs)) return;
}

// A flat shape of OpenSCAD's 2D operations raised heightMm, centred on the origin (its 2D booleans
// take a second where the same cut in 3D takes minutes at 2,500 holes); made once into the cache.
tvmesh::MeshPtr raised(const std::string& name, double heightMm, const std::string& shape2d) {
    const fs::path stl = kCache / (name + "-raw.stl"), scad = kCache / (name + ".scad");
    if (!fs::exists(stl)) {
        std::ofstream(scad) << "linear_extrude(height = " << heightMm << ") " << shape2d << "\n";
        if (!run("openscad -o '" + stl.string() + "' '" + scad.string() + "' >/dev/null 2>&1")) return nullptr;
    }
    return tvmesh::loadMesh(stl.string());
}

// A 5 mm plate with an n x n grid of 2 mm holes at a 2.8 mm pitch and a 1.4 mm rim: square holes, or
// round ones of 32 sides.
tvmesh::MeshPtr holedPlate(int n, bool round) {
    const double side = n * 2.8 + 2;
    char shape[400];
    std::snprintf(shape, sizeof shape,
                  "translate([%g, %g]) difference() { square([%g, %g]); for (i = [0:%d], j = [0:%d]) "
                  "translate([2.4 + 2.8 * i, 2.4 + 2.8 * j]) %s; }",
                  -side / 2, -side / 2, side, side, n - 1, n - 1, round ? "circle(d = 2, $fn = 32)" : "square(2, center = true)");
    return raised(std::string(round ? "plate-round-" : "plate-square-") + std::to_string(n * n), 5, shape);
}

// n x n pins of 2 x 2 x 6 mm, 1 mm apart.
tvmesh::MeshPtr pins(int n) {
    const double side = n * 3 - 1;
    char shape[300];
    std::snprintf(shape, sizeof shape, "translate([%g, %g]) for (i = [0:%d], j = [0:%d]) translate([3 * i, 3 * j]) square(2);",
                  -side / 2, -side / 2, n - 1, n - 1);
    return raised("pins-" + std::to_string(n * n), 6, shape);
}

// Layers of many holes or many parts, at 0.2 mm and 20 % infill: plates with a grid of square or
// round holes, beds of pins, and soups of separate triangles of up to 6 mm (each within a 3.4 mm
// cube) through a 100 mm cube. Each program runs once, a peer stopped after kPeerCap seconds.
void compareMany(const fs::path& defs) {
    writeConfig("many.cfg", 0.2f, 2, 0.2f);
    std::printf("\n| model | facets | tvslicer | prusa-slicer | CuraEngine |\n");
    const struct {
        std::string name;
        std::function<tvmesh::MeshPtr()> make;
    } rows[] = {
        {"holes-144", [] { return holedPlate(12, false); }},
        {"holes-625", [] { return holedPlate(25, false); }},
        {"holes-2500", [] { return holedPlate(50, false); }},
        {"round-holes-64", [] { return holedPlate(8, true); }},
        {"round-holes-256", [] { return holedPlate(16, true); }},
        {"pins-100", [] { return pins(10); }},
        {"pins-400", [] { return pins(20); }},
        {"pins-1600", [] { return pins(40); }},
        {"soup6-10k", [] { return soup(10'000, 6, 100, 100); }},
        {"soup6-20k", [] { return soup(20'000, 6, 100, 100); }},
        {"soup6-40k", [] { return soup(40'000, 6, 100, 100); }},
        {"soup6-80k", [] { return soup(80'000, 6, 100, 100); }},
    };
    for (const auto& row : rows)
        if (!sliceThree(row.name, row.make(), "many.cfg", "20", defs)) std::printf("| %s | could not be made |\n", row.name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    fs::create_directories(kCache);
    const fs::path defs = curaDefinitions();
    if (!fs::exists(defs)) {
        std::printf("no CuraEngine definitions (apt-get download cura failed)\n");
        return 1;
    }
    writeConfig("tvslicer.cfg", 0.2f, 2, 0.15f);
    // With "open" or "many", only those rows.
    const std::string only = argc > 1 ? argv[1] : "";
    if (only == "open") compareOpenChains(defs);
    if (only == "many") compareMany(defs);
    if (only == "open" || only == "many") return 0;
    const fs::path sphere = kCache / "sphere-raw.stl";
    if (!fs::exists(sphere)) {
        std::ofstream(kCache / "sphere.scad") << "sphere(r=50, $fn=1000);\n";
        std::printf("making the sphere with openscad...\n");
        if (!run("openscad -o '" + sphere.string() + "' '" + (kCache / "sphere.scad").string() + "' >/dev/null 2>&1"))
            return 1;
    }
    if (!prepare("t-shape", MONDREL_TEST_DATA "/support/t-shape.stl", 0) || !prepare("sphere", sphere.string(), 50))
        return 1;
    compare("t-shape", defs);
    compare("sphere", defs);
    convertLarge();
    compareOpenChains(defs);
    compareMany(defs);
    return 0;
}
