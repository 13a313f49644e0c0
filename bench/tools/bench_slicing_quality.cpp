// Print quality against Debian's prusa-slicer and CuraEngine on the project's test models, measured
// from each program's G-code: travel, retractions, filament, support filament and print time (our
// estimate of our print; each peer's own figure for its print). Same layer height (0.2 mm, first
// layer too), 2 walls, 15 % infill as lines, 3 top and bottom layers; supports where the model
// needs them. Lines are the one pattern that lays the same filament for the same density in all
// three programs (prusa-slicer's honeycomb lays a fifth more than its lines; our hexagons as much
// as our lines), so our parameter file's default hexagons give way to lines here, in every program.
// Our 0.4 mm paths are beads of 0.4 x 0.2 mm laid 0.4 mm apart;
// prusa-slicer's rounded bead of that section and spacing is 0.443 mm wide, so it gets that width.
// The peers print at our parameter file's speeds (walls, infill, skins, supports, first layer,
// travel), print sparse infill once every infill.sparseCombineCnt layers, and print supports
// without interface layers, lines lineSupport.pathStep apart, line supports at their
// extrusionRatio, as ours do; so the figures compare paths, not settings. The "t-full" row is our
// own full support (the fullSupport section's defaults) against the peers' automatic support at
// its overhang angle, line spacing, speed and solid top layers. The "shelf" rows' supports are
// the program's own, from its support generator at its default settings. Each keeps its own
// cooling slow-down (a minimum layer time), for which our parameter file has no value.
// A second table measures each print's skin and bridges with the print checker
// (tests/slicing/check_print.py) against OpenSCAD's cuts of the model at the layers' middles: the
// share of the area needing top and bottom skin (3 layers under a top, over a bottom) that no bead
// covers, gaps of a tenth of a bead left out, and the share of the bridge lines' length over air
// whose lines hold on the layer below at both ends; the lettering's row is the uncovered skin on
// strokes too narrow for infill. Models of a hundred thousand triangles or more
// get no cuts (OpenSCAD would take hours). Before it, a table gives how far each print's outline lies
// off the section (the checker cuts the mesh itself, quickly: every model has it).
// A last table takes faces out of a closed model (strips and single faces at several heights, as a
// scan not closed has them) and counts, for each print of the holed mesh, the layers of the closed
// model's sections that print anything, and those that print outside the section (beyond a path);
// so too for meshes with faces wound against their neighbours, as CAD exports hold them.
//   bench_slicing_quality    (needs openscad; a peer that is missing or fails is left out)
// CuraEngine's printer definitions come only with the "cura" desktop package: its .deb is fetched
// once and unpacked into the cache folder without installing it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include <QString>

#include "../ChildRun.h"
#include "AreaOps.h"
#include "LayerSlicer.h"
#include "SliceInputs.h"
#include "engine/SliceParamFile.h"
#include "graph/GraphFactory.h"
#include "graph/io/ModelManager.h"
#include "mesh/MeshIo.h"

namespace {

namespace fs = std::filesystem;
const fs::path kCache = fs::path(BENCH_CACHE) / "quality";

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

struct Stats {
    double travelMm = 0, filamentMm = 0, supportMm = 0, minutes = -1;
    double ourEstimate = -1;  // minutes, by the project's estimator (the peers' own figure is minutes)
    int retractions = 0;
};

// One extrusion move: from (x0, y0) to (x1, y1) at height z, de mm of filament, in a support section.
using ExtrusionSeen = std::function<void(double x0, double y0, double x1, double y1, double z, double de, bool support)>;

// Reads absolute or relative E (M82/M83), G92 resets, per-tool E (T<n>, M108 T<n>), firmware
// retraction (G10), and support sections by each program's markers; hands each extrusion to seen.
Stats measure(const fs::path& path, const ExtrusionSeen& seen = {}) {
    Stats s;
    double z = 0;
    std::ifstream in(path);
    double x = 0, y = 0, e[2] = {0, 0};
    bool relative = false, support = false, retracted[2] = {false, false};
    int tool = 0;
    const std::regex prusaTime(R"(estimated printing time \(normal mode\) = (?:(\d+)d )?(?:(\d+)h )?(?:(\d+)m )?(\d+)s)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // CuraEngine's header holds a placeholder; its running total per layer is the figure.
        if (line.rfind(";TIME_ELAPSED:", 0) == 0) s.minutes = std::stod(line.substr(14)) / 60;
        if (std::regex_search(line, m, prusaTime))
            s.minutes = (m[1].matched ? std::stod(m[1]) * 1440 : 0) + (m[2].matched ? std::stod(m[2]) * 60 : 0) +
                        (m[3].matched ? std::stod(m[3]) : 0) + std::stod(m[4]) / 60;
        if (line == ";support-start:" || line.rfind(";TYPE:Support", 0) == 0 || line.rfind(";TYPE:SUPPORT", 0) == 0) support = true;
        else if (line == ";support-end:" || line.rfind(";TYPE:", 0) == 0) support = false;
        const std::string code = line.substr(0, line.find(';'));
        std::istringstream words(code);
        std::string cmd;
        words >> cmd;
        if (cmd == "M82" || cmd == "M83") relative = cmd == "M83";
        if (cmd.size() == 2 && cmd[0] == 'T' && std::isdigit(static_cast<unsigned char>(cmd[1]))) tool = (cmd[1] - '0') & 1;
        if (cmd == "G10") ++s.retractions;
        std::map<char, double> v;
        for (std::string w; words >> w;)
            if (w.size() > 1) v[w[0]] = std::atof(w.c_str() + 1);
        if (cmd == "M108" && v.count('T')) tool = int(v['T']) & 1;
        if (cmd == "G92" && v.count('E')) e[tool] = v['E'];
        if (cmd != "G0" && cmd != "G1") continue;
        const double nx = v.count('X') ? v['X'] : x, ny = v.count('Y') ? v['Y'] : y;
        const double de = v.count('E') ? (relative ? v['E'] : v['E'] - e[tool]) : 0;
        if (v.count('E')) e[tool] = relative ? e[tool] + v['E'] : v['E'];
        const double xy = std::hypot(nx - x, ny - y);
        if (v.count('Z')) z = v['Z'];
        if (seen && de > 1e-9 && xy > 0) seen(x, y, nx, ny, z, de, support);
        if (de < -1e-9 && !retracted[tool]) ++s.retractions, retracted[tool] = true;
        if (de > 1e-9) retracted[tool] = false;
        if (de <= 1e-9 && xy > 0) s.travelMm += xy;
        s.filamentMm += de;
        if (support && de > 0 && xy > 0) s.supportMm += de;
        x = nx, y = ny;
    }
    return s;
}

struct Model {
    std::string name, scad;
    float liftZ;
    std::string support;  // our support solid ("" none), its role
    std::string role;
    int tools = 1;  // two-tool scenes are ours alone: the peers need machine profiles for a second tool
    std::string supportScad = "";  // our support solid from OpenSCAD instead of the test data's
    bool holed = false;            // printed with faces taken out (holedCopy)
    bool open = false;             // an open mesh as it comes; admesh's closed copy is its twin (closedCopy)
    int rewound = 0;               // every rewound-th face reversed (rewoundCopy), or none
};

// The support solid's name for the program's own automatic supports of the role's kind (its support
// generator at its default settings) instead of a solid of the test data's.
constexpr const char* kGenerated = "generated";

bool tree(const Model& m) { return m.role == "tree-support"; }
// The engine's own support under the overhangs, with no support solid of the program's.
bool full(const Model& m) { return m.role == "full-support"; }
bool supported(const Model& m) { return !m.support.empty() || full(m); }

bool prepare(const std::string& name, const std::string& stl, float liftZ, float x, float y, const std::string& suffix) {
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(stl);
    if (!mesh) return false;
    const tvmesh::Mat4 m = tvmesh::Mat4::translation({x, y, liftZ});
    return tvmesh::saveMesh((kCache / (name + suffix)).string(), {{mesh, m}}, true) == 0;
}

// The program's automatic supports of the kind of the model's role under the model's mesh, saved
// as our support solid.
bool generateSupport(const Model& m, const std::string& stl) {
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(stl);
    return mesh && bench::saveAutomaticSupport(mesh, m.role, (kCache / (m.name + "-support.tvm")).string()) > 0;
}

std::string scadToStl(const std::string& name, const std::string& scad) {
    const fs::path stl = kCache / (name + "-raw.stl");
    if (!fs::exists(stl)) {
        std::ofstream(kCache / (name + ".scad")) << scad << "\n";
        run("openscad -o '" + stl.string() + "' '" + (kCache / (name + ".scad")).string() + "' >/dev/null 2>&1");
    }
    return stl.string();
}

// The preview's estimate of a G-code file's print time, minutes; -1 when it cannot read it.
double ourEstimate(const fs::path& gcode) {
    graph::GraphFactory factory;
    graph::ModelManager* mgr = factory.createModelManager();
    float minutes = 0, f1 = 0, f2 = 0;
    const bool ok = mgr->estimateGcode(QString::fromStdString(gcode.string()), 30, minutes, f1, f2) == 0;
    factory.releaseModelManager(mgr);
    return ok ? minutes : -1;
}

std::optional<Stats> ours(const Model& m) {
    std::vector<std::string> args = {TVSLICER_PATH, "-G", (kCache / (m.name + "-ours.gcode")).string(), "--config",
                                     (kCache / (full(m) ? "tvslicer-full.cfg" : "tvslicer.cfg")).string(), "--maxsize", "250x250x250", "--model",
                                     bench::modelArgument((kCache / (m.name + ".tvm")).string(), "model")};
    if (!m.support.empty())
        args.insert(args.end(), {"--model", bench::modelArgument((kCache / (m.name + "-support.tvm")).string(), m.role, m.tools - 1)});
    if (m.tools == 2) args.insert(args.end(), {"--model", bench::modelArgument((kCache / "second.tvm").string(), "model", 1)});
    if (!bench::runChild(args).ok) return std::nullopt;
    Stats s = measure(kCache / (m.name + "-ours.gcode"));
    s.minutes = s.ourEstimate = ourEstimate(kCache / (m.name + "-ours.gcode"));
    return s;
}

// What our parameter file p asks of a print, in terms the peers take: speeds in mm/s of each kind
// of path, how many layers' sparse infill prints as one, and the supports' line step (mm) and flow.
struct Asked {
    double outer, inner, solid, sparse, bridge, lineSupport, treeSupport, firstLayer, travel, travelZ;
    int infillEvery;
    double supportStep, lineSupportFlow;
    std::string prusaPattern, curaPattern;  // our infill.shape in their names ("" for their own)
    double fullSupport, fullSupportStep, overhangDeg;  // mm/s, mm, degrees from the vertical
    int fullSupportRoof;                               // solid layers at its top
};

Asked askedBy(const SliceParams& p) {
    const double solid = std::min<double>(p.infill.topMaxSpeed, p.baseSpeed * p.infill.solidSpeedRatio);
    return {std::min<double>(p.shell.outerMaxSpeed, p.baseSpeed * p.shell.outerSpeedRatio),
            p.baseSpeed * p.shell.invisibleInnerSpeedRatio,
            solid,
            p.baseSpeed * p.infill.sparseSpeedRatio,
            solid * p.bridge.speedRatio,
            p.baseSpeed * p.lineSupport.speedRatio,
            std::min<double>(p.treeSupport.maxSpeed, p.baseSpeed * p.treeSupport.speedRatio),
            double(p.speed.firstLayerMax),
            double(p.travelSpeed),
            double(p.travelZSpeed),
            std::max(1, p.infill.sparseCombineCnt),
            p.lineSupport.pathStep,
            p.lineSupport.extrusionRatio,
            // Line, hexagon, triangle; CuraEngine has no honeycomb.
            p.infill.shape == 1 ? "honeycomb" : p.infill.shape == 2 ? "triangles" : "rectilinear",
            p.infill.shape == 1 ? "" : p.infill.shape == 2 ? "triangles" : "lines",
            p.baseSpeed * p.fullSupport.speedRatio,
            p.pathWidth / p.fullSupport.density,
            p.fullSupport.overhangAngle,
            p.fullSupport.topSolidCnt};
}

// The peers print their own kind of supports at the speed and flow of ours.
double supportSpeed(const Model& m, const Asked& v) { return full(m) ? v.fullSupport : tree(m) ? v.treeSupport : v.lineSupport; }
double supportFlow(const Model& m, const Asked& v) { return tree(m) || full(m) ? 1.0 : v.lineSupportFlow; }
double supportStep(const Model& m, const Asked& v) { return full(m) ? v.fullSupportStep : v.supportStep; }
int roofLayers(const Model& m, const Asked& v) { return full(m) ? v.fullSupportRoof : 0; }

// Our beads are rectangles of the path width by the layer height, laid a path width apart;
// prusa-slicer's are rounded at the sides: the width of its bead of the same section, and the
// spacing of its beads of that width.
constexpr double kLayerMm = 0.2;
double roundedWidth(double sectionMm2) { return (sectionMm2 - M_PI * kLayerMm * kLayerMm / 4) / kLayerMm + kLayerMm; }
double roundedSpacing(double widthMm) { return widthMm - kLayerMm * (1 - M_PI / 4); }

std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::optional<Stats> prusa(const Model& m, const Asked& v, double pathWidth) {
    if (m.tools != 1 || !run("command -v prusa-slicer >/dev/null")) return std::nullopt;
    const fs::path out = kCache / (m.name + "-prusa.gcode");
    std::vector<std::string> args = {"prusa-slicer", "--export-gcode", "--layer-height", "0.2", "--first-layer-height", "0.2",
                                     "--perimeters", "2", "--fill-density", "15%", "--top-solid-layers", "3",
                                     "--bottom-solid-layers", "3", "--nozzle-diameter", "0.4", "--filament-diameter", "1.75",
                                     "--bed-shape", "0x0,250x0,250x250,0x250", "--dont-arrange", "--extrusion-width",
                                     num(roundedWidth(pathWidth * kLayerMm)),
                                     "-o", out.string()};
    if (supported(m)) {
        // Without interface layers, as ours (the parameter file asks for none), lines pathStep apart;
        // the full support with its solid top layers, from its overhang angle (theirs from the plate).
        const double width = roundedWidth(supportFlow(m, v) * pathWidth * kLayerMm);
        args.insert(args.end(), {"--support-material", "--support-material-contact-distance", "0.2",
                                 "--support-material-interface-layers", num(roofLayers(m, v)),
                                 "--support-material-interface-spacing", "0", "--support-material-extrusion-width",
                                 num(width), "--support-material-spacing", num(supportStep(m, v) - roundedSpacing(width))});
        if (full(m)) args.insert(args.end(), {"--support-material-threshold", num(90 - v.overhangDeg)});
    }
    args.insert(args.end(), {"--external-perimeter-speed", num(v.outer), "--perimeter-speed", num(v.inner),
                             "--small-perimeter-speed", num(v.inner), "--solid-infill-speed", num(v.solid),
                             "--top-solid-infill-speed", num(v.solid), "--gap-fill-speed", num(v.solid),
                             "--infill-speed", num(v.sparse), "--bridge-speed", num(v.bridge), "--support-material-speed",
                             num(supportSpeed(m, v)), "--support-material-interface-speed", num(supportSpeed(m, v)),
                             "--first-layer-speed", num(v.firstLayer), "--travel-speed", num(v.travel),
                             "--travel-speed-z", num(v.travelZ), "--infill-every-layers", num(v.infillEvery),
                             "--fill-pattern", v.prusaPattern});
    args.push_back((kCache / (m.name + ".stl")).string());
    if (!bench::runChild(args).ok) return std::nullopt;
    Stats s = measure(out);
    s.ourEstimate = ourEstimate(out);
    return s;
}

std::optional<Stats> cura(const Model& m, const fs::path& defs, const Asked& v) {
    if (m.tools != 1 || !fs::exists(defs)) return std::nullopt;
    const fs::path out = kCache / (m.name + "-cura.gcode");
    std::vector<std::string> args = {"CuraEngine", "slice", "-j", defs.string()};
    // Extruder settings override the global ones: every value goes to both.
    std::vector<std::string> settings = {
        "layer_height=0.2", "layer_height_0=0.2", "wall_line_count=2", "infill_sparse_density=15", "top_layers=3",
        "bottom_layers=3", "machine_width=250", "machine_depth=250", "machine_height=250", "machine_center_is_zero=false",
        "adhesion_type=none", "material_diameter=1.75", std::string("support_enable=") + (supported(m) ? "true" : "false"),
        "speed_wall_0=" + num(v.outer), "speed_wall_x=" + num(v.inner), "speed_topbottom=" + num(v.solid),
        "speed_infill=" + num(v.sparse), "speed_support=" + num(supportSpeed(m, v)), "speed_layer_0=" + num(v.firstLayer),
        "speed_print_layer_0=" + num(v.firstLayer), "speed_travel=" + num(v.travel), "speed_z_hop=" + num(v.travelZ),
        "infill_sparse_thickness=" + num(kLayerMm * v.infillEvery), "support_line_distance=" + num(supportStep(m, v)),
        "support_material_flow=" + num(100 * supportFlow(m, v))};
    if (roofLayers(m, v) > 0)
        settings.insert(settings.end(), {"support_interface_enable=true", "support_bottom_enable=false",
                                         "support_roof_height=" + num(kLayerMm * roofLayers(m, v)), "support_roof_density=100"});
    else
        settings.push_back("support_interface_enable=false");
    if (full(m)) settings.push_back("support_angle=" + num(v.overhangDeg));
    if (!v.curaPattern.empty()) settings.push_back("infill_pattern=" + v.curaPattern);
    for (const char* scope : {"", "-e0"}) {
        if (*scope) args.push_back(scope);
        for (const std::string& s : settings) args.insert(args.end(), {"-s", s});
    }
    args.insert(args.end(), {"-l", (kCache / (m.name + ".stl")).string(), "-o", out.string()});
    if (!bench::runChild(args).ok) return std::nullopt;
    return measure(out);
}

fs::path curaDefinitions() {
    const fs::path defs = kCache / "cura/usr/share/cura/resources/definitions/fdmprinter.def.json";
    if (!fs::exists(defs) && run("command -v CuraEngine >/dev/null"))
        run("cd '" + kCache.string() + "' && apt-get download cura >/dev/null 2>&1 && dpkg-deb -x cura_*.deb cura");
    return defs;
}

// Thin walls and the supports' gap, measured on each program's G-code against the model's own
// sections at the layers' middles (cut by our slicer, which only intersects the triangles).
// Wall volume: on the pieces of a section narrower than 4 paths all along, the filament laid
// inside them over their volume, the first layer left out (each program widens it). Support gap:
// from the top of each support layer to the bottom of the first layer above whose part lies over
// a bead of the support, a path wide; the least over the print. -1: none of either.
struct ShapeFigures {
    double wallVolume = -1, supportGap = -1;
};

class ShapeMeasure {
public:
    ShapeMeasure(const tvmesh::Mesh& mesh, double pathWidth) : w_(pathWidth) {
        double top = 0;
        for (const tvmesh::Vec3& v : mesh.vertices) top = std::max(top, double(v.z));
        std::vector<double> cuts;
        for (double z = kLayerMm / 2; z < top; z += kLayerMm) cuts.push_back(z);
        sections_ = tvslicer::sliceMesh(mesh, cuts, 0.025);
        for (size_t k = 0; k < sections_.size(); ++k) {
            ClipperLib::Paths thin;
            for (const ClipperLib::Paths& piece : tvslicer::splitIslands(sections_[k]))
                if (tvslicer::areaMm2(piece) > w_ * w_ && tvslicer::offsetArea(piece, -2 * w_).empty())
                    thin.insert(thin.end(), piece.begin(), piece.end());
            if (k > 0) thinMm3_ += tvslicer::areaMm2(thin) * kLayerMm;
            thin_.emplace_back(tvslicer::offsetArea(thin, kTolerance));
            inside_.push_back(tvslicer::offsetArea(sections_[k], -kTolerance));
        }
    }

    // The figures of a G-code file whose plate's middle lies at (dx, dy).
    ShapeFigures measureFile(const fs::path& gcode, double dx, double dy) const {
        const double filamentMm2 = M_PI * 1.75 * 1.75 / 4;
        double laidMm3 = 0;
        std::vector<ClipperLib::Paths> beads(sections_.size());
        measure(gcode, [&](double x0, double y0, double x1, double y1, double z, double de, bool support) {
            const long k = std::lround(z / kLayerMm) - 1;
            if (k < 0 || k >= long(sections_.size())) return;
            const ClipperLib::IntPoint a(tvslicer::toUnits(x0 - dx), tvslicer::toUnits(y0 - dy));
            const ClipperLib::IntPoint b(tvslicer::toUnits(x1 - dx), tvslicer::toUnits(y1 - dy));
            if (support) beads[size_t(k)].push_back({a, b});
            else if (k > 0 && thin_[size_t(k)].contains({(a.X + b.X) / 2, (a.Y + b.Y) / 2})) laidMm3 += de * filamentMm2;
        });
        ShapeFigures out;
        if (thinMm3_ > 0) out.wallVolume = laidMm3 / thinMm3_;
        for (size_t layer = 0; layer < beads.size(); ++layer) {
            if (beads[layer].empty()) continue;
            ClipperLib::ClipperOffset offset;
            offset.AddPaths(beads[layer], ClipperLib::jtRound, ClipperLib::etOpenRound);
            ClipperLib::Paths area;
            offset.Execute(area, (w_ / 2 - kTolerance) * tvslicer::kMicrons);
            for (size_t k = layer + 1; k < sections_.size() && double(k - layer - 1) * kLayerMm <= 3; ++k)
                if (!tvslicer::clipAreas(area, inside_[k], ClipperLib::ctIntersection).empty()) {
                    const double gap = double(k - layer - 1) * kLayerMm;
                    out.supportGap = out.supportGap < 0 ? gap : std::min(out.supportGap, gap);
                    break;
                }
        }
        return out;
    }

private:
    static constexpr double kTolerance = 0.05;  // mm: rounding of the programs' coordinates and cuts
    double w_;
    std::vector<ClipperLib::Paths> sections_, inside_;
    std::vector<tvslicer::AreaIndex> thin_;
    double thinMm3_ = 0;
};

std::string figure(const std::optional<ShapeFigures>& f, double ShapeFigures::*field, const char* format) {
    char text[32] = "-";
    if (f && (*f).*field >= 0) std::snprintf(text, sizeof text, format, (*f).*field);
    return text;
}

// The cells of the wall volume and support gap columns, ours, prusa-slicer's and CuraEngine's.
std::string shapeCells(const std::optional<ShapeFigures> (&f)[3]) {
    char text[128];
    std::snprintf(text, sizeof text, " %5s %5s %5s | %5s %5s %5s |", figure(f[0], &ShapeFigures::wallVolume, "%.3f").c_str(),
                  figure(f[1], &ShapeFigures::wallVolume, "%.3f").c_str(), figure(f[2], &ShapeFigures::wallVolume, "%.3f").c_str(),
                  figure(f[0], &ShapeFigures::supportGap, "%.2f").c_str(), figure(f[1], &ShapeFigures::supportGap, "%.2f").c_str(),
                  figure(f[2], &ShapeFigures::supportGap, "%.2f").c_str());
    return text;
}

// The figures of each program's print of m that ran (ours, prusa-slicer, CuraEngine).
void shapeFigures(const Model& m, double pathWidth, const bool ran[3], std::optional<ShapeFigures> (&out)[3]) {
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh((kCache / (m.name + ".tvm")).string());
    if (!mesh) return;
    const ShapeMeasure shape(*mesh, pathWidth);
    // Where each program puts the model's origin: ours keeps it, prusa-slicer keeps the file's
    // (the plate's middle), CuraEngine moves it by half its plate more.
    const char* suffixes[3] = {"-ours.gcode", "-prusa.gcode", "-cura.gcode"};
    const double shift[3] = {0, 125, 250};
    for (int k = 0; k < 3; ++k)
        if (ran[k]) out[k] = shape.measureFile(kCache / (m.name + suffixes[k]), shift[k], shift[k]);
}

std::string cell(const std::optional<Stats>& s, double Stats::*field, double scale, const char* format) {
    char text[32] = "-";
    if (s && (*s).*field >= 0) std::snprintf(text, sizeof text, format, (*s).*field * scale);
    return text;
}

void report(const Model& m, const std::optional<Stats>& o, const std::optional<Stats>& p, const std::optional<Stats>& c,
            const std::string& shapeColumns) {
    const auto retr = [](const std::optional<Stats>& s) { return s ? std::to_string(s->retractions) : std::string("-"); };
    std::printf("| %-12s | %8s %8s %8s | %6s %6s %6s | %7s %7s %7s | %6s %6s %6s | %6s %6s %6s | %6s |%s\n", m.name.c_str(),
                cell(o, &Stats::travelMm, 1e-3, "%.1f").c_str(), cell(p, &Stats::travelMm, 1e-3, "%.1f").c_str(),
                cell(c, &Stats::travelMm, 1e-3, "%.1f").c_str(), retr(o).c_str(), retr(p).c_str(), retr(c).c_str(),
                cell(o, &Stats::filamentMm, 1e-3, "%.2f").c_str(), cell(p, &Stats::filamentMm, 1e-3, "%.2f").c_str(),
                cell(c, &Stats::filamentMm, 1e-3, "%.2f").c_str(), cell(o, &Stats::supportMm, 1e-3, "%.2f").c_str(),
                cell(p, &Stats::supportMm, 1e-3, "%.2f").c_str(), cell(c, &Stats::supportMm, 1e-3, "%.2f").c_str(),
                cell(o, &Stats::minutes, 1, "%.1f").c_str(), cell(p, &Stats::minutes, 1, "%.1f").c_str(),
                cell(c, &Stats::minutes, 1, "%.1f").c_str(), cell(p, &Stats::ourEstimate, 1, "%.1f").c_str(),
                shapeColumns.c_str());
    std::fflush(stdout);
}

// The skin and bridge measures of one print; -1 where there are none.
struct Skin {
    double top = -1, bottom = -1, anchored = -1;
};

// OpenSCAD's cuts of the model (placed as in our print) at the middles of the 0.2 mm layers, on a
// grid 100 mm apart (OpenSCAD writes six digits: a long row of cuts would lose the tenths).
constexpr int kCutColumns = 20;
std::optional<fs::path> cutsOf(const Model& m) {
    const fs::path cuts = kCache / (m.name + "-cuts.svg"), stl = kCache / (m.name + ".stl");
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(stl.string());
    if (!mesh || mesh->indices.size() / 3 >= 100000) return std::nullopt;
    if (fs::exists(cuts)) return cuts;
    float top = 0;
    for (const tvmesh::Vec3& v : mesh->vertices) top = std::max(top, v.z);
    std::string middles;
    for (double z = kLayerMm / 2; z < top; z += kLayerMm) middles += (middles.empty() ? "" : ",") + num(z);
    const fs::path scad = kCache / (m.name + "-cuts.scad");
    std::ofstream(scad) << "module m() { translate([-125, -125, 0]) import(\"" << stl.string() << "\"); }\n"
                        << "zs = [" << middles << "]; for (k = [0:len(zs) - 1]) translate([k % " << kCutColumns
                        << " * 100, floor(k / " << kCutColumns << ") * 100]) "
                        << "projection(cut = true) translate([0, 0, -zs[k]]) m();\n";
    if (!run("openscad -o '" + cuts.string() + "' '" + scad.string() + "' >/dev/null 2>&1")) return std::nullopt;
    return cuts;
}

// widthMm: the print's beads (prusa-slicer's are wider for the same spacing).
Skin skinOf(const fs::path& gcode, const fs::path& cuts, bool peer, double widthMm) {
    Skin s;
    if (!fs::exists(gcode)) return s;
    const fs::path out = gcode.string() + ".skin";
    run("/usr/bin/python3 '" CHECK_PRINT "' '" + gcode.string() + "' --tool 0:'" +
        cuts.string() + "' --cut-step 100 --cut-columns " + std::to_string(kCutColumns) + " --width " + num(widthMm) +
        (peer ? " --dialect peer --shift auto --layer-height " + num(kLayerMm) : "") + " > '" + out.string() + "' 2>&1");
    std::ifstream in(out);
    const std::regex line(R"(uncovered skin: top ([\d.]+) %, bottom ([\d.]+) %; bridge lines anchored at both ends ([\d.]+) %)");
    for (std::string text; std::getline(in, text);)
        if (std::smatch m; std::regex_search(text, m, line))
            s = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
    return s;
}

void reportSkin(const Model& m, double pathWidth) {
    const std::optional<fs::path> cuts = cutsOf(m);
    if (!cuts) return;
    Skin s[3];
    const char* peers[3] = {"ours", "prusa", "cura"};
    for (int k = 0; k < 3; ++k)
        s[k] = skinOf(kCache / (m.name + "-" + peers[k] + ".gcode"), *cuts, k > 0,
                      k == 1 ? roundedWidth(pathWidth * kLayerMm) : pathWidth);
    const auto cell = [](double v) { return v < 0 ? std::string("-") : num(std::round(v * 100) / 100); };
    std::printf("| %-12s | %6s %6s %6s | %6s %6s %6s | %6s %6s %6s |\n", m.name.c_str(), cell(s[0].top).c_str(),
                cell(s[1].top).c_str(), cell(s[2].top).c_str(), cell(s[0].bottom).c_str(), cell(s[1].bottom).c_str(),
                cell(s[2].bottom).c_str(), cell(s[0].anchored).c_str(), cell(s[1].anchored).c_str(),
                cell(s[2].anchored).c_str());
    std::fflush(stdout);
}

// The closed model's STL with faces taken out, as a scan not closed has them: a strip round
// the model at a third and at two thirds of its height (a sixth of the way round), and every
// 97th face besides. Its path, or "" when the model cannot be read or written.
std::string holedCopy(const std::string& name, const std::string& stl) {
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(stl);
    if (!mesh) return "";
    mesh->updateBBox();
    const double height = mesh->bbox.max.z - mesh->bbox.min.z;
    std::vector<uint32_t> kept;
    for (size_t f = 0; f + 2 < mesh->indices.size(); f += 3) {
        tvmesh::Vec3 mid{0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const tvmesh::Vec3& v = mesh->vertices[mesh->indices[f + k]];
            mid = {mid.x + v.x / 3, mid.y + v.y / 3, mid.z + v.z / 3};
        }
        const double t = (mid.z - mesh->bbox.min.z) / height, angle = std::atan2(mid.y, mid.x);
        const bool strip = (std::abs(t - 1.0 / 3) < 0.03 || std::abs(t - 2.0 / 3) < 0.03) && std::abs(angle) < M_PI / 6;
        if (!strip && f / 3 % 97 != 50) kept.insert(kept.end(), mesh->indices.begin() + long(f), mesh->indices.begin() + long(f) + 3);
    }
    mesh->indices = std::move(kept);
    const fs::path holed = kCache / (name + "-holed.stl");
    return tvmesh::saveMesh(holed.string(), {{mesh, tvmesh::Mat4()}}, true) == 0 ? holed.string() : "";
}

// The closed model's STL with every every-th face wound the other way. Its path, or "" when the
// model cannot be read or written.
std::string rewoundCopy(const std::string& name, const std::string& stl, int every) {
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(stl);
    if (!mesh) return "";
    for (size_t f = 0; f < mesh->triangleCount(); f += size_t(every)) std::swap(mesh->indices[3 * f + 1], mesh->indices[3 * f + 2]);
    mesh->computeFaceNormals();  // the file's normals follow the winding, as an exporter writes them
    const fs::path rewound = kCache / (name + "-rewound.stl");
    return tvmesh::saveMesh(rewound.string(), {{mesh, tvmesh::Mat4()}}, true) == 0 ? rewound.string() : "";
}

// The open mesh with its holes filled by admesh, the closed twin its layers are counted against.
std::string closedCopy(const std::string& name, const std::string& stl) {
    const fs::path closed = kCache / (name + "-closed.stl");
    run("admesh --fill-holes -b '" + closed.string() + "' '" + stl + "' >/dev/null 2>&1");
    return fs::exists(closed) ? closed.string() : "";
}

// Layers of a holed mesh's prints against the closed model's sections at the layers' middles:
// those that print anything (of those the sections hold), and those past the first (whose skirt
// and prime lines lie outside by design) that print outside their section by more than a path,
// where the model has only air.
struct LayerCount {
    int printed = 0, sections = 0, outside = 0;
};

LayerCount countLayers(const fs::path& gcode, const std::vector<ClipperLib::Paths>& sections,
                       const std::vector<tvslicer::AreaIndex>& widened, double dx, double dy) {
    std::vector<char> printed(sections.size(), 0), outside(sections.size(), 0);
    measure(gcode, [&](double x0, double y0, double x1, double y1, double z, double, bool support) {
        const long k = std::lround(z / kLayerMm) - 1;
        if (support || k < 0 || k >= long(sections.size())) return;
        printed[size_t(k)] = 1;
        if (k > 0 && !widened[size_t(k)].contains({tvslicer::toUnits((x0 + x1) / 2 - dx), tvslicer::toUnits((y0 + y1) / 2 - dy)}))
            outside[size_t(k)] = 1;
    });
    LayerCount c;
    for (size_t k = 0; k < sections.size(); ++k) {
        c.sections += !sections[k].empty();
        c.printed += !sections[k].empty() && printed[k];
        c.outside += outside[k];
    }
    return c;
}

void reportLayers(const Model& m, const std::string& closedStl, double pathWidth) {
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(closedStl);
    if (!mesh) return;
    double top = 0;
    for (const tvmesh::Vec3& v : mesh->vertices) top = std::max(top, double(v.z) + m.liftZ);
    std::vector<double> cuts;
    for (double z = kLayerMm / 2; z < top; z += kLayerMm) cuts.push_back(z - m.liftZ);
    const std::vector<ClipperLib::Paths> sections = tvslicer::sliceMesh(*mesh, cuts, 0.025);
    std::vector<tvslicer::AreaIndex> widened;
    for (const ClipperLib::Paths& section : sections) widened.emplace_back(tvslicer::offsetArea(section, pathWidth));
    const char* suffixes[3] = {"-ours.gcode", "-prusa.gcode", "-cura.gcode"};
    const double shift[3] = {0, 125, 250};
    std::string cells[2][3];
    for (int k = 0; k < 3; ++k) {
        cells[0][k] = cells[1][k] = "-";
        if (!fs::exists(kCache / (m.name + suffixes[k]))) continue;
        const LayerCount c = countLayers(kCache / (m.name + suffixes[k]), sections, widened, shift[k], shift[k]);
        cells[0][k] = std::to_string(c.printed) + "/" + std::to_string(c.sections);
        cells[1][k] = std::to_string(c.outside);
    }
    std::printf("| %-12s | %7s %7s %7s | %5s %5s %5s |\n", m.name.c_str(), cells[0][0].c_str(), cells[0][1].c_str(),
                cells[0][2].c_str(), cells[1][0].c_str(), cells[1][1].c_str(), cells[1][2].c_str());
    std::fflush(stdout);
}

// How far each print's outline lies off the model's section, by the print checker against the
// mesh's own cut at each layer's middle: the largest and the mean along the cut, mm ("-" where a
// program did not run). The peers' coordinates are moved back onto ours as shapeFigures moves them.
void reportOutline(const Model& m, double pathWidth) {
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh((kCache / (m.name + ".tvm")).string());
    const fs::path placed = kCache / (m.name + "-placed.stl");
    if (!mesh || tvmesh::saveMesh(placed.string(), {{mesh, tvmesh::Mat4()}}, true) != 0) return;
    std::string cells[2][3];
    const char* peers[3] = {"ours", "prusa", "cura"};
    const char* shifts[3] = {"", " --dialect peer --shift 125,125", " --dialect peer --shift 250,250"};
    for (int k = 0; k < 3; ++k) {
        const fs::path gcode = kCache / (m.name + "-" + peers[k] + ".gcode"), out = gcode.string() + ".outline";
        cells[0][k] = cells[1][k] = "-";
        if (!fs::exists(gcode)) continue;
        run("/usr/bin/python3 '" CHECK_PRINT "' '" + gcode.string() + "' --outline '" + placed.string() + "' --width " +
            num(k == 1 ? roundedWidth(pathWidth * kLayerMm) : pathWidth) + shifts[k] +
            (k > 0 ? " --layer-height " + num(kLayerMm) : "") + " > '" + out.string() + "' 2>&1");
        std::ifstream in(out);
        const std::regex line(R"(outline distance to the section: max ([\d.]+) mm, mean ([\d.]+) mm)");
        for (std::string text; std::getline(in, text);)
            if (std::smatch found; std::regex_search(text, found, line)) cells[0][k] = found[1], cells[1][k] = found[2];
    }
    std::printf("| %-12s | %6s %6s %6s | %6s %6s %6s |\n", m.name.c_str(), cells[0][0].c_str(), cells[0][1].c_str(),
                cells[0][2].c_str(), cells[1][0].c_str(), cells[1][1].c_str(), cells[1][2].c_str());
    std::fflush(stdout);
}

}  // namespace

constexpr const char* kCup =
    "t = 28; h = 12; r0 = 8; b = 1.2; d = b / cos(t); rotate_extrude($fn = 96) polygon([[0, 0], [r0, 0], "
    "[r0 + h * tan(t), h], [r0 + h * tan(t) - d, h], [r0 - d + b * tan(t), b], [0, b]]);";
constexpr const char* kTee = "translate([-5, -5, 0]) cube([10, 10, 12]); translate([-15, -5, 12]) cube([30, 10, 4]);";
constexpr const char* kProps = "for (s = [-1, 1]) translate([s > 0 ? 5.5 : -15.15, -5.15, 0]) cube([9.65, 10.3, 12]);";
// Raised lettering whose strokes are about 2.9 mm wide: too narrow for infill between their loops.
constexpr const char* kLettering = "linear_extrude(2) text(\"aRe8\", size = 13, font = \"DejaVu Sans:style=Bold\");";
constexpr const char* kShelf = "translate([-20, -7, 0]) { cube([40, 4, 12]); translate([0, 4, 8]) cube([40, 10, 2]); }";
constexpr const char* kRelief =
    "module arrow(a) { h = 2.5 * tan(a / 2); polygon([[0, -0.6], [7, -0.6], [7, -0.6 - h], [9.5, 0], [7, 0.6 + h], "
    "[7, 0.6], [0, 0.6]]); } linear_extrude(0.8) for (k = [0:2]) translate([-5, -8 + 7 * k]) arrow([40, 60, 90][k]);";

// Parts of middling width, whose skin loops from the edges and round the holes leave middles too
// wide for one loop: a plate 20 x 8 x 3 mm with holes of 2, 1.2 and 0.8 mm (and at three times
// the size), a strip tapering from 1.5 to 6 mm, a ring 3.2 mm wide, a nut with a 9 mm bore, and
// a mark of three arrows with shafts 4 mm wide, four layers high.
constexpr const char* kHoledPlate =
    "difference() { translate([-10, -4, 0]) cube([20, 8, 3]); for (h = [[-6, 2], [0, 1.2], [6, 0.8]]) "
    "translate([h[0], 0, -1]) cylinder(d = h[1], h = 5, $fn = 48); }";
constexpr const char* kTaper = "linear_extrude(3) polygon([[0, -0.75], [30, -3], [30, 3], [0, 0.75]]);";
constexpr const char* kRing = "difference() { cylinder(r = 10, h = 3, $fn = 96); translate([0, 0, -1]) cylinder(r = 6.8, h = 5, $fn = 96); }";
constexpr const char* kNut =
    "difference() { cylinder(r = 16 / sqrt(3), h = 6, $fn = 6); translate([0, 0, -1]) cylinder(d = 9, h = 8, $fn = 96); }";
constexpr const char* kArrows =
    "linear_extrude(0.8) for (k = [0:2]) rotate(120 * k) translate([0, -9.6]) polygon([[-12, -2], [8, -2], [8, -4], "
    "[13.6, 0], [8, 4], [8, 2], [-12, 2]]);";

constexpr const char* kOpenSphere =
    "translate([-25, -25, 0]) scale(50 / 3) import(\"/usr/share/assimp/models/STL/sphereWithHole.stl\");";

constexpr const char* kBoredBlock =
    "difference() { translate([-20, -15, 0]) cube([40, 30, 15]); translate([0, 0, -1]) cylinder(d = 8, h = 17, $fn = 48); }";

// A figure 60 mm tall: a flared body, a neck and a round head.
constexpr const char* kFigure =
    "cylinder(r1 = 14, r2 = 10, h = 30, $fn = 96); translate([0, 0, 30]) cylinder(r1 = 10, r2 = 6, h = 8, $fn = 96); "
    "translate([0, 0, 48]) sphere(r = 12, $fn = 96);";

int main(int argc, char** argv) {
    fs::create_directories(kCache);
    const fs::path defs = curaDefinitions();
    SliceParams p;
    defaultSliceParams(p);
    p.layerHeight = p.firstLayerHeight = 0.2f;
    p.infill.shape = 0;
    std::ofstream((kCache / "tvslicer.cfg").string()) << formatSliceParams(p);
    SliceParams withFull = p;
    withFull.fullSupport.enable = true;
    std::ofstream((kCache / "tvslicer-full.cfg").string()) << formatSliceParams(withFull);
    const Asked asked = askedBy(p);
    const std::string data = MONDREL_TEST_DATA "/slicing/";
    std::vector<Model> models = {
        {"cube", "cube(20);", 0, "", ""},
        {"sphere", "sphere(r = 15, $fn = 96);", 15, "", ""},
        {"torus", "rotate_extrude($fn = 96) translate([18, 0]) circle(r = 6, $fn = 48);", 6, "", ""},
        {"diagonal", "translate([-30, -30, 0]) cube(10); translate([20, 20, 0]) cube(10);", 0, "", ""},
        {"t-line", "", 0, "t-support", "line-support"},
        {"t-tree", "", 0, "t-support", "tree-support"},
        {"t-full", "", 0, "", "full-support"},
        {"two-tools", "cube(20);", 0, "", "", 2},
        {"sphere-1M", "sphere(r = 50, $fn = 1000);", 50, "", ""},
        // A flared cup whose 1.2 mm wall is 1.36 mm across each layer; a T whose supports reach a
        // little past its arms, as a tree's tips do; a relief with sharp arrow tips.
        {"cup", kCup, 0, "", ""},
        {"tee-line", kTee, 0, "tee-props", "line-support", 1, kProps},
        {"tee-tree", kTee, 0, "tee-props", "tree-support", 1, kProps},
        {"tee-full", kTee, 0, "", "full-support"},
        // A shelf 40 mm wide and 10 mm deep at 8 mm on a wall, on the program's own tree and line supports.
        {"shelf-tree", kShelf, 0, kGenerated, "tree-support"},
        {"shelf-line", kShelf, 0, kGenerated, "line-support"},
        {"relief-tips", kRelief, 0, "", ""},
        // Small tops, skin over air near the plate and a bridge between pillars.
        {"pinnacle", "translate([-1.5, -1.5, 0]) cube([3, 3, 10]);", 0, "", ""},
        {"cone-tip", "cylinder(h = 10, r1 = 2, r2 = 0.6, $fn = 48);", 0, "", ""},
        {"gentle-slope", "cylinder(h = 5, r1 = 20, r2 = 5, $fn = 96);", 0, "", ""},
        {"wedge", "hull() { translate([-5, -5, 0]) cube([10, 10, 0.01]); translate([-15, -5, 1.2]) cube([30, 10, 0.01]); } "
                  "translate([-15, -5, 1.2]) cube([30, 10, 3.8]);", 0, "", ""},
        {"pillars", "translate([-30, -5, 0]) cube([10, 10, 20]); translate([20, -5, 0]) cube([10, 10, 20]); "
                    "translate([-30, -5, 20]) cube([60, 10, 3]);", 0, "", ""},
        // A mesh with holes, as a scan not closed leaves it.
        {"holed-figure", kFigure, 0, "", "", 1, "", true},
        // assimp's open sphere fitted to 50 mm: the cut of its lowest layers is two lone pieces.
        {"open-sphere", kOpenSphere, 0, "", "", 1, "", false, true},
        // Every second or third face wound the other way.
        {"rewound-ball", "sphere(r = 20, $fn = 80);", 20, "", "", 1, "", false, false, 2},
        {"rewound-bore", kBoredBlock, 0, "", "", 1, "", false, false, 3},
        {"lettering", kLettering, 0, "", ""},
        {"holed-plate", kHoledPlate, 0, "", ""},
        {"holed-plate-3x", std::string("scale(3) ") + kHoledPlate, 0, "", ""},
        {"taper", kTaper, 0, "", ""},
        {"ring", kRing, 0, "", ""},
        {"nut", kNut, 0, "", ""},
        {"arrows", kArrows, 0, "", ""},
    };
    // With an argument, only the models whose names it lists (comma-separated).
    const std::string only = argc > 1 ? std::string(",") + argv[1] + "," : "";
    std::printf("| model        | travel m: ours prusa cura | retractions: ours prusa cura | filament m: ours prusa cura "
                "| support m: ours prusa cura | minutes: ours prusa cura | our estimate of prusa's print "
                "| wall volume: ours prusa cura | support gap mm: ours prusa cura |\n");
    for (const Model& m : models) {
        if (!only.empty() && only.find("," + m.name + ",") == std::string::npos) continue;
        const std::string closed = m.scad.empty() ? data + "t-shape.stl" : scadToStl(m.name, m.scad);
        const std::string stl = m.holed ? holedCopy(m.name, closed) : m.rewound ? rewoundCopy(m.name, closed, m.rewound) : closed;
        if (!prepare(m.name, stl, m.liftZ, 0, 0, ".tvm") || !prepare(m.name, stl, m.liftZ, 125, 125, ".stl")) return 1;
        const std::string support = m.supportScad.empty() ? data + m.support + ".stl" : scadToStl(m.support, m.supportScad);
        if (m.support == kGenerated ? !generateSupport(m, stl)
                                    : !m.support.empty() && !prepare(m.name, support, 0, 0, 0, "-support.tvm"))
            return 1;
        if (m.tools == 2 && !prepare("second", scadToStl("second", "translate([30, 0, 0]) cylinder(r = 8, h = 15, $fn = 96);"),
                                     0, 0, 0, ".tvm"))
            return 1;
        for (const char* peer : {"ours", "prusa", "cura"}) fs::remove(kCache / (m.name + "-" + peer + ".gcode"));
        const std::optional<Stats> o = ours(m), ps = prusa(m, asked, p.pathWidth), c = cura(m, defs, asked);
        const bool ran[3] = {bool(o), bool(ps), bool(c)};
        std::optional<ShapeFigures> figures[3];
        shapeFigures(m, p.pathWidth, ran, figures);
        report(m, o, ps, c, shapeCells(figures));
    }
    std::printf("\n| model        | outline off the section, max mm: ours prusa cura | mean mm: ours prusa cura |\n");
    for (const Model& m : models)
        if (m.tools == 1 && (only.empty() || only.find("," + m.name + ",") != std::string::npos)) reportOutline(m, p.pathWidth);
    std::printf("\n| model        | uncovered top skin %%: ours prusa cura | uncovered bottom skin %%: ours prusa cura "
                "| bridge lines held at both ends %%: ours prusa cura |\n");
    for (const Model& m : models)
        if (only.empty() || only.find("," + m.name + ",") != std::string::npos) reportSkin(m, p.pathWidth);
    std::printf("\n| model        | layers printed of the sections': ours prusa cura | layers printing outside: ours prusa cura |\n");
    for (const Model& m : models)
        if ((m.holed || m.open || m.rewound) && (only.empty() || only.find("," + m.name + ",") != std::string::npos))
            reportLayers(m, m.open ? closedCopy(m.name, scadToStl(m.name, m.scad)) : scadToStl(m.name, m.scad), p.pathWidth);
    return 0;
}
