// The gateway's file and query side: the long operations that the background jobs call on the task
// thread, the slots that apply their results in the GUI thread, and the read-only queries.
#include "GraphMgr.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

#include "app/ConfigMgr.h"
#include "app/UiStateMgr.h"
#include "graph/MaterialManager.h"
#include "graph/Scene.h"
#include "graph/SceneManager.h"
#include "graph/edit/EditManager.h"
#include "graph/io/ModelManager.h"
#include "graph/io/ProjectManager.h"

namespace {

// Extruders of new models.
constexpr int kFirstExtruder = 1;
// Callers that take one value per extruder, such as usedExtruders and previewEstimate, list the
// second extruder before the first.
constexpr int kSecondExtruder = 2;
// Support types whose supports are saved with the models.
constexpr int kSupportTree = 0;
// Type 1, the line supports, is left out on purpose of the test in saveModels, so those models are
// written without supports.
constexpr int kSupportTreeNodes = 2;

}  // namespace

// --- long operations, task thread ---

int GraphMgr::loadModels(const QString& path, ProgressCallback callback, void* user) {
    graph::ModelPtrs models;
    bool meshError = false;  // the load front end examines the models itself
    const int result = modelManager_->loadModels(models, meshError, path, callback, user);
    // Success means only that the file was read. The models enter the scene later, when the GUI
    // thread runs onLoadModel, so the task thread must not expect modelCount to include them on
    // return.
    if (result == 0) emit _modelLoaded(models);
    return result;
}

int GraphMgr::loadGcode(const QString& path, ProgressCallback callback, void* user) {
    graph::GcodeId id;
    const int result = modelManager_->loadGcode(id, path, callback, user);
    if (result == 0) emit _gcodeLoaded(id);
    return result;
}

int GraphMgr::loadProject(const QString& path, ProgressCallback callback, void* user) {
    graph::ProjectPtr project;
    const int result = projectManager_->loadProject(project, path, callback, user);
    // The open project is cleared in onLoadProject and not here, so a load that fails or runs out
    // of memory never reaches that step.
    if (result == 0) emit _projectLoaded(project);
    return result;
}

int GraphMgr::loadRelief(const QImage& image, const QString& name, const ReliefParams& params) {
    graph::ModelPtr model;
    bool meshError = false;
    const int result = modelManager_->loadRelief(model, meshError, image, name, params, nullptr, nullptr);
    // The single relief model is wrapped in a list so that it takes the same way into the scene as
    // models read from a file.
    if (result == 0) emit _modelLoaded(graph::ModelPtrs{model});
    return result;
}

int GraphMgr::repairModels(const graph::ModelPtrs& models, ProgressCallback callback, void* user) {
    const int result = modelManager_->repairModels(models, callback, user);
    // The models already belong to the scene; the repair takes effect in applyRepair on the GUI
    // thread. A failed repair sends nothing and so is never applied.
    if (result == 0) emit _modelRepaired(models);
    return result;
}

// Take this before the task starts. cutModels works from the snapshot, so picking other models
// while it runs does not change what is cut.
graph::CutSnapshot GraphMgr::cutSnapshot() const {
    graph::ModelPtrs picked;
    pickedModels(picked);
    return editManager_->cutSnapshot(picked);
}

int GraphMgr::cutModels(const graph::CutSnapshot& snapshot, bool keepPartsPos, ProgressCallback callback, void* user) {
    graph::ModelPtrs pieces, cut;
    const int result = editManager_->cutModels(pieces, cut, snapshot, keepPartsPos, callback, user);
    if (result != 0) return result;
    // A plane that misses every model cuts nothing: a failure, not a silent success.
    if (pieces.empty()) return 1;
    // The new meshes are checked here, off the GUI thread; the answer stays cached in each piece.
    for (const graph::ModelPtr& piece : pieces) modelManager_->hasMeshError(piece);
    // On the object's own thread a queued call could not run while this function waits for it, and
    // the wait would never end; so the cut is applied directly.
    if (QThread::currentThread() == thread()) return applyCut(snapshot, cut, pieces) ? 0 : 1;
    // Shared with the GUI thread's call, which may outlive this wait when the program closes.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> applied = answer->get_future();
    // Everything is captured by value because the call may run after this function has returned;
    // references to its locals would dangle.
    QMetaObject::invokeMethod(this, [this, answer, snapshot, cut, pieces] {
        answer->set_value(applyCut(snapshot, cut, pieces));
    }, Qt::QueuedConnection);
    // Waiting in slices matters at shutdown: if the event loop has stopped, the queued call may
    // never run, and since this function holds the promise too, the future would never become
    // ready. A normal answer ends the wait at once: one given after 20 ms is not held until 50.
    while (applied.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (QCoreApplication::closingDown()) return 1;
    }
    return applied.get() ? 0 : 1;
}

int GraphMgr::generateSupports(const SupportParams& params, ProgressCallback callback, void* user) {
    graph::SupportPtrs supports;
    const int result =
        editManager_->generateSupports(supports, modelManager_->modelsOfExtruder(0, true), params, callback, user);
    if (result == 0) emit _supportGenerated(supports);
    return result;
}

int GraphMgr::generatePickedSupports(const SupportParams& params, ProgressCallback callback, void* user) {
    graph::SupportPtrs supports;
    const int result = editManager_->generatePickedSupports(supports, params, callback, user);
    if (result == 0) emit _supportGenerated(supports);
    return result;
}

int GraphMgr::saveModels(const QString& path) {
    const int type = editManager_->supportType();
    const bool withSupports = type == kSupportTree || type == kSupportTreeNodes;
    // Writes the scaffold planes along with the models. Type 0 or 2 gives withSupports true, type
    // 1 gives false. No signal follows, as exporting models does not save the project.
    return modelManager_->saveModels(path, collectSliceModels(), withSupports, true, nullptr, nullptr);
}

int GraphMgr::saveProject(const QImage& preview) {
    const int result = projectManager_->saveProject(preview, QImage(), nullptr, nullptr);
    // Emitted straight from the task thread. Under Qt's automatic connection, receivers living in
    // the GUI thread get it queued; a direct connection would run its slot on the task thread.
    if (result == 0) emit projStateUpdated();
    return result;
}

int GraphMgr::saveProjectAs(const QString& path, const QImage& preview) {
    const int result = projectManager_->saveProjectAs(path, preview, QImage(), nullptr, nullptr);
    if (result == 0) emit projStateUpdated();
    return result;
}

graph::ModelPtrs GraphMgr::collectSliceModels() const {
    // A copy, so appending the planes does not touch the manager's own lists.
    graph::ModelPtrs models = modelManager_->modelsOfExtruder(0, false);
    const graph::ModelPtrs planes = modelManager_->scaffoldPlanes();
    models.insert(models.end(), planes.begin(), planes.end());
    return models;
}

// --- results applied in the GUI thread ---

void GraphMgr::onLoadModel(graph::ModelPtrs idList) {
    // The first extruder is used only when the machine has two and the setting asks for it. A
    // single-extruder machine with defExtruder 1 still gets 2, and so does the case where no
    // machine is known.
    int extruder = kSecondExtruder;
    const MachineDef* machine = UiStateMgr::instance().machine();
    if (machine && machine->dualExtruder && ConfigMgr::instance().general.defExtruder == kFirstExtruder)
        extruder = kFirstExtruder;
    editManager_->addModels(idList, extruder, false);
    emit modelCntChanged();
    emit projStateUpdated();
    emit sceneUpdated();
    // Sent last, so receivers of the list find the models in the scene and the count already
    // announced.
    emit modelLoaded(idList);
}

void GraphMgr::onLoadGcode(graph::GcodeId id) {
    // The old preview goes before the new one is shown, and gcodeLoaded follows only then, so its
    // slots read the new file's data.
    sceneManager_->clearPreview();
    sceneManager_->showPreview(id);
    emit gcodeLoaded();
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::onLoadProject(graph::ProjectPtr ptr) {
    // Clearing has to come first: after applyProject it would remove what was just loaded.
    projectManager_->clearProject();
    projectManager_->applyProject(ptr);
    emit projLoaded();
    emit modelCntChanged();
    emit pickedModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::onRepairModel(graph::ModelPtrs idList) {
    modelManager_->applyRepair(idList);
    emit modelRepaired();
    // The selection may be the same, but the mesh behind a picked model is new, so panels that
    // show its data have to read it again.
    emit pickedModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

// Every cut model is checked before anything is changed, so one mismatch refuses the whole cut and
// leaves the scene as it was.
bool GraphMgr::applyCut(const graph::CutSnapshot& snapshot, const graph::ModelPtrs& cut,
                        const graph::ModelPtrs& pieces) {
    const graph::ModelPtrs present = graph::Scene::instance()->models(false);
    for (const graph::ModelPtr& model : cut) {
        const auto at = std::find(snapshot.models.begin(), snapshot.models.end(), model);
        // Two separate conditions: the model must be known to the snapshot, which supplies its old
        // placement, and must still be in the scene now, as it may have been deleted during the
        // cut.
        if (at == snapshot.models.end() || std::find(present.begin(), present.end(), model) == present.end()) return false;
        // The snapshot's arrays run in parallel: a model found at position 2 is compared with
        // placements[2] and extruders[2].
        const size_t i = at - snapshot.models.begin();
        const tvmesh::Mat4 now = model->worldMatrix(false);
        const tvmesh::Mat4& then = snapshot.placements[i];
        // Compared exactly, without tolerance: an untouched model gives the same values again,
        // while even the smallest move counts as a user's edit and refuses the cut.
        if (!std::equal(std::begin(now.m), std::end(now.m), std::begin(then.m)) || model->extruder() != snapshot.extruders[i])
            return false;
    }
    editManager_->replaceModels(pieces, cut);
    // The cut models came from the selection and have left the scene, so it is emptied; the pieces
    // are not picked in their place.
    sceneManager_->clearPicked();
    emit modelCntChanged();
    emit pickedModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

void GraphMgr::onSupportGenerated(graph::SupportPtrs idList) {
    editManager_->addGeneratedSupports(idList);
    emit projStateUpdated();
    emit sceneUpdated();
}

// --- queries ---

int GraphMgr::modelCount() const { return sceneManager_->modelCount(true); }

bool GraphMgr::hasSlcModel() const { return sceneManager_->hasSlcModel(); }

int GraphMgr::sceneBoundingBox(float min[3], float max[3], bool worldBoxes) const {
    return sceneManager_->sceneBoundingBox(min[0], min[1], min[2], max[0], max[1], max[2], worldBoxes, true);
}

bool GraphMgr::modelsPlaced(const graph::ModelPtrs& models) const {
    bool centred = false;
    // Must run before centred is read, since the call fills it. A model too large for the volume
    // but centred gives inVolume false and centred true, and passes if it stands on the platform.
    const bool inVolume = sceneManager_->modelsInVolume(centred, models);
    return sceneManager_->modelsOnPlatform(models) && (inVolume || centred);
}

bool GraphMgr::allModelsPlaced() const {
    bool centred = false;
    return sceneManager_->allModelsInVolume(centred) && sceneManager_->allModelsOnPlatform();
}

bool GraphMgr::hasMeshError(const graph::ModelPtr& model) const { return modelManager_->hasMeshError(model); }

int GraphMgr::extruderMode() const { return sceneManager_->extruderMode(); }

void GraphMgr::usedExtruders(bool* usesSecond, bool* usesFirst) const {
    // In duplicate or mirror printing both extruders work, whatever the models are assigned to:
    // with every model on extruder 1, both answers are still true. Neither pointer may be null.
    const bool both = sceneManager_->extruderMode() != 0;
    *usesSecond = both || modelManager_->usesExtruder(kSecondExtruder);
    *usesFirst = both || modelManager_->usesExtruder(kFirstExtruder);
}

QColor GraphMgr::color(int extruder) const {
    float r = 0, g = 0, b = 0, a = 0;
    materialManager_->color(extruder, r, g, b, a);
    // Channels run from 0 to 1 and the cast cuts off the fraction: 0.5 becomes 127.
    return QColor(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255),
                  static_cast<int>(a * 255));
}

// The null test comes first, so a null out answers false and is never dereferenced.
bool GraphMgr::gcodeInfo(graph::GcodeInfo* out) const { return out && sceneManager_->gcodeInfo(*out); }

// All three pointers are written without a test, so none may be null.
void GraphMgr::previewEstimate(float* minutes, float* filament2, float* filament1, float secondsPerLayer) const {
    *minutes = modelManager_->previewPrintTime(secondsPerLayer);
    *filament2 = modelManager_->previewFilament(kSecondExtruder);
    *filament1 = modelManager_->previewFilament(kFirstExtruder);
}

int GraphMgr::previewLayerCount() const { return modelManager_->previewLayerCount(); }
// The layer is passed on without a range check here; previewLayerCount gives the number of layers
// to stay within.
void GraphMgr::setPreviewLayer(int layer) {
    modelManager_->setPreviewLayer(layer);
    emit sceneUpdated();
}
bool GraphMgr::previewInVolume() const { return sceneManager_->previewInVolume(); }
bool GraphMgr::isProjectModified() const { return projectManager_->isModified(); }
bool GraphMgr::isSceneModified() const { return graph::Scene::instance()->isModified(); }
bool GraphMgr::isProjectUntitled() const { return projectManager_->isUntitled(); }
QString GraphMgr::projectName() const { return projectManager_->projectName(); }

QString GraphMgr::currentFileName() const {
    return projectManager_->isUntitled() ? modelManager_->lastFileName() : projectManager_->projectName();
}

QStringList GraphMgr::modelSuffixes() const { return modelManager_->modelSuffixes(); }
QStringList GraphMgr::gcodeSuffixes() const { return modelManager_->gcodeSuffixes(); }
QStringList GraphMgr::gxSuffixes() const { return modelManager_->gxSuffixes(); }
QStringList GraphMgr::slcSuffixes() const { return modelManager_->slcSuffixes(); }
QStringList GraphMgr::x3gSuffixes() const { return modelManager_->x3gSuffixes(); }
QStringList GraphMgr::projectSuffixes() const { return projectManager_->projectSuffixes(); }

// Fixed here, while the other suffix lists come from the managers. Lower case and without a dot.
QStringList GraphMgr::imageSuffixes() const {
    return {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
}
