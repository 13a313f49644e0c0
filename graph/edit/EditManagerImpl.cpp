/*
 * Carries out edits of models by building command objects and pushing them on the shared undo
 * stack. The models come from the selection, from the current level or from the caller, and an
 * empty list ends a call before a command exists. Where an edit needs a shift or a turn that the
 * caller does not give, it is worked out here and handed to the command ready to apply. Gizmo
 * drags run as begin, drag and end, and share the press point and a started flag. Undo and redo go
 * to the same stack and then refresh the gizmo.
 */
#include "EditManagerImpl.h"

#include <algorithm>
#include <cmath>

#include "CommandStack.h"
#include "ExtruderCommands.h"
#include "Guarded.h"
#include "Layout.h"
#include "graph/MeshModel.h"
#include "ModelListCommands.h"
#include "graph/Platform.h"
#include "graph/Scene.h"
#include "graph/Selection.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

// Serves two purposes: the shortest horizontal axis turnDown will normalize, and the shift per
// axis below which moveModels sees no move.
constexpr float kTol = 0.001f;
// Room left between a new or copied model and the others, mm.
constexpr float kNewModelSpacing = 3.0f;
// Selection pick mode that adds without toggling.
constexpr int kPickAdd = 2;

const ModelPtrs& picked() { return Selection::instance()->pickedModels(); }

ModelPtrs currentLevelModels() { return Scene::instance()->models(true); }

BBox pickedBox() { return Selection::instance()->boundingBox(); }

// Build volume: width, depth and height.
Vec3 platformSize() {
    const Platform* p = Scene::instance()->platform();
    // Without a platform the size is zero on all axes; callers pass it on as it is, so no null
    // check is needed there.
    return p ? Vec3{p->width(), p->depth(), p->fullHeight()} : Vec3::ZERO;
}

PlatformSize plate() {
    const Vec3 s = platformSize();
    return {s.x, s.y};
}

// Tells whether the scene has an update waiting, so methods that return it after a push report a
// due redraw and not the result of the push.
bool redrawPending() { return Scene::instance()->updateReason() != 0; }

// The turn that brings a face with outward normal n to face straight down: axis and angle (radians).
void turnDown(const Vec3& n, Vec3& axis, float& angle) {
    // Rounding can push -n.z just past 1, where acos gives NaN, hence the clamp. A face looking
    // along +x, n = (1, 0, 0), gets acos(0), a quarter turn, about the axis (0, 1, 0), which takes
    // +x to -z.
    angle = std::acos(std::clamp(-n.z, -1.0f, 1.0f));
    // This is the cross product of n with straight down, so it is horizontal and square to both.
    axis = {-n.y, n.x, 0};
    // The axis vanishes when the face already looks straight down or straight up. Any horizontal
    // axis then serves: the angle is 0 in the first case and a half turn in the second.
    if (axis.length() <= kTol) axis = Vec3::UNIT_X;
    else axis.normalize();
}

}  // namespace

// The scene holds plain pointers to these two members, which would dangle after destruction. The
// comparison leaves a tool or indicator installed by someone else in place.
EditManagerImpl::~EditManagerImpl() {
    Scene* scene = Scene::instance();
    if (scene->editTool() == &editTool_) scene->setEditTool(nullptr);
    if (scene->planeIndicator() == &cutPlaneIndicator_) scene->setPlaneIndicator(nullptr);
}

// Ownership moves to the stack, so a caller must read what it needs from the command before
// pushing it, as maximizePickedModel does.
bool EditManagerImpl::push(std::unique_ptr<Command> command) {
    return CommandStack::instance()->push(std::move(command), true);
}

// The check comes before construction, so a command built here gets at least one model. The picked
// models go first and the other arguments follow: movePickedModel(1, 2, 0) builds a MoveCommand
// from picked() and Vec3{1, 2, 0}.
template <class C, class... Args>
bool EditManagerImpl::pushForPicked(Args&&... args) {
    if (!canEditPicked()) return false;
    return push(std::make_unique<C>(picked(), std::forward<Args>(args)...));
}

bool EditManagerImpl::canEditPicked() const {
    return Scene::instance()->mode() == Scene::MODE_MODEL && !picked().empty();
}

bool EditManagerImpl::addModels(const ModelPtrs& models, int extruder, bool pick) {
    if (models.empty()) return false;
    for (const ModelPtr& m : models) m->setExtruder(extruder);
    if (pick) {
        // The pick mode is shared by all users of the selection, so it is switched only for this
        // loop and then put back. In a toggling mode, a model that is already picked would be
        // dropped.
        Selection* selection = Selection::instance();
        const int saved = selection->pickMode;
        selection->pickMode = kPickAdd;
        for (const ModelPtr& m : models) selection->pickModel(m);
        selection->pickMode = saved;
    }
    return push(std::make_unique<AddCommand>(models));
}

bool EditManagerImpl::deleteModels(const ModelPtrs& models) {
    return !models.empty() && push(std::make_unique<DeleteCommand>(models));
}

// Only the incoming list has to hold something; an empty takeOut still makes a command.
bool EditManagerImpl::replaceModels(const ModelPtrs& putIn, const ModelPtrs& takeOut) {
    return !putIn.empty() && push(std::make_unique<ReplaceModelCommand>(putIn, takeOut));
}

bool EditManagerImpl::centerModels(const ModelPtrs& models) {
    return !models.empty() && push(std::make_unique<PositionCenterCommand>(models));
}

bool EditManagerImpl::centerAndDropModels(const ModelPtrs& models) {
    return !models.empty() && push(std::make_unique<PositionCenterAndPlatformCommand>(models));
}

// Returns 0 when copies were made, 1 when nothing can be edited or no model gave a copy, and
// otherwise the failure code of the guarded cloning. Nothing has reached the scene or the stack
// when it fails.
int EditManagerImpl::duplicatePickedModel() {
    if (!canEditPicked()) return 1;
    ModelPtrs copies;
    const int failure = runGuarded([&] {
        for (const ModelPtr& m : picked())
            if (ModelPtr copy = m->clone()) copies.push_back(std::move(copy));
        return 0;
    });
    if (failure) return failure;
    if (copies.empty()) return 1;
    Vec3 t;
    // The copies still lie exactly on their sources, so the picked models can stand in for them
    // here. One shift serves the whole group, which keeps the copies' arrangement among
    // themselves.
    placeNewModel(plate(), t, currentLevelModels(), picked(), kNewModelSpacing);
    t.z = 0;  // copies keep the height of their sources
    for (const ModelPtr& copy : copies) {
        copy->translate(t, true);
        // The whole placement moves into the base matrix: the copy starts unmoved, unturned, unscaled.
        copy->setBaseMatrix(copy->worldMatrix(false));
        // Must come after the base matrix is set, since worldMatrix still needs the old transform
        // to give the full placement.
        copy->setTransform(tvmesh::Mat4::IDENTITY);
    }
    push(std::make_unique<DuplicateCommand>(std::move(copies)));
    return 0;
}

bool EditManagerImpl::deletePickedModel() { return pushForPicked<DeleteCommand>(); }

bool EditManagerImpl::movePickedModel(float dx, float dy, float dz) {
    return pushForPicked<MoveCommand>(Vec3{dx, dy, dz});
}

bool EditManagerImpl::rotatePickedModel(float axisX, float axisY, float axisZ, float angleDeg) {
    // A turn about an axis that is not unit long would shear the models; no axis, no turn.
    Vec3 axis{axisX, axisY, axisZ};
    const float length = axis.length();
    // Written as a negated comparison so that a NaN length is refused too; a plain length <= 0
    // would let it through.
    if (!(length > 0) || !std::isfinite(length)) return false;
    axis.normalize();
    return pushForPicked<RotateCommand>(axis, angleDeg * tvmesh::DEG_TO_RAD);
}

bool EditManagerImpl::onPlatformPickedModel() { return pushForPicked<PositionPlatformCommand>(); }

bool EditManagerImpl::centerPickedModel() { return pushForPicked<PositionCenterCommand>(); }

bool EditManagerImpl::maximizePickedModel(bool uniform, float margin) {
    if (!canEditPicked()) return false;
    Scene* scene = Scene::instance();
    // With a plate 300 wide and heads 20 apart, the x target below becomes (300 - 20) * 0.5 = 140,
    // while y and z keep the full size.
    Vec3 target = platformSize();
    // Two heads printing copies share the plate's width.
    if (scene->extruderMode() != Scene::EXTRUDER_NORMAL) target.x = (target.x - scene->extruderDistance()) * 0.5f;
    auto command = std::make_unique<ScaleMaximizeCommand>(picked(), target, uniform, margin);
    Vec3 factors;
    // The factors are tried before the push, so a failed computation leaves no command on the undo
    // stack.
    if (!command->computeFactors(factors)) return false;
    return push(std::move(command));
}

bool EditManagerImpl::scalePickedModel(float sx, float sy, float sz) {
    // A scale without an inverse flattens the model, and no later scale could bring its shape
    // back.
    if (!ScaleCommand::isInvertible({sx, sy, sz})) return false;
    return pushForPicked<ScaleCommand>(Vec3{sx, sy, sz});
}

bool EditManagerImpl::resetPickedModelPos() { return pushForPicked<PositionResetCommand>(); }

bool EditManagerImpl::resetPickedModelRotation() { return pushForPicked<RotationResetCommand>(); }

bool EditManagerImpl::resetPickedModelSize() { return pushForPicked<ScaleResetCommand>(); }

bool EditManagerImpl::setPickedModelExtruder(int extruder, int extruderMode) {
    if (!canEditPicked()) return false;
    // Outside the normal mode the change covers the whole current level and not just the picked
    // models, though a pick is still required to get here.
    if (extruderMode != Scene::EXTRUDER_NORMAL)
        push(std::make_unique<ExtruderCommand>(currentLevelModels(), extruder, extruderMode));
    else
        push(std::make_unique<ExtruderCommand>(picked(), extruder, Scene::EXTRUDER_NORMAL));
    return redrawPending();
}

bool EditManagerImpl::resetPickedModelExtruder() {
    return pushForPicked<ExtruderResetCommand>() && redrawPending();
}

bool EditManagerImpl::resetModelExtruder() {
    const ModelPtrs models = currentLevelModels();
    return !models.empty() && push(std::make_unique<ExtruderResetCommand>(models)) && redrawPending();
}

void EditManagerImpl::setEditTool(int kind) {
    // A drag under way keeps its one command: it is recorded before the tool changes.
    endToolDrag();
    Scene* scene = Scene::instance();
    if (kind >= EditTool::MOVE && kind <= EditTool::SCALE) {
        scene->setEditTool(&editTool_);
        editTool_.setKind(kind);
    } else {
        // The cut tool also lands here, so while cutting the gizmo's kind is NONE, and
        // beginToolDrag, dimensionLabels and endToolDrag return at once.
        editTool_.setKind(EditTool::NONE);
        scene->setEditTool(nullptr);
    }
    // Kind 4 is the cut tool: the cut-plane indicator stands in for a gizmo.
    scene->setPlaneIndicator(kind == 4 ? &cutPlaneIndicator_ : nullptr);
}

void EditManagerImpl::beginToolDrag(int x, int y) {
    if (editTool_.kind() == EditTool::NONE) return;
    pressX_ = x;
    pressY_ = y;
    toolDragStarted_ = false;
}

void EditManagerImpl::dragTool(int x, int y, bool vertical) {
    if (!canEditPicked()) return;
    // The drag begins on the first move away from the press point, so a click changes nothing.
    if (!toolDragStarted_ && (x != pressX_ || y != pressY_)) {
        // The drag starts from the press point, not from the first moved point, so no distance is
        // lost: a press at x = 10 and a first move to x = 14 drags the full 4 pixels.
        const float press[2] = {static_cast<float>(pressX_), static_cast<float>(pressY_)};
        editTool_.beginDrag(press);
        toolDragStarted_ = true;
    }
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    editTool_.drag(point, vertical);
}

void EditManagerImpl::dimensionLabels(OverlayLabel& x, OverlayLabel& y, OverlayLabel& z) {
    if (editTool_.kind() == EditTool::NONE) return;
    x = editTool_.xLabel();
    y = editTool_.yLabel();
    z = editTool_.zLabel();
}

void EditManagerImpl::endToolDrag() {
    // The flag makes a second call harmless, which lets setEditTool call this without knowing
    // whether a drag is running.
    if (editTool_.kind() == EditTool::NONE || !toolDragStarted_) return;
    editTool_.endDrag();
    toolDragStarted_ = false;
}

bool EditManagerImpl::canUndo() { return CommandStack::instance()->canUndo(); }

bool EditManagerImpl::canRedo() { return CommandStack::instance()->canRedo(); }

bool EditManagerImpl::undoEdit() {
    if (Scene::instance()->mode() == Scene::MODE_PREVIEW) return false;
    const bool done = CommandStack::instance()->undo();
    // The gizmo is refreshed because the step may have changed the models it is drawn around.
    editTool_.refresh();
    return done;
}

bool EditManagerImpl::redoEdit() {
    if (Scene::instance()->mode() == Scene::MODE_PREVIEW) return false;
    const bool done = CommandStack::instance()->redo();
    editTool_.refresh();
    return done;
}

void EditManagerImpl::clearUndo() { CommandStack::instance()->clear(); }

int EditManagerImpl::pickedCount() { return static_cast<int>(picked().size()); }

int EditManagerImpl::pickedSize(float& x, float& y, float& z) {
    // On a return of 0 the output values are left untouched, so callers must check the count
    // first.
    if (!canEditPicked()) return 0;
    const Vec3 s = pickedBox().size();
    x = s.x;
    y = s.y;
    z = s.z;
    return pickedCount();
}

int EditManagerImpl::pickedPosition(float& x, float& y, float& z) {
    if (!canEditPicked()) return 0;
    const BBox box = pickedBox();
    x = box.center().x;
    y = box.center().y;
    // The height is that of the box's underside, not its centre: a box from (0, 0, 0) to (10, 20,
    // 30) gives (5, 10, 0).
    z = box.min.z;
    return pickedCount();
}

bool EditManagerImpl::orientModel(float x, float y, bool& refused) {
    refused = false;
    Scene* scene = Scene::instance();
    scene->setFaceMarkerVisible(false);
    PickResult hit;
    const float point[2] = {x, y};
    if (!scene->pickModel(hit, point)) return false;
    if (!hit.model) return true;  // the cut-plane indicator
    if (!hit.model->supports().empty()) {
        // Sets a model that has supports apart from a plain miss, since both return false.
        refused = true;
        return false;
    }
    // Only mesh models are turned face down; a slice-contour model has no face to lay.
    if (!dynamic_cast<MeshModel*>(hit.model.get())) return false;
    Vec3 axis;
    float angle = 0;
    turnDown(hit.normal, axis, angle);
    return push(std::make_unique<ModelOrientationCommand>(hit.model, axis, angle, hit.point));
}

bool EditManagerImpl::layoutModel(float spacing, int mode) {
    const ModelPtrs models = currentLevelModels();
    if (models.empty()) return false;
    const PlatformSize p = plate();
    return push(std::make_unique<ModelLayoutCommand>(models, p.width, p.depth, mode, spacing));
}

int EditManagerImpl::levelModel(const ModelPtr& model) {
    const auto* meshModel = dynamic_cast<const MeshModel*>(model.get());
    if (!meshModel || !meshModel->renderMesh().mesh()) return -1;
    const Vec3 n = meshModel->renderMesh().mesh()->basePlane.normal;
    // Without a normal there is no direction to turn; turnDown would answer a zero vector with a
    // quarter turn about x.
    if (n.x == 0 && n.y == 0 && n.z == 0) return -1;
    Vec3 axis;
    float angle = 0;
    turnDown(n, axis, angle);
    push(std::make_unique<LevelModelCommand>(model, axis, angle));
    return 0;
}

int EditManagerImpl::moveModels(const ModelPtrs& models) {
    if (models.empty()) return -1;
    ModelPtrs others = currentLevelModels();
    // The models to be moved must not count as obstacles to their own new place. The list is a
    // copy, so the level itself is not changed.
    others.erase(std::remove_if(others.begin(), others.end(),
                                [&](const ModelPtr& m) {
                                    return std::find(models.begin(), models.end(), m) != models.end();
                                }),
                 others.end());
    Vec3 t;
    placeNewModel(plate(), t, others, models, kNewModelSpacing);
    // A place that needs no shift is reported as -1, and no empty step lands on the undo stack.
    if (std::fabs(t.x) <= kTol && std::fabs(t.y) <= kTol && std::fabs(t.z) <= kTol) return -1;
    push(std::make_unique<MoveCommand>(models, t));
    return 0;
}

int EditManagerImpl::mirrorPickedModel(int axis) {
    if (picked().empty()) return -1;
    push(std::make_unique<MirrorCommand>(picked(), axis));
    return 0;
}

}  // namespace graph
