// The automatic layout: arranging 200 models of mixed sizes in both modes, and placing 100
// duplicates of one model one after another with placeNewModel, each among all placed before, as
// duplicating does. Models are plain boxes: the layout reads nothing but their boxes.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "graph/edit/Layout.h"
#include "graph/tests/InertModel.h"

namespace {

class BoxModel : public graph_test::Inert<graph::Model> {
public:
    explicit BoxModel(const tvmesh::BBox& box) : box_(box) {}
    tvmesh::BBox localBoundingBox() override {
        tvmesh::BBox b = box_;
        b.translate(position());
        return b;
    }
    tvmesh::BBox worldBoundingBox() override { return localBoundingBox(); }
    tvmesh::Vec3 center() const override { return box_.center(); }

private:
    tvmesh::BBox box_;
};

// Boxes of 5 to 40 mm a side and 2 to 30 mm high, scattered over the plate.
graph::ModelPtrs mixedModels(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> side(5, 40), height(2, 30), at(-100, 100);
    graph::ModelPtrs models;
    for (int i = 0; i < n; ++i) {
        const tvmesh::Vec3 lo{at(rng), at(rng), 0};
        models.push_back(std::make_shared<BoxModel>(tvmesh::BBox{lo, lo + tvmesh::Vec3{side(rng), side(rng), height(rng)}}));
    }
    return models;
}

void BM_Arrange200(benchmark::State& state) {
    const graph::ModelPtrs models = mixedModels(200);
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<tvmesh::Vec3> offsets;
        graph::layoutModels({1000, 1000}, offsets, models, mode, 5);
        benchmark::DoNotOptimize(offsets.data());
    }
}
BENCHMARK(BM_Arrange200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 100 copies of a 10 mm cube, each placed beside all earlier ones (the whole run is one iteration).
void BM_Place100Duplicates(benchmark::State& state) {
    for (auto _ : state) {
        graph::ModelPtrs placed{std::make_shared<BoxModel>(tvmesh::BBox{{-5, -5, 0}, {5, 5, 10}})};
        for (int i = 0; i < 100; ++i) {
            auto copy = std::make_shared<BoxModel>(tvmesh::BBox{{-5, -5, 0}, {5, 5, 10}});
            tvmesh::Vec3 t;
            graph::placeNewModel({200, 200}, t, placed, {placed.front()}, 3);
            copy->translate({t.x, t.y, 0}, false);
            placed.push_back(copy);
        }
        benchmark::DoNotOptimize(placed.data());
    }
}
BENCHMARK(BM_Place100Duplicates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
