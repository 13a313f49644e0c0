// The cut tool of the edit manager: placing the cut plane through the picked models, moving it by
// a number or with the cursor, and cutting models into pieces on the task thread.
#include <memory>

#include "EditManagerImpl.h"
#include "Guarded.h"
#include "PlaneCut.h"
#include "graph/MeshModel.h"
#include "graph/Scene.h"
#include "graph/SceneUtil.h"
#include "graph/Selection.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat4;
using tvmesh::Plane;
using tvmesh::Vec3;

namespace {

BBox pickedBox() { return Selection::instance()->boundingBox(); }

bool nothingPicked() { return Selection::instance()->pickedModels().empty() || pickedBox().isEmpty(); }

// The plane that holds the view ray through the line's start and the line's end, so that on the
// screen it lies along the line; in the coordinates of the current level's models. Its normal
// points towards +x, or lies in the y-z plane.
Plane planeFromScreenLine(float x0, float y0, float x1, float y1) {
    Scene* scene = Scene::instance();
    const Vec3 level{0, 0, scene->currentLevelHeight()};
    const Vec3 p0 = scene->unproject(x0, y0, 0) - level;
    const Vec3 p1 = scene->unproject(x1, y1, 0) - level;
    const Vec3 p2 = scene->unproject(x0, y0, 0.5f) - level;
    Vec3 n = tvmesh::triangleNormal(p0, p1, p2);
    n.normalize();
    if (n.x < 0) n = -n;
    return Plane::fromNormalPoint(n, p0);
}

// The scene point under the cursor at the depth of the picked models' centre.
Vec3 pointAtPickedDepth(float x, float y) {
    Scene* scene = Scene::instance();
    return scene->unproject(x, y, scene->project(pickedBox().center()).z);
}

ModelPtr makePiece(tvmesh::MeshPtr mesh, const Mat4& base, int extruder) {
    auto piece = std::make_shared<MeshModel>(std::move(mesh));
    piece->setBaseMatrix(base);
    piece->setExtruder(extruder);
    piece->clean();
    return piece;
}

}  // namespace

void EditManagerImpl::showCutPlaneAt(const Plane& plane) {
    cutPlaneIndicator_.setPlane(plane);
    cutPlaneIndicator_.fitToBox(pickedBox());
    cutPlaneIndicator_.show();
    Scene::instance()->setPlaneIndicator(&cutPlaneIndicator_);
}

bool EditManagerImpl::showCutPlane(int direction) {
    // An empty box would give a disc of infinite size, and a plane without normal cuts nothing.
    if (direction < 1 || direction > 3 || nothingPicked()) return false;
    const Vec3 normals[3] = {Vec3::UNIT_X, Vec3::UNIT_Y, Vec3::UNIT_Z};
    showCutPlaneAt(Plane::fromNormalPoint(normals[direction - 1], pickedBox().center()));
    return true;
}

bool EditManagerImpl::setCutPlaneFromLine(float x0, float y0, float x1, float y1) {
    if (Scene::instance()->mode() != Scene::MODE_MODEL || nothingPicked()) return false;
    const Plane plane = planeFromScreenLine(x0, y0, x1, y1);
    // A line without length spans no plane.
    if (plane.normal.squaredLength() > 0) showCutPlaneAt(plane);
    return false;
}

bool EditManagerImpl::hideCutPlane() {
    cutPlaneIndicator_.hide();
    Scene::instance()->setPlaneIndicator(nullptr);
    return true;
}

bool EditManagerImpl::cutPlane(float& a, float& b, float& c, float& d) {
    if (!cutPlaneIndicator_.isVisible()) return false;
    const Plane& plane = cutPlaneIndicator_.plane();
    a = plane.normal.x;
    b = plane.normal.y;
    c = plane.normal.z;
    d = -plane.d;
    return true;
}

bool EditManagerImpl::setCutPosition(float position) {
    if (!cutPlaneIndicator_.isVisible()) return false;
    cutPlaneIndicator_.setPosition(cutPlaneIndicator_.plane().normal, -position);
    return true;
}

bool EditManagerImpl::beginCutPlaneDrag(float x, float y) {
    if (!cutPlaneIndicator_.isVisible()) return false;
    pressX_ = static_cast<int>(x);
    pressY_ = static_cast<int>(y);
    cutDragOffset_ = -cutPlaneIndicator_.plane().normal.dot(pointAtPickedDepth(x, y));
    return cutPlaneIndicator_.isActive();
}

bool EditManagerImpl::dragCutPlane(float x, float y) {
    if (!cutPlaneIndicator_.isVisible()) return false;
    const Plane plane = cutPlaneIndicator_.plane();
    // The cursor's move along the normal, measured at the depth of the picked models.
    const float offset = -plane.normal.dot(pointAtPickedDepth(x, y));
    cutPlaneIndicator_.setPosition(plane.normal, plane.d + (offset - cutDragOffset_));
    cutDragOffset_ = offset;
    return true;
}

bool EditManagerImpl::endCutPlaneDrag() { return true; }

CutSnapshot EditManagerImpl::cutSnapshot(const ModelPtrs& models) {
    CutSnapshot snapshot;
    if (!cutPlaneIndicator_.isVisible()) return snapshot;
    snapshot.plane = cutPlaneIndicator_.plane();
    for (const ModelPtr& model : models) {
        const auto* mesh = dynamic_cast<const MeshModel*>(model.get());
        if (!mesh || !mesh->renderMesh().mesh()) continue;  // slice contours have no mesh to cut
        // The same box the plane was placed through (showCutPlane).
        const BBox box = model->worldBoundingBox();
        if (!planeCrossesBox(snapshot.plane, box)) continue;
        snapshot.box.merge(box);
        snapshot.models.push_back(model);
        snapshot.placements.push_back(model->worldMatrix(false));
        snapshot.extruders.push_back(model->extruder());
    }
    return snapshot;
}

int EditManagerImpl::cutModels(ModelPtrs& pieces, ModelPtrs& originals, const CutSnapshot& snapshot, bool keepInPlace,
                               ProgressCallback callback, void* user) {
    const ModelPtrs& models = snapshot.models;
    if (models.empty()) return 0;
    return runGuarded([&] {
        const Plane plane = snapshot.plane;
        const Vec3& n = plane.normal;
        // Pieces move apart by a tenth of the models' size: along the normal of an upright plane;
        // the upward part of a tilted normal goes into x and y, so pieces keep their height.
        const float u = 0.1f * snapshot.box.size().length();
        const Vec3 apart{u * n.x + u * n.z, u * n.y + u * n.z, 0};
        const int share = 100 / static_cast<int>(models.size());
        ModelPtrs newPieces, done;
        for (size_t i = 0; i < models.size(); ++i) {
            const auto* source = dynamic_cast<const MeshModel*>(models[i].get());
            if (!source || !source->renderMesh().mesh()) continue;  // slice contours have no mesh to cut
            const int first = share * static_cast<int>(i);
            const Mat4& m = snapshot.placements[i];
            const Plane local = transformPlane(plane, m);
            auto positive = std::make_shared<tvmesh::Mesh>(), negative = std::make_shared<tvmesh::Mesh>();
            cutModelByPlane(ProgressRange(callback, user, first, first + share), *source->renderMesh().mesh(),
                            local.anyPoint(), local.normal, *positive, *negative);
            if (!positive->isValid() || !negative->isValid()) continue;  // the plane misses the model
            newPieces.push_back(makePiece(positive, keepInPlace ? m : Mat4::translation(apart).mul(m), snapshot.extruders[i]));
            newPieces.push_back(makePiece(negative, keepInPlace ? m : Mat4::translation(-apart).mul(m), snapshot.extruders[i]));
            done.push_back(models[i]);
        }
        pieces = std::move(newPieces);
        originals = std::move(done);
        return 0;
    });
}

}  // namespace graph
