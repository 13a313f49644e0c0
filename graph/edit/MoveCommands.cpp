/*
 * Moves groups of models by offsets or back to the zero position. The centring and platform
 * commands only compute an offset at construction and leave redo and undo to the plain move. The
 * layout command keeps one offset per model instead, and the reset command keeps the old
 * positions.
 */
#include "MoveCommands.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

BBox jointBox(const ModelPtrs& models) { return modelsBoundingBox(models, true); }

Vec3 toCenter(const ModelPtrs& models) {
    const Vec3 c = jointBox(models).center();
    return {-c.x, -c.y, 0};
}

// A joint box whose lowest point is at 2.5 gives -2.5; the models shift together, so one above
// another stays above it.
Vec3 toPlatform(const ModelPtrs& models) { return {0, 0, -jointBox(models).min.z}; }

Vec3 toCenterAndPlatform(const ModelPtrs& models) {
    const BBox box = jointBox(models);
    return {-box.center().x, -box.center().y, -box.min.z};
}

}  // namespace

void MoveCommand::redo() {
    for (const ModelPtr& m : models_) m->translate(offset_, true);
}

void MoveCommand::undo() {
    for (const ModelPtr& m : models_) m->translate(-offset_, true);
}

// models is passed without std::move because argument order is unspecified, and toCenter might
// otherwise see an emptied list.
PositionCenterCommand::PositionCenterCommand(ModelPtrs models) : MoveCommand(models, toCenter(models)) {}

PositionPlatformCommand::PositionPlatformCommand(ModelPtrs models) : MoveCommand(models, toPlatform(models)) {}

PositionCenterAndPlatformCommand::PositionCenterAndPlatformCommand(ModelPtrs models)
    : MoveCommand(models, toCenterAndPlatform(models)) {}

// Resetting overwrites the positions, so undo cannot derive them and needs them saved here.
PositionResetCommand::PositionResetCommand(ModelPtrs models) : models_(std::move(models)) {
    positions_.reserve(models_.size());
    for (const ModelPtr& m : models_) positions_.push_back(m->position());
}

void PositionResetCommand::redo() {
    for (const ModelPtr& m : models_) m->setPosition(Vec3::ZERO, true);
}

void PositionResetCommand::undo() {
    for (size_t i = 0; i < models_.size(); ++i) models_[i]->setPosition(positions_[i], true);
}

ModelLayoutCommand::ModelLayoutCommand(ModelPtrs models, float width, float depth, int mode, float spacing)
    : mode_(mode), models_(std::move(models)) {
    // Uses models_, since the parameter has already been moved from.
    layoutModels({width, depth}, offsets_, models_, mode_, spacing);
}

void ModelLayoutCommand::moveAll(float sign) {
    // An unknown mode computed no offsets: nothing moves.
    for (size_t i = 0; i < models_.size() && i < offsets_.size(); ++i) models_[i]->translate(offsets_[i] * sign, true);
}

void ModelLayoutCommand::redo() { moveAll(1); }

void ModelLayoutCommand::undo() { moveAll(-1); }

}  // namespace graph
