#pragma once
// Small concrete scene objects for tests of the object base, the model and the selection.
#include <vector>

#include "graph/Model.h"
#include "graph/SceneUtil.h"
#include "InertModel.h"

namespace graph_test {

// A model whose geometry is a list of points; its box is the box of the placed points.
class PointModel : public Inert<graph::Model> {
public:
    explicit PointModel(std::vector<tvmesh::Vec3> points = {{0, 0, 0}, {10, 10, 10}})
        : Inert("points"), points_(std::move(points)) {}

    tvmesh::BBox localBoundingBox() override {
        if (modelBoxStale_) {
            modelBox_ = graph::transformedPointsBox(points_, worldMatrix(false));
            modelBoxStale_ = false;
        }
        return modelBox_;
    }
    tvmesh::Vec3 center() const override {
        tvmesh::BBox b = tvmesh::BBox::EMPTY;
        for (const auto& p : points_) b.merge(p);
        return b.center();
    }
    graph::ModelPtr clone() const override { return std::make_shared<PointModel>(*this); }

private:
    std::vector<tvmesh::Vec3> points_;
};

// A support whose shape is one box and one mesh instance, placed by its matrix.
class BoxSupport : public graph::Support {
public:
    explicit BoxSupport(tvmesh::BBox box = {{0, 0, 0}, {1, 1, 1}}, int descendants = 0)
        : box_(box), descendants_(descendants) {}
    tvmesh::BBox boundingBox() override { return graph::transformBox(matrix_, box_); }
    int countDescendants() const override { return descendants_; }
    void collectInstances(std::vector<tvmesh::MeshInstance>& out) const override {
        out.clear();
        out.push_back({std::make_shared<tvmesh::Mesh>("post"), matrix_});
    }

private:
    tvmesh::BBox box_;
    int descendants_;
};

}  // namespace graph_test
