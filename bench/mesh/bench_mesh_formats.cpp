// Loading the mesh formats and the lay-flat search on meshes of about one million triangles.
// The lay-flat search runs on every STL and OBJ load, so its time is read against the load's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Shuffled.h"
#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"

using namespace tvmesh;

namespace {

// A box whose six faces are each a grid of n x n squares: 12 n^2 triangles, six large flat faces.
MeshPtr griddedBox(uint32_t n, float size) {
    auto m = std::make_shared<Mesh>();
    const Vec3 axes[3] = {Vec3::UNIT_X, Vec3::UNIT_Y, Vec3::UNIT_Z};
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {0.0f, 1.0f}) {
            const Vec3 normal = axes[axis] * (side > 0 ? 1.0f : -1.0f);
            Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            // The triangles below run along u and then v, so u x v must point outwards. For axis
            // X, Y x Z gives +X, right for side 1; side 0 needs -X, so u and v change places
            // there.
            if (u.cross(v).dot(normal) < 0) std::swap(u, v);
            // Each face adds its own (n + 1) x (n + 1) vertices, so corners and edges of the box
            // are stored once per face; base shifts the indices to the current face. With n = 289
            // the second face starts at 84,100.
            const auto base = static_cast<uint32_t>(m->vertices.size());
            for (uint32_t i = 0; i <= n; ++i)
                for (uint32_t j = 0; j <= n; ++j)
                    m->vertices.push_back((axes[axis] * side + u * (static_cast<float>(i) / n) +
                                           v * (static_cast<float>(j) / n)) * size);
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t j = 0; j < n; ++j) {
                    // b lies one step along u from a, and + 1 is one step along v. For n = 289,
                    // square (1, 0) has a = base + 290 and b = base + 580.
                    const uint32_t a = base + i * (n + 1) + j, b = a + n + 1;
                    m->indices.insert(m->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
                }
        }
    m->computeFaceNormals();
    m->updateBBox();
    return m;
}

struct Files {
    std::string dir;
    MeshPtr sphere, box, mixed;  // as loaded from binary STL, so that lay-flat sees what a load gives it
    Files() {
        std::string templ = (std::filesystem::temp_directory_path() / "mondrel-bench-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        dir = templ;
        const MeshPtr s = Simple3DObject::makeSphere(50, 1000, 501);  // 1,000,000 triangles
        const MeshPtr b = griddedBox(289, 100);                        // 1,002,252 triangles
        for (const char* suffix : {"stl", "obj", "tvm"}) {
            saveMesh(path("sphere", suffix), {{s, Mat4::IDENTITY}}, true);
            saveMesh(path("box", suffix), {{b, Mat4::IDENTITY}}, true);
        }
        // The shuffled sphere is written as STL only, so load must not be asked for "mixed" with
        // another suffix.
        saveMesh(path("mixed", "stl"), {{bench::shuffled(*s), Mat4::IDENTITY}}, true);
        sphere = loadMesh(path("sphere", "stl"));
        box = loadMesh(path("box", "stl"));
        mixed = loadMesh(path("mixed", "stl"));
        // layFlat dereferences these pointers without a test, so a mesh that did not load has to
        // stop the program here.
        if (!sphere || !box || !mixed) std::abort();
    }
    ~Files() { std::filesystem::remove_all(dir); }
    std::string path(const char* name, const char* suffix) const { return dir + "/" + name + "." + suffix; }
};

// Built on the first call and kept until exit. load and the lay-flat benchmarks call it before
// their timed loop starts, so writing and loading the files stays out of the figures.
const Files& files() {
    static const Files f;
    return f;
}

void load(benchmark::State& state, const char* name, const char* suffix) {
    const std::string path = files().path(name, suffix);
    for (auto _ : state) {
        // m is released at the end of each pass, inside the timed loop, so giving up the mesh
        // counts towards the load time.
        MeshPtr m = loadMesh(path);
        if (!m) state.SkipWithError("load failed");
        state.counters["triangles"] = static_cast<double>(m ? m->triangleCount() : 0);
        benchmark::DoNotOptimize(m);
    }
}

// One loaded mesh serves all passes, so the time is that of the search without a load.
void layFlat(benchmark::State& state, const MeshPtr& mesh) {
    for (auto _ : state) {
        Plane p;
        benchmark::DoNotOptimize(mesh->findBasePlane(p));
    }
}

void BM_LoadBinaryStl_Sphere(benchmark::State& s) { load(s, "sphere", "stl"); }
void BM_LoadBinaryStl_Box(benchmark::State& s) { load(s, "box", "stl"); }
void BM_LoadBinaryStl_ShuffledSphere(benchmark::State& s) { load(s, "mixed", "stl"); }
void BM_LoadObj_Sphere(benchmark::State& s) { load(s, "sphere", "obj"); }
void BM_LoadObj_Box(benchmark::State& s) { load(s, "box", "obj"); }
void BM_LoadTvm_Sphere(benchmark::State& s) { load(s, "sphere", "tvm"); }
void BM_LayFlat_Sphere(benchmark::State& s) { layFlat(s, files().sphere); }
void BM_LayFlat_Box(benchmark::State& s) { layFlat(s, files().box); }
void BM_LayFlat_ShuffledSphere(benchmark::State& s) { layFlat(s, files().mixed); }

}  // namespace

#define MESH_BENCH(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->MinTime(2.0)
MESH_BENCH(BM_LoadBinaryStl_Sphere);
MESH_BENCH(BM_LoadBinaryStl_Box);
MESH_BENCH(BM_LoadBinaryStl_ShuffledSphere);
MESH_BENCH(BM_LoadObj_Sphere);
MESH_BENCH(BM_LoadObj_Box);
MESH_BENCH(BM_LoadTvm_Sphere);
MESH_BENCH(BM_LayFlat_Sphere);
MESH_BENCH(BM_LayFlat_Box);
MESH_BENCH(BM_LayFlat_ShuffledSphere);

BENCHMARK_MAIN();
