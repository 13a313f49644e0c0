// The edit manager's support operations: automatic generation (run on the task thread, applied
// later as one command), hand placement in support editing with its previews, removal and clearing.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "CommandStack.h"
#include "EditManagerImpl.h"
#include "Guarded.h"
#include "SupportCommands.h"
#include "SupportEditor.h"
#include "graph/ColorTable.h"
#include "graph/MeshModel.h"
#include "graph/Scene.h"
#include "graph/Selection.h"
#include "graph/SlcModel.h"
#include "support/SupportGenerator.h"

namespace graph {

using support::SupportStructure;
using support::SupportStructurePtr;
using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

constexpr float kTolerance = 0.001f;

Scene* scene() { return Scene::instance(); }
SupportEditor* editor() { return SupportEditor::instance(); }

// Support editing with at least one model on the current level.
bool editingSupports() { return scene()->mode() == Scene::MODE_SUPPORT && !scene()->models(true).empty(); }

// The models as support generation sees them: mesh models, then slice-contour models, each with
// its world matrix and box without the level height, optionally raised so that its bottom lies at
// liftHeight. The list is reordered to match, so that an index addresses both.
support::SupportInput buildSupportInput(ModelPtrs& models, float liftHeight) {
    // Callers must run this before they keep any index into the model list, because the list they
    // pass in is rewritten here.
    support::SupportInput input;
    ModelPtrs meshModels, sliceModels;
    for (const ModelPtr& m : models) {
        tvmesh::Mat4 matrix = m->worldMatrix(false);
        BBox box = m->localBoundingBox();
        if (liftHeight > kTolerance) {
            // With liftHeight 5 and a box bottom at 2, dz is 3, and both the matrix and the box
            // move up by 3. A lift at or below the tolerance leaves the model where it stands.
            const float dz = liftHeight - box.min.z;
            matrix = tvmesh::Mat4::translation({0, 0, dz}).mul(matrix);
            box.min.z += dz;
            box.max.z += dz;
        }
        if (auto* mesh = dynamic_cast<MeshModel*>(m.get())) {
            input.meshes.push_back({mesh->renderMesh().mesh(), matrix, box});
            meshModels.push_back(m);
        } else if (auto* slc = dynamic_cast<SlcModel*>(m.get())) {
            // A slice model without render data is left out of the input and of the rewritten list
            // alike, which keeps the indices of the two in step.
            if (!slc->renderData()) continue;
            input.slices.push_back({slc->renderData()->data(), matrix, box});
            sliceModels.push_back(m);
        } else {
            // A model of neither kind has no geometry to hand over, so it drops out of the list
            // and of the merged bounds too.
            continue;
        }
        input.bounds.merge(box);
    }
    // Meshes come first, then slices, each group in its old order: a list of slice A and mesh B
    // comes back as B, A, so A moves from index 0 to index 1.
    models = std::move(meshModels);
    models.insert(models.end(), sliceModels.begin(), sliceModels.end());
    return input;
}

// A support for the structure and, under it, one for every child structure.
SupportPtr makeSupport(const SupportStructure& s, Model* owner, const SupportPtr& parent, const SupportShape& shape) {
    // The recursion hands the same owner and shape to the whole tree, and each child gets the
    // support just made as its parent.
    auto support = std::make_shared<Support>(s, shape);
    support->setModel(owner);
    support->setParent(parent);
    for (const SupportStructurePtr& c : s.children) support->addChild(makeSupport(*c, owner, support, shape));
    return support;
}

// The point of the support's centre line at height h (mm, level frame): its top when h lies above
// it, or less than a millimetre below a top without tip; its bottom when h lies below it.
Vec3 pointOnSupportAtHeight(const Support& s, const Vec3& at) {
    // Only the height of the picked point matters for the search. The points are taken as running
    // from top to bottom, which is what the front, the back and the segment test below rely on.
    const float h = at.z;
    std::vector<Vec3> p;
    for (const Vec3& q : s.points()) p.push_back(s.matrix().transformPoint(q));
    if (p.empty()) return at;
    const Vec3& top = p.front();
    // For h = 10, a top without tip at 10.5 is returned as it is, so the new end joins the
    // existing end instead of a spot just beneath it.
    if ((!s.flag(Support::FLAG_TIP) && top.z > h + kTolerance && top.z < h + 1 - kTolerance) || top.z < h)
        return top;
    if (h < p.back().z) return p.back();
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        if (!(p[i].z > h && h > p[i + 1].z)) continue;
        // Linear interpolation along the segment: from z = 10 down to z = 4 with h = 7, t is -3 /
        // -6 = 0.5, the middle.
        const float t = (h - p[i].z) / (p[i + 1].z - p[i].z);
        return {p[i].x + t * (p[i + 1].x - p[i].x), p[i].y + t * (p[i + 1].y - p[i].y), h};
    }
    return at;
}

// A hit on a support lies on its surface, so it is moved to the centre line at the same height;
// other hits are used unchanged.
Vec3 endPoint(const PickResult& r) { return r.support ? pointOnSupportAtHeight(*r.support, r.point) : r.point; }

// Puts the higher end first and tells whether the line between is too flat for the overhang angle.
bool orderAndCheckFlat(PickResult& a, PickResult& b, const SupportParams& params) {
    // The swap changes the caller's picks, so after the call a is the upper end and b the lower
    // one, and the callers build on that.
    if (a.point.z < b.point.z) std::swap(a, b);
    Vec3 dir = b.point - a.point;
    if (dir.length() > 0) dir.normalize();
    // -dir.z is the cosine of the angle between the line and straight down. With an overhang angle
    // of 45 the limit is about 0.707: a line leaning 60 degrees gives 0.5 and is too flat, one
    // leaning 30 degrees gives 0.866 and passes.
    return -dir.z - std::cos(params.overhangAngle * tvmesh::DEG_TO_RAD) <= kTolerance;
}

// Overwrites the pick with the point on the plane z = 0. Model and support are emptied because
// callers recognise a plate hit by both being null.
void platformPick(PickResult& pick, const float point[2]) {
    float distance = 0;
    const Vec3 p = scene()->screenToPlane(point, 0, false, distance);
    pick.model.reset();
    pick.support.reset();
    pick.point = p;
    pick.normal = Vec3::UNIT_Z;
    pick.distance = distance;
}

// The part of the current level a column may stand in: its box grown by half its height times the
// overhang's tangent.
bool columnInReach(const Vec3& foot, const SupportParams& params) {
    // With a box top at 40 and an overhang angle of 45, g is 40 * 1 * 0.5 = 20, so the foot may
    // stand up to 20 outside the box on each side.
    const BBox box = scene()->boundingBox(true, true, true);
    const float g = box.max.z * std::tan(params.overhangAngle * tvmesh::DEG_TO_RAD) * 0.5f;
    return foot.x >= box.min.x - g - kTolerance && foot.x <= box.max.x + g + kTolerance &&
           foot.y >= box.min.y - g - kTolerance && foot.y <= box.max.y + g + kTolerance;
}

// A model under the point, or else, where allowed, the plate point under it.
bool pickSupportTarget(PickResult& pick, const float point[2], bool platformAllowed) {
    // The reset keeps a result from an earlier pick from showing through when nothing is hit now.
    pick = PickResult();
    if (scene()->pickModel(pick, point)) return true;
    if (!platformAllowed) return false;
    platformPick(pick, point);
    return true;
}

// The nearer of a model and a support under the point, unless the plate lies in front of it.
void pickSupportEnd(PickResult& pick, const float point[2]) {
    // The fresh result matters for the distances compared below: a distance still at FLT_MAX is
    // read as nothing hit, and the plate is taken instead.
    pick = PickResult();
    scene()->pickModel(pick, point);
    PickResult onSupport;
    // The comparison is strict, so a model and a support at the same distance resolve to the
    // model.
    if (scene()->pickSupport(onSupport, point) && pick.distance > onSupport.distance) pick = onSupport;
    float distance = 0;
    scene()->screenToPlane(point, 0, false, distance);
    // The platform in front of the hit, or level with it.
    if (pick.distance == FLT_MAX || distance - pick.distance <= kTolerance) platformPick(pick, point);
}

// Creates the preview support on first use and leaves it with the scene, so later drag steps
// rebuild that one object instead of adding new ones.
std::shared_ptr<Support> activeSupport() {
    std::shared_ptr<Support> active = scene()->activeSupport();
    if (!active) {
        active = std::make_shared<Support>();
        scene()->setActiveSupport(active);
    }
    return active;
}

}  // namespace

// --- queries and the preview ---

int EditManagerImpl::pickedModelSupportCount() {
    int n = 0;
    for (const ModelPtr& m : Selection::instance()->pickedModels()) n += static_cast<int>(m->supports().size());
    return n;
}

// During support editing the answer follows the parameters last used for placing or generating; in
// other modes it follows the committed ones.
int EditManagerImpl::supportType() {
    const SupportEditor* e = editor();
    return scene()->mode() == Scene::MODE_SUPPORT ? e->workingParams.type : e->committedParams.type;
}

bool EditManagerImpl::hasPickedSupport() { return !Selection::instance()->pickedSupports().empty(); }

// The flag is set even when there is no active support, and it makes repeated calls do nothing
// until hideActiveSupport resets it.
void EditManagerImpl::showActiveSupport() {
    if (activeSupportShown_) return;
    activeSupportShown_ = true;
    if (const std::shared_ptr<Support>& s = scene()->activeSupport()) s->show();
}

void EditManagerImpl::hideActiveSupport() {
    if (!activeSupportShown_) return;
    activeSupportShown_ = false;
    if (const std::shared_ptr<Support>& s = scene()->activeSupport()) s->hide();
}

void EditManagerImpl::clearActiveSupport() { scene()->setActiveSupport(nullptr); }

// --- generation ---

int EditManagerImpl::generateSupports(SupportPtrs& out, const ModelPtrs& models, const SupportParams& params,
                                      ProgressCallback callback, void* user) {
    // Emptied before the checks, so a refused call leaves no supports from an earlier run in the
    // caller's list. Zero means success; a wrong mode or an empty model list gives 1.
    out.clear();
    if (scene()->mode() != Scene::MODE_SUPPORT || models.empty()) return 1;
    return runGuarded([&] {
        // The generator gets every usable model of the level, not just the requested ones; the
        // index list tells it which of them are to be supported.
        ModelPtrs all = scene()->models(true);
        // Only type 2 raises the models to liftHeight; for other types the zero keeps them at
        // their own height.
        const support::SupportInput input = buildSupportInput(all, params.type == 2 ? params.liftHeight : 0.0f);
        support::ModelIndexList indices;
        ModelPtrs targets;
        for (size_t i = 0; i < all.size(); ++i) {
            if (std::find(models.begin(), models.end(), all[i]) == models.end()) continue;
            // The index is valid for the input because buildSupportInput has already reordered the
            // list. Requested models that are not on the level, or were dropped there, get no
            // index.
            indices.push_back(static_cast<int32_t>(i));
            // Kept parallel to the indices, so that lists[j] can be assigned to targets[j] further
            // down.
            targets.push_back(all[i]);
        }
        std::vector<std::vector<SupportStructurePtr>> lists;
        const int rc = support::SupportGenerator().generate(lists, indices, input, params, callback, user);
        // A nonzero code leaves before any support is made and before the working parameters
        // change.
        if (rc != 0) return rc;
        const SupportShape shape = shapeOf(params);
        for (size_t j = 0; j < lists.size() && j < targets.size(); ++j)
            for (const SupportStructurePtr& s : lists[j])
                if (s) out.push_back(makeSupport(*s, targets[j].get(), nullptr, shape));
        // Reached only after a successful run. The new supports are in the output list alone until
        // addGeneratedSupports turns them into a command.
        editor()->workingParams = params;
        return 0;
    });
}

int EditManagerImpl::generateModelSupports(SupportPtrs& out, const ModelPtr& model, const SupportParams& params,
                                           ProgressCallback callback, void* user) {
    return generateSupports(out, ModelPtrs{model}, params, callback, user);
}

// Runs on the picked models; with nothing picked the empty list makes generateSupports return 1.
int EditManagerImpl::generatePickedSupports(SupportPtrs& out, const SupportParams& params, ProgressCallback callback,
                                            void* user) {
    return generateSupports(out, Selection::instance()->pickedModels(), params, callback, user);
}

bool EditManagerImpl::addGeneratedSupports(const SupportPtrs& supports) {
    // An empty result pushes no command, so the history gets no step that changes nothing, and the
    // call still reports true.
    if (!supports.empty()) push(std::make_unique<SupportAddCommand>(supports, true));
    return true;
}

// --- placing single supports ---

bool EditManagerImpl::placeSupport(const PickResult& pick, const SupportParams& params, bool preview) {
    // Shared by hovering, which previews, and by clicking, which may push a command. True is
    // returned even when nothing could be placed.
    ModelPtrs models = scene()->models(true);
    const bool nearModel = std::any_of(models.begin(), models.end(), [&](const ModelPtr& m) {
        const BBox b = m->worldBoundingBox();
        // Each box is widened by one post diameter, so a point just beside a model still counts as
        // near it.
        const float grow = params.postDiameter;
        return pick.point.x >= b.min.x - grow && pick.point.x <= b.max.x + grow && pick.point.y >= b.min.y - grow &&
               pick.point.y <= b.max.y + grow;
    });
    // A point is refused only if it is both away from every model and outside the build area; a
    // model reaching past the area can still be supported.
    if (!nearModel && !scene()->isPointInBuildArea(pick.point.x, pick.point.y)) return true;

    // Reorders the models, and the model index returned by the generator below refers to this new
    // order.
    const support::SupportInput input = buildSupportInput(models, 0);
    const SupportShape shape = shapeOf(params);
    support::SupportGenerator generator;
    SupportPtr made;
    if (params.type == 1) {
        // The box height, passed on separately below, is measured over the models left after the
        // reordering.
        const BBox box = modelsBoundingBox(models, true);
        support::PlacedSupport placed;
        generator.addLineSupport(placed, input, box, pick.point, pick.normal.z <= kTolerance, box.size().z, params);
        if (placed.structure) {
            // An index such as -1 names no model; the support is then made without an owner, which
            // the code below has to deal with.
            const bool known = placed.modelIndex >= 0 && placed.modelIndex < static_cast<int>(models.size());
            made = makeSupport(*placed.structure, known ? models[static_cast<size_t>(placed.modelIndex)].get() : nullptr,
                               nullptr, shape);
        }
    } else if (params.type == 2) {
        SupportStructurePtr s;
        generator.addNodeSupport(s, input, pick.point, pick.normal, params);
        // A node support belongs to the model under the cursor, which hoverSupportAt and
        // placeSupportAt ensure by refusing the plate for this type.
        if (s) made = makeSupport(*s, pick.model.get(), nullptr, shape);
    }

    if (preview) {
        // Nothing hangs from a vertical face.
        if (made && std::fabs(pick.normal.z) <= kTolerance) made.reset();
        // Passing null is intended: when nothing could be made, the previous preview goes away.
        scene()->setActiveSupport(made);
    } else if (made) {
        // On a vertical or downward face the picked model becomes the owner, whatever the
        // generator chose. On an upward face the generator's choice stands.
        if (pick.model && pick.normal.z <= kTolerance) made->setModel(pick.model.get());
        // A support that still has no owner is dropped without a command.
        if (made->model()) push(std::make_unique<SupportAddCommand>(SupportPtrs{made}, false));
    }
    editor()->workingParams = params;
    return true;
}

// Returns false only when neither the height line nor the preview is wanted, since then there is
// nothing to update.
bool EditManagerImpl::hoverSupportAt(int x, int y, const SupportParams& params, bool heightLine, bool preview) {
    if (!heightLine && !preview) return false;
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    ColorTable* colors = ColorTable::instance();
    PickResult pick;
    if (pickSupportTarget(pick, point, params.type == 1)) {
        // Points below the plate are raised to it, so neither the preview nor the height line goes
        // under z = 0.
        pick.point.z = std::max(pick.point.z, 0.0f);
        if (preview) placeSupport(pick, params, true);
        if (heightLine) colors->setHeightLine(pick.point.z, colors->defaultHeightLineColor());
    } else {
        // Off every target the old preview is removed and the height line is sent far below the
        // plate.
        scene()->setActiveSupport(nullptr);
        colors->setHeightLine(-FLT_MAX, colors->defaultHeightLineColor());
    }
    return true;
}

bool EditManagerImpl::placeSupportAt(int x, int y, const SupportParams& params, bool preview) {
    // Comes before the mode check, so a leftover preview disappears even when nothing is placed.
    scene()->setActiveSupport(nullptr);
    if (!editingSupports()) return true;
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    PickResult pick;
    if (!pickSupportTarget(pick, point, params.type == 1)) return true;
    pick.point.z = std::max(pick.point.z, 0.0f);
    return placeSupport(pick, params, preview);
}

// --- drawing a support between two points ---

bool EditManagerImpl::beginSupportConnection(int x, int y) {
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    // The press is kept for dragSupportConnection and addSupportConnection, which both read it as
    // the first end.
    pickSupportEnd(pressPick_, point);
    return true;
}

bool EditManagerImpl::dragSupportConnection(int x, int y, const SupportParams& params) {
    if (!editingSupports()) return false;
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    PickResult b;
    pickSupportEnd(b, point);
    // A copy, because the ordering below may swap the two ends; the stored press must stay the
    // same for the next drag step.
    PickResult a = pressPick_;
    const bool tooFlat = orderAndCheckFlat(a, b, params);
    const std::shared_ptr<Support> active = activeSupport();

    SupportStructure s;
    // The open top marks lines that addSupportConnection would turn down: ends at equal height, no
    // model at either end, too flat, or an upper end on a face that does not look down.
    if (std::fabs(b.point.z - a.point.z) <= kTolerance || (!a.model && !b.model)) s.openTop = true;
    else s.openTop = tooFlat || (!a.support && a.normal.z >= -kTolerance);
    s.topContact = !a.support;
    const Vec3 start = endPoint(a), end = endPoint(b);
    s.points.push_back(start);
    // With 5 tip layers of 0.05 the tip is 0.25 long.
    const float tip = static_cast<float>(params.tipLayers) * params.layerHeight;
    // A tip is added only where the top meets something other than a support, and only if the line
    // is long enough to hold it. The structure then has three points instead of two.
    if (!a.support && tip <= (end - start).length()) {
        Vec3 dir = end - start;
        dir.normalize();
        s.points.push_back(start + dir * tip);
    }
    s.points.push_back(end);
    support::SupportGenerator().buildMeshes(s.meshes, s, params);
    // Rebuilds the scene's preview object in place; no command is pushed while dragging.
    active->build(s, shapeOf(params));
    active->show();
    editor()->workingParams = params;
    return true;
}

bool EditManagerImpl::addSupportConnection(int x, int y, const SupportParams& params) {
    scene()->setActiveSupport(nullptr);
    if (!editingSupports()) return true;
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    // The press is used up here, so a later call without a new press cannot reuse the old end.
    PickResult a = pressPick_;
    pressPick_ = PickResult();
    PickResult b;
    pickSupportEnd(b, point);
    if (!a.model && !b.model) return true;
    if (orderAndCheckFlat(a, b, params)) return true;
    // The upper end must hang from a support or from a face that looks down.
    if (!a.support && a.normal.z >= -kTolerance) return true;
    // Taken after the ordering, so start is the upper end, as the generator calls below expect
    // from a.
    const Vec3 start = endPoint(a), end = endPoint(b);

    ModelPtrs models = scene()->models(true);
    const support::SupportInput input = buildSupportInput(models, 0);
    support::SupportGenerator generator;
    SupportStructurePtr s;
    // Type 0 connects by a path and type 2 by a node support; with other types s stays null and
    // nothing is pushed.
    if (params.type == 0)
        generator.connectPathSupport(s, input, start, end, !a.support, !b.support, params);
    else if (params.type == 2)
        generator.connectNodeSupport(s, input, start, a.normal, end, b.normal, !a.support, !b.support, params);
    if (s) {
        // A support drawn onto another support hangs from it.
        const SupportPtr made = makeSupport(*s, a.model.get(), b.support, shapeOf(params));
        push(std::make_unique<SupportAddCommand>(SupportPtrs{made}, false));
    }
    editor()->workingParams = params;
    return true;
}

// --- columns raised from the platform ---

bool EditManagerImpl::beginUnattachedSupport(int x, int y) {
    if (!editingSupports()) return false;
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    PickResult hit;
    // A column starts on bare plate only; a press on a model or support is refused and leaves the
    // stored press untouched.
    if (scene()->pickModel(hit, point) || scene()->pickSupport(hit, point)) return false;
    pressPick_ = PickResult();
    platformPick(pressPick_, point);
    return true;
}

// Fills in the structure whether or not the column may stand, so the drag can show it, and returns
// whether it may be added.
bool EditManagerImpl::unattachedColumn(SupportStructure& s, int x, int y, const SupportParams& params) {
    const Vec3 foot = pressPick_.point;
    Vec3 top = scene()->closestPointOnViewRay(static_cast<float>(x), static_cast<float>(y), foot);
    // Only the height of the ray point is used; x and y are taken from the foot to keep the column
    // vertical.
    top.x = foot.x;
    top.y = foot.y;
    // The column grows no higher than the top of the level's box, however far the cursor goes.
    top.z = std::min(top.z, scene()->boundingBox(true, true, true).max.z);
    // With the foot at 0 and 10 base layers of 0.05, the base ends at 0.5. A column higher than
    // that gets an extra point there; a lower one runs straight from top to foot.
    const float base = foot.z + static_cast<float>(params.baseLayers) * params.layerHeight;
    s.points = {top};
    if (top.z > base) s.points.push_back({foot.x, foot.y, base});
    s.points.push_back(foot);
    // A column without height, or with its foot too far from the models, is refused; the open top
    // shows this in the preview.
    const bool addable = top.z > kTolerance && columnInReach(foot, params);
    s.openTop = !addable;
    s.topContact = false;
    s.bottomFoot = true;
    support::SupportGenerator().buildMeshes(s.meshes, s, params);
    return addable;
}

bool EditManagerImpl::dragUnattachedSupport(int x, int y, const SupportParams& params) {
    if (!editingSupports()) return false;
    SupportStructure s;
    // The result is ignored on purpose of display: a refused column is still drawn, with its top
    // open.
    unattachedColumn(s, x, y, params);
    const std::shared_ptr<Support> active = activeSupport();
    active->build(s, shapeOf(params));
    active->show();
    editor()->workingParams = params;
    return true;
}

bool EditManagerImpl::addUnattachedSupport(int x, int y, const SupportParams& params) {
    if (!editingSupports()) return false;
    SupportStructure s;
    if (!unattachedColumn(s, x, y, params)) return false;
    // Made without owner and parent, hence the separate command for supports that belong to no
    // model.
    push(std::make_unique<UnattachedSupportAddCommand>(makeSupport(s, nullptr, nullptr, shapeOf(params))));
    return true;
}

// --- removal ---

bool EditManagerImpl::removeSupportAt(int x, int y) {
    if (!editingSupports()) return false;
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    PickResult hit;
    // A press on empty space, or on a support hidden behind a model, removes nothing; the view is
    // told of a change only when a support went.
    if (!scene()->pickSupport(hit, point) || !hit.support) return false;
    PickResult model;
    // A model strictly nearer than the support hides it; at equal distance the support can still
    // be removed.
    if (scene()->pickModel(model, point) && hit.distance > model.distance) return false;
    Selection* selection = Selection::instance();
    // The selection lets go of the support before the command runs, so neither the picked list nor
    // the active item refers to a removed one.
    selection->unpickSupport(hit.support);
    if (selection->active() == hit.support) selection->setActive(nullptr);
    // Supports with an owner and columns without one are removed by different commands, matching
    // the way they were added.
    if (hit.model) push(std::make_unique<SupportRemoveCommand>(SupportPtrs{hit.support}));
    else push(std::make_unique<UnattachedSupportRemoveCommand>(SupportPtrs{hit.support}));
    return true;
}

bool EditManagerImpl::deletePickedSupport() {
    Selection* selection = Selection::instance();
    if (selection->pickedSupports().empty()) return false;
    // The command is built from the picked list, so the selection must be cleared after it, not
    // before.
    push(std::make_unique<SupportRemoveCommand>(selection->pickedSupports()));
    selection->clearSupports();
    return true;
}

bool EditManagerImpl::clearPickedModelSupports(bool undoable) {
    const ModelPtrs& picked = Selection::instance()->pickedModels();
    // This check is essential: clearModelSupports takes an empty list to mean the whole level, so
    // passing an empty selection on would clear every model.
    if (picked.empty()) return false;
    clearModelSupports(picked, undoable);
    return true;
}

bool EditManagerImpl::clearModelSupports(const ModelPtrs& models, bool undoable) {
    const ModelPtrs list = models.empty() ? scene()->models(true) : models;
    if (list.empty()) return false;
    if (undoable) {
        // Unattached columns count as well, so a level with columns but no model supports still
        // gets a command. With a total of 0 none is pushed, yet the result is true.
        size_t n = editor()->unattachedSupports().size();
        for (const ModelPtr& m : list) n += m->supports().size();
        if (n != 0) push(std::make_unique<ModelSupportClearCommand>(list));
        return true;
    }
    for (const ModelPtr& m : list) {
        // Must come before clearSupports, which empties the very list that is handed over here.
        if (scene()->mode() == Scene::MODE_SUPPORT) editor()->markRemoved(m->supports());
        m->clearSupports();
    }
    // The direct way also drops the unattached columns, whichever models were listed, and leaves
    // nothing in the history.
    editor()->clearUnattached();
    return true;
}

}  // namespace graph
