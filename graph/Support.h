#pragma once
// A support structure as its model sees it: the placement matrix that follows the model and the
// operations the model forwards to its supports (boxes, drawing, picking, cloning, saving). This
// base holds no shape yet, so it has an empty box and draws and picks nothing; the shaped support
// overrides these operations.
#include <memory>
#include <vector>

#include "Object.h"
#include "PickResult.h"
#include "mesh/Mesh.h"

namespace graph {

class Model;
class Support;
using SupportPtr = std::shared_ptr<Support>;
using SupportPtrs = std::vector<SupportPtr>;

class Support : public Object {
public:
    Support() = default;
    // Copies the name, the owning model and the matrix; a copy has no parent.
    Support(const Support& o) : Object(o), model_(o.model_), matrix_(o.matrix_) {}

    // Non-owning: the model owns its supports, so an owning back-reference would be a cycle.
    Model* model() const { return model_; }
    void setModel(Model* model) { model_ = model; }
    Support* parent() const { return parent_; }
    const tvmesh::Mat4& matrix() const { return matrix_; }

    // matrix = m x matrix.
    virtual void transform(const tvmesh::Mat4& m);
    virtual tvmesh::BBox boundingBox() { return tvmesh::BBox::EMPTY; }
    virtual int countDescendants() const { return 0; }
    // The meshes of the support and its descendants under their placement; empties out first.
    virtual void collectInstances(std::vector<tvmesh::MeshInstance>& out) const { out.clear(); }
    virtual SupportPtr clone(Model* owner, Support* parent) const;
    virtual tvmesh::BBox screenBoundingBox(const tvmesh::Mat4& camera, const double projection[16],
                                           const int viewport[4]) const {
        return tvmesh::BBox::EMPTY;
    }
    virtual void draw(int drawMode, const tvmesh::BBox& sceneBox, int clipKind, float clipHeight, float alpha) {}
    virtual void drawOnFloor() {}
    // hitsOwn: the nearest hit lies on this support's own shape rather than on a child's.
    virtual bool pick(PickResult& r, bool& hitsOwn, const tvmesh::Ray& ray) { return false; }
    virtual bool supportsInRect(std::vector<PickResult>& out, bool& hitsOwn, const float corner1[2],
                                const float corner2[2], const tvmesh::Mat4& matrix, const double projection[16],
                                const int viewport[4]) {
        return false;
    }

protected:
    Model* model_ = nullptr;
    Support* parent_ = nullptr;
    tvmesh::Mat4 matrix_;
};

}  // namespace graph
