/*
 * Adds groups of models to the scene and removes them again through two shared helpers. Each undo
 * runs the opposite helper on the same list, and the delete command also looks after the extruder
 * mode.
 */
#include "ModelListCommands.h"

#include <cstdio>

#include "graph/Scene.h"

namespace graph {

namespace {

void addAll(const ModelPtrs& models) {
    Scene* scene = Scene::instance();
    for (const ModelPtr& m : models) scene->addModel(m);
}

void removeAll(const ModelPtrs& models) {
    Scene* scene = Scene::instance();
    for (const ModelPtr& m : models) scene->removeModel(m);
}

}  // namespace

AddCommand::~AddCommand() { std::printf("Add Command\n"); }

void AddCommand::redo() { addAll(models_); }

void AddCommand::undo() { removeAll(models_); }

DeleteCommand::DeleteCommand(ModelPtrs models)
    : extruderMode_(Scene::instance()->extruderMode()), models_(std::move(models)) {}

DeleteCommand::~DeleteCommand() { std::printf("~DeleteCommand\n"); }

void DeleteCommand::redo() {
    removeAll(models_);
    Scene* scene = Scene::instance();
    // Checked after the removal, so the mode is reset only when no model is left.
    if (scene->models(false).empty()) scene->setExtruderMode(Scene::EXTRUDER_NORMAL);
}

void DeleteCommand::undo() {
    addAll(models_);
    Scene* scene = Scene::instance();
    // extruderMode_ was read at construction, before redo could reset the mode.
    if (!scene->models(false).empty()) scene->setExtruderMode(extruderMode_);
}

void DuplicateCommand::redo() { addAll(copies_); }

void DuplicateCommand::undo() { removeAll(copies_); }

void ReplaceModelCommand::redo() {
    removeAll(out_);
    addAll(in_);
}

// Mirrors redo: the replacements leave before the originals return.
void ReplaceModelCommand::undo() {
    removeAll(in_);
    addAll(out_);
}

}  // namespace graph
