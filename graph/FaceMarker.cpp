/*
 * Outlines one triangle in unlit red; pushing all attributes keeps its line width and colour from
 * leaking into later drawing.
 */
#include "FaceMarker.h"

#include <GL/gl.h>

namespace graph {

void FaceMarker::render() const {
    if (!visible) return;
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glLineWidth(1.5f);
    glColor3f(1, 0, 0);
    glBegin(GL_LINE_LOOP);
    for (const tvmesh::Vec3& v : triangle.v) glVertex3f(v.x, v.y, v.z);
    glEnd();
    glPopAttrib();
    glPopMatrix();
}

}  // namespace graph
