// The scene's frame in passes and its off-screen image.
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "EditToolHook.h"
#include "PlaneIndicator.h"
#include "Platform.h"
#include "PrintPreview.h"
#include "ScaffoldPlane.h"
#include "ScaffoldSupport.h"
#include "Scene.h"
#include "SceneUtil.h"
#include "SlcModel.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat3;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// Attribute groups that setupFrame pushes; the glPopAttrib at the end of render gives the caller
// its values for them back.
constexpr GLbitfield kFrameAttribBits = 0xFFFFF;
// Slice-contour models are drawn fainter than the pass.
constexpr float kSlcAlphaShare = 0.2f;
// Opacity in support mode of the levels other than the last one in levels_, which is the level
// being worked on there.
constexpr float kOtherLevelsAlpha = 0.05f;
// Used for the translucent pass of support mode and for the second copy of the G-code preview.
constexpr float kSecondPassAlpha = 0.3f;

// The scoped helpers below push on construction and pop on destruction, so that a drawing step
// that throws (an object out of memory for its display lists) cannot leave state pushed.
class MatrixScope {
public:
    // The current matrix of the given stack, which stays the current one.
    struct Stack {
        GLenum mode;
    };
    explicit MatrixScope(Stack stack) : mode_(stack.mode) {
        glMatrixMode(stack.mode);
        glPushMatrix();
    }
    // Multiplies m onto the current matrix, so m acts on the coordinates before what was already
    // there. Scopes therefore nest from the outside in: a level lift opened inside a copy's scope
    // is applied first, then the copy's placement, then the view.
    explicit MatrixScope(const Mat4& m) {
        glPushMatrix();
        double gl[16];
        toGlMatrix(m, gl);
        glMultMatrixd(gl);
    }
    explicit MatrixScope(float dz) {
        glPushMatrix();
        glTranslatef(0, 0, dz);
    }
    MatrixScope(const MatrixScope&) = delete;
    MatrixScope& operator=(const MatrixScope&) = delete;
    ~MatrixScope() {
        // Drawing may have selected another stack since construction, so the remembered one is
        // selected again before the pop. It stays selected afterwards; in renderToImage the
        // enclosing AttribScope brings the caller's matrix mode back.
        if (mode_) glMatrixMode(mode_);
        glPopMatrix();
    }

private:
    GLenum mode_ = 0;  // 0: the current stack, model-view while drawing
};

class AttribScope {
public:
    explicit AttribScope(GLbitfield bits) { glPushAttrib(bits); }
    AttribScope(const AttribScope&) = delete;
    AttribScope& operator=(const AttribScope&) = delete;
    ~AttribScope() { glPopAttrib(); }
};

// The caller's framebuffer is bound again however the image rendering ends.
class FramebufferScope {
public:
    // glPushAttrib does not save the framebuffer binding, so it is read here and put back
    // separately.
    explicit FramebufferScope(QOpenGLFunctions* gl) : gl_(gl) { glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_); }
    FramebufferScope(const FramebufferScope&) = delete;
    FramebufferScope& operator=(const FramebufferScope&) = delete;
    ~FramebufferScope() { gl_->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_)); }

private:
    QOpenGLFunctions* gl_;
    GLint previous_ = 0;
};

void enableSceneState() {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Scaling in the model-view matrix changes the length of normals and with it the brightness of
    // lit surfaces; this makes OpenGL bring them back to unit length.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_MULTISAMPLE);
}

}  // namespace

void Scene::applyLight() const {
    if (light_) light_->apply();
}

// Saves the caller's attributes and model-view matrix, clears the buffers and loads the view. Both
// pushes stay open on return: render pops them at its end, so the two methods must be changed
// together.
void Scene::setupFrame() {
    glGetError();
    glPushAttrib(kFrameAttribBits);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    enableSceneState();
    glShadeModel(GL_FLAT);
    glClearColor(0.83f, 0.88f, 0.92f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyProjection();
    // The matrix calls from here on need the model-view stack, so applyProjection must leave that
    // one selected.
    glLoadIdentity();
    // OpenGL transforms a light position by the model-view matrix current when it is set. Applied
    // on the identity, the light is placed relative to the eye; after the camera matrix it would
    // be placed relative to the scene.
    applyLight();
    double gl[16];
    if (camera_) {
        toGlMatrix(camera_->viewMatrix(), gl);
        glMultMatrixd(gl);
    }
    // Multiplied last, so it acts first: a point goes through viewMatrix() and then through the
    // camera's matrix.
    toGlMatrix(viewMatrix(), gl);
    glMultMatrixd(gl);
}

void Scene::setModelsExtruder(int index) {
    for (const ScaffoldLevel& level : levels_)
        for (const ModelPtr& m : level.models) m->setExtruder(index);
}

void Scene::renderLevel(const ScaffoldLevel& level, int clipKind, float clipHeight, int drawMode,
                        const BBox& sceneBox, float alpha) {
    renderLevelClipped(level, clipKind, clipHeight, clipHeight, drawMode, sceneBox, alpha);
}

// Draws one level's models and their supports in the level's own frame, lifted to its height.
// Models and supports take separate clip heights because support mode cuts only the models at the
// layer height.
void Scene::renderLevelClipped(const ScaffoldLevel& level, int clipKind, float modelClipHeight,
                               float supportClipHeight, int drawMode, const BBox& sceneBox, float alpha) {
    MatrixScope lift(level.height);
    for (const ModelPtr& m : level.models) {
        // An SlcModel in a pass of alpha 0.3 is drawn at 0.3 * 0.2 = 0.06, and its supports with
        // it.
        const float a = dynamic_cast<SlcModel*>(m.get()) ? alpha * kSlcAlphaShare : alpha;
        m->render(drawMode, sceneBox, clipKind, modelClipHeight, a);
        m->renderSupports(drawMode, sceneBox, clipKind, supportClipHeight, a);
    }
}

// Draws the models for one pass; alpha also selects the pass in support mode. An alpha of 1 means
// the opaque pass, any other the translucent one, and the two take opposite sides of
// layerClipHeight_ on the last level. With primary false the same content is drawn as the fainter
// second copy.
void Scene::renderModels(bool primary, const BBox& sceneBox, float alpha) {
    if (levels_.empty()) return;
    if (mode_ == MODE_SUPPORT) {
        // Decided before the copy's alpha is halved below. A copy called with 1.0 thus keeps the
        // clip side of the opaque pass although it is drawn at 0.5; one called with 0.3 takes the
        // other side at 0.15.
        const bool opaque = std::fabs(1.0f - alpha) <= 0.001f;
        int drawMode = opaque ? Model::DRAW_NORMAL : Model::DRAW_TRANSLUCENT;
        const int clipKind = opaque ? Model::CLIP_KEEP_ABOVE : Model::CLIP_KEEP_BELOW;
        if (!primary) {
            drawMode = Model::DRAW_TRANSLUCENT;
            alpha /= 2;
        }
        renderLevelClipped(levels_.back(), clipKind, layerClipHeight_, -FLT_MAX, drawMode, sceneBox, alpha);
        // The other levels belong to the translucent draw modes only, so the opaque pass ends here
        // and does not cover the last level with them.
        if (drawMode != Model::DRAW_TRANSLUCENT) return;
        // Stops before the last level, which is already drawn. Writing i + 1 < size() instead of i
        // < size() - 1 also avoids unsigned wrap-around.
        for (size_t i = 0; i + 1 < levels_.size(); ++i)
            renderLevel(levels_[i], Model::CLIP_NONE, FLT_MAX, Model::DRAW_TRANSLUCENT, sceneBox,
                        kOtherLevelsAlpha);
        return;
    }
    int drawMode = showLayerHeights_ ? Model::DRAW_LAYER_HEIGHTS : Model::DRAW_NORMAL;
    int clipKind = Model::CLIP_NONE;
    if (!primary) {
        drawMode = Model::DRAW_TRANSLUCENT;
        clipKind = Model::CLIP_KEEP_ABOVE;
        alpha /= 2;
    }
    for (const ScaffoldLevel& level : levels_) renderLevel(level, clipKind, -FLT_MAX, drawMode, sceneBox, alpha);
}

void Scene::renderTemplatePlane() {
    if (mode_ != MODE_SCAFFOLD || !templatePlane_) return;
    MatrixScope lift(currentLevelHeight());
    templatePlane_->render(Model::DRAW_TRANSLUCENT, BBox::EMPTY, Model::CLIP_NONE, -FLT_MAX, 0.1f);
}

// Unlike renderTemplatePlane this does not look at the mode, so callers must ask for it in
// scaffold mode only, as render does.
void Scene::renderTemplateColumn() {
    if (!templateColumn_) return;
    MatrixScope lift(currentLevelHeight());
    templateColumn_->render(Model::DRAW_NORMAL, BBox::EMPTY, Model::CLIP_NONE, FLT_MAX, 1.0f);
}

void Scene::renderFaceMarker() {
    // The model pointer is tested before the next line reads its level height. The marker is
    // lifted to the level of the model it sits on, which need not be the current level.
    if (faceMarkerMode_ == 0 || !faceMarker_.visible || !faceMarker_.model) return;
    MatrixScope lift(faceMarker_.model->levelHeight());
    faceMarker_.render();
}

void Scene::renderSupportEditing(const BBox& sceneBox, float activeAlpha) {
    // Free supports are drawn without a level lift and at full opacity in either copy; activeAlpha
    // applies to the active support alone.
    for (const SupportPtr& s : freeSupports())
        s->draw(Model::DRAW_NORMAL, BBox::EMPTY, Model::CLIP_NONE, FLT_MAX, 1.0f);
    if (!activeSupport_) return;
    MatrixScope lift(currentLevelHeight());
    activeSupport_->draw(Model::DRAW_HIGHLIGHTED, sceneBox, Model::CLIP_NONE, -FLT_MAX, activeAlpha);
}

// Draws a whole frame: opaque content, then the platform, then the translucent parts, and last the
// second copy if the extruder mode asks for one. Blended parts show what is behind them only if
// that is already in the colour buffer, so the order of the passes matters.
void Scene::render() {
    setupFrame();
    const bool copies = extruderMode_ != EXTRUDER_NORMAL;
    if (mode_ == MODE_PREVIEW) {
        if (gcodePreview_) {
            MatrixScope first(firstCopy_);
            gcodePreview_->render(1.0f, 0);
        }
        if (platform_) platform_->render();
        if (copies && gcodePreview_) {
            MatrixScope second(secondCopy_);
            gcodePreview_->render(kSecondPassAlpha, 1);
        }
    } else {
        // The content in the second head's colours, its copy in the first head's.
        if (copies) drawExtruder_ = 2;
        // Measured once, outside the copies' matrices, and handed to the passes of both copies.
        const BBox box = boundingBox(true, false, false);
        {
            // The inner block closes this scope before the platform is drawn, so the platform is
            // not moved with the first copy; the translucent part below opens the same placement
            // again.
            MatrixScope first(firstCopy_);
            renderModels(true, box, 1.0f);
            if (mode_ == MODE_SUPPORT) {
                renderSupportEditing(box, 1.0f);
            } else if (mode_ == MODE_SCAFFOLD) {
                renderTemplateColumn();
            } else if (mode_ == MODE_MODEL) {
                if (editTool_) editTool_->render();
                renderFaceMarker();
            }
        }
        // Translucent and without depth writes, so after the opaque content.
        if (platform_) platform_->render();
        {
            MatrixScope first(firstCopy_);
            if (mode_ == MODE_MODEL && planeIndicator_) {
                MatrixScope lift(currentLevelHeight());
                planeIndicator_->render();
            } else if (mode_ == MODE_SUPPORT) {
                // Second half of support mode: an alpha other than 1 makes renderModels take the
                // other side of the layer height and add the remaining levels.
                renderModels(true, box, kSecondPassAlpha);
            } else if (mode_ == MODE_SCAFFOLD) {
                renderTemplatePlane();
            }
        }
        if (copies) {
            drawExtruder_ = 1;
            MatrixScope second(secondCopy_);
            renderModels(false, box, 1.0f);
            if (mode_ == MODE_SUPPORT) {
                renderSupportEditing(box, 0.5f);
                renderModels(false, box, kSecondPassAlpha);
            } else if (mode_ == MODE_SCAFFOLD) {
                renderTemplateColumn();
                renderTemplatePlane();
            } else if (mode_ == MODE_MODEL) {
                renderFaceMarker();
            }
        }
        // Both copies are done, so the head chosen for them must not carry over into later
        // drawing.
        drawExtruder_ = -1;
    }
    // Undoes setupFrame in reverse order. The model-view stack is selected first so that the pop
    // hits the matrix pushed there; glPopAttrib then restores the caller's matrix mode.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glFlush();
    updateReason_ = 0;
}

// --- off-screen image ---

BBox Scene::imageContentBox(bool withSupports) {
    BBox b = boundingBox(withSupports, false, false);
    for (const ScaffoldLevel& level : levels_) {
        BBox own = BBox::EMPTY;
        if (level.plane) own.merge(level.plane->worldBoundingBox());
        for (const ScaffoldSupportPtr& c : level.columns) own.merge(c->worldBoundingBox());
        if (own.isEmpty()) continue;
        // The boxes of a level's plane and columns are taken without the level's height, so it is
        // added before they join the scene's box. Empty ones were skipped above, having nothing to
        // shift.
        own.translate({0, 0, level.height});
        b.merge(own);
    }
    return b;
}

Mat4 Scene::thumbnailViewMatrix(bool withSupports) {
    if (levels_.empty()) return Mat4::IDENTITY;
    const BBox b = imageContentBox(withSupports);
    // Nothing to look at: no view to fit either.
    if (b.isEmpty()) return Mat4::IDENTITY;
    const float l = b.size().length();
    const Mat4 r = Mat4::fromMat3(Mat3::fromEulerXYZ(-63.0f * tvmesh::DEG_TO_RAD, 0, 30.0f * tvmesh::DEG_TO_RAD));
    // Read from right to left: the content's centre goes to the origin, is turned there, and is
    // then pushed one box diagonal down the view axis. A box of 30 x 40 x 0 has a diagonal of 50,
    // so its centre ends up at z = -50.
    return Mat4::translation({0, 0, -l}).mul(r).mul(Mat4::translation(-b.center()));
}

BBox Scene::contentScreenBox(const Mat4& view, const double projection[16], bool withSupports) {
    // With this viewport gluProject returns normalized device coordinates instead of pixels: x =
    // 0.25 gives -1 + 2 * (0.25 + 1) / 2 = 0.25. The visible range is then -1 to 1 whatever the
    // image size.
    const int unit[4] = {-1, -1, 2, 2};
    BBox box = BBox::EMPTY;
    for (const ScaffoldLevel& level : levels_) {
        if (level.plane) box.merge(level.plane->screenBoundingBox(view, projection, unit, withSupports));
        for (const ScaffoldSupportPtr& c : level.columns)
            box.merge(c->screenBoundingBox(view, projection, unit, withSupports));
        for (const ModelPtr& m : level.models) box.merge(m->screenBoundingBox(view, projection, unit, withSupports));
    }
    return box;
}

void Scene::renderContentImage(bool withSupports) {
    for (const ScaffoldLevel& level : levels_) {
        MatrixScope lift(level.height);
        for (const ModelPtr& m : level.models) m->renderOnFloor();
    }
    // Blended supports come after all models of all levels, so that models of a higher level also
    // show through them. Blending is not switched off here; renderToImage restores it with its
    // attribute scope.
    if (withSupports) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const ScaffoldLevel& level : levels_) {
            MatrixScope lift(level.height);
            for (const ModelPtr& m : level.models) m->renderSupportsOnFloor();
        }
    }
    for (const ScaffoldLevel& level : levels_) {
        MatrixScope lift(level.height);
        for (const ScaffoldSupportPtr& c : level.columns)
            c->render(Model::DRAW_NORMAL, BBox::EMPTY, Model::CLIP_NONE, FLT_MAX, 1.0f);
    }
}

// Renders the content without platform or editing aids and returns it top row first. The result is
// a null image for a size of zero or less, without a current OpenGL context, or when the
// framebuffer cannot be created.
QImage Scene::renderToImage(int width, int height, const ImageOptions& options) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (width <= 0 || height <= 0 || !context) return {};
    // Declared before the target so that it is destroyed after it: the caller's binding is
    // restored once the temporary framebuffer is gone.
    const FramebufferScope callersFramebuffer(context->functions());

    // Drawn into a framebuffer of its own: the window's buffer may be smaller, covered or absent.
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject target(width, height, format);
    if (!target.isValid()) return {};
    target.bind();
    {
        // Declared first and so undone last, after both matrix scopes have selected and popped
        // their stacks.
        const AttribScope attributes(GL_ALL_ATTRIB_BITS);
        const MatrixScope projectionMatrix(MatrixScope::Stack{GL_PROJECTION});
        const MatrixScope modelViewMatrix(MatrixScope::Stack{GL_MODELVIEW});
        enableSceneState();
        glShadeModel(GL_SMOOTH);
        glClearColor(0, 0, 0, options.transparent ? 0.0f : 1.0f);
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderFittedContent(width, height, options);
        glFinish();
    }

    QImage image(width, height, options.transparent ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // QImage pads its rows to four bytes and this makes OpenGL write them the same way. An RGB row
    // five pixels wide has 15 bytes and takes 16 in both; with another alignment the rows would
    // drift apart.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, options.transparent ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, image.bits());
    glPopClientAttrib();
    // OpenGL rows run bottom to top.
    return image.mirrored();
}

void Scene::renderFittedContent(int width, int height, const ImageOptions& options) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The view stands one box diagonal away from the content's centre, so all of it lies between
    // half a diagonal and one and a half diagonals from the eye: near and far planes taken from that
    // distance keep a model of any size whole, where fixed ones cut off the very small and large.
    const BBox content = imageContentBox(options.withSupports);
    // An empty scene or a single point has no diagonal, and gluPerspective needs a near plane
    // above zero. For a diagonal of 100 the content lies 50 to 150 from the eye, and the planes at
    // 25 and 200.
    const double distance = content.isEmpty() ? 1.0 : std::max(static_cast<double>(content.size().length()), 1e-3);
    gluPerspective(45.0, static_cast<double>(width) / height, distance / 4, distance * 2);
    const Mat4 view = thumbnailViewMatrix(options.withSupports);
    double projection[16];
    // Read back before any fitting, because the content must be measured with the plain
    // perspective; the fit is then placed in front of this same matrix.
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const BBox screen = contentScreenBox(view, projection, options.withSupports);
    const float bw = screen.max.x - screen.min.x, bh = screen.max.y - screen.min.y;
    // An empty scene, or content that covers no area on screen, leaves the image cleared (the
    // screen box has no depth, so only its x and y tell).
    if (bw >= 0 && bh >= 0 && (bw > 0 || bh > 0)) {
        // The visible range is 2 wide, so 2 / bw fills it. A box of 0.8 x 1.0 gives 2.5 and 2.0;
        // the smaller is taken, and at zoom 1 the height fills the image while the width covers
        // 1.6 of 2. A side of zero length leaves the choice to the other.
        const float fw = bw > 0 ? 2.0f / bw : FLT_MAX, fh = bh > 0 ? 2.0f / bh : FLT_MAX;
        const float f = options.zoom * std::min(fw, fh);
        // The fit acts after the perspective, on the projected picture: centre first, then scale.
        // It therefore enlarges and shifts the image without changing the viewing angle, and depth
        // is left as it was.
        glLoadIdentity();
        glScalef(f, f, 1);
        glTranslatef(-(screen.min.x + screen.max.x) / 2, -(screen.min.y + screen.max.y) / 2, 0);
        glMultMatrixd(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        applyLight();
        double m[16];
        toGlMatrix(view, m);
        glMultMatrixd(m);
        renderContentImage(options.withSupports);
    }
}

}  // namespace graph
