// The gateway's editing side: commands on the picked models, the edit tool, supports by hand and
// the cut plane. Each change is one undoable command of the edit manager.
#include "GraphMgr.h"

#include "graph/SceneManager.h"
#include "graph/edit/EditManager.h"
#include "graph/io/ModelManager.h"
#include "graph/io/ProjectManager.h"

namespace {

using Signals = GraphMgr::Signals;
// What an edit says when it did something, in this order.
const Signals kEdited = {&GraphMgr::projStateUpdated, &GraphMgr::sceneUpdated};
// A list at namespace scope keeps its backing array for the whole run, so notify can take these by
// value and only copy a small view. The same braces stored in a member from inside a function
// would leave that view dangling.
const Signals kMoved = {&GraphMgr::pickedModelMoved, &GraphMgr::projStateUpdated, &GraphMgr::sceneUpdated};
// A turn also announces move and scale: position and size are read from the box around the picked
// models, and that box changes when they rotate.
const Signals kRotated = {&GraphMgr::pickedModelMoved, &GraphMgr::pickedModelRotated, &GraphMgr::pickedModelScaled,
                          &GraphMgr::projStateUpdated, &GraphMgr::sceneUpdated};
const Signals kRotationReset = {&GraphMgr::pickedModelRotated, &GraphMgr::pickedModelScaled,
                                &GraphMgr::projStateUpdated, &GraphMgr::sceneUpdated};
const Signals kScaled = {&GraphMgr::pickedModelScaled, &GraphMgr::projStateUpdated, &GraphMgr::sceneUpdated};
const Signals kCountChanged = {&GraphMgr::modelCntChanged, &GraphMgr::projStateUpdated, &GraphMgr::sceneUpdated};
// Deleting the picked models changes the selection as well as the count, so panels that show the
// picked model must refresh too.
const Signals kPickedDeleted = {&GraphMgr::modelCntChanged, &GraphMgr::pickedModelChanged, &GraphMgr::projStateUpdated,
                                &GraphMgr::sceneUpdated};
const Signals kSupportsDeleted = {&GraphMgr::pickedSupportChanged, &GraphMgr::projStateUpdated,
                                  &GraphMgr::sceneUpdated};
// Shared by undo and redo. The list is fixed and does not depend on which command was reverted, so
// both selection signals go out each time.
const Signals kUndone = {&GraphMgr::pickedModelChanged, &GraphMgr::pickedSupportChanged, &GraphMgr::projStateUpdated,
                         &GraphMgr::undoRedoEdit, &GraphMgr::sceneUpdated};

constexpr int kToolMove = 1;
constexpr int kToolRotate = 2;
constexpr int kToolScale = 3;

}  // namespace

// The manager call is an argument and has finished before the first signal goes out, so slots read
// the new state. The type of Signals admits signals without parameters only; one that carries data
// has to be emitted by hand.
bool GraphMgr::notify(bool changed, Signals emitted) {
    if (changed)
        for (void (GraphMgr::*change)() : emitted) (this->*change)();
    return changed;
}

// For operations that answer with a code: 0 sends the signals, while a 1 sends nothing and reaches
// the caller unchanged.
int GraphMgr::notifyDone(int result, Signals emitted) {
    notify(result == 0, emitted);
    return result;
}

bool GraphMgr::centerPickedModel() { return notify(editManager_->centerPickedModel(), kMoved); }

bool GraphMgr::onPlatformPickedModel() { return notify(editManager_->onPlatformPickedModel(), kMoved); }

bool GraphMgr::resetPickedModelPos() { return notify(editManager_->resetPickedModelPos(), kMoved); }

bool GraphMgr::movePickedModel(float dx, float dy, float dz) {
    return notify(editManager_->movePickedModel(dx, dy, dz), kMoved);
}

bool GraphMgr::rotatePickedModel(float axisX, float axisY, float axisZ, float degrees) {
    return notify(editManager_->rotatePickedModel(axisX, axisY, axisZ, degrees), kRotated);
}

bool GraphMgr::resetPickedModelRotation() { return notify(editManager_->resetPickedModelRotation(), kRotationReset); }

bool GraphMgr::scalePickedModel(float sx, float sy, float sz) {
    return notify(editManager_->scalePickedModel(sx, sy, sz), kScaled);
}

bool GraphMgr::maximizePickedModel() { return notify(editManager_->maximizePickedModel(true, 0.0f), kScaled); }

bool GraphMgr::resetPickedModelSize() { return notify(editManager_->resetPickedModelSize(), kScaled); }

// The answer is a code, not a bool. Passing it to notify would still compile, since int converts
// to bool, but would signal on failure and stay silent on success.
int GraphMgr::mirrorPickedModel(int axis) { return notifyDone(editManager_->mirrorPickedModel(axis), kEdited); }

int GraphMgr::duplicatePickedModel() { return notifyDone(editManager_->duplicatePickedModel(), kCountChanged); }

bool GraphMgr::deletePickedModel() { return notify(editManager_->deletePickedModel(), kPickedDeleted); }

bool GraphMgr::deleteModels(const graph::ModelPtrs& models) {
    return notify(editManager_->deleteModels(models), kCountChanged);
}

bool GraphMgr::centerAndDropModels(const graph::ModelPtrs& models) {
    return notify(editManager_->centerAndDropModels(models), kEdited);
}

int GraphMgr::moveModels(const graph::ModelPtrs& models) {
    return notifyDone(editManager_->moveModels(models), kEdited);
}

int GraphMgr::levelModel(const graph::ModelPtr& model) { return notifyDone(editManager_->levelModel(model), kEdited); }

// The manager writes its refusal into a local, so callers may pass null for refused. The flag is
// copied out before the early return because a refusal matters precisely when the call fails.
bool GraphMgr::orientModel(int x, int y, bool* refused) {
    bool refusedHere = false;
    const bool result = editManager_->orientModel(static_cast<float>(x), static_cast<float>(y), refusedHere);
    if (refused) *refused = refusedHere;
    if (!result) return false;
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::layoutModel(float space) {
    if (!editManager_->layoutModel(space, 0)) return false;
    // Position panels follow the selection, so with nothing picked they have nothing to refresh
    // and only the project and scene signals go out.
    if (editManager_->pickedCount() != 0) emit pickedModelMoved();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::setPickedModelExtruder(int extruder, int mode) {
    return notify(editManager_->setPickedModelExtruder(extruder, mode), kEdited);
}

bool GraphMgr::resetPickedModelExtruder() { return notify(editManager_->resetPickedModelExtruder(), kEdited); }

bool GraphMgr::resetModelExtruder() { return notify(editManager_->resetModelExtruder(), kEdited); }

bool GraphMgr::undoEdit() { return notify(editManager_->undoEdit(), kUndone); }

bool GraphMgr::redoEdit() { return notify(editManager_->redoEdit(), kUndone); }

bool GraphMgr::canUndo() const { return editManager_->canUndo(); }
bool GraphMgr::canRedo() const { return editManager_->canRedo(); }
void GraphMgr::clearUndo() { editManager_->clearUndo(); }

// Nothing here asks about unsaved changes; a caller that wants to ask has to look at
// isProjectModified first. The old project is cleared before the new one starts, and the signals
// wait until both steps are done.
void GraphMgr::newProj() {
    projectManager_->clearProject();
    projectManager_->newProject();
    emit modelCntChanged();
    emit pickedModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

// --- edit tool and mouse ---

void GraphMgr::setEditTool(int tool) { editManager_->setEditTool(tool); }

// The answer is true whatever lies under the point, so it does not tell the caller whether the
// tool was hit.
bool GraphMgr::beginToolDrag(int x, int y) {
    editManager_->beginToolDrag(x, y);
    return true;
}

// Sends at least two signals per call, so slots connected to them run for each step of a drag and
// should stay cheap.
void GraphMgr::dragTool(int x, int y, bool flags) {
    editManager_->dragTool(x, y, flags);
    // Not conditional on the drag: the panels refresh from whatever the models now are.
    switch (editManager_->editTool()) {
        case kToolMove:
            emit pickedModelMoved();
            break;
        case kToolRotate:
            emit pickedModelRotated();
            emit pickedModelScaled();
            break;
        case kToolScale:
            emit pickedModelScaled();
            break;
        // With no tool set (0) no panel signal is sent, but the two general ones below still are.
        default:
            break;
    }
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::endToolDrag() {
    editManager_->endToolDrag();
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::dimensionLabels(std::vector<graph::OverlayLabel>& labels) const {
    graph::OverlayLabel x, y, z;
    editManager_->dimensionLabels(x, y, z);
    // A label whose text is still a null QString counts as not shown. An empty but non-null text
    // would be appended. The vector is not cleared first, so reusing one without clearing it
    // collects the labels twice.
    for (graph::OverlayLabel* label : {&x, &y, &z})
        if (!label->text.isNull()) labels.push_back(*label);
}

// Starting a connection redraws the scene but leaves the project state alone; projStateUpdated
// comes from addSupportAt, when the support is added.
bool GraphMgr::mousePress(int x, int y) {
    const bool result = editManager_->beginSupportConnection(x, y);
    if (result) emit sceneUpdated();
    return result;
}

bool GraphMgr::mouseDrag(int x, int y, const SupportParams& params) {
    const bool result = editManager_->dragSupportConnection(x, y, params);
    if (result) emit sceneUpdated();
    return result;
}

// --- supports by hand ---

bool GraphMgr::supportPressAt(int x, int y, const SupportParams& params, bool quiet) {
    const bool result = editManager_->placeSupportAt(x, y, params, false);
    if (!result) return false;
    // quiet holds back only the project signal. The redraw below is sent either way, so the new
    // state is visible at once.
    if (!quiet) emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

// Hovering changes what is drawn and not the project, so only the redraw is sent, and only when
// the manager reports a change.
bool GraphMgr::hoverSupportAt(int x, int y, const SupportParams& params, bool showHeight, bool activate) {
    const bool result = editManager_->hoverSupportAt(x, y, params, showHeight, activate);
    if (result) emit sceneUpdated();
    return result;
}

bool GraphMgr::addSupportAt(int x, int y, const SupportParams& params) {
    return notify(editManager_->addSupportConnection(x, y, params), kEdited);
}

bool GraphMgr::removeSupportAt(int x, int y) { return notify(editManager_->removeSupportAt(x, y), kEdited); }

bool GraphMgr::deletePickedSupport() { return notify(editManager_->deletePickedSupport(), kSupportsDeleted); }

void GraphMgr::clearActiveSupport() {
    editManager_->clearActiveSupport();
    emit sceneUpdated();
}

// Works on the same model list as generateSupports, so the two cover the same models. The signals
// go out even when there was nothing to clear.
void GraphMgr::clearAllSupports(bool undoable) {
    editManager_->clearModelSupports(modelManager_->modelsOfExtruder(0, true), undoable);
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::clearPickedModelSupports(bool undoable) {
    editManager_->clearPickedModelSupports(undoable);
    emit projStateUpdated();
    emit sceneUpdated();
}

int GraphMgr::supportType() const { return editManager_->supportType(); }

int GraphMgr::totalSupportCount() const { return sceneManager_->totalSupportCount(true); }

// --- cut plane ---

void GraphMgr::showCutPlane(int direction) {
    editManager_->showCutPlane(direction);
    emit cutPosChanged();
    emit sceneUpdated();
}

void GraphMgr::setCutPlane(float x0, float y0, float x1, float y1) {
    editManager_->setCutPlaneFromLine(x0, y0, x1, y1);
    emit cutPosChanged();
    emit sceneUpdated();
}

void GraphMgr::setCutPlanePos(float position) {
    editManager_->setCutPosition(position);
    emit cutPosChanged();
    emit sceneUpdated();
}

// Of the four plane coefficients only d is handed out. A result of 0 is ambiguous: it can mean no
// plane, or a plane that stands at position 0.
float GraphMgr::cutPlane() const {
    float a = 0, b = 0, c = 0, d = 0;
    editManager_->cutPlane(a, b, c, d);
    return d;
}

// No cutPosChanged here: listeners that show the position are not told that the plane is gone.
void GraphMgr::hideCutPlane() {
    editManager_->hideCutPlane();
    emit sceneUpdated();
}

// More than a query: it asks the manager to begin a drag at this point. When it answers true,
// dragCutPlane and finally endCutPlaneDrag are expected to follow.
bool GraphMgr::hoverCutPlane(float x, float y) { return editManager_->beginCutPlaneDrag(x, y); }

void GraphMgr::dragCutPlane(float x, float y) {
    editManager_->dragCutPlane(x, y);
    emit cutPosChanged();
    emit sceneUpdated();
}

void GraphMgr::endCutPlaneDrag() {
    editManager_->endCutPlaneDrag();
    emit sceneUpdated();
}
