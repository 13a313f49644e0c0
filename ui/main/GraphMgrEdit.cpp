// The gateway's editing side: commands on the picked models, the edit tool, supports by hand and
// the cut plane. Each change is one undoable command of the edit manager.
#include "GraphMgr.h"

#include "graph/SceneManager.h"
#include "graph/edit/EditManager.h"
#include "graph/io/ModelManager.h"
#include "graph/io/ProjectManager.h"

namespace {
constexpr int kToolMove = 1;
constexpr int kToolRotate = 2;
constexpr int kToolScale = 3;
}  // namespace

bool GraphMgr::centerPickedModel() {
    if (!editManager_->centerPickedModel()) return false;
    emit pickedModelMoved();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::onPlatformPickedModel() {
    if (!editManager_->onPlatformPickedModel()) return false;
    emit pickedModelMoved();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::resetPickedModelPos() {
    if (!editManager_->resetPickedModelPos()) return false;
    emit pickedModelMoved();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::movePickedModel(float dx, float dy, float dz) {
    if (!editManager_->movePickedModel(dx, dy, dz)) return false;
    emit pickedModelMoved();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::rotatePickedModel(float axisX, float axisY, float axisZ, float degrees) {
    if (!editManager_->rotatePickedModel(axisX, axisY, axisZ, degrees)) return false;
    emit pickedModelMoved();
    emit pickedModelRotated();
    emit pickedModelScaled();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::resetPickedModelRotation() {
    if (!editManager_->resetPickedModelRotation()) return false;
    emit pickedModelRotated();
    emit pickedModelScaled();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::scalePickedModel(float sx, float sy, float sz) {
    if (!editManager_->scalePickedModel(sx, sy, sz)) return false;
    emit pickedModelScaled();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::maximizePickedModel() {
    if (!editManager_->maximizePickedModel(true, 0.0f)) return false;
    emit pickedModelScaled();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::resetPickedModelSize() {
    if (!editManager_->resetPickedModelSize()) return false;
    emit pickedModelScaled();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

int GraphMgr::mirrorPickedModel(int axis) {
    const int result = editManager_->mirrorPickedModel(axis);
    if (result != 0) return result;
    emit projStateUpdated();
    emit sceneUpdated();
    return result;
}

int GraphMgr::duplicatePickedModel() {
    const int result = editManager_->duplicatePickedModel();
    if (result != 0) return result;
    emit modelCntChanged();
    emit projStateUpdated();
    emit sceneUpdated();
    return result;
}

bool GraphMgr::deletePickedModel() {
    if (!editManager_->deletePickedModel()) return false;
    emit modelCntChanged();
    emit pickedModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::deleteModels(const graph::ModelPtrs& models) {
    if (!editManager_->deleteModels(models)) return false;
    emit modelCntChanged();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::centerAndDropModels(const graph::ModelPtrs& models) {
    if (!editManager_->centerAndDropModels(models)) return false;
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

int GraphMgr::moveModels(const graph::ModelPtrs& models) {
    const int result = editManager_->moveModels(models);
    if (result != 0) return result;
    emit projStateUpdated();
    emit sceneUpdated();
    return result;
}

int GraphMgr::levelModel(const graph::ModelPtr& model) {
    const int result = editManager_->levelModel(model);
    if (result != 0) return result;
    emit projStateUpdated();
    emit sceneUpdated();
    return result;
}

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
    if (editManager_->pickedCount() != 0) emit pickedModelMoved();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::setPickedModelExtruder(int extruder, int mode) {
    if (!editManager_->setPickedModelExtruder(extruder, mode)) return false;
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::resetPickedModelExtruder() {
    if (!editManager_->resetPickedModelExtruder()) return false;
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::resetModelExtruder() {
    if (!editManager_->resetModelExtruder()) return false;
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::undoEdit() {
    if (!editManager_->undoEdit()) return false;
    emit pickedModelChanged();
    emit pickedSupportChanged();
    emit projStateUpdated();
    emit undoRedoEdit();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::redoEdit() {
    if (!editManager_->redoEdit()) return false;
    emit pickedModelChanged();
    emit pickedSupportChanged();
    emit projStateUpdated();
    emit undoRedoEdit();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::canUndo() const { return editManager_->canUndo(); }
bool GraphMgr::canRedo() const { return editManager_->canRedo(); }
void GraphMgr::clearUndo() { editManager_->clearUndo(); }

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

bool GraphMgr::beginToolDrag(int x, int y) {
    editManager_->beginToolDrag(x, y);
    return true;
}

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
    for (graph::OverlayLabel* label : {&x, &y, &z})
        if (!label->text.isNull()) labels.push_back(*label);
}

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
    if (!quiet) emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::hoverSupportAt(int x, int y, const SupportParams& params, bool showHeight, bool activate) {
    const bool result = editManager_->hoverSupportAt(x, y, params, showHeight, activate);
    if (result) emit sceneUpdated();
    return result;
}

bool GraphMgr::addSupportAt(int x, int y, const SupportParams& params) {
    if (!editManager_->addSupportConnection(x, y, params)) return false;
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::removeSupportAt(int x, int y) {
    if (!editManager_->removeSupportAt(x, y)) return false;
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::deletePickedSupport() {
    if (!editManager_->deletePickedSupport()) return false;
    emit pickedSupportChanged();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

void GraphMgr::clearActiveSupport() {
    editManager_->clearActiveSupport();
    emit sceneUpdated();
}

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

float GraphMgr::cutPlane() const {
    float a = 0, b = 0, c = 0, d = 0;
    editManager_->cutPlane(a, b, c, d);
    return d;
}

void GraphMgr::hideCutPlane() {
    editManager_->hideCutPlane();
    emit sceneUpdated();
}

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
