#pragma once
// Commands that scale models about one anchor: the centre of their joint box (supports included)
// in x and y and its bottom in z, so that scaled models stay standing where they stood.
#include <vector>

#include "Command.h"
#include "graph/Model.h"

namespace graph {

class ScaleCommandBase : public Command {
public:
    // Each subclass constructor calls updateAnchor once, after storing the models.
    virtual void updateAnchor();
    virtual void scaleModel(Model& model, const tvmesh::Vec3& factors);
    virtual void resizeModel(Model& model, const tvmesh::Vec3& scale);
    const tvmesh::Vec3& anchor() const { return anchor_; }
    const tvmesh::Vec3& size() const { return size_; }

protected:
    explicit ScaleCommandBase(ModelPtrs models) : models_(std::move(models)) {}

    tvmesh::Vec3 anchor_;
    tvmesh::Vec3 size_;
    ModelPtrs models_;
};

// A factor of 0 could never be undone: such a command changes nothing either way.
class ScaleCommand : public ScaleCommandBase {
public:
    ScaleCommand(ModelPtrs models, const tvmesh::Vec3& factors);
    void redo() override;
    void undo() override;
    // The edit tool drags a scaling: it undoes, sets new factors and redoes.
    void setFactors(const tvmesh::Vec3& factors) { factors_ = factors; }
    const tvmesh::Vec3& factors() const { return factors_; }
    static bool isInvertible(const tvmesh::Vec3& factors);

private:
    tvmesh::Vec3 factors_;
};

// Every model back to scale 1; each redo records the scales that it resets.
class ScaleResetCommand : public ScaleCommandBase {
public:
    explicit ScaleResetCommand(ModelPtrs models);
    void redo() override;
    void undo() override;

private:
    std::vector<tvmesh::Vec3> scales_;
};

// Scales the models as large as the target size allows, keeping a margin on either side in x and
// y (none in height), uniformly or per axis.
class ScaleMaximizeCommand : public ScaleCommandBase {
public:
    ScaleMaximizeCommand(ModelPtrs models, const tvmesh::Vec3& targetSize, bool uniform, float margin);
    void redo() override;
    void undo() override;
    // The factors redo would apply; false when there are no models or the target leaves no room
    // (a factor of zero or below), in which case redo changes nothing.
    bool computeFactors(tvmesh::Vec3& factors) const;
    const tvmesh::Vec3& appliedFactors() const { return applied_; }
    float margin() const { return margin_; }

private:
    bool uniform_;
    float margin_;
    tvmesh::Vec3 target_;
    tvmesh::Vec3 applied_ = tvmesh::Vec3::UNIT_SCALE;
};

}  // namespace graph
