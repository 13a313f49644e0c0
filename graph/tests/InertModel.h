#pragma once
// A model stand-in that draws nothing and is hit by nothing: the five drawing and picking members
// of a model, for tests and benchmarks that only need its boxes and placement. A stand-in that
// should be hit overrides the member it needs.
#include <vector>

#include "graph/Model.h"
#include "graph/PickResult.h"

namespace graph_test {

template <typename Base>
class Inert : public Base {
public:
    using Base::Base;
    void render(int, const tvmesh::BBox&, int, float, float) override {}
    bool pickByRay(graph::PickResult&, const tvmesh::Ray&) override { return false; }
    bool pickSupportByRay(graph::PickResult&, const tvmesh::Ray&) override { return false; }
    bool intersectsRect(const float*, const float*, const tvmesh::Mat4&, const double*, const int*) override {
        return false;
    }
    bool supportsInRect(std::vector<graph::PickResult>&, const float*, const float*, const tvmesh::Mat4&,
                        const double*, const int*) override {
        return false;
    }
};

}  // namespace graph_test
