// Repair of large open meshes, side by side with admesh on the same binary STL files:
//   1. a fine OpenSCAD sphere (about one million triangles) with a few hundred patches cut away,
//      against `admesh --fill-holes --normal-directions --remove-unconnected`;
//   2. the same sphere with about 100,000 boundary edges in small holes;
//   3. an open tube whose two rims hold 100,000 boundary edges.
// Each run is a whole process (load and repair) taking turns with admesh, timed by GNU time.
//   bench_repair [rounds]   (needs openscad, admesh and GNU time)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ProcessTimes.h"
#include "mesh/MeshIo.h"
#include "mesh/repair/MeshRepair.h"

using namespace tvmesh;

namespace {

// Keeps standard output quiet while it lives (the mesh code prints its progress there).
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

private:
    int saved_;
};

tvrepair::MeshArrays toArrays(const Mesh& m) {
    tvrepair::MeshArrays a;
    a.vertexCoords.reserve(m.vertices.size() * 3);
    a.faceNormals.reserve(m.normals.size() * 3);
    for (const Vec3& v : m.vertices) a.vertexCoords.insert(a.vertexCoords.end(), {v.x, v.y, v.z});
    for (const Vec3& n : m.normals) a.faceNormals.insert(a.faceNormals.end(), {n.x, n.y, n.z});
    a.indices = m.indices;
    return a;
}

size_t boundaryEdges(const std::vector<uint32_t>& idx) {
    std::vector<uint64_t> keys;
    keys.reserve(idx.size());
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const uint64_t a = idx[t + k], b = idx[t + (k + 1) % 3];
            keys.push_back(std::min(a, b) << 32 | std::max(a, b));
        }
    std::sort(keys.begin(), keys.end());
    size_t open = 0;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        if (j - i == 1) ++open;
        i = j;
    }
    return open;
}

// Child: load and repair, as a user's repair of a loaded file runs, and nothing more.
int repairChild(const std::string& path) {
    QuietStdout quiet;
    MeshPtr m = loadMesh(path);
    if (!m) return 1;
    tvrepair::MeshArrays in = toArrays(*m);
    m.reset();
    tvrepair::RepairDataPtr data = tvrepair::createRepairData(std::move(in));
    tvrepair::MeshArrays out;
    const int rc = tvrepair::repairMesh(data, out, nullptr, nullptr);
    tvrepair::destroyRepairData(data);
    return rc;
}

// Child, not timed: the same repair, the result saved; prints its triangles and open edges, and
// whether the repair said it closed every hole.
int checkChild(const std::string& path, const std::string& saved) {
    tvrepair::MeshArrays out;
    int rc = -1;
    {
        QuietStdout quiet;
        MeshPtr m = loadMesh(path);
        if (!m) return 1;
        tvrepair::RepairDataPtr data = tvrepair::createRepairData(toArrays(*m));
        rc = tvrepair::repairMesh(data, out, nullptr, nullptr);
        if (rc < 0) return 1;
        auto result = std::make_shared<Mesh>();
        for (size_t i = 0; i + 2 < out.vertexCoords.size(); i += 3)
            result->vertices.push_back({out.vertexCoords[i], out.vertexCoords[i + 1], out.vertexCoords[i + 2]});
        result->indices = out.indices;
        if (saveMesh(saved, {{result, Mat4::IDENTITY}}, true) != 0) return 1;
    }
    std::fprintf(stderr, "%zu %zu %d\n", out.indices.size() / 3, boundaryEdges(out.indices), rc);
    return 0;
}

// admesh's count on one of its statistics lines.
long admeshCount(const std::string& path, const char* label) {
    FILE* p = popen(("admesh --exact '" + path + "' 2>&1").c_str(), "r");
    char line[512];
    long n = -1;
    while (p && std::fgets(line, sizeof line, p))
        if (std::strstr(line, label)) n = std::atol(std::strchr(line, ':') + 1);
    if (p) pclose(p);
    return n;
}

struct MeshFaces {
    std::vector<std::vector<uint32_t>> facesOf;
    explicit MeshFaces(const Mesh& m) : facesOf(m.vertices.size()) {
        for (uint32_t t = 0; t < m.triangleCount(); ++t)
            for (int k = 0; k < 3; ++k) facesOf[m.indices[3 * t + k]].push_back(t);
    }
};

void dropFaces(Mesh& m, const std::vector<char>& drop) {
    std::vector<uint32_t> kept;
    for (size_t t = 0; t < m.triangleCount(); ++t)
        if (!drop[t]) kept.insert(kept.end(), m.indices.begin() + 3 * t, m.indices.begin() + 3 * t + 3);
    m.indices.swap(kept);
    m.computeFaceNormals();
}

// Cuts away every triangle with a corner within radius of one of `count` random points of the surface.
void cutPatches(Mesh& m, int count, float radius) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> pick(0, m.vertices.size() - 1);
    std::vector<Vec3> centres;
    for (int i = 0; i < count; ++i) centres.push_back(m.vertices[pick(rng)]);
    std::vector<char> drop(m.triangleCount(), 0);
    for (size_t t = 0; t < m.triangleCount(); ++t)
        for (int k = 0; k < 3 && !drop[t]; ++k)
            for (const Vec3& c : centres)
                if ((m.vertices[m.indices[3 * t + k]] - c).squaredLength() < radius * radius) drop[t] = 1;
    dropFaces(m, drop);
}

// Removes the fans of random vertices two rings apart until `edges` boundary edges are open.
void cutFans(Mesh& m, size_t edges) {
    const MeshFaces adj(m);
    std::vector<uint32_t> order(m.vertices.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    std::vector<char> blocked(m.vertices.size(), 0), drop(m.triangleCount(), 0);
    size_t open = 0;
    for (uint32_t v : order) {
        if (open >= edges) break;
        if (blocked[v]) continue;
        for (uint32_t t : adj.facesOf[v]) {
            drop[t] = 1;
            for (int k = 0; k < 3; ++k)
                for (uint32_t t2 : adj.facesOf[m.indices[3 * t + k]])
                    for (int k2 = 0; k2 < 3; ++k2) blocked[m.indices[3 * t2 + k2]] = 1;
        }
        open += adj.facesOf[v].size();
    }
    dropFaces(m, drop);
}

// A tube of radius 50 and height 20 without caps: two rims of `segments` edges each.
MeshPtr makeTube(int segments) {
    auto m = std::make_shared<Mesh>();
    for (int z = 0; z < 2; ++z)
        for (int j = 0; j < segments; ++j) {
            const float a = TWO_PI * j / segments;
            m->vertices.push_back({50 * std::cos(a), 50 * std::sin(a), 20.0f * z});
        }
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
        const uint32_t n = (j + 1) % segments, s = segments;
        m->indices.insert(m->indices.end(), {j, n, n + s, j, n + s, j + s});
    }
    m->computeFaceNormals();
    return m;
}

// Whole processes taking turns with admesh on the same file, then one untimed run whose saved
// result admesh checks.
void compare(const std::string& me, const std::string& name, const std::string& path, int rounds) {
    std::printf("%s\n", name.c_str());
    const auto runs = bench::interleave(
        {{"ours: load + repair", {me, "--repair", path}},
         {"admesh --fill-holes --normal-directions --remove-unconnected",
          {"admesh", "--fill-holes", "--normal-directions", "--remove-unconnected", path}}},
        rounds);
    for (const bench::Summary& s : runs) s.print();
    std::printf("  ratio ours/admesh: wall %.2f (target at most 2), peak memory %.2f (target at most 2.5)\n",
                runs[0].wall() / runs[1].wall(), runs[0].of(&bench::ProcessTimes::peakMB) / runs[1].of(&bench::ProcessTimes::peakMB));
    const std::string saved = path + ".repaired.stl";
    const bench::ChildRun check = bench::runChild({me, "--check", path, saved});
    size_t triangles = 0, open = 0;
    int rc = -1;
    std::sscanf(check.report.c_str(), "%zu %zu %d", &triangles, &open, &rc);
    std::printf("  result: %zu triangles, %zu open edges, %s; admesh --exact: %ld backwards edges, %ld facets reversed\n",
                triangles, open, rc == 0 ? "closed" : "the repair says not closed", admeshCount(saved, "Backwards edges"),
                admeshCount(saved, "Facets reversed"));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--repair") return repairChild(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--check") return checkChild(argv[2], argv[3]);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    const auto dir = std::filesystem::temp_directory_path() / ("mondrel-bench-repair-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string me = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string scad = (dir / "sphere.scad").string(), raw = (dir / "sphere.stl").string();
    if (FILE* f = std::fopen(scad.c_str(), "w")) {
        std::fputs("sphere(r=50, $fn=1000);\n", f);
        std::fclose(f);
    }
    std::printf("making the sphere with openscad...\n");
    std::fflush(stdout);
    if (std::system(("openscad -o '" + raw + "' '" + scad + "' >/dev/null 2>&1").c_str()) != 0) {
        std::printf("openscad failed\n");
        return 1;
    }
    MeshPtr sphere;
    {
        QuietStdout quiet;
        sphere = loadMesh(raw);
    }
    if (!sphere) return 1;

    Mesh patches = *sphere;
    cutPatches(patches, 300, 1.0f);
    Mesh fans = *sphere;
    cutFans(fans, 100000);
    const std::string patchesPath = (dir / "patches.stl").string(), fansPath = (dir / "fans.stl").string(),
                      tubePath = (dir / "tube.stl").string();
    auto save = [](const std::string& path, const Mesh& m) {
        {
            QuietStdout quiet;
            saveMesh(path, {{std::make_shared<Mesh>(m), Mat4::IDENTITY}}, true);
        }
        std::printf("%s: %zu triangles, %zu open edges\n", std::filesystem::path(path).filename().c_str(),
                    m.triangleCount(), boundaryEdges(m.indices));
    };
    save(patchesPath, patches);
    save(fansPath, fans);
    save(tubePath, *makeTube(50000));
    std::fflush(stdout);

    compare(me, "sphere with 300 patches cut away", patchesPath, rounds);
    compare(me, "sphere with 100,000 open edges in small holes", fansPath, rounds);
    compare(me, "open tube, two rims of 50,000 edges", tubePath, rounds);
    if (!std::getenv("MONDREL_BENCH_KEEP"))
        std::filesystem::remove_all(dir);
    else
        std::printf("kept %s\n", dir.c_str());
    return 0;
}
