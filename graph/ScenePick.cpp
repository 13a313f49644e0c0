// Picking by ray and rectangle, screen mapping and the build-area tests of the scene.
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "PlaneIndicator.h"
#include "Platform.h"
#include "PrintPreview.h"
#include "ScaffoldSupport.h"
#include "Scene.h"
#include "SceneUtil.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// Slack in mm for boxes that touch the border, so that rounding does not push an exact fit
// outside.
constexpr float kSideTolerance = 0.0025f;
constexpr float kHeightTolerance = 0.005f;
constexpr float kTolerance = 0.001f;

// The build-volume face picked, as the view preset that looks at it.
int presetOfFace(int face) {
    // Indexed by the platform's face code, so the order must match those codes and the code must
    // lie between 0 and 6.
    static const int presets[] = {0, Scene::VIEW_FRONT, Scene::VIEW_BACK, Scene::VIEW_LEFT,
                                  Scene::VIEW_RIGHT, Scene::VIEW_TOP, Scene::VIEW_BOTTOM};
    return presets[face];
}

// Keeps in result the nearest of the objects' own ray hits, measured from the ray origin; record
// notes which object it was. Strictly nearer hits only: among equals the first in the list wins.
template <typename Objects, typename Record>
bool pickNearest(const Objects& objects, const tvmesh::Ray& ray, PickResult& result, Record record) {
    // The distance already in result is the bar to beat, so a caller can pass in an earlier hit
    // and only something nearer replaces it.
    bool hit = false;
    for (const auto& object : objects) {
        PickResult candidate;
        if (!object->pickByRay(candidate, ray)) continue;
        // Recomputed here, so that all candidates are measured alike whatever the object filled
        // in.
        candidate.distance = (candidate.point - ray.origin).length();
        if (candidate.distance >= result.distance) continue;
        result = candidate;
        // Has to follow the assignment, which would otherwise wipe out the recorded object.
        record(result, object);
        hit = true;
    }
    return hit;
}

// Copies the geometry of a hit only; the caller sets model, support and column itself.
void copyHit(PickResult& to, const PickResult& from) {
    to.point = from.point;
    to.normal = from.normal;
    to.triangle = from.triangle;
    to.distance = from.distance;
}

}  // namespace

// The ray comes out in the coordinates that modelView starts from, so the matrix passed in chooses
// the frame.
tvmesh::Ray Scene::pickRay(const Mat4& modelView, const float windowPoint[2]) const {
    return makePickRay(windowPoint, modelView, viewport_, projectionMatrix_);
}

bool Scene::pickModel(PickResult& result, const float windowPoint[2]) {
    if (levels_.empty()) return false;
    const tvmesh::Ray sceneRay = pickRay(pickMatrix(), windowPoint);
    const ScaffoldLevel& level = levels_.back();
    // Moves the ray down into the level's frame instead of moving the models up: on a level at
    // height 30, a scene z of 45 becomes 15. A shift keeps lengths, so distances stay comparable
    // with those along the scene ray.
    const tvmesh::Ray ray = transformRay(sceneRay, Mat4::translation({0, 0, -level.height}));
    // Both ends in the level's frame, so that the distance does not depend on the level height.
    bool hit = pickNearest(level.models, ray, result, [](PickResult& r, const ModelPtr& m) { r.model = m; });
    if (planeIndicator_) {
        // Each pick first switches the indicator off and on again only if it is nearest, so this
        // call changes drawn state even when merely hovering.
        planeIndicator_->setActive(false);
        PickResult onDisc;
        if (planeIndicator_->pick(onDisc, sceneRay) && result.distance > onDisc.distance) {
            planeIndicator_->setActive(true);
            // No model is recorded for the indicator; pickModelAt therefore checks r.model besides
            // the hit.
            result = onDisc;
            hit = true;
        }
    }
    return hit;
}

bool Scene::pickSupport(PickResult& result, const float windowPoint[2]) {
    if (levels_.empty()) return false;
    const tvmesh::Ray sceneRay = pickRay(pickMatrix(), windowPoint);
    const ScaffoldLevel& level = levels_.back();
    const tvmesh::Ray ray = transformRay(sceneRay, Mat4::translation({0, 0, -level.height}));
    bool hit = false;
    for (const ModelPtr& m : level.models) {
        PickResult candidate;
        // The distance comes from the model's own pick and is not recomputed, unlike for the free
        // supports below.
        if (!m->pickSupportByRay(candidate, ray) || candidate.distance >= result.distance) continue;
        result = candidate;
        result.model = m;
        hit = true;
    }
    // Free supports belong to no level, so they are tested with the unshifted scene ray.
    for (const SupportPtr& s : freeSupports()) {
        PickResult candidate;
        bool hitsOwn = false;
        if (!s->pick(candidate, hitsOwn, sceneRay)) continue;
        candidate.distance = (candidate.point - sceneRay.origin).length();
        if (candidate.distance >= result.distance) continue;
        result.model = candidate.model;
        // If s itself was not struck, the support named by the candidate is kept instead.
        result.support = hitsOwn ? s : candidate.support;
        result.column = candidate.column;
        copyHit(result, candidate);
        hit = true;
    }
    return hit;
}

bool Scene::pickScaffoldSupport(PickResult& result, const float windowPoint[2]) {
    if (levels_.empty()) return false;
    const ScaffoldLevel& level = levels_.back();
    // Puts the level's shift into the matrix, which gives the ray in the level's frame directly;
    // pickModel reaches the same frame by moving the ray.
    const tvmesh::Ray ray = pickRay(pickMatrix().mul(Mat4::translation({0, 0, level.height})), windowPoint);
    return pickNearest(level.columns, ray, result,
                       [](PickResult& r, const ScaffoldSupportPtr& c) { r.column = c; });
}

bool Scene::pickBuildVolumeFace(const float windowPoint[2], int& faceCode) {
    if (!platform_) return false;
    const Mat4 look = camera_ ? camera_->viewMatrix() : Mat4::IDENTITY;
    int face = Platform::FACE_NONE;
    // On a miss faceCode keeps the caller's value.
    if (!platform_->pickFace(pickRay(look.mul(viewMatrix()), windowPoint), face)) return false;
    faceCode = presetOfFace(face);
    return true;
}

bool Scene::pickModelsInRect(std::vector<PickResult>& results, const float corner1[2], const float corner2[2]) {
    if (levels_.empty()) return false;
    // Old results are dropped only once there is a level; with an empty stack the list comes back
    // as it was.
    results.clear();
    const ScaffoldLevel& level = levels_.back();
    const Mat4 matrix = pickMatrix().mul(Mat4::translation({0, 0, level.height}));
    for (const ModelPtr& m : level.models) {
        if (!m->intersectsRect(corner1, corner2, matrix, projectionMatrix_, viewport_)) continue;
        // Carries the model only; point, normal and distance keep their initial values.
        PickResult r;
        r.model = m;
        results.push_back(r);
    }
    return !results.empty();
}

bool Scene::pickSupportsInRect(std::vector<PickResult>& results, const float corner1[2], const float corner2[2]) {
    if (levels_.empty()) return false;
    results.clear();
    const ScaffoldLevel& level = levels_.back();
    const Mat4 scene = pickMatrix();
    const Mat4 matrix = scene.mul(Mat4::translation({0, 0, level.height}));
    for (const ModelPtr& m : level.models) {
        std::vector<PickResult> found;
        m->supportsInRect(found, corner1, corner2, matrix, projectionMatrix_, viewport_);
        for (PickResult& r : found) {
            // The owner is noted so that pickInRect can select the model through its supports.
            r.model = m;
            results.push_back(std::move(r));
        }
    }
    for (const SupportPtr& s : freeSupports()) {
        std::vector<PickResult> found;
        bool whole = false;
        if (!s->supportsInRect(found, whole, corner1, corner2, scene, projectionMatrix_, viewport_)) continue;
        // A support caught as a whole gives one result for itself; otherwise the parts found
        // inside the rectangle are added one by one.
        if (whole) {
            PickResult r;
            r.support = s;
            results.push_back(r);
        } else {
            results.insert(results.end(), found.begin(), found.end());
        }
    }
    return !results.empty();
}

// --- screen mapping ---

Vec3 Scene::project(const Vec3& point) {
    double m[16], x, y, z;
    toGlMatrix(pickMatrix(), m);
    // x and y are window pixels and z is the window depth, which panView feeds back into
    // unprojectCamera.
    gluProject(point.x, point.y, point.z, m, projectionMatrix_, viewport_, &x, &y, &z);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Depth 0 is the near plane and 1 the far plane. The product of the two matrices must be
// invertible.
Vec3 Scene::unprojectWith(const Mat4& modelView, float x, float y, float depth) const {
    double m[16], ox, oy, oz;
    toGlMatrix(modelView, m);
    gluUnProject(x, y, depth, m, projectionMatrix_, viewport_, &ox, &oy, &oz);
    return {static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(oz)};
}

Vec3 Scene::unproject(float windowX, float windowY, float depth) {
    return unprojectWith(pickMatrix(), windowX, windowY, depth);
}

Vec3 Scene::unprojectCamera(float windowX, float windowY, float depth) const {
    // Uses the camera's view matrix alone, so the result is in the frame in which panView measures
    // a drag.
    return unprojectWith(camera_ ? camera_->viewMatrix() : Mat4::IDENTITY, windowX, windowY, depth);
}

Vec3 Scene::unprojectAtOrigin(float windowX, float windowY) const {
    double m[16], x, y, z;
    toGlMatrix(camera_ ? camera_->viewMatrix() : Mat4::IDENTITY, m);
    gluProject(0, 0, 0, m, projectionMatrix_, viewport_, &x, &y, &z);
    // Takes the depth at which the origin appears, so the result lies on the plane through the
    // origin parallel to the screen.
    return unprojectCamera(windowX, windowY, static_cast<float>(z));
}

Vec3 Scene::screenToPlane(const float windowPoint[2], float height, bool clamp, float& distance) {
    const Vec3 n = unproject(windowPoint[0], windowPoint[1], 0);
    const Vec3 f = unproject(windowPoint[0], windowPoint[1], 1);
    // The far point is the answer if the ray does not cross the floor.
    Vec3 p = f;
    // Near and far points on opposite sides of the floor: the ray crosses the plane in between.
    if (std::fabs(n.z - f.z) > kTolerance && n.z * f.z < -kTolerance && f.z != height) {
        // Splits the segment from n to f in the ratio t to 1. With n.z = 90, f.z = -10 and height
        // 10, t = -80 / -20 = 4 and z = (-10 * 4 + 90) / 5 = 10. The test on f.z above prevents
        // division by zero here; t + 1 is zero only if n.z equals f.z, which is excluded too.
        const float t = (height - n.z) / (f.z - height);
        p = (f * t + n) / (t + 1);
        // Set exactly, to remove the rounding of the division.
        p.z = height;
    }
    if (clamp && platform_) {
        const BBox& floor = platform_->floorExtent();
        p.x = std::clamp(p.x, floor.min.x, floor.max.x);
        p.y = std::clamp(p.y, floor.min.y, floor.max.y);
    }
    // Measured after clamping, so it is the distance to the returned point, which may lie off the
    // ray.
    distance = (p - n).length();
    return p;
}

// Closest as seen from above: only x and y of q count, and z follows from the ray. With n = (0, 0,
// 100), f = (10, 0, 0) and q at (4, 3), s is 40 / 100 = 0.4 and the result (4, 0, 60). s is not
// limited to 0..1, so the point may lie beyond either end.
Vec3 Scene::closestPointOnViewRay(float windowX, float windowY, const Vec3& q) {
    const Vec3 n = unproject(windowX, windowY, 0);
    const Vec3 f = unproject(windowX, windowY, 1);
    const float dx = f.x - n.x, dy = f.y - n.y;
    const float d2 = dx * dx + dy * dy;
    // Looking straight down the ray has no extent in x and y, so q itself is returned instead of
    // dividing by zero.
    if (d2 == 0) return q;
    const float s = ((q.x - n.x) * dx + (q.y - n.y) * dy) / d2;
    return n + (f - n) * s;
}

// --- build-area tests ---

bool Scene::isPointInBuildArea(float x, float y) const { return isBoxInBuildArea(BBox({x, y, 0}, {x, y, 0})); }

bool Scene::isBoxInBuildArea(const BBox& box) const {
    // Outside the normal mode the allowed width shrinks: a 300 mm plate with an extruder distance
    // of 20 leaves (300 - 20) / 4 = 70 on each side of the centre instead of 150. A platform must
    // be set before this is called.
    const float halfWidth =
        extruderMode_ == EXTRUDER_NORMAL ? platform_->width() / 2 : (platform_->width() - extruderDistance_) / 4;
    const float halfDepth = platform_->depth() / 2;
    // The machine's full height: the drawn height of a tall machine follows the content fitted last.
    const float h = platform_->fullHeight();
    // The plate is centred on the origin and starts at z = 0. With a half width of 150, a right
    // edge at 150.002 is inside and one at 150.003 is not.
    return !(box.min.x + halfWidth < -kSideTolerance || box.max.x - halfWidth > kSideTolerance ||
             box.min.y + halfDepth < -kSideTolerance || box.max.y - halfDepth > kSideTolerance ||
             box.min.z < -kHeightTolerance || box.max.z - h > kHeightTolerance);
}

bool Scene::isGcodePreviewInBuildArea(const PrintPreview* preview) const {
    // A null preview answers false, which previewInVolume relies on.
    return preview && isBoxInBuildArea(preview->boundingBox());
}

bool Scene::isSlicePreviewInBuildArea(const PrintPreview* preview) const {
    return preview && isBoxInBuildArea(preview->boundingBox());
}

bool Scene::areModelsOnFloor(const ModelPtrs& models) const {
    // Works in both directions: a model 0.02 mm above the floor fails, and so does one sunk 0.02
    // mm into it. An empty list passes.
    return std::all_of(models.begin(), models.end(),
                       [](const ModelPtr& m) { return std::fabs(m->worldBoundingBox().min.z) <= kHeightTolerance; });
}

}  // namespace graph
