/*
 * Turns each interface call into work on the shared scene, selection, undo history and support
 * editor, which are looked up again on each use. Window points go to the scene's ray and rectangle
 * picks; the hits come back here, where the current mode decides what is marked active or
 * selected, and the scene's update reason tells the caller what to redraw. Mode changes are the
 * one sequence with a fixed order: the edit being left is closed, the scene switches, the edit is
 * committed to model editing's history, and only then does the new mode take its starting state.
 * Camera moves, previews, volume tests and scaffold queries read the same scene, whose level stack
 * has the current level at its end.
 */
#include "SceneManagerImpl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "ColorTable.h"
#include "EditToolHook.h"
#include "Platform.h"
#include "ScaffoldPlane.h"
#include "ScaffoldSupport.h"
#include "Scene.h"
#include "Selection.h"
#include "ShaderManager.h"
#include "SlcModel.h"
#include "graph/edit/CommandStack.h"
#include "graph/edit/ScaffoldCommands.h"
#include "graph/edit/SupportCommands.h"
#include "graph/edit/SupportEditor.h"
#include "support/SupportGenerator.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

// Height differences up to this, in mm, count as no change, so rounding alone neither creates an
// undo entry nor makes two level stacks differ.
constexpr float kTolerance = 0.001f;
// The box centre may lie this far from the plate centre and still count as centred, mm.
constexpr float kCentredTolerance = 0.5f;
// Pick mode that adds without toggling.
constexpr int kPickAdd = 2;
// Redraw reasons the picks report themselves.
constexpr int kReasonModels = 1;
constexpr int kReasonSupports = 3;
// Reported when the pointer is on a handle of the edit tool; the scene's own update reason, if it
// has one, replaces it in pickModelAt.
constexpr int kReasonToolHandle = 5;

Scene* scene() { return Scene::instance(); }
Selection* selection() { return Selection::instance(); }
SupportEditor* editor() { return SupportEditor::instance(); }
int updateReason() { return scene()->updateReason(); }

// The plate centre is the origin, so the box centre is compared with zero in x and y; z does not
// matter. A box from -10 to 10.8 in x has its centre at 0.4 and passes, one from -10 to 11.2 has
// it at 0.6 and fails.
bool isCentred(const BBox& box) {
    const Vec3 c = box.center();
    return std::fabs(c.x) <= kCentredTolerance && std::fabs(c.y) <= kCentredTolerance;
}

// Compares two lists without regard to order. After the size check a search in one direction is
// enough, provided that no list holds an element twice: {p, p} against {p, q} would pass. The cost
// grows with the square of the length, which suits short lists.
template <typename T>
bool sameMembers(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(), [&](const T& x) { return std::find(b.begin(), b.end(), x) != b.end(); });
}

// Keeps the selection's pick mode at "add" for a scope.
class AddingPicks {
public:
    // Copying is ruled out below because a second object would write the saved mode back a second
    // time, at a moment of its own.
    AddingPicks() : saved_(selection()->pickMode) { selection()->pickMode = kPickAdd; }
    AddingPicks(const AddingPicks&) = delete;
    AddingPicks& operator=(const AddingPicks&) = delete;
    // Runs on every way out of the scope, so early returns in pickInRect also give the user's pick
    // mode back.
    ~AddingPicks() { selection()->pickMode = saved_; }

private:
    int saved_;
};

}  // namespace

SceneManagerImpl::SceneManagerImpl() = default;

SceneManagerImpl::~SceneManagerImpl() = default;

// The flag is set once the scene and shader set-up calls have returned. The home view is then
// applied directly to the scene, without the scale and target reset that applyViewPreset of this
// class makes first.
void SceneManagerImpl::initialize(float x, float y, float z) {
    std::printf("Begin Initialize Scene!\n");
    scene()->initialize(x, y, z);
    ShaderManager::instance()->initialize();
    std::printf("Success Initialize Scene!\n");
    initialised_ = true;
    scene()->applyViewPreset(Scene::VIEW_HOME);
}

void SceneManagerImpl::uninitialize() {
    scene()->release();
    initialised_ = false;
}

// The result is constant; callers learn nothing from it about the size they passed.
bool SceneManagerImpl::setBuildVolume(float x, float y, float z) {
    scene()->setBuildVolume(x, y, z);
    return true;
}

int SceneManagerImpl::sceneMode() { return scene()->mode(); }

void SceneManagerImpl::render() { scene()->render(); }

void SceneManagerImpl::setViewport(int x, int y, int width, int height) { scene()->setViewport(x, y, width, height); }

// --- scene modes ---

bool SceneManagerImpl::levelsDiffer(const std::vector<ScaffoldLevel>& a, const std::vector<ScaffoldLevel>& b) {
    // Levels are compared by position in the stack, their members as unordered lists. Heights of
    // 10 and 10.0005 are equal here, 10 and 10.002 are not.
    if (a.size() != b.size()) return true;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i].height - b[i].height) > kTolerance || a[i].plane != b[i].plane ||
            !sameMembers(a[i].columns, b[i].columns) || !sameMembers(a[i].models, b[i].models))
            return true;
    }
    return false;
}

// Leaving support or scaffold editing commits the edit into model editing's history, whatever mode
// comes next: an edit left for the preview would otherwise lose its undo entry, and the next edit
// would continue the stale lists.
bool SceneManagerImpl::setSceneMode(const int& mode, bool undoPerMode) {
    Scene* s = scene();
    // Happens before the mode comparison, so even a call that changes nothing hides the face
    // marker.
    s->setFaceMarkerVisible(false);
    const int old = s->mode();
    if (mode == old) return false;
    CommandStack* stack = CommandStack::instance();
    if (old == Scene::MODE_SUPPORT) {
        // Replaces the clip height chosen during support editing, so that it does not carry over
        // into the next mode.
        setLayerClipHeight(-FLT_MAX);
        // Must come before commitSupportEdit pushes its command, or the clearing could take the
        // new entry with it.
        stack->clear();
        support::SupportGenerator().reset();
        // Copied first, so that setParams does not receive a reference to a field of the very
        // object it changes.
        const SupportParams edited = editor()->workingParams;
        editor()->setParams(edited);
    } else if (old == Scene::MODE_SCAFFOLD) {
        s->setTemplateColumn(nullptr);
        stack->clear();
    }
    // Commits follow the switch and precede the set-up of the new mode. Going from support to
    // scaffold editing, the finished support edit is closed before the level stack is recorded;
    // the other way round, the scaffold command is pushed before the support editor begins a new
    // edit.
    s->setMode(mode, undoPerMode);
    if (old == Scene::MODE_SUPPORT) commitSupportEdit();
    else if (old == Scene::MODE_SCAFFOLD) commitScaffoldEdit();

    if (mode == Scene::MODE_SUPPORT) {
        // Models stay unselectable while supports are edited; commitSupportEdit turns this back on
        // when the mode is left.
        s->setModelsSelectable(false);
        editor()->beginEdit();
        // Each support edit starts from the committed parameters, so working values left by an
        // earlier edit do not leak in.
        editor()->workingParams = editor()->committedParams;
    } else if (mode == Scene::MODE_SCAFFOLD) {
        pendingScaffoldCommand_ = std::make_unique<ScaffoldUpdateCommand>();
        // This record is what commitScaffoldEdit later compares with the level stack, so it has to
        // be taken before the user can change anything in this mode.
        pendingScaffoldCommand_->setBefore(s->levels());
        selection()->clearModels();
        selection()->setActive(nullptr);
    }
    // Tells whether the scene has something to redraw, not as such whether the switch took place.
    return updateReason() != 0;
}

// Gathers what the editor has added and removed since beginEdit, and pushes one command if
// anything changed. The editor is ended and emptied last, because the lists and the recorded model
// bottoms are read from it first.
void SceneManagerImpl::commitSupportEdit() {
    SupportEditor* e = editor();
    SupportPtrs added, removed;
    e->changes(added, removed);
    // Unattached supports that the editor owns count as added too, so the command holds them
    // before clearUnattached drops them from the editor.
    const SupportPtrs owned = e->ownedUnattached();
    added.insert(added.end(), owned.begin(), owned.end());
    bool changed = !added.empty() || !removed.empty();
    if (!changed) {
        // Models raised by a generation changed even without a support left over.
        const ModelPtrs models = scene()->models(true);
        // Only the first model is compared with the first recorded bottom: 0 at the start and 5
        // now is a change, 0.0005 is not. Both lists are tested for content before front() is
        // called on them. The command pushed in this case has empty support lists.
        changed = !models.empty() && !e->modelBottoms().empty() &&
                  std::fabs(models.front()->localBoundingBox().min.z - e->modelBottoms().front()) > kTolerance;
    }
    if (changed)
        CommandStack::instance()->pushTo(Scene::MODE_MODEL, std::make_unique<SupportUpdateCommand>(added, removed),
                                         true);
    e->endEdit();
    e->clearUnattached();
    scene()->setModelsSelectable(true);
}

// Moving the command out empties the member whatever happens next, so a second call finds nothing
// to do and an unchanged edit is destroyed on return. The end state is recorded only once a
// difference is certain.
void SceneManagerImpl::commitScaffoldEdit() {
    std::unique_ptr<ScaffoldUpdateCommand> command = std::move(pendingScaffoldCommand_);
    if (!command || !levelsDiffer(scene()->levels(), command->before())) return;
    command->setAfter(scene()->levels());
    CommandStack::instance()->pushTo(Scene::MODE_MODEL, std::move(command), false);
}

// --- camera ---

void SceneManagerImpl::applyViewPreset(const int& preset) {
    // Scale and target go back to their neutral values first, so a preset gives the same view
    // whatever zoom or pan came before.
    scene()->setViewScale(1, Vec3::ZERO);
    scene()->setTarget(Vec3::ZERO);
    scene()->applyViewPreset(preset);
}

namespace {

// The pivot for turning the view: the centre of the picked models, or the origin when nothing is
// picked. With onlySingleHead set, the origin is also used in every extruder mode other than the
// normal one.
Vec3 pickedCentre(bool onlySingleHead) {
    if (selection()->pickedModels().empty()) return Vec3::ZERO;
    if (onlySingleHead && scene()->extruderMode() != Scene::EXTRUDER_NORMAL) return Vec3::ZERO;
    return selection()->boundingBox().center();
}

}  // namespace

void SceneManagerImpl::rotateViewZ(float angle) { scene()->orbit(Vec3::UNIT_Z * angle, pickedCentre(true), 0); }

// Passes false, so unlike the other two turns it pivots on the picked models in every extruder
// mode.
void SceneManagerImpl::rotateViewY(float angle) { scene()->orbit(Vec3::UNIT_Y * angle, pickedCentre(false), 0); }

void SceneManagerImpl::tiltView(float angle) {
    // The pivot is carried through the view matrix and then taken relative to the target, while
    // the other two turns pass it in scene coordinates. The last argument of orbit differs
    // accordingly and must change together with it.
    const Vec3 centre = scene()->viewMatrix().transformPoint(pickedCentre(true)) - scene()->target();
    scene()->orbit(Vec3::UNIT_X * angle, centre, 1);
}

void SceneManagerImpl::panView(float x0, float y0, float x1, float y1) {
    const float from[2] = {x0, y0};
    float distance = 0;
    // The floor point under the start of the drag supplies the depth for both ends. With one
    // shared depth the window drag becomes a distance in mm that is right for the floor there, in
    // perspective too. If the ray meets no floor, screenToPlane gives its far point and that depth
    // is used.
    const Vec3 p = scene()->screenToPlane(from, 0, false, distance);
    const float depth = scene()->project(p).z;
    const Vec3 a = scene()->unprojectCamera(x0, y0, depth);
    const Vec3 b = scene()->unprojectCamera(x1, y1, depth);
    // The camera looks along y: x and z are the screen's axes.
    scene()->pan({a.x - b.x, 0, a.z - b.z});
}

// Zooms about the scene origin, whereas zoomViewAt passes a window point.
void SceneManagerImpl::zoomView(float factor) { scene()->zoom(factor, Vec3::ZERO); }

void SceneManagerImpl::zoomViewAt(float x, float y, float factor) {
    // The cast drops fractions of a pixel: 100.7 becomes 100.
    scene()->zoomAt(factor, static_cast<int>(x), static_cast<int>(y));
}

bool SceneManagerImpl::clickVolumeFace(int x, int y) {
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    // Anything the user could have meant instead goes first: a handle of the edit tool, then a
    // model, then a support. A hit on one of them ends the call, however far away it is compared
    // with the volume face.
    if (EditToolHook* tool = scene()->editTool())
        if (tool->hitTest(point) != 0) return false;
    PickResult hit;
    if (scene()->pickModel(hit, point) || scene()->pickSupport(hit, point)) return false;
    int face = 0;
    if (!scene()->pickBuildVolumeFace(point, face)) return false;
    // The code can be passed on directly because pickBuildVolumeFace already returns a view
    // preset, not a face number.
    applyViewPreset(face);
    return true;
}

// --- display switches ---

bool SceneManagerImpl::setShowOutline(bool on) {
    scene()->setShowOutline(on);
    // The setting is applied first, so the answer tells whether a redraw is due after it;
    // setShowOverhang and setOrthographic work the same way.
    return updateReason() != 0;
}

bool SceneManagerImpl::setShowOverhang(bool on) {
    scene()->setShowOverhang(on);
    return updateReason() != 0;
}

void SceneManagerImpl::setFaceMarkerMode(int mode) { scene()->setFaceMarkerMode(mode); }

void SceneManagerImpl::setLayerClipHeight(float height) {
    // Only models of the current level receive the height; the scene keeps its own copy.
    for (const ModelPtr& m : scene()->models(true)) m->setLayerClipHeight(height);
    scene()->setLayerClipHeight(height);
}

void SceneManagerImpl::setShowLayerHeights(bool on) { scene()->setShowLayerHeights(on); }

void SceneManagerImpl::setHeightLine(float height, float r, float g, float b) {
    ColorTable::instance()->setHeightLine(height, {r, g, b, 1.0f});
}

void SceneManagerImpl::hideHeightLine() {
    ColorTable* table = ColorTable::instance();
    // A height of -FLT_MAX lies below any content, which takes the line out of view. The colour
    // returns to the default as well, so a special colour does not outlast the line.
    table->setHeightLine(-FLT_MAX, table->defaultHeightLineColor());
}

float SceneManagerImpl::overhangAngle() { return scene()->overhangAngle(); }

void SceneManagerImpl::setOverhangAngle(float degrees) { scene()->setOverhangAngle(degrees); }

// Hands on the scene's projection value as an int; setOrthographic accepts the same kind of value.
int SceneManagerImpl::isOrthographic() { return scene()->projection(); }

bool SceneManagerImpl::setOrthographic(int projection) {
    scene()->setProjection(projection);
    return updateReason() != 0;
}

void SceneManagerImpl::setRenderOption(int option) { scene()->setRenderOption(option); }

void SceneManagerImpl::setVisualSlice(bool on) { scene()->setVisualSlice(on); }

bool SceneManagerImpl::visualSlice() { return scene()->visualSlice(); }

int SceneManagerImpl::extruderMode() { return scene()->extruderMode(); }

float SceneManagerImpl::extruderDistance() { return scene()->extruderDistance(); }

void SceneManagerImpl::setExtruderDistance(float distance) { scene()->setExtruderDistance(distance); }

// --- picking ---

int SceneManagerImpl::setPickType(const int& type) {
    // Stored without a range check. Rectangle and pick-all calls override it for their duration
    // through AddingPicks and then restore it.
    selection()->pickMode = type;
    return type;
}

bool SceneManagerImpl::pick(int& reason, int x, int y, bool hover) {
    reason = 0;
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    switch (scene()->mode()) {
    case Scene::MODE_MODEL:
        return pickModelAt(reason, point, hover);
    case Scene::MODE_SUPPORT:
        return pickSupportAt(reason, point, hover);
    case Scene::MODE_SCAFFOLD:
        return pickScaffoldAt(reason, point, hover);
    default:
        // In the remaining modes nothing is looked up; the caller gets true with a reason of 0.
        return true;
    }
}

// Tests models whatever the current mode is, unlike pick.
bool SceneManagerImpl::pickModel(int& reason, int x, int y, bool hover) {
    reason = 0;
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    return pickModelAt(reason, point, hover);
}

void SceneManagerImpl::refreshEditTool() {
    if (EditToolHook* tool = scene()->editTool()) tool->refresh();
}

// Models are tried first and supports only when no model was hit, so a support in front of a model
// does not win here. A support hit carries the model it belongs to, which is how clicking a
// support selects its model.
bool SceneManagerImpl::pickModelAt(int& reason, const float point[2], bool hover) {
    reason = 0;
    if (EditToolHook* tool = scene()->editTool()) {
        // Hovering over a handle goes on to the normal pick, so the model below can still be
        // marked; a press there ends the call with the selection unchanged.
        const bool onHandle = tool->hitTest(point) != 0;
        reason = onHandle ? kReasonToolHandle : 0;
        // The press belongs to the tool.
        if (onHandle && !hover) return true;
    }
    PickResult r;
    bool hit = scene()->pickModel(r, point);
    // A hit without a model is possible when the plane indicator was nearest; a support closer
    // than it still takes over. After a miss r keeps its initial distance, which any support hit
    // has to undercut.
    if (!hit || !r.model) {
        PickResult onSupport;
        if (scene()->pickSupport(onSupport, point) && onSupport.distance < r.distance) {
            r = onSupport;
            hit = true;
        }
    }
    // Empty space clears the hover mark only; a click there leaves the selection alone.
    if (!hit || (!r.model && !r.support)) {
        if (hover) selection()->setActive(nullptr);
    } else if (hover) {
        selection()->setActive(r.model);
    } else if (r.model) {
        selection()->pickModel(r.model);
    }
    // Runs after the selection has changed, so that the tool is refreshed against the new state.
    refreshEditTool();
    if (updateReason() != 0) reason = updateReason();
    return hit;
}

bool SceneManagerImpl::pickSupportAt(int& reason, const float point[2], bool hover) {
    PickResult r;
    bool hit = scene()->pickSupport(r, point) && r.support;
    if (hit) {
        PickResult model;
        // A model in front hides the support.
        if (scene()->pickModel(model, point) && model.distance < r.distance) hit = false;
    }
    // Set before the outcome is known: a miss reports supports as well, since hovering off a
    // support changes the mark.
    reason = kReasonSupports;
    if (hit) {
        if (hover) selection()->setActive(r.support);
        else selection()->pickSupport(r.support);
        return true;
    }
    if (hover) selection()->setActive(nullptr);
    return false;
}

bool SceneManagerImpl::pickScaffoldAt(int& reason, const float point[2], bool hover) {
    PickResult r;
    bool hit = scene()->pickScaffoldSupport(r, point);
    if (hit) {
        PickResult nearer;
        // Both tests share one result, so a support is found only if it is also nearer than any
        // model hit just before it.
        if ((scene()->pickModel(nearer, point) && nearer.distance < r.distance) ||
            (scene()->pickSupport(nearer, point) && nearer.distance < r.distance)) {
            r = PickResult();
            hit = false;
        }
    }
    if (hover) {
        // Without a column the model goes in instead. After the reset above it is empty, so a
        // hidden column loses its mark.
        if (r.column) selection()->setActive(r.column);
        else selection()->setActive(r.model);
    } else if (r.model) {
        // A click acts only if the hit carries a model; a column alone is not added to the
        // selection.
        selection()->pickModel(r.model);
    }
    reason = updateReason();
    return hit;
}

bool SceneManagerImpl::pickVolumeFace(int& reason, int x, int y) {
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    int face = 0;
    // Only whether a face was hit is passed on. The view stays as it is; clickVolumeFace is the
    // call that turns it.
    const bool hit = scene()->pickBuildVolumeFace(point, face);
    reason = updateReason();
    return hit;
}

bool SceneManagerImpl::pickAllModels(int& reason) {
    const ModelPtrs models = scene()->models(true);
    {
        AddingPicks adding;
        for (const ModelPtr& m : models)
            if (!(m->state() & Object::STATE_PICKED)) selection()->pickModel(m);
    }
    refreshEditTool();
    reason = updateReason();
    return !models.empty();
}

bool SceneManagerImpl::pickAllSupports(int& reason) {
    const ModelPtrs models = scene()->models(true);
    {
        AddingPicks adding;
        // Covers supports attached to models of the current level; the editor's unattached ones
        // are not visited. The result tells whether there are models, even if none of them has a
        // support.
        for (const ModelPtr& m : models)
            for (const SupportPtr& s : m->supports()) selection()->pickSupport(s);
    }
    reason = updateReason();
    return !models.empty();
}

bool SceneManagerImpl::pickAll(int& reason) {
    reason = 0;
    if (scene()->mode() == Scene::MODE_MODEL) return pickAllModels(reason);
    if (scene()->mode() == Scene::MODE_SUPPORT) return pickAllSupports(reason);
    return false;
}

bool SceneManagerImpl::pickInRect(int& reason, int x0, int y0, int x1, int y1) {
    reason = 0;
    const float a[2] = {static_cast<float>(x0), static_cast<float>(y0)};
    const float b[2] = {static_cast<float>(x1), static_cast<float>(y1)};
    // Lives to the end of the method, so everything in the rectangle joins the selection instead
    // of toggling or replacing it.
    AddingPicks adding;
    std::vector<PickResult> results;
    if (scene()->mode() == Scene::MODE_MODEL) {
        // Supports are searched only if the rectangle touches no model, and then stand for the
        // models that carry them.
        if (!scene()->pickModelsInRect(results, a, b)) scene()->pickSupportsInRect(results, a, b);
        if (results.empty()) {
            refreshEditTool();
            return false;
        }
        ModelPtrs seen;
        for (const PickResult& r : results) {
            // Several supports of one model all name that model. With three supports of one model
            // in the rectangle, the first picks it and the other two are skipped.
            if (!r.model || std::find(seen.begin(), seen.end(), r.model) != seen.end()) continue;
            seen.push_back(r.model);
            selection()->pickModel(r.model);
        }
        reason = kReasonModels;
        refreshEditTool();
        return true;
    }
    if (scene()->mode() == Scene::MODE_SUPPORT && scene()->pickSupportsInRect(results, a, b)) {
        for (const PickResult& r : results)
            if (r.support) selection()->pickSupport(r.support);
        reason = kReasonSupports;
        return true;
    }
    return false;
}

bool SceneManagerImpl::clearPicked() {
    selection()->setActive(nullptr);
    // The result concerns the picked models only; dropping the active mark does not show in it.
    return selection()->clearModels();
}

bool SceneManagerImpl::clearPickedSupports() {
    selection()->setActive(nullptr);
    return selection()->clearSupports();
}

bool SceneManagerImpl::takePlatformChanged() {
    Platform* platform = scene()->platform();
    // Gives false while the scene has no platform.
    return platform && platform->takeChanged();
}

ModelPtrs& SceneManagerImpl::pickedModels(ModelPtrs& out) {
    // Fills the caller's list and returns a reference to that same list, so the result must not
    // outlive it.
    out = selection()->pickedModels();
    return out;
}

bool SceneManagerImpl::pickFaceAt(float x, float y) {
    // Face markers belong to model editing; in other modes the call changes nothing.
    if (scene()->mode() != Scene::MODE_MODEL) return false;
    const float point[2] = {x, y};
    PickResult r;
    const bool hit = scene()->pickModel(r, point);
    // Follows the hit both ways: a miss hides a marker left by an earlier pick.
    scene()->setFaceMarkerVisible(hit);
    if (hit) scene()->setFaceMarker(r.triangle, r.model);
    return hit;
}

// --- previews ---

void SceneManagerImpl::showPreview(const GcodeId& id) {
    Scene* s = scene();
    if (id.kind == GcodeId::KIND_GCODE) {
        s->setGcodePreview(id.object());
        // Must precede setExtruderMode, which overwrites the value; clearPreview restores what is
        // saved here. Slice previews leave the extruder mode alone.
        s->setSavedExtruderMode(s->extruderMode());
        s->setExtruderMode(id.extruderMode);
    } else {
        s->setSlicePreview(id.object());
    }
}

// Looks at the print-file preview alone; a slice preview does not count.
bool SceneManagerImpl::isPreviewEmpty() { return !scene()->gcodePreview(); }

void SceneManagerImpl::clearPreview() {
    Scene* s = scene();
    // Done before clearPreview, which removes the preview this test relies on. Only a print-file
    // preview changed the extruder mode, so only then is it put back.
    if (s->gcodePreview()) s->setExtruderMode(s->savedExtruderMode());
    s->clearPreview();
}

bool SceneManagerImpl::gcodeInfo(GcodeInfo& out) {
    const PrintPreview* preview = scene()->gcodePreview();
    // On false, out keeps what the caller had in it.
    if (!preview) return false;
    out = preview->gcodeInfo();
    return true;
}

// --- queries ---

bool SceneManagerImpl::hasSlcModel() {
    const ModelPtrs models = scene()->models(false);
    return std::any_of(models.begin(), models.end(),
                       [](const ModelPtr& m) { return typeid(*m) == typeid(SlcModel); });
}

int SceneManagerImpl::modelCount(bool currentLevelOnly) { return static_cast<int>(scene()->models(currentLevelOnly).size()); }

// For the current level the box is in that level's own frame; for the whole scene each level's box
// is lifted to its height. A model from z 0 to 20 on a level at height 30 gives 0 to 20 in the
// first case and 30 to 50 in the second. With no models the limits of BBox::EMPTY come out, so
// look at the returned count first.
int SceneManagerImpl::sceneBoundingBox(float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ,
                                       bool worldBoxes, bool currentLevelOnly) {
    const std::vector<ScaffoldLevel>& levels = scene()->levels();
    BBox box = BBox::EMPTY;
    if (!levels.empty()) {
        if (currentLevelOnly) {
            box = modelsBoundingBox(levels.back().models, worldBoxes);
        } else {
            for (const ScaffoldLevel& level : levels) {
                BBox b = modelsBoundingBox(level.models, worldBoxes);
                // Skipped before the shift, so that the limits of an empty box are never moved and
                // merged.
                if (b.isEmpty()) continue;
                b.translate({0, 0, level.height});
                box.merge(b);
            }
        }
    }
    minX = box.min.x;
    minY = box.min.y;
    minZ = box.min.z;
    maxX = box.max.x;
    maxY = box.max.y;
    maxZ = box.max.z;
    return modelCount(currentLevelOnly);
}

bool SceneManagerImpl::renderImage(QImage& out, int width, int height, const ImageOptions& options) {
    // The image is made in any case; a false result means only that no model is in it.
    out = scene()->renderToImage(width, height, options);
    return !scene()->models(false).empty();
}

bool SceneManagerImpl::modelsInVolume(bool& centred, const ModelPtrs& models) {
    const BBox box = modelsBoundingBox(models, true);
    centred = isCentred(box);
    return scene()->isBoxInBuildArea(box);
}

bool SceneManagerImpl::allModelsInVolume(bool& centred) { return modelsInVolume(centred, scene()->models(false)); }

bool SceneManagerImpl::previewInVolume() {
    const Scene* s = scene();
    // The print-file preview takes precedence. With no preview at all the slice test receives null
    // and answers false.
    return s->gcodePreview() ? s->isGcodePreviewInBuildArea(s->gcodePreview())
                             : s->isSlicePreviewInBuildArea(s->slicePreview());
}

bool SceneManagerImpl::gcodeInVolume(bool& centred, const GcodeId& id) {
    // Without an object the answer is centred but not in the volume, so the caller sees one
    // problem instead of two.
    centred = true;
    if (!id.object()) return false;
    const BBox box = id.object()->boundingBox();
    centred = isCentred(box);
    return scene()->isBoxInBuildArea(box);
}

bool SceneManagerImpl::modelsOnPlatform(const ModelPtrs& models) { return scene()->areModelsOnFloor(models); }

// Looks at the current level only, while allModelsInVolume takes the models of all levels.
bool SceneManagerImpl::allModelsOnPlatform() { return scene()->areModelsOnFloor(scene()->models(true)); }

int SceneManagerImpl::totalSupportCount(bool currentLevelOnly) {
    // Unattached supports are counted whatever the flag says, as they belong to no model and so to
    // no level list.
    size_t n = editor()->unattachedSupports().size();
    for (const ModelPtr& m : scene()->models(currentLevelOnly)) n += m->supports().size();
    return static_cast<int>(n);
}

// --- scaffolds ---

int SceneManagerImpl::scaffoldCount() {
    // An empty level stack counts as one scaffold: 0 gives 1, 1 gives 1, 3 gives 3.
    return std::max(1, static_cast<int>(scene()->levels().size()));
}

int SceneManagerImpl::setScaffoldParams(const float params[4]) {
    Scene* s = scene();
    // The plane stores its top, not the column height: a height of 10 and a thickness of 2 give a
    // top of 12. The third value is cut to a whole number.
    const ScaffoldPlane::Rect rect{params[0] + params[1], params[1], static_cast<int32_t>(params[2]), params[3]};
    ScaffoldPlanePtr draft = s->templatePlane();
    if (draft) {
        // Recovers the old column height, 12 - 2 = 10, and must be read before setRect replaces
        // it. An undoable command is made only if the height really changes and the top level has
        // columns to adjust; the other values are set without one.
        const float height = draft->rect().top - draft->rect().thickness;
        const std::vector<ScaffoldLevel>& levels = s->levels();
        if (std::fabs(height - params[0]) > kTolerance && !levels.empty() && !levels.back().columns.empty())
            CommandStack::instance()->push(
                std::make_unique<ScaffoldInfoUpdateCommand>(levels.back().columns, params[0]), true);
    } else {
        const Platform* platform = s->platform();
        // Without a platform the plane starts with zero width and depth.
        draft = std::make_shared<ScaffoldPlane>(platform ? platform->width() : 0, platform ? platform->depth() : 0);
        s->setTemplatePlane(draft);
    }
    draft->setRect(rect);
    return 0;
}

int SceneManagerImpl::scaffoldParams(float (&out)[4]) {
    const ScaffoldPlanePtr& draft = scene()->templatePlane();
    // The array is left untouched here, so the caller has to check for -1 before reading it.
    if (!draft) return -1;
    const ScaffoldPlane::Rect& r = draft->rect();
    // Reverses the sum made in setScaffoldParams: a top of 12 with a thickness of 2 gives back the
    // height 10.
    out[0] = r.top - r.thickness;
    out[1] = r.thickness;
    out[2] = static_cast<float>(r.kind);
    out[3] = r.extra;
    return 0;
}

bool SceneManagerImpl::topScaffoldHasSupports() {
    const std::vector<ScaffoldLevel>& levels = scene()->levels();
    // An empty stack answers true, as there is no top level that lacks supports.
    return levels.empty() || !levels.back().columns.empty();
}

bool SceneManagerImpl::scaffoldsComplete() {
    const std::vector<ScaffoldLevel>& levels = scene()->levels();
    // The top level is left out, so with three levels the first two must have columns. With one
    // level or none the range is empty and the answer is true; the test for empty keeps the end
    // from moving before the beginning.
    return std::all_of(levels.begin(), levels.end() - (levels.empty() ? 0 : 1),
                       [](const ScaffoldLevel& l) { return !l.columns.empty(); });
}

}  // namespace graph
