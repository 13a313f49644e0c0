/*
 * Keeps a tree of support structures with their meshes, placement, selection state and drawing. A
 * support's matrix does not build on its parent's, so transform hands the same change down to the
 * children, and drawing and picking recurse without stacking matrices. State changes also run down
 * the tree, while adding or removing a child is reported upwards, to the ancestors and the model
 * found at the top. The bounding boxes cover a support's own meshes only. Picking goes through the
 * children too and tells a support's own hit from one on a descendant.
 */
#include "Support.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "Model.h"
#include "Scene.h"
#include "SceneUtil.h"
#include "Selection.h"
#include "ShaderManager.h"
#include "support/SupportParams.h"
#include "support/SupportRecords.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// Sine of the 45-degree overhang threshold the support shading uses.
const float kOverhangSin = std::sin(45.0f * tvmesh::DEG_TO_RAD);

void setFrontMaterial(const Rgba& c) { glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, c.data()); }

}  // namespace

// A sphere diameter of -1 stands for a support without sphere ends, whatever diameter the
// parameters hold.
SupportShape shapeOf(const SupportParams& p) {
    return {p.type, p.postDiameter, p.tipDiameter, p.baseDiameter, p.sphereEnds ? p.sphereDiameter : -1.0f};
}

Support::Support(const support::SupportStructure& s, const SupportShape& shape) { build(s, shape); }

Support::Support(const support::SupportStructure& s, const SupportParams& params) { buildFromParams(s, params); }

// Children and parent are not taken over, so a plain copy stands alone; clone rebuilds the tree
// around it. The model reference is copied and still names the source's model until setModel
// changes it.
Support::Support(const Support& o)
    : Object(o), matrix_(o.matrix_), box_(o.box_), model_(o.model_), points_(o.points_), shape_(o.shape_),
      instances_(o.instances_) {
    std::copy(std::begin(o.flags_), std::end(o.flags_), std::begin(flags_));
}

Support::~Support() = default;

// Replaces the state of the whole subtree, so bits a child had on its own are lost. addState and
// removeState change only the bits in the mask.
void Support::setState(uint32_t bits) {
    Object::setState(bits);
    for (const SupportPtr& c : children_) c->setState(bits);
}

void Support::addState(uint32_t mask) {
    Object::addState(mask);
    for (const SupportPtr& c : children_) c->addState(mask);
}

void Support::removeState(uint32_t mask) {
    Object::removeState(mask);
    for (const SupportPtr& c : children_) c->removeState(mask);
}

void Support::clean() {
    Object::clean();
    for (const SupportPtr& c : children_) c->clean();
}

void Support::setSelectable(bool selectable) {
    // When this support already has the wanted value, the children are not visited either.
    if (selectable == isSelectable()) return;
    for (const SupportPtr& c : children_) c->setSelectable(selectable);
    Object::setSelectable(selectable);
}

// Replaces the flags, points, shape and meshes but keeps the matrix and children, so a rebuilt
// support stays where it was placed. The cached box no longer fits the new meshes and is marked
// stale.
void Support::build(const support::SupportStructure& s, const SupportShape& shape) {
    flags_[FLAG_MARKED] = s.openTop;
    flags_[FLAG_TIP] = s.topContact;
    flags_[FLAG_COLUMN] = s.bottomFoot;
    points_ = s.points;
    shape_ = shape;
    instances_.clear();
    instances_.reserve(s.meshes.size());
    for (const tvmesh::MeshInstance& m : s.meshes) instances_.push_back({RenderMesh(m.mesh), m.matrix});
    boxStale_ = true;
}

void Support::buildFromParams(const support::SupportStructure& s, const SupportParams& params) {
    build(s, shapeOf(params));
}

// The weak reference leads to a cell holding the model's address. Both steps can fail: the cell
// may be gone, or may hold null, and either way the result is null.
Model* Support::model() const {
    const std::shared_ptr<Model*> m = model_.lock();
    return m ? *m : nullptr;
}

void Support::setModel(Model* model, bool recursive) {
    model_ = model ? model->selfRef() : std::weak_ptr<Model*>();
    if (recursive)
        for (const SupportPtr& c : children_) c->setModel(model, true);
}

Model* Support::rootModel() const {
    const Support* s = this;
    SupportPtr up;
    while ((up = s->parent())) s = up.get();
    // Walking by raw pointer is safe: each step holds the next ancestor alive through `up`.
    return s->model();
}

void Support::tellOwnerChain() {
    if (Model* m = rootModel()) m->onModified();
}

// Marks this support and its ancestors dirty before the model is told, so the marks are in place
// when onModified runs. Without a model, only the marking takes effect.
void Support::updateChainBoxes() {
    markDirty();
    for (SupportPtr s = parent(); s; s = s->parent()) s->markDirty();
    tellOwnerChain();
    if (Model* m = rootModel()) m->invalidateBoundingBox();
}

// Null and already listed children are ignored. A new child takes over this support's state, which
// setState passes on to the child's own descendants.
void Support::addChild(const SupportPtr& child) {
    if (!child || std::find(children_.begin(), children_.end(), child) != children_.end()) return;
    children_.push_back(child);
    child->setState(state());
    child->setAttached(true);
    tellOwnerChain();
    markDirty();
    // With a parent, its chain update reaches the remaining ancestors and the model's box. A
    // top-level support has no chain to walk and goes to its model directly.
    if (SupportPtr p = parent()) p->updateChainBoxes();
    else if (Model* m = model()) m->invalidateBoundingBox();
}

void Support::removeChild(const SupportPtr& child) {
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (!child || it == children_.end()) return;
    child->setAttached(false);
    children_.erase(it);
    Selection* selection = Selection::instance();
    // A removed support must not stay picked or active, or the selection would still refer to
    // something outside the tree.
    selection->unpickSupport(child);
    if (selection->active() == child) selection->setActive(nullptr);
    updateChainBoxes();
}

// Searches the descendants at any depth; the support itself does not count as contained.
bool Support::contains(const Support* s) const {
    return std::any_of(children_.begin(), children_.end(),
                       [s](const SupportPtr& c) { return c.get() == s || c->contains(s); });
}

int Support::countDescendants() const {
    int n = 0;
    // Each child adds one for itself plus its own descendants: a single child that has two
    // children gives 1 + 2 = 3.
    for (const SupportPtr& c : children_) n += 1 + c->countDescendants();
    return n;
}

// Multiplying from the left applies m after the existing placement. Children need the same m
// because their matrices do not include this one; skipping them would leave them behind.
void Support::transform(const Mat4& m) {
    matrix_ = m.mul(matrix_);
    markDirty();
    boxStale_ = true;
    for (const SupportPtr& c : children_) c->transform(m);
}

BBox Support::boundingBox() {
    // Computed on demand from the transformed vertices and then kept until build or transform
    // marks it stale. Instances without a mesh are skipped.
    if (boxStale_) {
        box_ = BBox::EMPTY;
        for (const RenderMeshInstance& inst : instances_)
            if (const tvmesh::MeshPtr& mesh = inst.renderMesh.mesh())
                box_.merge(transformedPointsBox(mesh->vertices, matrix_.mul(inst.matrix)));
        boxStale_ = false;
    }
    return box_;
}

void Support::collectInstances(std::vector<tvmesh::MeshInstance>& out) const {
    out.clear();
    for (const RenderMeshInstance& inst : instances_) out.push_back({inst.renderMesh.mesh(), matrix_.mul(inst.matrix)});
    // The recursive call clears the vector it is given, so children fill a separate one that is
    // then appended. This support's instances come first, followed by each child's subtree.
    std::vector<tvmesh::MeshInstance> below;
    for (const SupportPtr& c : children_) {
        c->collectInstances(below);
        out.insert(out.end(), below.begin(), below.end());
    }
}

// Copies the subtree from the top down, so a child's copy gets the new parent rather than the old
// one. The children are put straight into the list instead of through addChild, which would
// overwrite their state and notify the model.
SupportPtr Support::clone(Model* owner, const SupportPtr& parent) const {
    auto copy = std::make_shared<Support>(*this);
    copy->setModel(owner);
    copy->parent_ = parent;
    for (const SupportPtr& c : children_) copy->children_.push_back(c->clone(owner, copy));
    return copy;
}

BBox Support::screenBoundingBox(const Mat4& camera, const double projection[16], const int viewport[4]) const {
    BBox box = BBox::EMPTY;
    for (const RenderMeshInstance& inst : instances_)
        if (const tvmesh::MeshPtr& mesh = inst.renderMesh.mesh())
            box.merge(projectedMeshBox(*mesh, matrix_.mul(inst.matrix), camera, projection, viewport));
    return box;
}

// --- drawing ---

Rgba Support::color(int drawMode) const {
    ColorTable* table = ColorTable::instance();
    const Scene* scene = Scene::instance();
    const Model* owner = model();
    uint32_t bits = state();
    // Under this option a support also shows its model's picked and active states, without its own
    // state being changed.
    if (owner && scene->renderOption() == 1) bits |= owner->state();
    const bool picked = bits & STATE_PICKED;
    const bool active = bits & STATE_ACTIVE;
    // In support mode the opaque passes use the support colours, with the marked flag winning over
    // any selection. Otherwise the support takes its model's extruder colours, or those of
    // extruder 0 when it has no model.
    if (drawMode != Model::DRAW_TRANSLUCENT && scene->mode() == Scene::MODE_SUPPORT) {
        if (flags_[FLAG_MARKED]) return table->colors[ColorTable::SUPPORT_MARKED];
        if (active && picked) return table->colors[ColorTable::SUPPORT_PICKED_ACTIVE];
        if (active) return table->colors[ColorTable::SUPPORT_ACTIVE];
        if (picked) return table->colors[ColorTable::SUPPORT_PICKED];
        return table->colors[ColorTable::SUPPORT];
    }
    const int extruder = owner ? owner->colorExtruder() : 0;
    if (picked && (state() & STATE_ACTIVE)) return table->pickedActiveColor(extruder);
    if (active) return table->activeColor(extruder);
    if (picked) return table->pickedColor(extruder);
    return table->modelColor(extruder);
}

void Support::draw(int drawMode, const BBox& sceneBox, int clipKind, float clipHeight, float alpha) {
    // Hiding a support hides its descendants as well, since they are reached only from the end of
    // this method.
    if (!isVisible()) return;
    // A highlighted support is drawn translucent while clipping is on. This must come before the
    // blending setup and the colour choice, which both depend on the mode.
    if (drawMode == Model::DRAW_HIGHLIGHTED && clipKind != Model::CLIP_NONE) drawMode = Model::DRAW_TRANSLUCENT;
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_DEPTH_TEST);
    if (drawMode == Model::DRAW_TRANSLUCENT) {
        glDisable(GL_LIGHTING);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDepthMask(GL_TRUE);
        glEnable(GL_LIGHTING);
    }
    const Rgba c = color(drawMode);
    setFrontMaterial(c);
    ColorTable* table = ColorTable::instance();
    ShaderManager* shaders = ShaderManager::instance();
    for (RenderMeshInstance& inst : instances_) {
        const Mat4 m = matrix_.mul(inst.matrix);
        glPushMatrix();
        double gl[16];
        toGlMatrix(m, gl);
        glMultMatrixd(gl);
        if (drawMode == Model::DRAW_LAYER_HEIGHTS) {
            shaders->bindGradualColorProgram(m, sceneBox.max.z);
            inst.renderMesh.draw();
            shaders->releaseGradualColorProgram();
        } else {
            // When highlighted, the support's own colour also serves as the floor contact colour,
            // so the contact area does not stand out.
            const Rgba& floor = drawMode == Model::DRAW_HIGHLIGHTED ? c : table->floorContactColor();
            shaders->bindModelProgram(floor, false, table->overhangColor(), kOverhangSin, m, clipKind, alpha,
                                      clipHeight, false);
            inst.renderMesh.draw();
            shaders->releaseModelProgram();
        }
        glPopMatrix();
    }
    glPopAttrib();
    glPopMatrix();
    // Runs after the pops, so the children start from the caller's matrix and attributes, as their
    // own matrices require.
    for (const SupportPtr& child : children_) child->draw(drawMode, sceneBox, clipKind, clipHeight, alpha);
}

void Support::drawOnFloor() {
    if (!isVisible()) return;
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    setFrontMaterial(color(Model::DRAW_NORMAL));
    ShaderManager* shaders = ShaderManager::instance();
    for (RenderMeshInstance& inst : instances_) {
        const Mat4 m = matrix_.mul(inst.matrix);
        glPushMatrix();
        double gl[16];
        toGlMatrix(m, gl);
        glMultMatrixd(gl);
        shaders->bindModelImageProgram(m);
        inst.renderMesh.draw();
        shaders->releaseModelImageProgram();
        glPopMatrix();
    }
    glPopAttrib();
    glPopMatrix();
    for (const SupportPtr& child : children_) child->drawOnFloor();
}

// --- picking ---

bool Support::pick(PickResult& r, bool& hitsOwn, const tvmesh::Ray& ray) {
    r = PickResult();
    hitsOwn = false;
    std::vector<MeshHit> hits;
    for (const RenderMeshInstance& inst : instances_) {
        const Mat4 m = matrix_.mul(inst.matrix);
        hits.clear();
        // The ray goes into the mesh's frame instead of the mesh into the ray's. The hit point is
        // then taken back, so distances are comparable between instances with different scales.
        if (!inst.renderMesh.pick(transformRay(ray, m.inverse()), hits)) continue;
        const MeshHit& hit = hits.front();
        const Vec3 point = m.transformPoint(hit.point);
        const float distance = (point - ray.origin).length();
        if (distance >= r.distance) continue;
        r = PickResult();
        r.point = point;
        // Normals need their own matrix to stay perpendicular under uneven scaling, and a unit
        // length again afterwards.
        r.normal = normalMatrix(m).transform(hit.normal);
        r.normal.normalize();
        r.triangle = inst.renderMesh.mesh()->triangle(static_cast<size_t>(hit.triangle));
        r.triangle.transform(m);
        r.distance = distance;
        hitsOwn = true;
    }
    for (const SupportPtr& child : children_) {
        PickResult candidate;
        bool childOwn = false;
        if (!child->pick(candidate, childOwn, ray)) continue;
        // Measured the same way as the own hits, whatever the child reports.
        candidate.distance = (candidate.point - ray.origin).length();
        if (candidate.distance >= r.distance) continue;
        r = candidate;
        // Only a hit on the child's own meshes is named here. For a deeper hit, the candidate
        // already carries the support filled in further down.
        if (childOwn) r.support = child;
        hitsOwn = false;
    }
    return r.distance < FLT_MAX;
}

// The caller should pass an empty out, since entries already in it would make the final test
// report a hit. If this support itself is met, out is left untouched and hitsOwn tells the caller
// to add it.
bool Support::supportsInRect(std::vector<PickResult>& out, bool& hitsOwn, const float corner1[2],
                             const float corner2[2], const Mat4& matrix, const double projection[16],
                             const int viewport[4]) {
    hitsOwn = false;
    const Mat4 m0 = matrix.mul(matrix_);
    for (const RenderMeshInstance& inst : instances_) {
        if (inst.renderMesh.intersectsRect(m0.mul(inst.matrix), projection, viewport, corner1, corner2)) {
            hitsOwn = true;
            return true;
        }
    }
    for (const SupportPtr& child : children_) {
        std::vector<PickResult> found;
        bool childOwn = false;
        // The children get the caller's matrix, not m0, because m0 already contains this support's
        // placement.
        if (!child->supportsInRect(found, childOwn, corner1, corner2, matrix, projection, viewport)) continue;
        // A child that is met itself stands for its whole branch; otherwise the descendants it
        // found are passed on.
        if (childOwn) {
            PickResult r;
            r.support = child;
            out.push_back(r);
        } else {
            out.insert(out.end(), found.begin(), found.end());
        }
    }
    return !out.empty();
}

}  // namespace graph
