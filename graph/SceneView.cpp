// The scene's camera, projection, viewport and view presets. The camera stays on the negative y axis
// looking at the origin with z up; every turn, zoom and pan is a view matrix that moves the scene in
// front of it.
#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform.h"
#include "Scene.h"
#include "SceneUtil.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat3;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// fitView() works with the tangent of 22.5 degrees, half of this angle, so the two must change
// together.
constexpr double kFieldOfViewDeg = 45.0;
constexpr float kMinViewScale = 0.2f;
// A zoom step may not move the floor's far edge further than this beyond the eye.
constexpr float kZoomLimit = 100000.0f;
// Also serves as the far distance in applyProjection() when there is no camera.
constexpr double kMinFarDistance = 1000.0;
// Half the visible height is at least this much, so that a volume of no size still projects.
constexpr float kMinFitRadius = 1.0f;

// Turns about x and z in degrees, and the share of half the window height that the volume's half
// height should fill.
struct Preset {
    float xDeg, zDeg, fit;
};

// Any value without a case of its own gets the unturned view.
Preset presetFor(int preset) {
    switch (preset) {
    case Scene::VIEW_HOME: return {27, 30, 0.85f};
    case Scene::VIEW_TOP: return {90, 0, 0.7f};
    case Scene::VIEW_BOTTOM: return {-90, 0, 0.7f};
    case Scene::VIEW_BACK: return {0, 180, 0.7f};
    case Scene::VIEW_LEFT: return {0, 90, 0.7f};
    case Scene::VIEW_RIGHT: return {0, -90, 0.7f};
    default: return {0, 0, 0.7f};
    }
}

Mat4 uniformScale(float s) { return Mat4::scaling({s, s, s}); }

// Maps x to m(x - p) + p, so p stays where it is. Scaling by 2 about (10, 0, 0) moves (12, 0, 0)
// to (14, 0, 0).
Mat4 aboutPoint(const Mat4& m, const Vec3& p) { return Mat4::translation(p).mul(m).mul(Mat4::translation(-p)); }

// The matrices gluPerspective and glOrtho would make, column-major.
void perspective(double fovyDeg, double aspect, double zNear, double zFar, double out[16]) {
    // Dividing by 360 rather than 180 halves the angle while converting to radians; 45 degrees
    // gives f of about 2.414.
    const double f = 1.0 / std::tan(fovyDeg * M_PI / 360.0);
    std::fill(out, out + 16, 0.0);
    out[0] = f / aspect;
    out[5] = f;
    out[10] = (zFar + zNear) / (zNear - zFar);
    out[11] = -1.0;
    out[14] = 2.0 * zFar * zNear / (zNear - zFar);
}

void ortho(double l, double r, double b, double t, double n, double f, double out[16]) {
    std::fill(out, out + 16, 0.0);
    out[0] = 2.0 / (r - l);
    out[5] = 2.0 / (t - b);
    out[10] = -2.0 / (f - n);
    out[12] = -(r + l) / (r - l);
    out[13] = -(t + b) / (t - b);
    out[14] = -(f + n) / (f - n);
    out[15] = 1.0;
}

}  // namespace

// A point is turned first, then scaled, then shifted by target_. The product is cached, so code
// that writes rotation_, scale_ or target_ must also set viewDirty_, or the old matrix is
// returned.
Mat4 Scene::viewMatrix() {
    if (viewDirty_) {
        viewCache_ = Mat4::translation(target_).mul(scale_).mul(rotation_);
        viewDirty_ = false;
    }
    return viewCache_;
}

Mat4 Scene::pickMatrix() {
    const Mat4 look = camera_ ? camera_->viewMatrix() : Mat4::IDENTITY;
    return look.mul(viewMatrix()).mul(firstCopy_);
}

void Scene::applyViewPreset(int preset) {
    // Cleared before orbit() and fitView(), since both build on the current state: an earlier turn
    // would add to the preset's, and an old zoom or shift would distort the box fitView()
    // measures.
    rotation_ = Mat4::IDENTITY;
    scale_ = Mat4::IDENTITY;
    target_ = Vec3::ZERO;
    const Preset p = presetFor(preset);
    orbit({p.xDeg, 0, p.zDeg}, Vec3::ZERO, 0);
    fitView(preset, p.fit);
    updateFarPlane();
    viewDirty_ = true;
}

void Scene::orbit(const Vec3& anglesDeg, const Vec3& pivot, int pivotMode) {
    const Mat4 r = Mat4::fromMat3(Mat3::fromEulerXYZ(anglesDeg.x * tvmesh::DEG_TO_RAD, anglesDeg.y * tvmesh::DEG_TO_RAD,
                                                     anglesDeg.z * tvmesh::DEG_TO_RAD));
    // Mode 0 applies the new turn before the existing ones, so axes and pivot are the scene's own.
    // Mode 1 applies it after them, so the axes stay fixed in front of the camera. Other values
    // turn nothing.
    if (pivotMode == 0) {
        rotation_ = rotation_.mul(aboutPoint(r, pivot));
    } else if (pivotMode == 1) {
        // rotation_ acts before scale_, so the pivot is taken back through the scale first.
        const Vec3 p = scale_.inverse().transformPoint(pivot);
        rotation_ = aboutPoint(r, p).mul(rotation_);
    }
    viewDirty_ = true;
}

// Sets the eye distance at which the volume's half height fills fitFactor of half the window. With
// a half height of 100, a factor of 0.7 and y0 of 100, the visible half height is 142.9, the
// distance 142.9 / 0.4142 = 345, and the eye stands at y = -445.
void Scene::fitView(int preset, float fitFactor) {
    if (!platform_ || !camera_) return;
    const BBox volume = transformBox(viewMatrix(), platform_->volumeBox());
    const float r = std::max(volume.halfSize().z, kMinFitRadius);
    // The home view measures the distance from the volume's centre, the other presets from its
    // near face.
    const float y0 = std::fabs(preset == VIEW_HOME ? volume.center().y : volume.min.y);
    const float t = std::tan(22.5f * tvmesh::DEG_TO_RAD);
    orthoHalfHeight_ = r / fitFactor;
    camera_->setEye({0, -(y0 + (r / fitFactor) / t), 0});
    applyProjection();

    // Bring the volume's centre to the middle of the window.
    double look[16];
    // Read the camera only after applyProjection(), which moves the eye in orthographic mode
    // through updateFarPlane().
    toGlMatrix(camera_->viewMatrix(), look);
    const Vec3 c = volume.center();
    double wx, wy, wz;
    gluProject(c.x, c.y, c.z, look, projectionMatrix_, viewport_, &wx, &wy, &wz);
    // Unprojecting the window's centre at the depth of the volume's centre gives the spot where
    // that centre should be; the difference in z is the shift.
    const Vec3 p = unprojectCamera(static_cast<float>(viewport_[2] / 2), static_cast<float>(viewport_[3] / 2),
                                   static_cast<float>(wz));
    float dz = p.z - c.z;
    if (projection_ == PERSPECTIVE) dz *= 1.0f - t;
    target_ = {0, 0, dz};
    viewDirty_ = true;
}

void Scene::applyProjection() {
    const double nearDistance = camera_ ? camera_->nearDistance() : 1.0;
    const double farDistance = camera_ ? camera_->farDistance() : kMinFarDistance;
    // Height needs no clamp here because setViewport() stores at least 1.
    const double width = std::max(viewport_[2], 1), height = viewport_[3];
    if (projection_ == PERSPECTIVE) {
        perspective(kFieldOfViewDeg, width / height, nearDistance, farDistance, projectionMatrix_);
    } else {
        const double h = orthoHalfHeight_ > 0 ? orthoHalfHeight_ : kMinFitRadius;
        // Keeps the window's aspect: 800 by 600 pixels with h = 150 gives w = 200.
        const double w = width * h / height;
        const double s = viewScale();
        ortho(-w / s, w / s, -h / s, h / s, nearDistance, farDistance, projectionMatrix_);
    }
    // Without a current context the matrix is still stored, so fitView() can project with it.
    if (QOpenGLContext::currentContext()) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(projectionMatrix_);
        glMatrixMode(GL_MODELVIEW);
    }
    updateFarPlane();
}

void Scene::setProjection(int projection) {
    if (projection == projection_) return;
    if (camera_) {
        // updateFarPlane() overwrites the eye in orthographic mode, so its y coordinate is saved
        // on leaving perspective and put back on return.
        if (projection_ == PERSPECTIVE) savedPerspectiveDistance_ = camera_->eye().y;
        else if (projection == PERSPECTIVE) camera_->setEye({0, savedPerspectiveDistance_, 0});
    }
    projection_ = projection;
    updateReason_ = 8;
}

// Multiplies the current scale, keeping point fixed on screen. The far-edge test runs on the
// candidate matrix, so a refused step leaves the state untouched.
void Scene::zoom(float factor, const Vec3& point) {
    if (!platform_ || !camera_) return;
    // scale_ acts before target_ is added, so the shift is taken off the point first.
    const Vec3 c = point - target_;
    const Mat4 m = aboutPoint(uniformScale(factor), c).mul(scale_);
    const BBox floor = transformBox(m, platform_->floorExtent());
    if (floor.max.y - camera_->eye().y > kZoomLimit) return;
    scale_ = m;
    updateFarPlane();
    viewDirty_ = true;
}

void Scene::zoomAt(float factor, int windowX, int windowY) {
    zoom(factor, unprojectAtOrigin(static_cast<float>(windowX), static_cast<float>(windowY)));
}

// Replaces the scale instead of multiplying it: two calls with 2 give 2, where two zoom() steps
// give 4.
void Scene::setViewScale(float scale, const Vec3& point) {
    scale_ = aboutPoint(uniformScale(std::max(scale, kMinViewScale)), point);
    updateFarPlane();
    viewDirty_ = true;
}

void Scene::setTarget(const Vec3& point) {
    target_ = point;
    viewDirty_ = true;
}

// The far plane needs no update, as it depends on the size of the floor's box, which a shift does
// not change.
void Scene::pan(const Vec3& offset) {
    target_ += offset;
    viewDirty_ = true;
}

// The diagonal of the floor's box in view space bounds the depth. In orthographic mode the eye
// backs off by half of it: a diagonal of 600 puts the eye at y = -300 and the far distance at
// 1000.
void Scene::updateFarPlane() {
    if (!camera_ || !platform_) return;
    const float l = transformBox(viewMatrix(), platform_->floorExtent()).size().length();
    if (projection_ == ORTHOGRAPHIC) camera_->setEye({0, -l / 2, 0});
    camera_->setFar(std::max(static_cast<double>(l), kMinFarDistance));
}

void Scene::setViewport(int x, int y, int width, int height) {
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = width;
    // applyProjection() divides by the height, so a collapsed window must not store 0.
    viewport_[3] = std::max(height, 1);
    if (QOpenGLContext::currentContext()) glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    std::printf("Scene, viewport(%i, %i, %i, %i)\n", viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

void Scene::viewport(int out[4]) const { std::copy(viewport_, viewport_ + 4, out); }

}  // namespace graph
