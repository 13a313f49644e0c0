/*
 * Turns, mirrors and levels models in steps that can be taken back. Commands for several models
 * take one centre from the joint box when they are built, so redo and undo work about the same
 * point. The two single-model commands at the end also measure, after turning, the shift in z that
 * sets the model on the plate. Their undo uses that stored shift, so it must follow a redo.
 */
#include "RotateCommands.h"

#include "graph/Scene.h"

namespace graph {

using tvmesh::Mat3;
using tvmesh::Vec3;

// Inside this constructor the virtual call runs this class's updateCenter, even if a subclass
// overrides it.
RotateCommandBase::RotateCommandBase(ModelPtrs models) : models_(std::move(models)) { updateCenter(); }

void RotateCommandBase::updateCenter() { center_ = modelsBoundingBox(models_, true).center(); }

void RotateCommandBase::rotateModel(Model& model, const Vec3& axis, float angleRad) {
    model.rotateAxisAngle(axis, angleRad, true, center_);
}

RotateCommand::RotateCommand(ModelPtrs models, const Vec3& axis, float angleRad)
    : RotateCommandBase(std::move(models)), axis_(axis), angle_(angleRad) {}

void RotateCommand::turn(float angleRad) {
    if (models_.size() == 1) {
        models_.front()->rotateAxisAngle(axis_, angleRad, false, Vec3::ZERO);
        return;
    }
    for (const ModelPtr& m : models_) rotateModel(*m, axis_, angleRad);
}

void RotateCommand::redo() { turn(angle_); }

void RotateCommand::undo() { turn(-angle_); }

void RotationResetCommand::redo() {
    rotations_.clear();
    for (const ModelPtr& m : models_) {
        rotations_.push_back(m->rotation());
        m->resetRotation(Mat3());
    }
}

void RotationResetCommand::undo() {
    for (size_t i = 0; i < models_.size() && i < rotations_.size(); ++i) models_[i]->resetRotation(rotations_[i]);
}

// models_ is declared before center_, so the box is measured on the list already moved in.
MirrorCommand::MirrorCommand(ModelPtrs models, int axis)
    : models_(std::move(models)), center_(modelsBoundingBox(models_, true).center()), axis_(axis) {}

void MirrorCommand::redo() {
    for (const ModelPtr& m : models_) m->mirror(axis_, center_);
}

ModelOrientationCommand::ModelOrientationCommand(ModelPtr model, const Vec3& axis, float angleRad, const Vec3& point)
    : model_(std::move(model)), axis_(axis), angle_(angleRad), point_(point),
      center_(model_ ? model_->localBoundingBox().center() : Vec3()) {}

void ModelOrientationCommand::redo() {
    if (!model_) return;
    // The turn moves the chosen point in the scene, so it is held in the model's own coordinates
    // and mapped back afterwards. If it then lies at z = 3.5, the offset is -3.5.
    const Vec3 own = model_->worldMatrix(false).inverse().transformPoint(point_);
    model_->rotateAxisAngle(axis_, angle_, true, center_);
    offset_ = {0, 0, -model_->worldMatrix(false).transformPoint(own).z};
    model_->translate(offset_, true);
}

void ModelOrientationCommand::undo() {
    if (!model_) return;
    Scene::instance()->setFaceMarkerVisible(false);
    model_->translate(-offset_, true);
    model_->rotateAxisAngle(axis_, -angle_, true, center_);
}

LevelModelCommand::LevelModelCommand(ModelPtr model, const Vec3& axis, float angleRad)
    : model_(std::move(model)), axis_(axis), angle_(angleRad),
      center_(model_ ? model_->worldBoundingBox().center() : Vec3()) {}

void LevelModelCommand::redo() {
    if (!model_) return;
    model_->rotateAxisAngle(axis_, angle_, true, center_);
    // Measured only after the turn, which changes the lowest point: a minimum of -4 lifts the
    // model by 4.
    offset_ = {0, 0, -model_->worldBoundingBox().min.z};
    model_->translate(offset_, true);
}

void LevelModelCommand::undo() {
    if (!model_) return;
    model_->translate(-offset_, true);
    model_->rotateAxisAngle(axis_, -angle_, true, center_);
}

}  // namespace graph
