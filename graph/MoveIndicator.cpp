/*
 * Draws the drag offset as arrows, each turned from local +z onto its axis by fixed angles. The
 * indicator's render refreshes the arrows from offset only while dirty is set, so code that writes
 * offset must set dirty too; position is read on each draw and needs no flag.
 */
#include "MoveIndicator.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace graph {

namespace {

// Offsets this small show no arrow.
constexpr float kShowLimit = 0.001f;
// The cone at the tip: 2 mm long with a 1 mm base radius.
constexpr float kConeLength = 2.0f;
constexpr float kConeRadius = 1.0f;
constexpr int kConeSlices = 16;

}  // namespace

AxisArrow::~AxisArrow() {
    if (quadric) gluDeleteQuadric(quadric);
}

void AxisArrow::render() {
    if (!visible) return;
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glRotatef(angles[0], 1, 0, 0);
    glRotatef(angles[1], 0, 1, 0);
    glRotatef(angles[2], 0, 0, 1);
    glColor4fv(highlighted ? highlightColor.data() : color.data());
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, length - kConeLength);
    glEnd();
    // Created on the first draw and kept for later ones; if GLU returns null, the line is drawn
    // without its cone.
    if (!quadric) quadric = gluNewQuadric();
    // The cone starts where the line ends, so its tip lies at length.
    glTranslatef(0, 0, length - kConeLength);
    if (quadric) gluCylinder(quadric, kConeRadius, 0, kConeLength, kConeSlices, 1);
    glPopMatrix();
}

MoveIndicator::MoveIndicator() {
    static const float angles[ARROW_COUNT][3] = {{0, 90, 0},  {0, -90, 0}, {-90, 0, 0},
                                                 {90, 0, 0},  {0, 0, 0},   {180, 0, 0}};
    for (int i = 0; i < ARROW_COUNT; ++i) {
        for (int a = 0; a < 3; ++a) arrows_[i].angles[a] = angles[i][a];
        // Integer division pairs the arrows by axis: 2 and 3 both give colour 1.
        arrows_[i].color = axisColors_[i / 2];
    }
}

void MoveIndicator::updateArrows() {
    for (AxisArrow& a : arrows_) a.visible = false;
    for (int axis = 0; axis < 3; ++axis) {
        const float v = offset[axis];
        AxisArrow* shown = nullptr;
        // An offset of (5, -3, 0) shows arrow 0 with length 5 and arrow 3 with length 3; z shows
        // none.
        if (v > kShowLimit) shown = &arrows_[2 * axis];
        else if (v < -kShowLimit) shown = &arrows_[2 * axis + 1];
        if (!shown) continue;
        shown->visible = true;
        shown->length = std::fabs(v);
    }
    dirty = false;
}

void MoveIndicator::render() {
    if (!visible) return;
    if (dirty) updateArrows();
    glPushMatrix();
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glLineWidth(2.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glTranslatef(position.x, position.y, position.z);
    for (AxisArrow& a : arrows_) a.render();
    glPopAttrib();
    glPopMatrix();
}

}  // namespace graph
