/*
 * Keeps a model's placement, its cached boxes and its list of supports consistent while it is
 * edited. Placement edits build a new matrix, pass it through storeTransform, and on success
 * update the accumulated values and call invalidateTransform, which marks the project changed and
 * the boxes stale. The boxes are measured again only when read. Taking supports away also clears
 * them from the shared Selection, and the pick methods gather the answers of the individual
 * supports.
 */
#include "Model.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "Scene.h"
#include "SceneUtil.h"
#include "Selection.h"
#include "base/FileNameText.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat3;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// The model's pivot moved there and back: T(p) x m x T(-p).
Mat4 aboutPivot(const Mat4& m, const Vec3& p) {
    // Read from right to left: scaling by 2 about x = 10 takes 12 to 2, then 4, then 14, while 10
    // itself stays put.
    return Mat4::translation(p).mul(m).mul(Mat4::translation(-p));
}

bool isFinite(const Mat4& m) {
    return std::all_of(std::begin(m.m), std::end(m.m), [](float e) { return std::isfinite(e); });
}

}  // namespace

std::string shownFileNameOf(const std::string& path) {
    // Without a '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // kept.
    return base::shownFileName(std::string_view(path).substr(path.find_last_of('/') + 1));
}

// self_ is left to its initializer; copied, it would make the new model's supports refer to the
// old model.
Model::Model(const Model& o)
    : Object(o), modelBoxStale_(o.modelBoxStale_), worldBoxStale_(o.worldBoxStale_), modelBox_(o.modelBox_),
      worldBox_(o.worldBox_), baseMatrix_(o.baseMatrix_),
      transform_(o.transform_), rotation_(o.rotation_), position_(o.position_), scale_(o.scale_),
      defaultExtruder_(o.defaultExtruder_), extruder_(o.extruder_) {}

std::string Model::shownName() const { return shownFileNameOf(name()); }

void Model::clean() {
    Object::clean();
    for (const SupportPtr& s : supports_) s->clean();
}

void Model::onAppearanceChanged() {
    // Before the model joins a scene, changes go unannounced.
    if (scene_) scene_->requestUpdate(1);
}

void Model::onModified() {
    if (scene_) scene_->setModified(isDirty());
}

void Model::renderSupports(int drawMode, const BBox& sceneBox, int clipKind, float clipHeight, float alpha) {
    if (!isVisible()) return;
    for (const SupportPtr& s : supports_) s->draw(drawMode, sceneBox, clipKind, clipHeight, alpha);
}

BBox Model::worldBoundingBox() {
    // Has its own flag, so adding or removing a support does not force the mesh to be measured
    // again.
    if (worldBoxStale_) {
        worldBox_ = localBoundingBox();
        for (const SupportPtr& s : supports_) worldBox_.merge(s->boundingBox());
        worldBoxStale_ = false;
    }
    return worldBox_;
}

void Model::invalidateTransform() {
    // Every change of placement is a change of the project, also one before the box was read again
    // (after a save had cleaned the model).
    markDirty();
    // A stale box means the redraw was already requested. An override of localBoundingBox must
    // clear this flag, or later moves would stop here and leave the world box out of date.
    if (modelBoxStale_) return;
    modelBoxStale_ = true;
    onAppearanceChanged();
    invalidateBoundingBox();
}

void Model::applyMatrix(const Mat4& m) const {
    double gl[16];
    // Mat4 stores rows, with the z translation at m[11], while OpenGL expects columns, with it at
    // element 14.
    toGlMatrix(m, gl);
    glMultMatrixd(gl);
}

Mat4 Model::worldMatrix(bool withLevel) const {
    Mat4 w = transform_.mul(baseMatrix_);
    // Added after the product, so neither rotation nor scale affects the level height.
    if (withLevel) w.m[11] += levelHeight_;
    return w;
}

bool Model::storeTransform(const Mat4& m) {
    if (!isFinite(m)) return false;
    transform_ = m;
    return true;
}

void Model::translate(const Vec3& d, bool withSupports) {
    const Mat4 t = Mat4::translation(d);
    // Multiplying from the left shifts along the scene's axes, however the model is turned. A
    // refused matrix leaves position_ as it was.
    if (!storeTransform(t.mul(transform_))) return;
    position_ += d;
    invalidateTransform();
    if (withSupports)
        for (const SupportPtr& s : supports_) s->transform(t);
}

void Model::rotate(const Mat3& r, bool aboutPoint, const Vec3& point) {
    // center() is in mesh coordinates, so it goes through the world matrix, and this must happen
    // before the transform changes.
    const Vec3 pivot = aboutPoint ? point : worldMatrix(false).transformPoint(center());
    if (!storeTransform(aboutPivot(Mat4::fromMat3(r), pivot).mul(transform_))) return;
    invalidateTransform();
    // position_ is not touched, although turning about a pivot may change the translation inside
    // transform_.
    rotation_ = r.mul(rotation_);
}

void Model::rotateAxisAngle(const Vec3& axis, float angleRad, bool aboutPoint, const Vec3& point) {
    rotate(Mat3::fromAxisAngle(axis, angleRad), aboutPoint, point);
}

void Model::resetRotation(const Mat3& target) {
    // Target times the inverse of the present rotation is the missing turn: from 30 to 90 degrees
    // about z it is 60.
    rotate(target.mul(rotation_.inverse(INVERSE_TOLERANCE)), false, Vec3::ZERO);
    invalidateTransform();
}

void Model::scaleBy(const Vec3& factors, int pivotKind, const Vec3& point) {
    Vec3 pivot = Vec3::ZERO;
    if (pivotKind == PIVOT_CENTER) pivot = worldMatrix(false).transformPoint(center());
    else if (pivotKind == PIVOT_POINT) pivot = point;
    const Mat4 m = aboutPivot(Mat4::scaling(factors), pivot);
    if (!storeTransform(m.mul(transform_))) return;
    // A mirroring keeps scale_ as it was, so setSize goes on dividing by unsigned sizes, and takes
    // the supports along; plain scaling leaves them alone.
    if (factors.x >= 0 && factors.y >= 0 && factors.z >= 0) {
        scale_ = {scale_.x * factors.x, scale_.y * factors.y, scale_.z * factors.z};
    } else {
        for (const SupportPtr& s : supports_) s->transform(m);
    }
    invalidateTransform();
}

void Model::setSize(const Vec3& s, int pivotKind, const Vec3& point) {
    // s is a target scale, not millimetres: from 2 to 3 the factor is 1.5. A present scale of 0
    // gives a non-finite factor, which storeTransform refuses.
    scaleBy({s.x / scale_.x, s.y / scale_.y, s.z / scale_.z}, pivotKind, point);
}

void Model::mirror(int axis, const Vec3& point) {
    Vec3 factors = Vec3::UNIT_SCALE;
    // Mirrored in x about x = 5, a point at 7 goes to 3.
    if (axis >= 0 && axis <= 2) factors[axis] = -1.0f;
    scaleBy(factors, PIVOT_POINT, point);
}

void Model::setTransform(const Mat4& m) {
    if (!storeTransform(m)) return;
    // Replaces the values accumulated by earlier edits with those read from the matrix.
    m.decompose(position_, rotation_, scale_);
    invalidateTransform();
}

void Model::setBaseMatrix(const Mat4& m) {
    if (!isFinite(m)) return;
    baseMatrix_ = m;
    invalidateTransform();
}

int Model::colorExtruder() const { return scene_ ? scene_->colorExtruder(extruder_) : extruder_; }

void Model::setExtruder(int index) {
    if (index == extruder_) return;
    extruder_ = index;
    markDirty();
    onAppearanceChanged();
}

void Model::addSupport(const SupportPtr& support) {
    // A support listed twice would be drawn and counted twice.
    if (!support || std::find(supports_.begin(), supports_.end(), support) != supports_.end()) return;
    supports_.push_back(support);
    markDirty();
    invalidateBoundingBox();
}

void Model::removeSupport(const SupportPtr& support) {
    const auto it = std::find(supports_.begin(), supports_.end(), support);
    if (!support || it == supports_.end()) return;
    supports_.erase(it);
    Selection* selection = Selection::instance();
    // The selection holds picks and the active object separately, so both must let go of the
    // support.
    selection->unpickSupport(support);
    if (selection->active() == support) selection->setActive(nullptr);
    markDirty();
    invalidateBoundingBox();
}

void Model::clearSupports() {
    if (supports_.empty()) return;
    Selection* selection = Selection::instance();
    selection->unpickSupportsOf(this);
    // Needs the list, so it runs before supports_ is cleared.
    for (const SupportPtr& s : supports_)
        if (selection->active() == s) selection->setActive(nullptr);
    supports_.clear();
    markDirty();
    invalidateBoundingBox();
}

int Model::countSupports() const {
    int n = 0;
    // A support with two descendants adds 3.
    for (const SupportPtr& s : supports_) n += 1 + s->countDescendants();
    return n;
}

size_t Model::collectSupportInstances(std::vector<tvmesh::MeshInstance>& out) const {
    out.clear();
    out.reserve(3 * supports_.size());
    std::vector<tvmesh::MeshInstance> own;
    for (const SupportPtr& s : supports_) {
        // own is reused without being cleared here, so collectInstances has to replace its
        // content, not append.
        s->collectInstances(own);
        for (tvmesh::MeshInstance& inst : own) {
            inst.matrix.m[11] += levelHeight_;
            out.push_back(std::move(inst));
        }
    }
    return out.size();
}

bool Model::pickSupportByRay(PickResult& r, const tvmesh::Ray& ray) {
    r.distance = FLT_MAX;
    for (const SupportPtr& s : supports_) {
        PickResult candidate;
        bool hitsOwn = false;
        if (!s->pick(candidate, hitsOwn, ray)) continue;
        const float distance = (candidate.point - ray.origin).length();
        // At equal distance the earlier support stays.
        if (distance >= r.distance) continue;
        r = candidate;
        r.distance = distance;
        // Otherwise the support that pick itself put into the candidate remains.
        if (hitsOwn) r.support = s;
    }
    return r.distance < FLT_MAX;
}

bool Model::supportsInRect(std::vector<PickResult>& out, const float corner1[2], const float corner2[2],
                           const tvmesh::Mat4& matrix, const double projection[16], const int viewport[4]) {
    for (const SupportPtr& s : supports_) {
        std::vector<PickResult> found;
        bool hitsOwn = false;
        if (!s->supportsInRect(found, hitsOwn, corner1, corner2, matrix, projection, viewport)) continue;
        // A support hit in its own shape stands for its whole tree, so its branches are not listed
        // as well.
        if (hitsOwn) {
            PickResult own;
            own.support = s;
            out.push_back(own);
        } else {
            out.insert(out.end(), found.begin(), found.end());
        }
    }
    // out is appended to, so pass an empty list if the answer should concern this model alone.
    return !out.empty();
}

BBox modelsBoundingBox(const ModelPtrs& models, bool withSupports) {
    // Stays the result when the list is empty; the models themselves must not be null.
    BBox box = BBox::EMPTY;
    for (const ModelPtr& m : models) box.merge(withSupports ? m->worldBoundingBox() : m->localBoundingBox());
    return box;
}

}  // namespace graph
