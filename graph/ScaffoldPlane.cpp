/*
 * Gives scaffold objects their colour and drawing state, and keeps the slab as a unit cube that
 * the transform stretches to size. setRect writes the placement into the transform and marks mesh
 * and box as stale; setSize goes through it as well. The mesh is made or dropped at the next use,
 * so drawing and the boxes call rebuildMeshIfStale before they read it.
 */
#include "ScaffoldPlane.h"

#include <GL/gl.h>

#include "ColorTable.h"
#include "Scene.h"
#include "SceneUtil.h"
#include "mesh/Simple3DObject.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat4;
using tvmesh::Vec3;

Rgba scaffoldColor(const Object& object) {
    const ColorTable* table = ColorTable::instance();
    const bool picked = object.state() & Object::STATE_PICKED;
    const bool active = object.state() & Object::STATE_ACTIVE;
    if (active && !picked) return table->colors[ColorTable::SUPPORT_ACTIVE];
    if (active) return table->colors[ColorTable::SUPPORT_PICKED_ACTIVE];
    if (picked) return table->colors[ColorTable::SUPPORT_PICKED];
    if (Scene::instance()->mode() == Scene::MODE_SCAFFOLD) return table->colors[ColorTable::SUPPORT];
    return table->colors[ColorTable::MODEL];
}

void beginScaffoldPass(const Object& object, int drawMode, float alpha) {
    glEnable(GL_DEPTH_TEST);
    Rgba c = scaffoldColor(object);
    if (drawMode == Model::DRAW_TRANSLUCENT) {
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is still tested but not written, so that what lies behind the translucent surface
        // can be drawn after it.
        glDepthMask(GL_FALSE);
        c[3] = alpha;
        glColor4fv(c.data());
    } else {
        glEnable(GL_LIGHTING);
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, c.data());
    }
}

ScaffoldPlane::ScaffoldPlane(float width, float depth) : width_(width), depth_(depth) {}

ScaffoldPlane::ScaffoldPlane(const ScaffoldPlane& o)
    : Model(o), meshStale_(false), width_(o.width_), depth_(o.depth_), rect_(o.rect_), renderMesh_(o.renderMesh_) {}

void ScaffoldPlane::setRect(const Rect& r) {
    rect_ = r;
    const Mat4 t = Mat4::translation({0, 0, r.top - r.thickness});
    Mat4 m = t;
    // The scaling acts first, so the shift is not scaled: with top 0 and thickness 0.5 the cube's
    // height of 1 shrinks to 0.5 and its origin goes to z = -0.5.
    if (r.kind == 0) m = t.mul(Mat4::scaling({width_, depth_, r.thickness}));
    else if (r.kind == 2) m = t.mul(Mat4::scaling({1, 1, r.thickness}));
    setTransform(m);
    meshStale_ = true;
    modelBoxStale_ = true;
}

void ScaffoldPlane::setSize(float width, float depth) {
    width_ = width;
    depth_ = depth;
    // Width and depth are part of the transform, so the same placement has to be applied again.
    setRect(rect_);
}

void ScaffoldPlane::rebuildMeshIfStale() {
    if (!meshStale_) return;
    meshStale_ = false;
    renderMesh_.setMesh(rect_.kind == 0 ? Simple3DObject::makeCube(1) : nullptr);
}

tvmesh::MeshInstance ScaffoldPlane::meshInstance() {
    rebuildMeshIfStale();
    return {renderMesh_.mesh(), worldMatrix(true)};
}

Vec3 ScaffoldPlane::center() const {
    const tvmesh::MeshPtr& mesh = renderMesh_.mesh();
    return mesh ? mesh->bbox.center() : Vec3::ZERO;
}

BBox ScaffoldPlane::localBoundingBox() {
    if (!modelBoxStale_) return modelBox_;
    modelBoxStale_ = false;
    rebuildMeshIfStale();
    const tvmesh::MeshPtr& mesh = renderMesh_.mesh();
    if (!mesh) return modelBox_ = BBox::EMPTY;
    const Mat4 w = worldMatrix(false);
    BBox b = mesh->bbox;
    if (rect_.kind == 0)
        for (int a = 0; a < 3; ++a) {
            // Entries 0, 5 and 10 hold the scale, and 3, 7 and 11 the shift. The corners stay
            // right only while the matrix neither rotates nor mirrors.
            const float s = w.m[5 * a];
            b.min[a] *= s;
            b.max[a] *= s;
        }
    b.translate({w.m[3], w.m[7], w.m[11]});
    return modelBox_ = b;
}

BBox ScaffoldPlane::screenBoundingBox(const Mat4& camera, const double projection[16], const int viewport[4],
                                      bool) {
    rebuildMeshIfStale();
    const tvmesh::MeshPtr& mesh = renderMesh_.mesh();
    return mesh ? projectedMeshBox(*mesh, worldMatrix(true), camera, projection, viewport) : BBox::EMPTY;
}

void ScaffoldPlane::render(int drawMode, const BBox&, int, float, float alpha) {
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Has to follow the push, so that the pop undoes the depth mask and the blending.
    beginScaffoldPass(*this, drawMode, alpha);
    applyMatrix(worldMatrix(false));
    rebuildMeshIfStale();
    renderMesh_.draw();
    glPopAttrib();
    glPopMatrix();
}

}  // namespace graph
