// Slicing a one-million-triangle mesh into 250 support layers: building the integer mesh with its
// face neighbours, cutting and chaining the layers, and both together as a slice-cache update does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "support/ModelSliceData.h"
#include "support/SupportSlicer.h"

namespace {

// A ball of radius 25 mm resting on z = 0: stacks x slices quads, about 2 * stacks * slices triangles.
tvmesh::MeshPtr makeBall(int stacks, int slices) {
    // Vertex order matters to the index arithmetic below: the bottom pole is 0, then come stacks -
    // 1 rings of slices vertices each, and the top pole is last.
    auto m = std::make_shared<tvmesh::Mesh>("ball");
    const float r = 25.0f;
    m->vertices.push_back({0, 0, 0});
    for (int i = 1; i < stacks; ++i) {
        const double phi = M_PI * i / stacks;
        for (int j = 0; j < slices; ++j) {
            const double theta = 2 * M_PI * j / slices;
            m->vertices.push_back({static_cast<float>(r * std::sin(phi) * std::cos(theta)),
                                   static_cast<float>(r * std::sin(phi) * std::sin(theta)),
                                   static_cast<float>(r - r * std::cos(phi))});
        }
    }
    m->vertices.push_back({0, 0, 2 * r});
    const uint32_t top = static_cast<uint32_t>(m->vertices.size() - 1);
    // The modulo closes each ring: with 1000 slices, ring(2, 1000) is 1001, the same vertex as
    // ring(2, 0), so the seam has shared vertices and no gap.
    auto ring = [&](int i, int j) { return static_cast<uint32_t>(1 + (i - 1) * slices + (j % slices)); };
    // Both pole fans and the bands between them are wound counter-clockwise seen from outside, so
    // the face normals point outwards. For 500 x 1000 that is 1000 + 498 * 2000 + 1000 = 998000
    // triangles.
    for (int j = 0; j < slices; ++j) m->indices.insert(m->indices.end(), {0, ring(1, j + 1), ring(1, j)});
    for (int i = 1; i + 1 < stacks; ++i)
        for (int j = 0; j < slices; ++j)
            m->indices.insert(m->indices.end(), {ring(i, j), ring(i, j + 1), ring(i + 1, j + 1), ring(i, j),
                                                 ring(i + 1, j + 1), ring(i + 1, j)});
    for (int j = 0; j < slices; ++j)
        m->indices.insert(m->indices.end(), {top, ring(stacks - 1, j), ring(stacks - 1, j + 1)});
    // Both follow once vertices and indices are complete; the benchmarks copy bbox into their
    // inputs.
    m->computeFaceNormals();
    m->updateBBox();
    return m;
}

const tvmesh::MeshPtr& ball() {
    // Built on the first call and then shared. Each benchmark calls ball() before its timed loop,
    // so making the sphere is never measured.
    static const tvmesh::MeshPtr m = makeBall(500, 1000);
    return m;
}

void BM_BuildSliceMesh(benchmark::State& state) {
    const support::MeshEntry entry{ball(), tvmesh::Mat4(), ball()->bbox};
    for (auto _ : state) {
        // The mesh is local to the iteration, so freeing it is timed along with building it.
        support::SliceMesh mesh(entry, 0);
        benchmark::DoNotOptimize(mesh.faces.data());
    }
    state.counters["triangles"] = static_cast<double>(ball()->triangleCount());
}

void BM_SliceLayers(benchmark::State& state) {
    // The integer mesh is prepared outside the loop, which leaves just the cutting and chaining to
    // be timed.
    const std::vector<support::SliceMesh> meshes{support::SliceMesh({ball(), tvmesh::Mat4(), ball()->bbox}, 0)};
    size_t layers = 0;
    for (auto _ : state) {
        support::LayerStack stack;
        // The ball is 50 mm high, so steps of 0.2 mm give about 250 layers; the counter below
        // reports the actual number.
        support::SupportSlicer().sliceAll(meshes, {}, 0.2f, stack);
        layers = stack.size();
        benchmark::DoNotOptimize(stack.data());
    }
    state.counters["layers"] = static_cast<double>(layers);
}

void BM_SliceCacheUpdate(benchmark::State& state) {
    support::SupportInput input;
    input.meshes.push_back({ball(), tvmesh::Mat4(), ball()->bbox});
    const SupportParams params;
    for (auto _ : state) {
        // A new cache each time, so no iteration can profit from slices left by the one before.
        support::ModelSliceData cache;
        cache.update(input, params, nullptr, nullptr, 0, 25);
        benchmark::DoNotOptimize(cache.layerSlices.data());
    }
}

}  // namespace

BENCHMARK(BM_BuildSliceMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliceLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliceCacheUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
