/*
 * Draws the build volume and finds the face under the mouse. With a scene, render first fits the
 * drawn height and the wall flags to the content, then draws the grid, outline, axes and walls
 * from that state. pickFace tests the same drawn box and stores the highlighted face, which
 * drawFaces shows on the next draw. The full height is kept in floorExtent_.max.z, because height_
 * is overwritten with the drawn height.
 */
#include "Platform.h"

#include <GL/gl.h>

#include <cmath>

#include "Scene.h"
#include "SceneUtil.h"
#include "ShaderManager.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

constexpr float kTolerance = 0.001f;
// Content may reach this far past a side (x, y) or the top and bottom (z) before a wall turns red.
constexpr float kSideTolerance = 0.0025f;
constexpr float kHeightTolerance = 0.005f;
// A machine at least this many times as tall as wide and deep shows only the content's height plus
// a margin.
constexpr float kTallRatio = 1.5f;
constexpr float kTallMargin = 5.0f;
// Reach of the grid and of zooming, relative to the volume's diagonal.
constexpr float kFloorReach = 1.75f;
constexpr float kGridLineHalfWidth = 0.3f;
constexpr float kBorderShare = 0.05f;
constexpr float kAxisShare = 0.05f;
constexpr float kAxisInset = 3.82f;
// Seen from below, the up axis in view coordinates leans this little out of the viewing direction.
constexpr float kBelowLimit = 0.99f;

// The z extent carries the machine's full height, which fullHeight() reads. A 30 by 40 by 120
// volume has a diagonal of 130, so the floor reaches 227.5 each way.
BBox floorExtentFor(float x, float y, float z) {
    const float r = kFloorReach * Vec3(x, y, z).length();
    return {{-r, -r, 0}, {r, r, z}};
}

// Emits vertices only: the caller must have opened glBegin(GL_QUADS).
void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glVertex3f(c.x, c.y, c.z);
    glVertex3f(d.x, d.y, d.z);
}

void rect(float x0, float y0, float x1, float y1, float z) {
    quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z});
}

// Letter strokes in a 1.6 by 2 cell centred on the origin, in the view's x-z plane.
void letter(char c) {
    glBegin(GL_LINES);
    switch (c) {
    case 'X':
        glVertex3f(-0.8f, 0, -1), glVertex3f(0.8f, 0, 1);
        glVertex3f(-0.8f, 0, 1), glVertex3f(0.8f, 0, -1);
        break;
    case 'Y':
        glVertex3f(-0.8f, 0, 1), glVertex3f(0, 0, 0);
        glVertex3f(0.8f, 0, 1), glVertex3f(0, 0, 0);
        glVertex3f(0, 0, 0), glVertex3f(0, 0, -1);
        break;
    default:
        glVertex3f(-0.8f, 0, 1), glVertex3f(0.8f, 0, 1);
        glVertex3f(0.8f, 0, 1), glVertex3f(-0.8f, 0, -1);
        glVertex3f(-0.8f, 0, -1), glVertex3f(0.8f, 0, -1);
        break;
    }
    glEnd();
}

}  // namespace

Platform::Platform(float x, float y, float z, Scene* scene)
    : width_(x), depth_(y), height_(z), scene_(scene), floorExtent_(floorExtentFor(x, y, z)) {
    // Reads fullHeight(), so floorExtent_ has to be set by the initialisers above.
    fitToContent(BBox());
}

void Platform::setSize(float x, float y, float z) {
    width_ = x;
    depth_ = y;
    height_ = z;
    floorExtent_ = floorExtentFor(x, y, z);
}

BBox Platform::volumeBox() const { return {{-width_ / 2, -depth_ / 2, 0}, {width_ / 2, depth_ / 2, height_}}; }

void Platform::fitToContent(const BBox& content) {
    // Starts from the full height, not from height_, which an earlier call may have shortened.
    const float full = fullHeight();
    float shown = full;
    // A 100 by 100 machine of height 200 passes, since 200 is at least 150. Content up to 40 then
    // shows 45; content up to 198 would give 203 and is held at 200.
    if (full >= kTallRatio * width_ - kTolerance && full >= kTallRatio * depth_ - kTolerance) {
        shown = content.max.z > kTolerance ? content.max.z + kTallMargin : kTallMargin;
        if (shown - full > kTolerance) shown = full;
    }
    height_ = shown;
    gridStep_ = (width_ >= 100 || depth_ >= 100) ? 10 : 5;
    // Cleared first because markContent writes only some flags: single mode leaves the inner walls
    // alone, and the dual modes only set side flags to true.
    for (bool& f : outOfVolume_) f = false;
    fullHeightShown_ = shown >= full - kTolerance;
    if (markContent_) markContent(content);
}

void Platform::markContent(const BBox& b) {
    const int mode = scene_ ? scene_->extruderMode() : 0;
    if (mode == 0) {
        outOfVolume_[LEFT] = b.min.x + width_ / 2 < -kSideTolerance;
        outOfVolume_[RIGHT] = b.max.x - width_ / 2 > kSideTolerance;
    } else {
        // Each copy may use q on either side of its centre; the second copy is shifted (mode 1) or
        // mirrored (mode 2), so its walls swap.
        const float q = (width_ - scene_->extruderDistance()) / 4;
        // Here x counts from a copy's centre. With a width of 300 and a distance of 60, q is 60: a
        // copy centred at 90 fits between the inner wall at 30 and the outer one at 150. Content
        // reaching 65 passes the outer right wall and, in mode 1, the inner left one too, as the
        // shifted copy sticks out on the same side.
        if (b.max.x - q > kSideTolerance) {
            outOfVolume_[RIGHT] = true;
            outOfVolume_[mode == 1 ? INNER_LEFT : LEFT] = true;
        }
        if (b.min.x + q < -kSideTolerance) {
            outOfVolume_[INNER_RIGHT] = true;
            outOfVolume_[mode == 1 ? LEFT : INNER_LEFT] = true;
        }
    }
    outOfVolume_[FRONT] = b.min.y + depth_ / 2 < -kSideTolerance;
    outOfVolume_[BACK] = b.max.y - depth_ / 2 > kSideTolerance;
    outOfVolume_[BOTTOM] = b.min.z < -kHeightTolerance;
    // Compared with the full height, not the drawn one, so a shortened volume does not turn its
    // top red.
    outOfVolume_[TOP] = b.max.z - fullHeight() > kHeightTolerance;
}

bool Platform::pickFace(const tvmesh::Ray& ray, int& face) {
    const float x0 = -width_ / 2, x1 = width_ / 2, y0 = -depth_ / 2, y1 = depth_ / 2, z1 = height_;
    // Two triangles per face, in the order front, back, left, right, top, bottom.
    const Vec3 corners[6][4] = {
        {{x0, y0, 0}, {x1, y0, 0}, {x1, y0, z1}, {x0, y0, z1}}, {{x0, y1, 0}, {x1, y1, 0}, {x1, y1, z1}, {x0, y1, z1}},
        {{x0, y0, 0}, {x0, y1, 0}, {x0, y1, z1}, {x0, y0, z1}}, {{x1, y0, 0}, {x1, y1, 0}, {x1, y1, z1}, {x1, y0, z1}},
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}},
    };
    int best = -1;
    float bestT = FLT_MAX;
    for (int f = 0; f < 6; ++f) {
        const Vec3* c = corners[f];
        const tvmesh::RayHit hits[2] = {tvmesh::intersectRayTriangle(ray, c[0], c[1], c[2]),
                                        tvmesh::intersectRayTriangle(ray, c[0], c[2], c[3])};
        for (int k = 0; k < 2; ++k) {
            if (!hits[k].hit || hits[k].t <= 0 || hits[k].t >= bestT) continue;
            bestT = hits[k].t;
            best = 2 * f + k;
        }
    }
    // best counts triangles, two per face, and the faces stand in the order of Face, where
    // FACE_NONE is 0. Triangle 5 belongs to face index 2, so 5 / 2 + 1 = 3, FACE_LEFT.
    const int hitFace = best < 0 ? FACE_NONE : best / 2 + 1;
    // A miss also gets here and clears the old highlight; a redraw is asked for only when the face
    // changes.
    if (hitFace != highlightedFace_) {
        highlightedFace_ = hitFace;
        if (scene_) scene_->requestUpdate(UPDATE_REASON);
    }
    face = highlightedFace_;
    return best >= 0;
}

// Requests no redraw itself; the return value tells the caller that the highlight has changed.
bool Platform::takeChanged() {
    if (highlightedFace_ == FACE_NONE) return false;
    highlightedFace_ = FACE_NONE;
    return true;
}

// --- drawing ---

bool Platform::seenFromBelow() const {
    if (!scene_ || scene_->mode() != Scene::MODE_SUPPORT) return false;
    const Vec3 up = normalMatrix(scene_->viewMatrix()).transform(Vec3::UNIT_Z);
    // The view looks along y, so a positive y of the up axis means the plate is seen from
    // underneath. For a unit-length axis the limit asks for y above about 0.14, which leaves out
    // views within some 8 degrees of edge-on.
    return up.y > 0 && std::sqrt(up.x * up.x + up.z * up.z) < kBelowLimit;
}

void Platform::render() {
    const bool seeThrough = seenFromBelow();
    if (scene_) fitToContent(scene_->boundingBox(true, false, false));
    glPushMatrix();
    // Covers the depth mask, blending, line and colour state changed below and in the draw steps,
    // so glPopAttrib restores it together.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT |
                 GL_LINE_BIT);
    // The translucent parts test depth but do not write it, so they do not hide what is drawn
    // after them.
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawGrid(seeThrough);
    drawOutline(seeThrough);
    drawAxes();
    if (scene_ && scene_->extruderMode() != 0) drawInnerWalls();
    drawFaces();
    glPopAttrib();
    glPopMatrix();
}

void Platform::drawGrid(bool seeThrough) const {
    const int step = gridStep_;
    // Rounds past the extent to a whole step, so lines run through 0 and along both borders: a
    // reach of 606.2 with step 10 gives (60 + 1) * 10 = 610.
    const int n = (static_cast<int>(floorExtent_.max.x) / step + 1) * step;
    ShaderManager* shaders = ShaderManager::instance();
    // Bound before glBegin, since OpenGL allows no program change inside a begin/end pair. When it
    // is not bound, the grid is drawn in the plain colours below.
    const bool bound = shaders->isInitialized() && shaders->bindGridFloorProgram(floorExtent_.max.x);
    const float fn = static_cast<float>(n);
    glBegin(GL_QUADS);
    glColor4f(0.4f, 0.4f, 0.4f, 0.25f);
    rect(-fn, -fn, fn, fn, floorZ_);
    glColor4f(1, 1, 1, seeThrough ? 0.05f : 0.75f);
    for (int k = -n; k <= n; k += step) {
        const float v = static_cast<float>(k);
        rect(-fn, v - kGridLineHalfWidth, fn, v + kGridLineHalfWidth, floorZ_);
        rect(v - kGridLineHalfWidth, -fn, v + kGridLineHalfWidth, fn, floorZ_);
    }
    glEnd();
    if (bound) shaders->releaseGridFloorProgram();
}

void Platform::drawOutline(bool seeThrough) const {
    const float w = width_, d = depth_, h = height_, z = floorZ_;
    glPushMatrix();
    glTranslatef(-w / 2, -d / 2, 0);
    glColor3f(0.4f, 0.4f, 0.4f);
    glLineWidth(1.0f);
    // A dashed top edge tells that the machine is taller than the volume drawn; the stipple goes
    // off again before the uprights.
    if (!fullHeightShown_) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x00FF);
    }
    glBegin(GL_LINE_LOOP);
    glVertex3f(0, 0, h), glVertex3f(w, 0, h), glVertex3f(w, d, h), glVertex3f(0, d, h);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    glBegin(GL_LINES);
    for (const Vec3& c : {Vec3(0, 0, 0), Vec3(w, 0, 0), Vec3(w, d, 0), Vec3(0, d, 0)}) {
        glVertex3f(c.x, c.y, z);
        glVertex3f(c.x, c.y, h);
    }
    glEnd();
    if (seeThrough) {
        glColor4f(0.4f, 0.4f, 0.4f, 0.4f);
        glBegin(GL_LINE_LOOP);
        glVertex3f(0, 0, z), glVertex3f(w, 0, z), glVertex3f(w, d, z), glVertex3f(0, d, z);
        glEnd();
    } else {
        // All four bands take their width from w: 200 gives 10. The rectangles meet without
        // overlapping, because blending twice would show as darker corners. The blue one marks the
        // front.
        const float b = kBorderShare * w;
        glBegin(GL_QUADS);
        glColor4f(0.06f, 0.39f, 0.71f, 0.5f);
        rect(b, 0, w - b, b, z);
        glColor4f(0, 0, 0, 0.45f);
        rect(w - b, 0, w, d, z);
        rect(b, d - b, w - b, d, z);
        rect(0, 0, b, d, z);
        glEnd();
    }
    glPopMatrix();
}

void Platform::drawAxes() const {
    // Uses the drawn height, so the axis cross of a tall machine changes size with its content.
    const float a = kAxisShare * Vec3(width_, depth_, height_).length();
    glPushMatrix();
    glTranslatef(kAxisInset - width_ / 2, kAxisInset - depth_ / 2, 1);
    const Vec3 ends[3] = {{a, 0, 0}, {0, a, 0}, {0, 0, a}};
    const Vec3 labels[3] = {{a + 1, 0, 0}, {0, a + 1, 0}, {0, 0, a + 2}};
    const float colors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The letters face the viewer: undo the view's turn and zoom, keep its position.
    Mat4 turn = scene_ ? scene_->viewMatrix() : Mat4::IDENTITY;
    // Drops the translation, so that the inverse below turns and scales the letter about its own
    // label point.
    turn.m[3] = turn.m[7] = turn.m[11] = 0;
    double facing[16];
    toGlMatrix(turn.inverse(), facing);
    for (int i = 0; i < 3; ++i) {
        glColor3fv(colors[i]);
        glBegin(GL_LINES);
        glVertex3f(0, 0, 0);
        glVertex3f(ends[i].x, ends[i].y, ends[i].z);
        glEnd();
        glPushMatrix();
        glTranslatef(labels[i].x, labels[i].y, labels[i].z);
        glMultMatrixd(facing);
        letter("XYZ"[i]);
        glPopMatrix();
    }
    glPopMatrix();
}

// Needs a scene: render calls this only when there is one and it is in a dual mode.
void Platform::drawInnerWalls() const {
    const float e = scene_->extruderDistance(), y0 = -depth_ / 2, y1 = depth_ / 2;
    glBegin(GL_QUADS);
    const int flags[2] = {INNER_LEFT, INNER_RIGHT};
    const float xs[2] = {-e / 2, e / 2};
    for (int i = 0; i < 2; ++i) {
        if (outOfVolume_[flags[i]]) glColor4f(0.5f, 0, 0, 0.15f);
        else glColor4f(0.5f, 0.5f, 0.5f, 0.15f);
        quad({xs[i], y0, floorZ_}, {xs[i], y1, floorZ_}, {xs[i], y1, height_}, {xs[i], y0, height_});
    }
    glEnd();
}

void Platform::drawFaces() const {
    const float x0 = -width_ / 2, x1 = width_ / 2, y0 = -depth_ / 2, y1 = depth_ / 2, z0 = floorZ_, z1 = height_;
    struct FaceQuad {
        int flag, face;
        Vec3 normal, a, b, c, d;
    };
    // Pairs each out-of-volume flag with its Face value, because the two enums list the faces in
    // different orders.
    const FaceQuad faces[6] = {
        {FRONT, FACE_FRONT, {0, -1, 0}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
        {BACK, FACE_BACK, {0, 1, 0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}},
        {LEFT, FACE_LEFT, {-1, 0, 0}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}},
        {RIGHT, FACE_RIGHT, {1, 0, 0}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
        {TOP, FACE_TOP, {0, 0, 1}, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
        {BOTTOM, FACE_BOTTOM, {0, 0, -1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}},
    };
    glBegin(GL_QUADS);
    for (const FaceQuad& f : faces) {
        const bool out = outOfVolume_[f.flag], lit = highlightedFace_ == f.face;
        if (!out && !lit) continue;
        // A hovered red wall turns paler instead of white, so it still shows that content leaves
        // the volume there.
        if (out && lit) glColor4f(0.5f, 0, 0, 0.1f);
        else if (out) glColor4f(0.5f, 0, 0, 0.25f);
        else glColor4f(1, 1, 1, 0.1f);
        glNormal3f(f.normal.x, f.normal.y, f.normal.z);
        quad(f.a, f.b, f.c, f.d);
    }
    glEnd();
}

}  // namespace graph
