#include "OutsideModels.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "../ChildRun.h"
#include "Parallel.h"
#include "SliceInputs.h"
#include "app/SupportParamsFill.h"
#include "mesh/MeshIo.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

const fs::path kCgalData = "/usr/share/doc/libcgal-dev/data.tar.gz";
const fs::path kAssimpModels = "/usr/share/assimp/models";
const fs::path kOpenscadExamples = "/usr/share/openscad/examples";
const fs::path kPrusaShapes = "/usr/share/PrusaSlicer/shapes";
const fs::path kCuraMeshes = "usr/share/cura/resources/meshes";  // in the unpacked package

// A model as large as a print bed is scaled to leave room for a brim or raft around it; one
// smaller than a millimetre is a unit-sized mesh that no printer can render.
constexpr double kLargestMm = 250, kFitMm = 200, kSmallestMm = 1;
// OpenSCAD renders some examples for minutes; such an example is left out rather than waited for.
constexpr double kOpenscadSeconds = 120, kAssimpSeconds = 60;

// Of assimp's formats, those holding meshes (its other test files are mostly scenes, animations
// and cameras); its folder "invalid" holds files broken on purpose.
const char* const kAssimpSuffixes[] = {"stl", "off", "obj", "ply", "3ds", "3mf", "amf", "ac", "ase", "x", "cob", "ms3d"};

enum class Reader { Program, Assimp, Openscad };

struct Candidate {
    std::string name, source;
    fs::path origin;
    Reader reader;
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A name fit for a file and a TSV cell: the path's folders joined by '-', odd characters as '_'.
std::string fileName(const std::string& source, const fs::path& relative) {
    std::string name = source + "-" + relative.generic_string();
    for (char& c : name) {
        if (c == '/') c = '-';
        else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    }
    return name;
}

std::vector<fs::path> filesUnder(const fs::path& root, bool recursive) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(root, error)) return files;
    if (recursive) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root, error))
            if (e.is_regular_file()) files.push_back(e.path());
    } else {
        for (const fs::directory_entry& e : fs::directory_iterator(root, error))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string suffixOf(const fs::path& file) {
    const std::string ext = file.extension().string();
    return lower(ext.empty() ? ext : ext.substr(1));
}

std::vector<Candidate> cgalCandidates(const fs::path& folder) {
    // CGAL ships its data as one archive; its meshes are unpacked once beside the models.
    const fs::path unpacked = folder / "sources" / "cgal";
    if (!fs::is_directory(unpacked / "data" / "meshes") && fs::exists(kCgalData)) {
        fs::create_directories(unpacked);
        runChild({"tar", "xzf", kCgalData.string(), "-C", unpacked.string(), "data/meshes"}, {0, true});
    }
    std::vector<Candidate> out;
    for (const fs::path& f : filesUnder(unpacked / "data" / "meshes", false))
        if (suffixOf(f) == "off") out.push_back({fileName("cgal", f.filename()), "cgal", f, Reader::Assimp});
    return out;
}

std::vector<Candidate> assimpCandidates() {
    std::vector<Candidate> out;
    for (const fs::path& f : filesUnder(kAssimpModels, true)) {
        const fs::path relative = f.lexically_relative(kAssimpModels);
        if (*relative.begin() == "invalid") continue;
        const std::string suffix = suffixOf(f);
        if (std::find(std::begin(kAssimpSuffixes), std::end(kAssimpSuffixes), suffix) == std::end(kAssimpSuffixes)) continue;
        const Reader reader = suffix == "stl" || suffix == "obj" ? Reader::Program : Reader::Assimp;
        out.push_back({fileName("assimp", relative), "assimp", f, reader});
    }
    return out;
}

std::vector<Candidate> openscadCandidates() {
    std::vector<Candidate> out;
    for (const fs::path& f : filesUnder(kOpenscadExamples, true))
        if (suffixOf(f) == "scad")
            out.push_back({fileName("openscad", f.lexically_relative(kOpenscadExamples)), "openscad", f, Reader::Openscad});
    return out;
}

std::vector<Candidate> prusaCandidates() {
    std::vector<Candidate> out;
    for (const fs::path& f : filesUnder(kPrusaShapes, false))
        if (suffixOf(f) == "stl") out.push_back({fileName("prusa", f.filename()), "prusa", f, Reader::Program});
    return out;
}

// Cura's printer platforms: CAD parts drawn by printer makers, with screw holes, ribs and thin
// plates, unlike the demo meshes of the other sources. Only Debian's "cura" desktop package holds
// them; its .deb is fetched and unpacked once beside the models rather than installed.
std::vector<Candidate> curaCandidates(const fs::path& folder) {
    const fs::path sources = folder / "sources", meshes = sources / "cura" / kCuraMeshes;
    if (!fs::is_directory(meshes)) {
        fs::create_directories(sources);
        runChild({"sh", "-c", "cd '" + sources.string() + "' && apt-get download cura && dpkg-deb -x cura_*.deb cura"}, {0, true});
    }
    std::vector<Candidate> out;
    for (const fs::path& f : filesUnder(meshes, false)) {
        const std::string suffix = suffixOf(f);
        if (suffix != "stl" && suffix != "obj" && suffix != "3mf") continue;
        out.push_back({fileName("cura", f.filename()), "cura", f, suffix == "3mf" ? Reader::Assimp : Reader::Program});
    }
    return out;
}

// The STL that an outside program made of the candidate, made once: "" when it failed, which a
// marker file remembers so that a later making of the set does not wait for it again.
fs::path convertedStl(const fs::path& folder, const Candidate& c, Reader reader) {
    const fs::path stl = folder / "converted" / (c.name + ".stl"), failed = folder / "converted" / (c.name + ".failed");
    if (fs::exists(stl)) return stl;
    if (fs::exists(failed)) return {};
    const fs::path partial = stl.string() + ".part.stl";
    const ChildRun r =
        reader == Reader::Openscad
            ? runChild({"openscad", "-o", partial.string(), c.origin.string()}, {kOpenscadSeconds, true})
            : runChild({"assimp", "export", c.origin.string(), partial.string(), "-fstlb", "-ptv", "-tri"}, {kAssimpSeconds, true});
    if (r.ok && fs::exists(partial) && fs::file_size(partial) > 0) {
        fs::rename(partial, stl);
        return stl;
    }
    fs::remove(partial);
    std::ofstream(failed) << (r.timedOut ? "timed out" : "failed") << "\n";
    return {};
}

// Why the mesh is left out, or "" when it was placed and saved as the model's file.
std::string placeOnPlate(const tvmesh::MeshPtr& mesh, const fs::path& tvm, OutsideModel& m) {
    if (!mesh || mesh->triangleCount() == 0) return "no triangles";
    mesh->updateBBox();
    const tvmesh::Vec3 size = mesh->bbox.size();
    const double largest = std::max({size.x, size.y, size.z});
    if (largest < kSmallestMm) return "smaller than 1 mm";
    m.scale = largest > kLargestMm ? kFitMm / largest : 1.0;
    const float s = float(m.scale);
    const tvmesh::Vec3 c = mesh->bbox.center();
    // Centred on the plate's middle (x = y = 0), the lowest point on the plate.
    const tvmesh::Mat4 placed = tvmesh::Mat4::translation({-c.x * s, -c.y * s, -mesh->bbox.min.z * s})
                                    .mul(tvmesh::Mat4::scaling({s, s, s}));
    if (tvmesh::saveMesh(tvm.string(), {{mesh, placed}}, true) != 0) return "not saved";
    m.triangles = mesh->triangleCount();
    for (int k = 0; k < 3; ++k) m.sizeMm[k] = double((&size.x)[k]) * m.scale;
    return {};
}

// The model placed from its readable file, with its supports; "" or why it is left out. The same
// mesh comes in several of assimp's formats (and in CGAL's shuffled copies): seen keeps each placed
// mesh's hash with its first name, and a mesh seen before is left out.
std::string makeModel(const fs::path& folder, const Candidate& c, const fs::path& readable, OutsideModel& m,
                      std::map<std::string, std::string>& seen) {
    m = {c.name, c.source, c.origin.string()};
    tvmesh::MeshPtr mesh = tvmesh::loadMesh(readable.string());
    if (!mesh && c.reader == Reader::Program) {
        // The program's own readers refuse a few of these files; assimp may still read them.
        const fs::path stl = convertedStl(folder, c, Reader::Assimp);
        if (!stl.empty()) mesh = tvmesh::loadMesh(stl.string());
    }
    if (!mesh) return "not readable";
    const std::string why = placeOnPlate(mesh, modelFile(folder, c.name), m);
    if (!why.empty()) return why;
    const auto [first, isNew] = seen.emplace(fileHash(modelFile(folder, c.name)), c.name);
    if (!isNew) {
        fs::remove(modelFile(folder, c.name));
        return "same mesh as " + first->second;
    }
    // The supports are made under the mesh as placed, as the program makes them on the plate.
    const tvmesh::MeshPtr placed = tvmesh::loadMesh(modelFile(folder, c.name).string());
    if (!placed) return "placed file not readable";
    // At the settings a new user starts with: Auto Supports with the Supports Options untouched.
    SupportSettings settings;
    settings.type = 1;
    m.lineShapes = saveAutomaticSupport(placed, supportParamsFromSettings(settings), supportFile(folder, c.name, false).string());
    settings.type = 0;
    m.treeShapes = saveAutomaticSupport(placed, supportParamsFromSettings(settings), supportFile(folder, c.name, true).string());
    if (m.lineShapes < 0 || m.treeShapes < 0) return "supports not saved";
    return {};
}

const char* const kListHeader = "name\tsource\torigin\ttriangles\tscale\tx_mm\ty_mm\tz_mm\tline_shapes\ttree_shapes";

// Written whole under another name first: a list that is there is a complete one.
void writeList(const fs::path& path, const std::string& text) {
    const fs::path partial = path.string() + ".part";
    std::ofstream(partial) << text;
    fs::rename(partial, path);
}

std::string listText(const std::vector<OutsideModel>& models) {
    std::ostringstream out;
    out << kListHeader << "\n";
    for (const OutsideModel& m : models)
        out << m.name << "\t" << m.source << "\t" << m.origin << "\t" << m.triangles << "\t" << m.scale << "\t" << m.sizeMm[0]
            << "\t" << m.sizeMm[1] << "\t" << m.sizeMm[2] << "\t" << m.lineShapes << "\t" << m.treeShapes << "\n";
    return out.str();
}

bool readList(const fs::path& path, std::vector<OutsideModel>& models) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != kListHeader) return false;
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        OutsideModel m;
        std::getline(cells, m.name, '\t');
        std::getline(cells, m.source, '\t');
        std::getline(cells, m.origin, '\t');
        if (!(cells >> m.triangles >> m.scale >> m.sizeMm[0] >> m.sizeMm[1] >> m.sizeMm[2] >> m.lineShapes >> m.treeShapes))
            return false;
        models.push_back(m);
    }
    return !models.empty();
}

std::string fnvHex(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace

fs::path modelFile(const fs::path& folder, const std::string& name) { return folder / "models" / (name + ".tvm"); }

fs::path supportFile(const fs::path& folder, const std::string& name, bool tree) {
    return folder / "models" / (name + (tree ? "-tree.tvm" : "-line.tvm"));
}

std::string fileHash(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return fnvHex(bytes.str());
}

std::vector<OutsideModel> outsideModels(const fs::path& folder, bool remake, unsigned jobs) {
    std::vector<OutsideModel> models;
    const fs::path list = folder / "models.tsv";
    if (!remake && readList(list, models)) return models;
    models.clear();
    fs::create_directories(folder / "converted");
    fs::create_directories(folder / "models");
    std::vector<Candidate> all = cgalCandidates(folder);
    for (std::vector<Candidate> more : {assimpCandidates(), openscadCandidates(), prusaCandidates(), curaCandidates(folder)})
        all.insert(all.end(), more.begin(), more.end());
    std::printf("making the outside model set from %zu files in %s\n", all.size(), folder.c_str());
    std::fflush(stdout);
    std::vector<fs::path> readable(all.size());
    tvslicer::forEachIndex(all.size(), std::max(1u, jobs), [&](size_t k) {
        readable[k] = all[k].reader == Reader::Program ? all[k].origin : convertedStl(folder, all[k], all[k].reader);
    });
    std::ostringstream skipped;
    skipped << "name\torigin\treason\n";
    std::map<std::string, std::string> seen;
    for (size_t k = 0; k < all.size(); ++k) {
        OutsideModel m;
        const std::string why =
            readable[k].empty() ? "conversion failed or timed out" : makeModel(folder, all[k], readable[k], m, seen);
        if (!why.empty()) {
            skipped << all[k].name << "\t" << all[k].origin.string() << "\t" << why << "\n";
            continue;
        }
        std::printf("  %-50s %8zu triangles  %6.1f x %6.1f x %6.1f mm\n", m.name.c_str(), m.triangles, m.sizeMm[0], m.sizeMm[1],
                    m.sizeMm[2]);
        std::fflush(stdout);
        models.push_back(m);
    }
    writeList(folder / "skipped.tsv", skipped.str());
    writeList(list, listText(models));
    return models;
}

}  // namespace bench
