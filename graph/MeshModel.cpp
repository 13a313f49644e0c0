/*
 * Draws, measures and picks a model whose shape is one triangle mesh held by renderMesh_. The
 * vertices stay in mesh coordinates; drawing, boxes and hit tests bring in worldMatrix(false), the
 * placement without the level height. render sets up the matrix and OpenGL state, then chooses
 * between layer-height colouring, plain shading and a stencil ring, and those passes rely on what
 * it has set. A change of placement only marks the box stale; localBoundingBox measures it at the
 * next read.
 */
#include "MeshModel.h"

#include <GL/gl.h>

#include <cstdio>

#include "Scene.h"
#include "SceneUtil.h"
#include "ShaderManager.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// A model whose box ends this close to the clip height has nothing to show on that side.
constexpr float kClipTolerance = 0.001f;
// Pick hits this far below the layer clip height still count.
constexpr float kPickBelowClip = 0.01f;
constexpr int kSupportEditing = 2;

// Dereferences the scene unchecked, so the caller must have one; render returns without a scene
// before any pass gets here.
bool sliceViewOn(const Scene* scene) { return scene->visualSlice() && scene->mode() == kSupportEditing; }

void setPlainMaterial(const Rgba& color) {
    // OpenGL keeps material state between draws, so the highlight is switched off explicitly here.
    const GLfloat specular[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, color.data());
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 0.0f);
}

}  // namespace

// modelBoxStale_ starts out false with an empty box, so without this call localBoundingBox would
// return that empty box instead of measuring the mesh.
MeshModel::MeshModel(tvmesh::MeshPtr mesh) : renderMesh_(std::move(mesh)) { invalidateTransform(); }

// Members not listed start from their defaults: edgeList_ is 0, so two models never hold the same
// list id, and overhangSin_ is back at 45 degrees whatever o had.
MeshModel::MeshModel(const MeshModel& o)
    : Model(o), showOverhang_(o.showOverhang_), meshCheckState_(o.meshCheckState_), outlineMode_(o.outlineMode_),
      renderMesh_(o.renderMesh_) {}

MeshModel::~MeshModel() { std::printf("~Model\n"); }

void MeshModel::setShowOverhang(bool show) {
    if (show == showOverhang_) return;
    showOverhang_ = show;
    onAppearanceChanged();
}

void MeshModel::setOutlineMode(int mode) {
    if (mode == outlineMode_) return;
    outlineMode_ = mode;
    onAppearanceChanged();
}

std::string MeshModel::shownName() const {
    const tvmesh::MeshPtr& mesh = renderMesh_.mesh();
    // The model's own name wins; the mesh's path is used only when that name is empty and there is
    // a mesh.
    return !name().empty() || !mesh ? Model::shownName() : shownFileNameOf(mesh->name);
}

Vec3 MeshModel::center() const {
    const tvmesh::MeshPtr& mesh = renderMesh_.mesh();
    return mesh ? mesh->bbox.center() : Vec3::ZERO;
}

BBox MeshModel::localBoundingBox() {
    if (modelBoxStale_) {
        const tvmesh::MeshPtr& mesh = renderMesh_.mesh();
        modelBox_ = mesh ? transformedPointsBox(mesh->vertices, worldMatrix(false)) : BBox::EMPTY;
        // Clearing the flag also rearms invalidateTransform, which asks for no redraw while the
        // box is still stale.
        modelBoxStale_ = false;
    }
    return modelBox_;
}

BBox MeshModel::screenBoundingBox(const Mat4& camera, const double projection[16], const int viewport[4],
                                  bool withSupports) {
    BBox box = BBox::EMPTY;
    if (renderMesh_.mesh())
        box = projectedMeshBox(*renderMesh_.mesh(), worldMatrix(false), camera, projection, viewport);
    if (withSupports)
        for (const SupportPtr& s : supports_) box.merge(s->screenBoundingBox(camera, projection, viewport));
    return box;
}

ModelPtr MeshModel::clone() const {
    try {
        auto copy = std::make_shared<MeshModel>(*this);
        // Each support is cloned for the new model and pushed directly, so the copy is not marked
        // dirty by addSupport.
        for (const SupportPtr& s : supports_) copy->supports_.push_back(s->clone(copy.get(), nullptr));
        return copy;
    } catch (...) {
        std::printf("Fail To Duplicate Model, May Be Not Enough Memory!\n");
        // The message is only a trace; callers still have to handle the exception.
        throw;
    }
}

void MeshModel::rebuildRenderData() {
    // The mesh's box comes first because center() reads it, and with it the pivot of later
    // rotations and scalings.
    if (const tvmesh::MeshPtr& mesh = renderMesh_.mesh()) mesh->updateBBox();
    renderMesh_.buildDisplayLists();
    invalidateTransform();
}

void MeshModel::releaseDisplayList() {
    if (edgeList_ != 0 && glIsList(edgeList_)) glDeleteLists(edgeList_, 1);
    edgeList_ = 0;
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<Vec3>().swap(edgePoints_);
}

// --- drawing ---

Rgba MeshModel::materialColor() const {
    ColorTable* table = ColorTable::instance();
    const int extruderIndex = colorExtruder();
    const int option = scene() ? scene()->renderOption() : 0;
    // Picked and active colours show only under render options 1 and 2; without a scene the option
    // counts as 0 and the model keeps its plain colour.
    if (option == 1 || option == 2) {
        const bool picked = state() & STATE_PICKED;
        const bool active = state() & STATE_ACTIVE;
        if (picked && active) return table->pickedActiveColor(extruderIndex);
        if (picked) return table->pickedColor(extruderIndex);
        if (active) return table->activeColor(extruderIndex);
    }
    return table->modelColor(extruderIndex);
}

void MeshModel::setMaterial() const { setPlainMaterial(materialColor()); }

void MeshModel::shadedPass(int clipKind, float alpha, float clipHeight) {
    ColorTable* table = ColorTable::instance();
    ShaderManager* shaders = ShaderManager::instance();
    shaders->bindModelProgram(table->floorContactColor(), showOverhang_, table->overhangColor(), overhangSin_,
                              worldMatrix(false), clipKind, alpha, clipHeight, sliceViewOn(scene()));
    setMaterial();
    renderMesh_.draw();
    shaders->releaseModelProgram();
}

// The body fills the stencil with 1; the mesh drawn again as 3-pixel lines then shows only where
// the stencil is not 1, which is a ring just outside the silhouette.
void MeshModel::silhouettePass(const Rgba& color) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_LIGHTING);
    glClearStencil(0);
    // Wiped for each model, or the marks of one drawn earlier would cut into this ring.
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFFFF);
    // The second operation also writes 1 where the depth test fails, so hidden parts of the body
    // are masked too and get no ring inside them.
    glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    shadedPass(CLIP_NONE, 0.0f, 0.0f);

    glDisable(GL_LIGHTING);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
    // A ring pixel that is drawn becomes 1 itself, so overlapping lines do not paint it again.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(3.0f);
    glColor4fv(color.data());
    renderMesh_.draw();
    glPopAttrib();
}

void MeshModel::edgeOverlay() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glColor4fv(ColorTable::instance()->meshErrorColor().data());
    glLineWidth(2.0f);
    // The list is compiled once and then reused, so new edge points show only if
    // releaseDisplayList was called before they were filled in.
    if (!edgePoints_.empty() && !glIsList(edgeList_)) {
        edgeList_ = glGenLists(1);
        glNewList(edgeList_, GL_COMPILE);
        glBegin(GL_LINES);
        // Reads three floats starting at x, so Vec3 must keep x, y and z next to each other.
        for (const Vec3& p : edgePoints_) glVertex3fv(&p.x);
        glEnd();
        glEndList();
    }
    if (glIsList(edgeList_)) glCallList(edgeList_);
    glPopAttrib();
}

void MeshModel::render(int drawMode, const BBox& sceneBox, int clipKind, float clipHeight, float alpha) {
    if (!scene()) return;
    const BBox box = localBoundingBox();
    // With a top at 10 and a clip height of 10 the difference is 0, within the tolerance, so
    // nothing is drawn above. Both returns come before the pushes, which keeps the OpenGL stacks
    // balanced.
    if (clipKind == CLIP_KEEP_ABOVE && box.max.z - clipHeight <= kClipTolerance) return;
    if (clipKind == CLIP_KEEP_BELOW && box.min.z - clipHeight >= -kClipTolerance) return;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    if (drawMode == DRAW_TRANSLUCENT) {
        // Translucent surfaces are depth-tested but write no depth, so what is drawn after them
        // can still show through.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDepthMask(GL_TRUE);
    }
    // The scene has already moved up to the model's level.
    const Mat4 world = worldMatrix(false);
    applyMatrix(world);

    ColorTable* table = ColorTable::instance();
    if (outlineMode_ == OUTLINE_NONE || clipKind != CLIP_NONE || drawMode == DRAW_HIGHLIGHTED ||
        drawMode == DRAW_LAYER_HEIGHTS) {
        if (drawMode == DRAW_LAYER_HEIGHTS) {
            glEnable(GL_TEXTURE_1D);
            // The height passed is the top of the whole scene, not of this model, so all models
            // share one colour scale.
            ShaderManager::instance()->bindGradualColorProgram(world, sceneBox.max.z);
            renderMesh_.draw();
            ShaderManager::instance()->releaseGradualColorProgram();
        } else if (meshCheckState_ != MESH_HAS_ERRORS || clipKind != CLIP_NONE) {
            shadedPass(clipKind, alpha, clipHeight);
        } else {
            silhouettePass(table->meshErrorColor());
            edgeOverlay();
        }
    } else if (outlineMode_ == OUTLINE_SILHOUETTE) {
        silhouettePass(table->outlineColor());
    }

    glDepthMask(GL_TRUE);
    glPopMatrix();
    glPopAttrib();
}

void MeshModel::renderOnFloor() {
    if (!isVisible()) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    const Mat4 world = worldMatrix(false);
    applyMatrix(world);
    ShaderManager::instance()->bindModelImageProgram(world);
    // Takes the model colour directly, so picked and active states never show in the floor image.
    setPlainMaterial(ColorTable::instance()->modelColor(colorExtruder()));
    renderMesh_.draw();
    ShaderManager::instance()->releaseModelImageProgram();
    glPopMatrix();
    glPopAttrib();
}

void MeshModel::renderSupportsOnFloor() {
    for (const SupportPtr& s : supports_) s->drawOnFloor();
}

// --- picking ---

bool MeshModel::pickByRay(PickResult& r, const tvmesh::Ray& ray) {
    const Mat4 world = worldMatrix(false);
    std::vector<MeshHit> hits;
    // Moving the ray into mesh coordinates once avoids transforming every triangle.
    if (!renderMesh_.pick(transformRay(ray, world.inverse()), hits)) return false;
    for (const MeshHit& hit : hits) {
        const Vec3 point = world.transformPoint(hit.point);
        // The first hit that passes is returned, so the order of hits matters. With a clip height
        // of 5, a point at z 4.995 counts and one at 4.98 is skipped; the default of -FLT_MAX
        // skips none.
        if (point.z < layerClipHeight() - kPickBelowClip) continue;
        r.support.reset();
        // Measured in the scene, so that hits on differently scaled models compare fairly.
        r.distance = (point - ray.origin).length();
        r.point = point;
        // An uneven scale would tilt a normal put through the plain world matrix, and the normal
        // matrix may change its length, hence the normalize below.
        r.normal = normalMatrix(world).transform(hit.normal);
        r.normal.normalize();
        r.triangle = renderMesh_.mesh()->triangle(static_cast<size_t>(hit.triangle));
        r.triangle.transform(world);
        return true;
    }
    return false;
}

bool MeshModel::intersectsRect(const float corner1[2], const float corner2[2], const Mat4& matrix,
                               const double projection[16], const int viewport[4]) {
    // A mesh point goes through the world matrix first and the given matrix second.
    return renderMesh_.intersectsRect(matrix.mul(worldMatrix(false)), projection, viewport, corner1, corner2);
}

}  // namespace graph
