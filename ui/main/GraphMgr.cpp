/*
 * Stands between the user interface and the scene, material, model, project and edit managers:
 * calls go down to a manager, and signals tell the rest of the program what to refresh. The
 * constructor makes the managers through one factory and gives the scene the configured machine's
 * size before it sets the colours. The selection is kept by the managers, not here, so the query
 * methods ask them each time. Results of loading, repairing and generating supports come in
 * through the underscore signals, which are connected to slots of this same object.
 */
#include "GraphMgr.h"

#include <QMetaType>

#include "app/ConfigMgr.h"
#include "app/MachineTable.h"
#include "graph/GraphFactory.h"
#include "graph/MaterialManager.h"
#include "graph/SceneManager.h"
#include "graph/edit/EditManager.h"
#include "graph/io/ModelManager.h"
#include "graph/io/ProjectManager.h"

namespace {

// Camera presets of the scene manager.
enum ViewPreset { kHome = 0, kTop, kBottom, kFront, kBack, kLeft, kRight };

// Hit kinds of the pick operations.
constexpr int kHitModel = 1;
// Any other nonzero kind still leads to a redraw in pick and pickInRect, but announces no change
// of selection.
constexpr int kHitSupport = 3;

struct Rgba {
    float r, g, b, a;
};

// Per extruder: the second extruder's colour first, then the first's.
struct ExtruderColors {
    // The setter to call for this row; a member pointer lets one loop serve all the colour roles.
    // The extruder number is taken by non-const reference, so the caller needs a variable, not a
    // literal.
    bool (graph::MaterialManager::*set)(int&, float, float, float, float);
    Rgba second;
    Rgba first;
};

const ExtruderColors kExtruderColors[] = {
    {&graph::MaterialManager::setColor, {0.5f, 0.5f, 0.5f, 1}, {0, 0.3f, 0.25f, 1}},
    {&graph::MaterialManager::setActiveColor, {0.63f, 0.63f, 0.63f, 1}, {0, 0.45f, 0.4f, 1}},
    {&graph::MaterialManager::setPickedColor, {0.7f, 0.7f, 0.7f, 1}, {0, 0.5f, 0.45f, 1}},
    {&graph::MaterialManager::setPickedActiveColor, {0.7f, 0.7f, 0.7f, 1}, {0, 0.5f, 0.45f, 1}},
    {&graph::MaterialManager::setExtruderColor, {0.5f, 0.5f, 0.6f, 1}, {0.1f, 0.35f, 0.25f, 1}},
    {&graph::MaterialManager::setExtruderSecondColor, {0.4f, 0.4f, 0.63f, 1}, {0.2f, 0.35f, 0.15f, 1}},
};

}  // namespace

// Created at the first call and never deleted, so it stays usable while other static objects are
// destroyed at exit. The constructor reads ConfigMgr and MachineTable, which must therefore be
// ready by that first call.
GraphMgr& GraphMgr::instance() {
    static GraphMgr* const gateway = new GraphMgr;
    return *gateway;
}

GraphMgr::GraphMgr() {
    // A queued signal needs its argument types registered, and lookup by name goes by the exact
    // spelling. Each type is therefore registered both with and without its namespace.
    qRegisterMetaType<graph::ModelPtr>("ModelPtr");
    qRegisterMetaType<graph::GcodeId>("GcodeId");
    qRegisterMetaType<graph::ProjectPtr>("ProjectPtr");
    qRegisterMetaType<graph::ModelPtrs>("ModelPtrs");
    qRegisterMetaType<graph::SupportPtrs>("SupportPtrs");
    qRegisterMetaType<graph::ModelPtr>("graph::ModelPtr");
    qRegisterMetaType<graph::GcodeId>("graph::GcodeId");
    qRegisterMetaType<graph::ProjectPtr>("graph::ProjectPtr");
    qRegisterMetaType<graph::ModelPtrs>("graph::ModelPtrs");
    qRegisterMetaType<graph::SupportPtrs>("graph::SupportPtrs");

    factory_ = new graph::GraphFactory;
    sceneManager_ = factory_->createSceneManager();
    materialManager_ = factory_->createMaterialManager();
    modelManager_ = factory_->createModelManager();
    projectManager_ = factory_->createProjectManager();
    editManager_ = factory_->createEditManager();

    const MachineDef& machine = MachineTable::machine(ConfigMgr::instance().history.machineId);
    sceneManager_->initialize(machine.sizeX, machine.sizeY, machine.sizeZ);
    sceneManager_->setExtruderDistance(machine.extruderDistance);
    setDefaultColors();

    // These connections choose their manner at each emit: from another thread the slot is queued
    // to the thread this object lives in, from the same thread it runs at once.
    connect(this, &GraphMgr::_gcodeLoaded, this, &GraphMgr::onLoadGcode);
    connect(this, &GraphMgr::_modelLoaded, this, &GraphMgr::onLoadModel);
    connect(this, &GraphMgr::_modelRepaired, this, &GraphMgr::onRepairModel);
    connect(this, &GraphMgr::_projectLoaded, this, &GraphMgr::onLoadProject);
    connect(this, &GraphMgr::_supportGenerated, this, &GraphMgr::onSupportGenerated);
}

void GraphMgr::setDefaultColors() {
    for (int extruder : {2, 1}) {
        for (const ExtruderColors& row : kExtruderColors) {
            // In the first row extruder 2 gets the grey 0.5, 0.5, 0.5 and extruder 1 gets 0, 0.3,
            // 0.25.
            const Rgba& c = extruder == 1 ? row.first : row.second;
            (materialManager_->*row.set)(extruder, c.r, c.g, c.b, c.a);
        }
    }
    materialManager_->setOutlineColor(1, 1, 0, 1);
    materialManager_->setOverhangColor(0.9f, 0.29f, 0.35f, 1);
}

// --- camera and display ---

void GraphMgr::applyViewPreset(int preset) {
    sceneManager_->applyViewPreset(preset);
    emit sceneUpdated();
}

void GraphMgr::setHomeView() { applyViewPreset(kHome); }
void GraphMgr::setTopView() { applyViewPreset(kTop); }
void GraphMgr::setBottomView() { applyViewPreset(kBottom); }
void GraphMgr::setFrontView() { applyViewPreset(kFront); }
void GraphMgr::setBackView() { applyViewPreset(kBack); }
void GraphMgr::setLeftView() { applyViewPreset(kLeft); }
void GraphMgr::setRightView() { applyViewPreset(kRight); }

void GraphMgr::rotateViewZ(float angle) {
    sceneManager_->rotateViewZ(angle);
    emit sceneUpdated();
}

void GraphMgr::tiltView(float angle) {
    sceneManager_->tiltView(angle);
    emit sceneUpdated();
}

void GraphMgr::panView(int x0, int y0, int x1, int y1) {
    sceneManager_->panView(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                           static_cast<float>(y1));
    emit sceneUpdated();
}

void GraphMgr::zoomView(float ratio) {
    sceneManager_->zoomView(ratio);
    emit sceneUpdated();
}

void GraphMgr::zoomViewAt(int x, int y, float factor) {
    sceneManager_->zoomViewAt(static_cast<float>(x), static_cast<float>(y), factor);
    emit sceneUpdated();
}

void GraphMgr::setViewport(int x, int y, int width, int height) {
    sceneManager_->setViewport(x, y, width, height);
    emit sceneUpdated();
}

void GraphMgr::setOrthographic(bool orthographic) {
    // The manager's answer decides whether a redraw is asked for; clickVolumeFace, setShowOutline
    // and setShowOverhang work the same way.
    if (sceneManager_->setOrthographic(orthographic ? 1 : 0)) emit sceneUpdated();
}

void GraphMgr::clickVolumeFace(int x, int y) {
    if (sceneManager_->clickVolumeFace(x, y)) emit sceneUpdated();
}

void GraphMgr::setShowOutline(bool show) {
    if (sceneManager_->setShowOutline(show)) emit sceneUpdated();
}

void GraphMgr::setShowOverhang(bool show) {
    if (sceneManager_->setShowOverhang(show)) emit sceneUpdated();
}

void GraphMgr::setVisualSlice(bool show) {
    sceneManager_->setVisualSlice(show);
    emit sceneUpdated();
}

void GraphMgr::setOverhangAngle(float degrees) {
    // A NaN on either side never compares equal, so it counts as a change.
    if (sceneManager_->overhangAngle() == degrees) return;
    sceneManager_->setOverhangAngle(degrees);
    emit sceneUpdated();
}

void GraphMgr::setLayerClipHeight(float height) {
    sceneManager_->setLayerClipHeight(height);
    emit sceneUpdated();
}

// These four change only what the scene draws, so the view is told to redraw.
void GraphMgr::setHeightLine(float height, float r, float g, float b) {
    sceneManager_->setHeightLine(height, r, g, b);
    emit sceneUpdated();
}

void GraphMgr::hideHeightLine() {
    sceneManager_->hideHeightLine();
    emit sceneUpdated();
}

void GraphMgr::setShowLayerHeights(bool show) {
    sceneManager_->setShowLayerHeights(show);
    emit sceneUpdated();
}

void GraphMgr::setLayerHeights(const std::vector<std::pair<float, float>>& stops) {
    // The stops go to the material manager, whereas setShowLayerHeights switches their display in
    // the scene manager.
    materialManager_->setLayerHeights(stops);
    emit sceneUpdated();
}

// From here to render the calls are passed on without sceneUpdated, so a caller who wants the
// change seen at once must ask for the redraw. render itself must not emit it: a view that
// repaints on that signal would request a new frame from within every frame.
void GraphMgr::setRenderOption(int option) { sceneManager_->setRenderOption(option); }
void GraphMgr::setFaceMarkerMode(int mode) { sceneManager_->setFaceMarkerMode(mode); }
void GraphMgr::setBuildVolume(float x, float y, float z) { sceneManager_->setBuildVolume(x, y, z); }
void GraphMgr::setExtruderDistance(float distance) { sceneManager_->setExtruderDistance(distance); }
void GraphMgr::render() { sceneManager_->render(); }

bool GraphMgr::renderImage(QImage* out, int width, int height, const graph::ImageOptions& options) {
    // A null image gives false before the scene manager is called.
    return out && sceneManager_->renderImage(*out, width, height, options);
}

void GraphMgr::removeRenderFailedModels() { modelManager_->removeRenderFailedModels(); }

int GraphMgr::sceneMode() const { return sceneManager_->sceneMode(); }

void GraphMgr::setSceneMode(int mode) {
    // Must be read before the switch overwrites it. Going from 1 to 0 clears the preview and emits
    // projStateUpdated, 0 to 1 only emits, and 1 to 1 does neither, though the manager is still
    // called. No redraw is requested here.
    const int old = sceneManager_->sceneMode();
    sceneManager_->setSceneMode(mode, true);
    if (old == mode) return;
    // Leaving the preview drops it.
    if (old == 1) sceneManager_->clearPreview();
    emit projStateUpdated();
}

// --- picking and selection ---

bool GraphMgr::pick(int x, int y, bool hoverOnly) {
    // The manager fills in the kind of object hit; 0 means there is nothing to announce. A click
    // with hit 3 emits pickedSupportChanged and then sceneUpdated, while hovering with hit 3 emits
    // sceneUpdated alone. The returned value is the manager's own result, separate from the hit.
    int hit = 0;
    const bool result = sceneManager_->pick(hit, x, y, hoverOnly);
    if (hit == 0) return result;
    if (!hoverOnly && hit == kHitModel) emit pickedModelChanged();
    if (!hoverOnly && hit == kHitSupport) emit pickedSupportChanged();
    emit sceneUpdated();
    return result;
}

bool GraphMgr::pickModel(int x, int y, bool hoverOnly) {
    int hit = 0;
    const bool result = sceneManager_->pickModel(hit, x, y, hoverOnly);
    if (hit == 0) return result;
    // Every nonzero hit counts as a model here; the kind is not looked at as it is in pick.
    if (!hoverOnly) emit pickedModelChanged();
    emit sceneUpdated();
    return result;
}

bool GraphMgr::pickInRect(int x0, int y0, int x1, int y1) {
    int hit = 0;
    const bool result = sceneManager_->pickInRect(hit, x0, y0, x1, y1);
    if (hit == 0) return result;
    if (hit == kHitModel) emit pickedModelChanged();
    if (hit == kHitSupport) emit pickedSupportChanged();
    emit sceneUpdated();
    return result;
}

void GraphMgr::pickAll() {
    int hit = 0;
    sceneManager_->pickAll(hit);
    if (hit == 0) return;
    if (hit == kHitModel) emit pickedModelChanged();
    emit sceneUpdated();
}

void GraphMgr::pickFaceAt(int x, int y) {
    sceneManager_->pickFaceAt(static_cast<float>(x), static_cast<float>(y));
    emit sceneUpdated();
}

void GraphMgr::setPickType(int type) { sceneManager_->setPickType(type); }

void GraphMgr::clearPicked() {
    // When the manager reports false, no signal goes out. Otherwise listeners to the model count
    // are told too, and the redraw comes last.
    if (!sceneManager_->clearPicked()) return;
    emit modelCntChanged();
    emit pickedModelChanged();
    emit sceneUpdated();
}

void GraphMgr::clearPickedSupports() {
    if (!sceneManager_->clearPickedSupports()) return;
    emit pickedSupportChanged();
    emit sceneUpdated();
}

void GraphMgr::resetPickedSupports() {
    // Unlike clearPickedSupports, this ignores the result: it redraws in every case and never
    // emits pickedSupportChanged, so listeners to that signal are not told.
    sceneManager_->clearPickedSupports();
    emit sceneUpdated();
}

void GraphMgr::pickedModels(graph::ModelPtrs& out) const {
    // Emptied first, so a list the caller uses again keeps no models from an earlier call.
    out.clear();
    sceneManager_->pickedModels(out);
}

int GraphMgr::pickedCount() const { return editManager_->pickedCount(); }

// All three pointers must be valid, since they are dereferenced to pass references; the same holds
// for pickedSize.
int GraphMgr::pickedPosition(float* x, float* y, float* z) const { return editManager_->pickedPosition(*x, *y, *z); }

int GraphMgr::pickedSize(float* x, float* y, float* z) const { return editManager_->pickedSize(*x, *y, *z); }

int GraphMgr::pickedModelSupportCount() const { return editManager_->pickedModelSupportCount(); }

// Counted afresh from the selection at each call: three picked models of which two pass isSlcModel
// give 2, and an empty selection gives 0.
int GraphMgr::pickedSlcModelCount() const {
    graph::ModelPtrs picked;
    pickedModels(picked);
    int count = 0;
    for (const graph::ModelPtr& model : picked)
        if (modelManager_->isSlcModel(model)) ++count;
    return count;
}

bool GraphMgr::hasPickedSupport() const { return editManager_->hasPickedSupport(); }
