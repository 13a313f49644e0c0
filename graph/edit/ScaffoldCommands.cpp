/*
 * Passes scaffold edits to the scene and takes them back with the opposite call. Some commands
 * insert, remove or replace whole levels, others change the current level's plane and its columns.
 * Undo relies on what was stored at construction, by a setter or during redo, so it must meet the
 * scene as its own redo left it.
 */
#include "ScaffoldCommands.h"

#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"
#include "graph/Scene.h"

namespace graph {

namespace {

Scene* scene() { return Scene::instance(); }

}  // namespace

void ScaffoldAddCommand::redo() { scene()->insertLevel(level_, -1); }

// Takes whatever level is last, so the added one must still be at the end.
void ScaffoldAddCommand::undo() { scene()->removeLevel(-1); }

void ScaffoldRemoveCommand::redo() { removed_ = scene()->removeLevel(index_); }

void ScaffoldRemoveCommand::undo() { scene()->insertLevel(removed_, index_); }

void ScaffoldUpdateCommand::redo() { scene()->setLevels(after_); }

void ScaffoldUpdateCommand::undo() { scene()->setLevels(before_); }

// Remembers the plane in place now, so build the command before the new plane is set.
ScaffoldInfoAddCommand::ScaffoldInfoAddCommand(ScaffoldPlanePtr plane)
    : plane_(std::move(plane)), previous_(Scene::instance()->currentLevelPlane()) {}

void ScaffoldInfoAddCommand::redo() {
    if (plane_) scene()->replaceLevelPlane(plane_);
    for (const ScaffoldSupportPtr& c : columns_) scene()->addScaffoldSupport(c);
}

void ScaffoldInfoAddCommand::undo() {
    if (plane_) scene()->replaceLevelPlane(previous_);
    for (const ScaffoldSupportPtr& c : columns_) scene()->removeScaffoldSupport(c);
}

void ScaffoldInfoRemoveCommand::redo() {
    if (plane_) scene()->replaceLevelPlane(nullptr);
    for (const ScaffoldSupportPtr& c : columns_) scene()->removeScaffoldSupport(c);
}

void ScaffoldInfoRemoveCommand::undo() {
    if (plane_) scene()->replaceLevelPlane(plane_);
    for (const ScaffoldSupportPtr& c : columns_) scene()->addScaffoldSupport(c);
}

void ScaffoldInfoUpdateCommand::exchange() {
    float previous = 0;
    for (const ScaffoldSupportPtr& c : columns_) {
        ScaffoldSupport::Geometry g = c->geometry();
        previous = g[0];
        g[0] = height_;
        c->setGeometry(g);
    }
    if (const ScaffoldPlanePtr& plane = scene()->templatePlane()) {
        ScaffoldPlane::Rect r = plane->rect();
        // The top sits one column height above the thickness: 2 and 30 give 32.
        r.top = r.thickness + height_;
        plane->setRect(r);
    }
    height_ = previous;
}

}  // namespace graph
