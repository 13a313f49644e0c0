/*
 * Keeps the scene's state: a stack of levels whose last entry is the current one, the display
 * switches, the mode, the previews and the two copy matrices. Models and columns enter through the
 * add, insert and set calls, which hand each of them the scene and the height of its level; models
 * also take over the display switches there. Many setters record a modified flag or an update
 * reason and draw nothing themselves. initialize() has to run before setBuildVolume(), which uses
 * the platform unchecked, whereas the level calls work without a platform.
 */
#include "Scene.h"

#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "EditToolHook.h"
#include "MeshModel.h"
#include "PlaneIndicator.h"
#include "Platform.h"
#include "PrintPreview.h"
#include "ScaffoldPlane.h"
#include "ScaffoldSupport.h"
#include "Selection.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

constexpr int kReasonRedraw = 1;
constexpr int kReasonRedrawOther = 3;
constexpr int kReasonExtruderMode = 7;
constexpr int kReasonModeChange = 8;

// Sine of the complement, so it falls as the angle grows: 45 degrees gives about 0.707, 60 degrees
// gives 0.5 and 90 degrees gives 0.
float overhangSinFor(float angleDeg) { return std::sin((90.0f - angleDeg) * tvmesh::DEG_TO_RAD); }

void printViewport(const int v[4]) { std::printf("Scene, viewport(%i, %i, %i, %i)\n", v[0], v[1], v[2], v[3]); }

// Lets freeSupports() return a reference even when no list is set, so callers can loop without a
// null test.
const SupportPtrs kNoSupports;

}  // namespace

// Built on the first call and held by a plain pointer, so its destructor does not run at program
// exit.
Scene* Scene::instance() {
    static Scene* scene = new Scene;
    return scene;
}

Scene::Scene() : layerClipHeight_(-FLT_MAX) {
    // The scene may come into being before any context exists (background jobs, tests without GL).
    if (QOpenGLContext::currentContext()) glViewport(0, 0, viewport_[2], viewport_[3]);
    printViewport(viewport_);
    // One level exists from the start, so currentLevel() is non-null until the stack is emptied.
    levels_.emplace_back();
}

Scene::~Scene() = default;

// --- lifecycle ---

void Scene::initialize(float x, float y, float z) {
    // Only missing parts are created, so a repeated call keeps the existing camera and light but
    // still resizes the platform and resets the view.
    if (!platform_) platform_ = std::make_unique<Platform>(x, y, z, this);
    if (!light_) {
        light_ = std::make_unique<SceneLight>();
        const float ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        std::copy(ambient, ambient + 4, light_->ambient);
        std::fill(light_->diffuse, light_->diffuse + 4, 1.0f);
        std::fill(light_->direction, light_->direction + 3, 1.0f);
    }
    if (!camera_) {
        // Eye and target both start at the origin; moving the eye to y = -1000 makes the camera
        // look along +Y with Z up.
        camera_ = std::make_unique<Camera>(Vec3::ZERO, Vec3::ZERO, Vec3::UNIT_Z);
        camera_->setEye({0, -1000, 0});
        camera_->setNear(1);
        camera_->setFar(1000);
    }
    setBuildVolume(x, y, z);
}

void Scene::setBuildVolume(float x, float y, float z) {
    // The platform takes its size first because updateCopyMatrices() at the end reads the width
    // back from it.
    platform_->setSize(x, y, z);
    if (templatePlane_) templatePlane_->setSize(x, y);
    applyViewPreset(VIEW_HOME);
    updateFarPlane();
    updateCopyMatrices();
}

void Scene::release() {
    camera_.reset();
    platform_.reset();
    if (ScaffoldLevel* level = currentLevel()) {
        for (const ModelPtr& m : level->models) {
            // Passes back the height the model already has, so only the scene argument changes.
            m->attachToScene(nullptr, m->levelHeight());
            if (auto* mesh = dynamic_cast<MeshModel*>(m.get())) {
                mesh->setOutlineMode(MeshModel::OUTLINE_NONE);
                mesh->setShowOverhang(false);
            }
        }
        level->models.clear();
    }
    faceMarker_.visible = false;
    modified_ = true;
    light_.reset();
}

// --- levels and models ---

void Scene::applyDisplaySwitches(Model& model) const {
    // Outline and overhang exist only on MeshModel; other models pass through untouched. Running
    // this on attachment brings a newcomer in line with switches that were set before it arrived.
    auto* mesh = dynamic_cast<MeshModel*>(&model);
    if (!mesh) return;
    mesh->setOutlineMode(showOutline_ ? MeshModel::OUTLINE_SILHOUETTE : MeshModel::OUTLINE_NONE);
    mesh->setShowOverhang(showOverhang_);
    mesh->setOverhangSin(overhangSinFor(overhangAngle_));
}

void Scene::attachModel(const ModelPtr& model, float levelHeight) {
    applyDisplaySwitches(*model);
    model->attachToScene(this, levelHeight);
}

// The model goes on the last level, and a level is created if the stack is empty. Null is ignored,
// but duplicates are not checked: adding a model twice lists it twice.
void Scene::addModel(const ModelPtr& model) {
    if (!model) return;
    if (levels_.empty()) levels_.emplace_back();
    ScaffoldLevel& level = levels_.back();
    attachModel(model, level.height);
    level.models.push_back(model);
    modified_ = true;
}

// Searches the current level only; a model standing on a lower level is left as it is.
void Scene::removeModel(const ModelPtr& model) {
    ScaffoldLevel* level = currentLevel();
    if (!model || !level) return;
    const auto it = std::find(level->models.begin(), level->models.end(), model);
    if (it == level->models.end()) return;
    if (auto* mesh = dynamic_cast<MeshModel*>(model.get())) {
        mesh->attachToScene(nullptr, mesh->levelHeight());
        mesh->setOutlineMode(MeshModel::OUTLINE_NONE);
        mesh->setShowOverhang(false);
    }
    Selection* selection = Selection::instance();
    selection->unpickModel(model);
    if (selection->active() == model) selection->setActive(nullptr);
    if (faceMarker_.model == model) faceMarker_.visible = false;
    // Erased last because the argument may be a reference into this same vector, reachable through
    // levels(); the steps above still need it valid.
    level->models.erase(it);
    modified_ = true;
}

void Scene::addScaffoldSupport(const ScaffoldSupportPtr& column) {
    if (!column) return;
    if (levels_.empty()) levels_.emplace_back();
    ScaffoldLevel& level = levels_.back();
    column->attachToScene(this, level.height);
    level.columns.push_back(column);
    modified_ = true;
}

void Scene::removeScaffoldSupport(const ScaffoldSupportPtr& column) {
    ScaffoldLevel* level = currentLevel();
    if (!column || !level) return;
    const auto it = std::find(level->columns.begin(), level->columns.end(), column);
    if (it == level->columns.end()) return;
    column->attachToScene(nullptr, column->levelHeight());
    level->columns.erase(it);
    modified_ = true;
}

// An index outside the stack appends, which makes the new level the current one. With two levels,
// index 0 puts it beneath both, while 2 or -1 puts it on top. The copy drops null entries and is
// finished before levels_ changes, so the argument may itself be an element of levels_.
void Scene::insertLevel(const ScaffoldLevel& level, int index) {
    ScaffoldLevel copy;
    copy.height = level.height;
    copy.plane = level.plane;
    // The plane keeps the scene it already has; only the new height is passed on.
    if (copy.plane) copy.plane->attachToScene(copy.plane->scene(), level.height);
    for (const ModelPtr& m : level.models) {
        if (!m) continue;
        attachModel(m, level.height);
        copy.models.push_back(m);
    }
    for (const ScaffoldSupportPtr& c : level.columns) {
        if (!c) continue;
        c->attachToScene(this, level.height);
        copy.columns.push_back(c);
    }
    if (index < 0 || index >= static_cast<int>(levels_.size())) levels_.push_back(std::move(copy));
    else levels_.insert(levels_.begin() + index, std::move(copy));
    modified_ = true;
}

// An index outside the stack takes the top level and makes sure one empty level remains. A valid
// index does not refill: removing the only level with index 0 leaves the stack empty, and
// currentLevel() is then null. The returned objects are not detached.
ScaffoldLevel Scene::removeLevel(int index) {
    ScaffoldLevel removed;
    if (index < 0 || index >= static_cast<int>(levels_.size())) {
        if (!levels_.empty()) {
            removed = std::move(levels_.back());
            levels_.pop_back();
        }
        if (levels_.empty()) levels_.emplace_back();
    } else {
        removed = std::move(levels_[static_cast<size_t>(index)]);
        levels_.erase(levels_.begin() + index);
    }
    modified_ = true;
    return removed;
}

void Scene::setLevels(const std::vector<ScaffoldLevel>& levels) {
    // Copies the list but shares the objects, so attaching them below also affects the caller's
    // models, planes and columns.
    levels_ = levels;
    for (ScaffoldLevel& level : levels_) {
        if (level.plane) level.plane->attachToScene(this, level.height);
        for (const ScaffoldSupportPtr& c : level.columns)
            if (c) c->attachToScene(this, level.height);
        for (const ModelPtr& m : level.models)
            if (m) attachModel(m, level.height);
    }
    modified_ = true;
}

void Scene::clearLevels() { levels_.clear(); }

// A null plane leaves the level without one. The old plane is returned without being detached, and
// null comes back both when there was no plane and when there is no level.
ScaffoldPlanePtr Scene::replaceLevelPlane(const ScaffoldPlanePtr& plane) {
    ScaffoldLevel* level = currentLevel();
    if (!level) return nullptr;
    ScaffoldPlanePtr old = level->plane;
    level->plane = plane;
    if (plane) plane->attachToScene(plane->scene(), level->height);
    modified_ = true;
    return old;
}

ModelPtrs Scene::models(bool currentLevelOnly) const {
    if (levels_.empty()) return {};
    if (currentLevelOnly) return levels_.back().models;
    ModelPtrs all;
    for (const ScaffoldLevel& level : levels_) all.insert(all.end(), level.models.begin(), level.models.end());
    return all;
}

ModelPtrs Scene::scaffoldObjects() const {
    ModelPtrs objects;
    for (const ScaffoldLevel& level : levels_) {
        if (level.plane) objects.push_back(level.plane);
        objects.insert(objects.end(), level.columns.begin(), level.columns.end());
    }
    return objects;
}

ScaffoldPlanePtr Scene::currentLevelPlane() const {
    const ScaffoldLevel* level = currentLevel();
    return level ? level->plane : nullptr;
}

std::vector<ScaffoldSupportPtr> Scene::currentLevelScaffoldSupports() const {
    const ScaffoldLevel* level = currentLevel();
    return level ? level->columns : std::vector<ScaffoldSupportPtr>();
}

float Scene::currentLevelHeight() const {
    const ScaffoldLevel* level = currentLevel();
    return level ? level->height : 0.0f;
}

const SupportPtrs& Scene::freeSupports() const { return freeSupports_ ? *freeSupports_ : kNoSupports; }

BBox Scene::boundingBox(bool withSupports, bool currentLevelOnly, bool withoutFreeSupports) {
    BBox box = BBox::EMPTY;
    // In preview mode only the previews count, and the three flags have no effect.
    if (mode_ == MODE_PREVIEW) {
        if (gcodePreview_) box.merge(gcodePreview_->boundingBox());
        if (slicePreview_) box.merge(slicePreview_->boundingBox());
        return box;
    }
    // With three levels and currentLevelOnly set, the loop starts at index 2 and so visits just
    // the top one.
    const size_t first = currentLevelOnly && !levels_.empty() ? levels_.size() - 1 : 0;
    for (size_t i = first; i < levels_.size(); ++i) {
        BBox levelBox = modelsBoundingBox(levels_[i].models, withSupports);
        // Skipped before the shift, so that only real extents are moved and merged.
        if (levelBox.isEmpty()) continue;
        // The models' box is relative to their level, so it is raised by the level height to reach
        // scene coordinates.
        levelBox.translate({0, 0, levels_[i].height});
        box.merge(levelBox);
    }
    // Free supports belong to no level, so their boxes are merged without a height shift, whatever
    // withSupports says.
    if (mode_ == MODE_SUPPORT && !withoutFreeSupports)
        for (const SupportPtr& s : freeSupports()) box.merge(s->boundingBox());
    return box;
}

bool Scene::isModified() const {
    if (modified_) return true;
    for (const ScaffoldLevel& level : levels_)
        for (const ModelPtr& m : level.models)
            if (m->isDirty()) return true;
    return false;
}

// Clearing must also clean the models, since isModified() reports a single dirty model even when
// the flag is false. Setting it to true leaves the models alone.
void Scene::setModified(bool modified) {
    modified_ = modified;
    if (modified) return;
    for (const ScaffoldLevel& level : levels_)
        for (const ModelPtr& m : level.models) m->clean();
}

// --- display switches and hooks ---

void Scene::setShowOutline(bool on) {
    // Without a level the call returns before the switch is stored. Otherwise the current level's
    // models change at once, those on lower levels keep their outline, and models attached later
    // get it from applyDisplaySwitches().
    if (levels_.empty()) return;
    showOutline_ = on;
    for (const ModelPtr& m : levels_.back().models)
        if (auto* mesh = dynamic_cast<MeshModel*>(m.get()))
            mesh->setOutlineMode(on ? MeshModel::OUTLINE_SILHOUETTE : MeshModel::OUTLINE_NONE);
}

void Scene::setShowOverhang(bool on) {
    if (levels_.empty()) return;
    showOverhang_ = on;
    for (const ModelPtr& m : levels_.back().models)
        if (auto* mesh = dynamic_cast<MeshModel*>(m.get())) mesh->setShowOverhang(on);
}

void Scene::setOverhangAngle(float degrees) {
    overhangAngle_ = degrees;
    const float s = overhangSinFor(degrees);
    // Unlike the outline and overhang switches, the angle reaches the models of all levels.
    for (const ScaffoldLevel& level : levels_)
        for (const ModelPtr& m : level.models)
            if (auto* mesh = dynamic_cast<MeshModel*>(m.get())) mesh->setOverhangSin(s);
}

void Scene::setVisualSlice(bool on) {
    visualSlice_ = on;
    updateReason_ = kReasonModeChange;
}

void Scene::setRenderOption(int option) {
    renderOption_ = option;
    updateReason_ = kReasonModeChange;
}

void Scene::setFaceMarker(const tvmesh::Triangle& triangle, const ModelPtr& model) {
    // Changes what is marked, not whether it is shown; visibility is set separately.
    faceMarker_.setTriangle(triangle);
    faceMarker_.model = model;
}

void Scene::setEditTool(EditToolHook* tool) {
    // The tool is held by plain pointer and not deleted here, so pass null before destroying it.
    if (tool) tool->setScene(this);
    else if (editTool_) editTool_->setScene(nullptr);
    editTool_ = tool;
}

int Scene::editToolKind() const { return editTool_ ? editTool_->kind() : 0; }

PlaneIndicator* Scene::setPlaneIndicator(PlaneIndicator* indicator) {
    PlaneIndicator* previous = planeIndicator_;
    if (indicator) indicator->setScene(this);
    // Setting the same indicator again must not cut it off from the scene it was just given. The
    // previous one is returned, not deleted.
    if (previous && previous != indicator) previous->setScene(nullptr);
    planeIndicator_ = indicator;
    return previous;
}

// Handing over the preview already held must not delete it.
void Scene::setGcodePreview(PrintPreview* preview) {
    if (preview != gcodePreview_.get()) gcodePreview_.reset(preview);
}

void Scene::setSlicePreview(PrintPreview* preview) {
    if (preview != slicePreview_.get()) slicePreview_.reset(preview);
}

bool Scene::clearPreview() {
    gcodePreview_.reset();
    slicePreview_.reset();
    return true;
}

void Scene::requestUpdate(int reason) {
    // Just one reason is held; a later request replaces an earlier one.
    updateReason_ = reason == kReasonRedrawOther && mode_ == MODE_MODEL ? kReasonRedraw : reason;
}

// --- modes and the dual-extruder copy ---

void Scene::setMode(int mode, bool undoPerMode) {
    // Asking for the mode already active changes nothing, undoPerMode included.
    if (mode == mode_) return;
    mode_ = mode;
    undoPerMode_ = undoPerMode;
    // Print previews are shown as the file made them: nothing of theirs is marked as outside.
    if (platform_) platform_->setMarkContent(mode != MODE_PREVIEW);
    updateReason_ = kReasonModeChange;
}

void Scene::setModelsSelectable(bool selectable) {
    for (const ScaffoldLevel& level : levels_)
        for (const ModelPtr& m : level.models) m->setSelectable(selectable);
}

void Scene::updateCopyMatrices() {
    // The width comes from the platform, so without one the matrices stay as they are;
    // setBuildVolume() computes them later.
    if (!platform_) return;
    firstCopy_ = Mat4::IDENTITY;
    secondCopy_ = Mat4::IDENTITY;
    if (extruderMode_ == EXTRUDER_NORMAL) return;
    // The copies stand at +d and -d, half of width plus distance apart. Width 200 and distance 40
    // give d = 60, so their origins are 120 apart.
    const float d = (platform_->width() + extruderDistance_) * 0.25f;
    firstCopy_ = Mat4::translation({d, 0, 0});
    secondCopy_ = Mat4::translation({-d, 0, 0});
    // Flips x before the shift: with d = 60, a point at x = 10 lands at 70 in the first copy and
    // at -70 in the second, a mirror image about x = 0.
    if (extruderMode_ == EXTRUDER_MIRROR) secondCopy_.m[0] = -1.0f;
}

void Scene::setExtruderMode(int mode) {
    if (mode == extruderMode_) return;
    extruderMode_ = mode;
    modified_ = true;
    updateReason_ = kReasonExtruderMode;
    // Runs after extruderMode_ is stored, because the matrices are chosen by it.
    updateCopyMatrices();
}

void Scene::setExtruderDistance(float distance) {
    if (distance < 0) {
        extruderDistance_ = 0;
        modified_ = true;
        return;
    }
    // The copy matrices keep the earlier distance until updateCopyMatrices() next runs.
    extruderDistance_ = distance;
}

}  // namespace graph
