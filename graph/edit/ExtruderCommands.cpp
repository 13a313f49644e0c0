/*
 * Applies an extruder and the scene's extruder mode to a group of models as one undoable step.
 * Each command records the old extruders and mode in its constructor, so it must be built before
 * anything changes. Redo writes the new state, and undo passes the recorded one to a shared
 * helper.
 */
#include "ExtruderCommands.h"

#include "graph/Scene.h"

namespace graph {

namespace {

std::vector<int> extrudersOf(const ModelPtrs& models) {
    std::vector<int> out;
    out.reserve(models.size());
    for (const ModelPtr& m : models) out.push_back(m->extruder());
    return out;
}

// extruders[i] belongs to models[i], so the model list must keep its order from construction on.
void restore(const ModelPtrs& models, const std::vector<int>& extruders, int extruderMode) {
    for (size_t i = 0; i < models.size(); ++i) models[i]->setExtruder(extruders[i]);
    Scene::instance()->setExtruderMode(extruderMode);
}

}  // namespace

// Members initialise in declaration order with models_ last, so extrudersOf reads the full list
// before it is moved from.
ExtruderCommand::ExtruderCommand(ModelPtrs models, int extruder, int extruderMode)
    : extruder_(extruder), oldExtruders_(extrudersOf(models)), extruderMode_(extruderMode),
      oldExtruderMode_(Scene::instance()->extruderMode()), models_(std::move(models)) {}

void ExtruderCommand::redo() {
    for (const ModelPtr& m : models_) m->setExtruder(extruder_);
    Scene::instance()->setExtruderMode(extruderMode_);
}

void ExtruderCommand::undo() { restore(models_, oldExtruders_, oldExtruderMode_); }

ExtruderResetCommand::ExtruderResetCommand(ModelPtrs models)
    : oldExtruders_(extrudersOf(models)), oldExtruderMode_(Scene::instance()->extruderMode()),
      models_(std::move(models)) {}

void ExtruderResetCommand::redo() {
    for (const ModelPtr& m : models_) m->setExtruder(m->defaultExtruder());
    Scene::instance()->setExtruderMode(Scene::EXTRUDER_NORMAL);
}

void ExtruderResetCommand::undo() { restore(models_, oldExtruders_, oldExtruderMode_); }

}  // namespace graph
