// Our engine program against Debian's CuraEngine on the same STL, same layer height, shells and
// infill, no supports: the T shape of the support fixtures and a one-million-triangle OpenSCAD
// sphere. Each program runs three times in turn; the best wall time of each counts. Then the
// conversion of a G-code file of at least 50 MB into a ".gx" print file with its estimate.
//   bench_tvslicer      (needs cura-engine, openscad and apt-get download for Cura's definitions)
// CuraEngine's printer definitions come only with the "cura" desktop package: its .deb is fetched
// once and unpacked into the cache folder without installing it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace

int main() {
    fs::create_directories(kCache);
    const fs::path defs = curaDefinitions();
    if (!fs::exists(defs)) {
        std::printf("no CuraEngine definitions (apt-get download cura failed)\n");
        return 1;
    }
    const fs::path sphere = kCache / "sphere-raw.stl";
    if (!fs::exists(sphere)) {
        std::ofstream(kCache / "sphere.scad") << "sphere(r=50, $fn=1000);\n";
        std::printf("making the sphere with openscad...\n");
        if (!run("openscad -o '" + sphere.string() + "' '" + (kCache / "sphere.scad").string() + "' >/dev/null 2>&1"))
            return 1;
    }
    if (!prepare("t-shape", MONDREL_TEST_DATA "/support/t-shape.stl", 0) || !prepare("sphere", sphere.string(), 50))
        return 1;
    writeConfig("tvslicer.cfg", 0.2f, 2, 0.15f);
    compare("t-shape", defs);
    compare("sphere", defs);
    convertLarge();
    return 0;
}
