/*
 * Draws three coloured torus rings round a centre, finds the one a mouse ray hits first and turns
 * mouse positions into drag angles. A pick sets the active ring, which decides the colours, the
 * arc's tilt and the plane in which angles are measured. Size changes merely mark a ring's mesh,
 * which is rebuilt at the next draw or pick. Angles rely on the matrices stored by the ring's last
 * draw, so a ring has to be drawn before a drag; pick, setStartAngle and dragAngle then follow in
 * that order.
 */
#include "RotationGizmo.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "Scene.h"
#include "SceneUtil.h"
#include "mesh/Simple3DObject.h"

namespace graph {

using tvmesh::Mat3;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

constexpr float kTolerance = 0.001f;
constexpr int kTubeSegments = 16;
constexpr int kRingSegments = 48;
// The arc's curve runs at this small radius about the centre, in steps of this many degrees.
constexpr float kArcCurveRadius = 5.0f;
constexpr float kArcStepDeg = 2.0f;

// Index i means the same ring in this table and the four below, so their order must stay in step.
const Rgba kAxisColors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
const Rgba kPaleColors[3] = {{1, 0.3f, 0.3f, 1}, {0.3f, 1, 0.3f, 1}, {0.3f, 0.3f, 1, 1}};
const Vec3 kRingRotations[3] = {{0, -90, 0}, {-90, 0, 0}, {0, 0, 0}};
// The arc's angles per ring: it lies in the ring's plane.
const float kArcAngles[3][2] = {{0, -90}, {-90, 0}, {0, 0}};
const int kRingCodes[3] = {RotationGizmo::RING_X, RotationGizmo::RING_Y, RotationGizmo::RING_Z};

// Angle in degrees of a direction in the ring's plane, in (-90, 360).
float planeAngleDeg(float x, float y) {
    if (std::fabs(x) <= kTolerance) return y > kTolerance ? 90.0f : -90.0f;
    float a = std::atan(y / x) * tvmesh::RAD_TO_DEG;
    // atan covers just the right half plane, so the sign of x picks the shift: (1, -1) gives -45
    // and becomes 315, (-1, -1) gives 45 and becomes 225.
    if (x > kTolerance && a < -kTolerance) a += 360.0f;
    else if (x < -kTolerance) a += 180.0f;
    return a;
}

}  // namespace

// --- ring ---

RotationRing::RotationRing(float r, float w, const Vec3& rot, const Rgba& c)
    : radius(r), width(w), rotation(rot), color(c) {}

void RotationRing::setRadius(float r) {
    if (std::fabs(r - radius) <= kTolerance) return;
    radius = r;
    meshDirty = true;
}

void RotationRing::setWidth(float w) {
    if (std::fabs(w - width) <= kTolerance) return;
    width = w;
    meshDirty = true;
}

// normalize returns the old length, which holds the angle: {0, -90, 0} becomes a turn of 90
// degrees about (0, -1, 0). A zero vector has no axis and gives the identity.
Mat4 RotationRing::rotationMatrix() const {
    Vec3 axis = rotation;
    const float angleDeg = axis.normalize();
    if (angleDeg == 0.0f) return Mat4::IDENTITY;
    return Mat4::fromMat3(Mat3::fromAxisAngle(axis, angleDeg * tvmesh::DEG_TO_RAD));
}

void RotationRing::updateMesh() {
    if (!meshDirty) return;
    mesh_.setMesh(Simple3DObject::makeTorus(radius, width, kTubeSegments, kRingSegments));
    meshDirty = false;
}

void RotationRing::render() {
    if (!visible) return;
    updateMesh();
    glPushMatrix();
    if (glIsEnabled(GL_LIGHTING)) {
        const GLfloat material[4] = {color[0], color[1], color[2], 1.0f};
        glMaterialfv(GL_FRONT, GL_AMBIENT, material);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, material);
    } else {
        glColor4fv(color.data());
    }
    Vec3 axis = rotation;
    const float angleDeg = axis.normalize();
    if (angleDeg != 0.0f) glRotatef(angleDeg, axis.x, axis.y, axis.z);
    mesh_.draw();
    // Read before the pop, while the ring's turn is still on the matrix: angleAt can then
    // unproject straight into the ring's own frame, where the ring lies at z = 0.
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glPopMatrix();
}

// The ray is turned back into the frame of the untilted mesh and the hit is turned out again, so
// that rings of different tilt can be compared by distance. A miss leaves distance unset.
bool RotationRing::pick(const tvmesh::Ray& ray, float& distance) {
    updateMesh();
    const Mat3 turn = rotationMatrix().upperLeft();
    const Mat4 back = Mat4::fromMat3(turn.inverse(kTolerance));
    std::vector<MeshHit> hits;
    if (!mesh_.pick(transformRay(ray, back), hits)) return false;
    distance = (turn.transform(hits.front().point) - ray.origin).length();
    return true;
}

float RotationRing::angleAt(const float windowPoint[2], const int viewport[4], Vec3& ringPoint) const {
    double nx, ny, nz, fx, fy, fz;
    gluUnProject(windowPoint[0], windowPoint[1], 0.0, modelView, projection, viewport, &nx, &ny, &nz);
    gluUnProject(windowPoint[0], windowPoint[1], 1.0, modelView, projection, viewport, &fx, &fy, &fz);
    double x = nx, y = ny;
    // A view ray in the ring's plane has no single crossing: its near point stands for it.
    if (fz != nz) {
        // Solves nz + s * (fz - nz) = 0: with nz = 30 and fz = -90, s is 0.25, a quarter of the
        // way from the near to the far point.
        const double s = -nz / (fz - nz);
        x = nx + s * (fx - nx);
        y = ny + s * (fy - ny);
    }
    Vec3 onCircle(static_cast<float>(x), static_cast<float>(y), 0.0f);
    const float len = onCircle.length();
    // Moves the point out or in to the ring's radius; the centre itself has no direction and stays
    // put.
    if (len > 0.0f) onCircle *= radius / len;
    ringPoint = rotationMatrix().upperLeft().transform(onCircle);
    return planeAngleDeg(onCircle.x, onCircle.y);
}

// --- arc ---

void AngleArc::render() const {
    if (!visible) return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glLineWidth(3.0f);
    glColor4fv(color.data());
    glTranslatef(translation[0], translation[1], translation[2]);
    glRotatef(angles[0], 1, 0, 0);
    glRotatef(angles[1], 0, 1, 0);
    // Issued last, this turn acts on the vertices first: it moves the start line within the plane
    // before the other two tilt that plane.
    glRotatef(angles[2], 0, 0, 1);
    const float a = angle * tvmesh::DEG_TO_RAD;
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3f(radius, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(radius * std::cos(a), radius * std::sin(a), 0);
    glEnd();
    glBegin(GL_LINE_STRIP);
    const float step = kArcStepDeg * tvmesh::DEG_TO_RAD;
    // The curve runs upward from the smaller angle whichever way the drag went: -30 degrees goes
    // from -30 to 0. The vertex after the loop sets the exact end where the step does not divide
    // the angle.
    const float from = a > kTolerance ? 0.0f : a;
    const float to = a > kTolerance ? a : 0.0f;
    for (float t = from; t < to; t += step) glVertex3f(kArcCurveRadius * std::cos(t), kArcCurveRadius * std::sin(t), 0);
    glVertex3f(kArcCurveRadius * std::cos(to), kArcCurveRadius * std::sin(to), 0);
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

// --- gizmo ---

RotationGizmo::RotationGizmo(float radius)
    : radius_(radius),
      rings_{{radius, 0.5f, kRingRotations[0], kAxisColors[0]},
             {radius, 0.5f, kRingRotations[1], kAxisColors[1]},
             {radius, 0.5f, kRingRotations[2], kAxisColors[2]}} {
    arc_.radius = radius;
}

void RotationGizmo::setCenter(const Vec3& c) {
    center_ = c;
    redraw_ = true;
}

void RotationGizmo::setRadius(float r) {
    if (std::fabs(r - radius_) <= kTolerance) return;
    radius_ = r;
    for (RotationRing& ring : rings_) ring.setRadius(r);
    if (std::fabs(r - arc_.radius) > kTolerance) arc_.radius = r;
    redraw_ = true;
}

void RotationGizmo::setRingWidth(float w) {
    if (std::fabs(w - width_) <= kTolerance) return;
    width_ = w;
    for (RotationRing& ring : rings_) ring.setWidth(w);
    redraw_ = true;
}

void RotationGizmo::showRings(int mask) {
    for (int i = 0; i < 3; ++i) rings_[i].visible = mask == 0 || (mask & kRingCodes[i]);
    redraw_ = true;
}

void RotationGizmo::reset() {
    for (RotationRing& ring : rings_) ring.visible = false;
    arc_.visible = false;
    redraw_ = true;
}

bool RotationGizmo::isShown() const {
    return rings_[0].visible || rings_[1].visible || rings_[2].visible;
}

void RotationGizmo::startDrag() {
    arc_.visible = true;
    redraw_ = true;
}

void RotationGizmo::endDrag() {
    arc_.visible = false;
    redraw_ = true;
}

RotationRing* RotationGizmo::activeRingPtr() {
    for (int i = 0; i < 3; ++i)
        if (activeRing_ == kRingCodes[i]) return &rings_[i];
    return nullptr;
}

Rgba RotationGizmo::activeRingColor() const {
    for (int i = 0; i < 3; ++i)
        if (activeRing_ == kRingCodes[i]) return kAxisColors[i];
    return {1, 1, 1, 1};
}

int RotationGizmo::pick(const float windowPoint[2], const Mat4& viewMatrix, const double projection[16],
                        const int viewport[4]) {
    // The centre is folded into the view matrix so that the ray comes out relative to it, as the
    // rings expect.
    const Mat4 m = viewMatrix.mul(Mat4::translation(center_));
    const tvmesh::Ray ray = makePickRay(windowPoint, m, viewport, projection);
    int found = RING_NONE;
    float nearest = FLT_MAX;
    for (int i = 0; i < 3; ++i) {
        float distance;
        // The order of the tests matters, as distance has a value only after a hit. On a tie the
        // earlier ring wins.
        if (!rings_[i].visible || !rings_[i].pick(ray, distance) || distance >= nearest) continue;
        nearest = distance;
        found = kRingCodes[i];
    }
    if (found != activeRing_) {
        activeRing_ = found;
        redraw_ = true;
    }
    return found;
}

float RotationGizmo::angleAt(const float windowPoint[2], Vec3& ringPoint) {
    const RotationRing* ring = activeRingPtr();
    if (!ring) return 0.0f;
    int viewport[4];
    Scene::instance()->viewport(viewport);
    return ring->angleAt(windowPoint, viewport, ringPoint);
}

float RotationGizmo::setStartAngle(const float windowPoint[2], Vec3& ringPoint) {
    const float a = angleAt(windowPoint, ringPoint);
    arc_.angles[0] = 0.0f;
    arc_.angles[2] = a;
    startAngle_ = lastAngle_ = a;
    arc_.angle = 0.0f;
    redraw_ = true;
    return a;
}

// The raw angle jumps by 360 where the circle closes, so the last angle decides which turn is
// meant. Started at 300 and last at 350, a raw 5 becomes 365 and the arc shows 65; started at 20
// and last at 10, a raw 355 becomes -5 and the arc shows -25. The result is the mouse's angle, not
// its difference from the start.
float RotationGizmo::dragAngle(const float windowPoint[2], Vec3& ringPoint) {
    float c = angleAt(windowPoint, ringPoint);
    const float l = lastAngle_, s = startAngle_;
    if (l - s > kTolerance && c + 180.0f - l < -kTolerance) c += 360.0f;
    if (l - s < -kTolerance && c - (l + 180.0f) > kTolerance) c -= 360.0f;
    lastAngle_ = c;
    float d = c - s;
    // Brings the arc's angle back within one turn: started at 10, an angle of 375 differs by 365
    // and shows as 5.
    if (d - 360.0f >= -kTolerance) d -= 360.0f;
    else if (d + 360.0f <= kTolerance) d += 360.0f;
    if (std::fabs(d - arc_.angle) > kTolerance) {
        arc_.angle = d;
        arc_.changed = true;
    }
    redraw_ = true;
    return c;
}

void RotationGizmo::render() {
    if (!isShown()) return;
    glPushMatrix();
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glTranslatef(center_.x, center_.y, center_.z);
    for (int i = 0; i < 3; ++i) {
        const bool active = activeRing_ == kRingCodes[i];
        rings_[i].color = active ? kAxisColors[i] : kPaleColors[i];
        // The arc borrows colour and tilt from the active ring, and startAngle_ makes its first
        // line begin where the drag did.
        if (active) {
            arc_.color = kAxisColors[i];
            arc_.angles[0] = kArcAngles[i][0];
            arc_.angles[1] = kArcAngles[i][1];
            arc_.angles[2] = startAngle_;
        }
    }
    arc_.render();
    for (RotationRing& ring : rings_) ring.render();
    glPopAttrib();
    glPopMatrix();
    redraw_ = false;
}

}  // namespace graph
