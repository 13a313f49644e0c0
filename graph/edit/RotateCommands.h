#pragma once
// Commands that turn or mirror models. Several models turn about the centre of their joint box
// (supports included) so that their relative placement turns with them; angles are radians and
// axes unit vectors.
#include <vector>

#include "Command.h"
#include "graph/Model.h"

namespace graph {

class RotateCommandBase : public Command {
public:
    explicit RotateCommandBase(ModelPtrs models);
    virtual void updateCenter();
    virtual void rotateModel(Model& model, const tvmesh::Vec3& axis, float angleRad);
    const tvmesh::Vec3& center() const { return center_; }

protected:
    ModelPtrs models_;
    tvmesh::Vec3 center_;
};

// One model turns about its own centre, several about their common centre.
class RotateCommand : public RotateCommandBase {
public:
    RotateCommand(ModelPtrs models, const tvmesh::Vec3& axis, float angleRad);
    void redo() override;
    void undo() override;
    // The edit tool drags a rotation: it undoes, sets the new angle and redoes.
    void setAngle(float angleRad) { angle_ = angleRad; }
    float angle() const { return angle_; }
    const tvmesh::Vec3& axis() const { return axis_; }

private:
    void turn(float angleRad);

    tvmesh::Vec3 axis_;
    float angle_;
};

// Every model back to no rotation; each redo records the rotations that it resets.
class RotationResetCommand : public RotateCommandBase {
public:
    explicit RotationResetCommand(ModelPtrs models) : RotateCommandBase(std::move(models)) {}
    void redo() override;
    void undo() override;

private:
    std::vector<tvmesh::Mat3> rotations_;
};

// Mirrors about the joint box's centre; mirroring twice restores, so undo repeats redo.
class MirrorCommand : public Command {
public:
    MirrorCommand(ModelPtrs models, int axis);
    void redo() override;
    void undo() override { redo(); }

private:
    ModelPtrs models_;
    tvmesh::Vec3 center_;
    int axis_;
};

// Lays a chosen face on the platform: turns the model, then lowers it so that the chosen point
// (scene coordinates without the level height) ends at z = 0.
class ModelOrientationCommand : public Command {
public:
    ModelOrientationCommand(ModelPtr model, const tvmesh::Vec3& axis, float angleRad, const tvmesh::Vec3& point);
    void redo() override;
    void undo() override;
    const tvmesh::Vec3& offset() const { return offset_; }

private:
    ModelPtr model_;
    tvmesh::Vec3 axis_;
    float angle_;
    tvmesh::Vec3 point_;
    tvmesh::Vec3 offset_;
    tvmesh::Vec3 center_;
};

// Turns the model onto its base face and sets it on the plate.
class LevelModelCommand : public Command {
public:
    LevelModelCommand(ModelPtr model, const tvmesh::Vec3& axis, float angleRad);
    void redo() override;
    void undo() override;
    const tvmesh::Vec3& offset() const { return offset_; }

private:
    ModelPtr model_;
    tvmesh::Vec3 axis_;
    float angle_;
    tvmesh::Vec3 offset_;
    tvmesh::Vec3 center_;
};

}  // namespace graph
