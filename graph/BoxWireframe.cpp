/*
 * Draws the box's twelve edges as separate white lines, unlit and depth-tested, then restores the
 * OpenGL state it changed.
 */
#include "BoxWireframe.h"

#include <GL/gl.h>

#include <initializer_list>

namespace graph {

void BoxWireframe::render() const {
    if (!visible) return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glColor3f(1, 1, 1);
    const tvmesh::Vec3& a = box.min;
    const tvmesh::Vec3& b = box.max;
    // Corners of one horizontal face, in order around it.
    const float xs[4] = {a.x, b.x, b.x, a.x};
    const float ys[4] = {a.y, a.y, b.y, b.y};
    glBegin(GL_LINES);
    // The modulo closes each face: at i = 3 the edge runs from corner 3 back to corner 0.
    for (const float z : {a.z, b.z}) {
        for (int i = 0; i < 4; ++i) {
            glVertex3f(xs[i], ys[i], z);
            glVertex3f(xs[(i + 1) % 4], ys[(i + 1) % 4], z);
        }
    }
    // Uprights join equal corner indices of the two faces.
    for (int i = 0; i < 4; ++i) {
        glVertex3f(xs[i], ys[i], a.z);
        glVertex3f(xs[i], ys[i], b.z);
    }
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

}  // namespace graph
