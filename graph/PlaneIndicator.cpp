/*
 * Places, draws and picks a disc that lies in the cut plane. Setters store the plane or the centre
 * and mark the matrix dirty; discMatrix rebuilds it on the next draw or pick. Until fitToBox has
 * built the disc's mesh, render and pick do nothing.
 */
#include "PlaneIndicator.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "ColorTable.h"
#include "Scene.h"
#include "SceneUtil.h"
#include "mesh/Simple3DObject.h"

namespace graph {

using tvmesh::Mat3;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// The disc reaches this far beyond the box's corners, and is never smaller.
constexpr float kMargin = 5.0f;
constexpr float kRadiusTolerance = 0.001f;
constexpr float kDiscHeight = 0.2f;
constexpr int kDiscSegments = 64;

}  // namespace

void PlaneIndicator::notify() {
    if (scene_) scene_->requestUpdate(UPDATE_REASON);
}

void PlaneIndicator::show() {
    if (visible_) return;
    visible_ = true;
    notify();
}

void PlaneIndicator::hide() {
    if (!visible_) return;
    visible_ = false;
    notify();
}

void PlaneIndicator::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    notify();
}

void PlaneIndicator::setPlane(const tvmesh::Plane& plane) { setPosition(plane.normal, plane.d); }

void PlaneIndicator::setPosition(const Vec3& normal, float offset) {
    if (normal == plane_.normal && offset == plane_.d) return;
    plane_.normal = normal;
    plane_.d = offset;
    matrixDirty_ = true;
    notify();
}

void PlaneIndicator::fitToBox(const tvmesh::BBox& box) {
    position_ = box.center();
    const float r = std::max(box.halfSize().length() + kMargin, kMargin);
    // The radius starts at 1 and r is at least 5, so the first call builds the mesh; later ones
    // rebuild it only for a real change of size.
    if (std::fabs(r - radius_) > kRadiusTolerance) {
        disc_.renderMesh.setMesh(Simple3DObject::makeCylinder(r, kDiscHeight, kDiscSegments));
        radius_ = r;
    }
    matrixDirty_ = true;
    notify();
}

const Mat4& PlaneIndicator::discMatrix() {
    if (!matrixDirty_) return disc_.matrix;
    matrixDirty_ = false;
    const tvmesh::MeshPtr& mesh = disc_.renderMesh.mesh();
    const Vec3 c = mesh ? mesh->bbox.center() : Vec3::ZERO;
    const Mat4 r = Mat4::fromMat3(Mat3::fromTwoVectors(Vec3::UNIT_Z, plane_.normal));
    const float nn = plane_.normal.dot(plane_.normal);
    // Steps from the box centre along the normal to where normal . p + d = 0; dividing by nn
    // allows a normal of any length. Normal (0, 0, 2), d = -10 and centre height 1 give u = -(2 -
    // 10) / 4 = 2, so z = 1 + 2 * 2 = 5. A zero normal leaves the disc at the centre.
    const float u = nn > 0 ? -(plane_.normal.dot(position_) + plane_.d) / nn : 0.0f;
    const Vec3 onPlane = position_ + plane_.normal * u;
    // Read from right to left: the mesh is turned about its own box centre, then moved by the
    // plane point.
    disc_.matrix = Mat4::translation(onPlane).mul(Mat4::translation(c)).mul(r).mul(Mat4::translation(-c));
    return disc_.matrix;
}

void PlaneIndicator::render() {
    if (!visible_ || !disc_.renderMesh.mesh()) return;
    const Mat4 placement = discMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    ColorTable* table = ColorTable::instance();
    const Rgba& color = table->colors[active_ ? ColorTable::CUT_PLANE_ACTIVE : ColorTable::CUT_PLANE];
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color.data());
    const GLfloat specular[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 0.0f);
    // The disc keeps its thickness on screen whatever the zoom.
    const float viewScale = scene_ ? scene_->viewScale() : 1.0f;
    // Multiplied in ahead of the placement, so it scales along the disc's own axis; a zoom of 2
    // halves the thickness.
    const Mat4 thin = Mat4::scaling({1, 1, viewScale > 0 ? 1.0f / viewScale : 1.0f});
    double gl[16];
    toGlMatrix(placement.mul(thin), gl);
    glMultMatrixd(gl);
    disc_.renderMesh.draw();
    glPopMatrix();
    glPopAttrib();
}

bool PlaneIndicator::pick(PickResult& result, const tvmesh::Ray& ray) {
    if (!disc_.renderMesh.mesh()) return false;
    std::vector<MeshHit> hits;
    // The inverse placement takes the ray into the mesh's frame. The thinning used for drawing is
    // left out, so the ray meets the disc at its full height.
    if (!disc_.renderMesh.pick(transformRay(ray, discMatrix().inverse()), hits)) return false;
    result.distance = hits.front().t;
    result.point = hits.front().point;
    result.normal = hits.front().normal;
    return true;
}

}  // namespace graph
