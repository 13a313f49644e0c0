/*
 * Places, draws and picks a model stored as stacked 2D contours rather than as a triangle mesh.
 * Drawing goes through the shared render data under the world matrix, while ray picks and
 * rectangle selection work on the contours themselves. A ray is brought into the data's frame and
 * cut with the layer planes, and pointInLayer decides whether a cut lies in material. A rectangle
 * is compared in window coordinates, to which LayerProjector takes the contours. The render data
 * may be missing, so the methods that need it test for that first.
 */
#include "SlcModel.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <cmath>
#include <cstdio>

#include "ColorTable.h"
#include "Scene.h"
#include "SceneUtil.h"
#include "ShaderManager.h"

namespace graph {

namespace bg = boost::geometry;

using tvmesh::BBox;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

using WindowPoint = bg::model::d2::point_xy<double>;
using WindowPolygon = bg::model::polygon<WindowPoint>;
using WindowBox = bg::model::box<WindowPoint>;

// Serves both as the smallest z component a pick ray needs to be cut with layer planes and as the
// slack allowed below the clip height.
constexpr float kTolerance = 0.001f;
// Layers this far above and below a hit tell whether it lies on a top, a bottom or a side wall.
constexpr int kNormalProbe = 5;

// Projects points of one layer height with a fixed model-view, projection and viewport.
class LayerProjector {
public:
    // The model-view matrix is converted into a member, but projection and viewport are kept as
    // pointers, so the caller's arrays must outlive the projector.
    LayerProjector(const Mat4& modelView, const double projection[16], const int viewport[4])
        : projection_(projection), viewport_(viewport) {
        toGlMatrix(modelView, mv_);
    }
    WindowPoint operator()(double x, double y, double z) const {
        double wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, mv_, projection_, viewport_, &wx, &wy, &wz);
        return {wx, wy};
    }

private:
    double mv_[16];
    const double* projection_;
    const int* viewport_;
};

// The window quadrilateral of an x, y box at height z meets the rectangle.
bool boxIntersectsRect(const WindowBox& rect, const LayerProjector& project, const SlcBox& b, double z) {
    // The first corner is repeated to close the ring. Projection can reverse the winding, so the
    // quadrilateral is corrected before Boost.Geometry tests it. A turned box stays a tight
    // quadrilateral here instead of growing to its upright window bounds.
    WindowPolygon quad;
    for (const auto& c : {std::pair<float, float>{b.minX, b.minY}, {b.maxX, b.minY}, {b.maxX, b.maxY},
                          {b.minX, b.maxY}, {b.minX, b.minY}})
        quad.outer().push_back(project(c.first, c.second, z));
    bg::correct(quad);
    return bg::intersects(quad, rect);
}

void appendRing(std::vector<WindowPoint>& ring, const tvmesh::Contour& contour, const LayerProjector& project,
                double z) {
    for (const tvmesh::Vec2& p : contour) ring.push_back(project(p.x, p.y, z));
}

void setMaterial(GLenum face, const Rgba& c) { glMaterialfv(face, GL_AMBIENT_AND_DIFFUSE, c.data()); }

}  // namespace

SlcModel::SlcModel(std::string name) : Model(std::move(name)) {}

SlcModel::SlcModel(const SlcModel& o) : Model(o), renderData_(o.renderData_) { invalidateTransform(); }

SlcModel::~SlcModel() { std::printf("Destory SlcModel\n"); }

void SlcModel::setRenderData(std::shared_ptr<RenderSlcData> data) {
    renderData_ = std::move(data);
    invalidateTransform();
    modelBox_ = renderData_ ? renderData_->boundingBox() : BBox::EMPTY;
    modelBoxStale_ = false;
}

Vec3 SlcModel::center() const { return renderData_ ? renderData_->boundingBox().center() : Vec3::ZERO; }

BBox SlcModel::localBoundingBox() {
    // Walking through all contour points is costly, so the result is kept until the box is marked
    // stale again.
    if (!modelBoxStale_) return modelBox_;
    modelBoxStale_ = false;
    if (!renderData_) return modelBox_;
    const Mat4 m = worldMatrix(false);
    const tvmesh::slc_data_t& data = *renderData_->data();
    float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
    for (const tvmesh::SlcLayer& layer : data.layers)
        for (const tvmesh::Contour& c : layer)
            for (const tvmesh::Vec2& p : c) {
                // The matrix is stored by rows, with the translation in elements 3, 7 and 11. For
                // a quarter turn about z (m[0] = 0, m[1] = -1, m[4] = 1, m[5] = 0) the point (2,
                // 3) becomes (-3, 2).
                const float x = m.m[0] * p.x + m.m[1] * p.y + m.m[3];
                const float y = m.m[4] * p.x + m.m[5] * p.y + m.m[7];
                lo[0] = std::min(lo[0], x);
                hi[0] = std::max(hi[0], x);
                lo[1] = std::min(lo[1], y);
                hi[1] = std::max(hi[1], y);
            }
    const float z0 = m.m[10] * data.minZ + m.m[11];
    // The top is the bottom plus one thickness per layer: minZ 2 with 10 layers of 0.5 gives 7. A
    // negative z scale swaps the two ends, hence the min and max below.
    const float z1 = m.m[10] * (data.minZ + static_cast<float>(data.layers.size()) * data.layerThickness) + m.m[11];
    modelBox_ = BBox({lo[0], lo[1], std::min(z0, z1)}, {hi[0], hi[1], std::max(z0, z1)});
    return modelBox_;
}

BBox SlcModel::screenBoundingBox(const Mat4& camera, const double projection[16], const int viewport[4],
                                 bool withSupports) {
    if (!renderData_) return BBox();
    const LayerProjector project(camera.mul(worldMatrix(false)), projection, viewport);
    BBox box = BBox::EMPTY;
    const tvmesh::slc_data_t& data = *renderData_->data();
    for (size_t i = 0; i < data.layers.size(); ++i) {
        const double z = renderData_->layerZ(static_cast<int>(i));
        for (const tvmesh::Contour& c : data.layers[i])
            for (size_t k = 1; k < c.size(); ++k) {
                const WindowPoint w = project(c[k].x, c[k].y, z);
                box.merge(Vec3{static_cast<float>(w.x()), static_cast<float>(w.y()), 0});
            }
    }
    if (withSupports)
        for (const SupportPtr& s : supports_) box.merge(s->screenBoundingBox(camera, projection, viewport));
    return box;
}

ModelPtr SlcModel::clone() const {
    try {
        auto copy = std::make_shared<SlcModel>(*this);
        // The copy constructor leaves supports out, so they are cloned here with the new model as
        // owner and no parent support. They are deep copies, while the render data stays shared.
        for (const SupportPtr& s : supports_) copy->supports_.push_back(s->clone(copy.get(), nullptr));
        return copy;
    } catch (...) {
        std::printf("Fail To Duplicate Model, May Be Not Enough Memory!\n");
        throw;
    }
}

// --- drawing ---

void SlcModel::render(int drawMode, const BBox& sceneBox, int clipKind, float clipHeight, float alpha) {
    if (!renderData_ || !scene()) return;
    // Saves the whole attribute state, so the blending, depth mask, material and texture settings
    // made below end with the matching pop.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    const Mat4 world = worldMatrix(false);
    applyMatrix(world);
    ShaderManager* shaders = ShaderManager::instance();
    if (drawMode == DRAW_LAYER_HEIGHTS) {
        glEnable(GL_TEXTURE_1D);
        shaders->bindGradualColorProgram(world, sceneBox.max.z);
        renderData_->draw();
        shaders->releaseGradualColorProgram();
    } else {
        ColorTable* table = ColorTable::instance();
        const int extruder = colorExtruder();
        Rgba color = table->modelColor(extruder);
        const int option = scene()->renderOption();
        // Only under these two options do the picked and active states change the colour;
        // otherwise the extruder's plain model colour is used.
        if (option == 1 || option == 2) {
            const bool picked = state() & STATE_PICKED;
            const bool active = state() & STATE_ACTIVE;
            if (picked && active) color = table->pickedActiveColor(extruder);
            else if (picked) color = table->pickedColor(extruder);
            else if (active) color = table->activeColor(extruder);
        }
        if (drawMode == DRAW_TRANSLUCENT) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Depth writes are off so that translucent surfaces do not hide what is drawn after
            // them. The colour is a local copy, so setting its alpha leaves the table alone.
            glDepthMask(GL_FALSE);
            color[3] = alpha;
        } else {
            glDepthMask(GL_TRUE);
        }
        setMaterial(GL_FRONT, color);
        const bool sliceView = scene()->visualSlice() && scene()->mode() == Scene::MODE_SUPPORT;
        shaders->bindModelProgram(table->floorContactColor(), false, table->overhangColor(),
                                  std::sin(45.0f * tvmesh::DEG_TO_RAD), world, clipKind, alpha, clipHeight, sliceView);
        renderData_->draw();
        shaders->releaseModelProgram();
    }
    glPopMatrix();
    glPopAttrib();
}

void SlcModel::renderOnFloor() {
    if (!renderData_) return;
    glPushAttrib(GL_ENABLE_BIT);
    glPushMatrix();
    applyMatrix(worldMatrix(false));
    glTranslatef(0, 0, renderData_->data()->minZ);
    const Rgba& c = ColorTable::instance()->modelColor(colorExtruder());
    setMaterial(GL_FRONT_AND_BACK, c);
    renderData_->draw();
    glPopMatrix();
    glPopAttrib();
}

void SlcModel::renderSupportsOnFloor() {
    for (const SupportPtr& s : supports_) s->drawOnFloor();
}

// --- picking and selection ---

bool SlcModel::pointInLayer(float x, float y, int layer) const {
    // Out-of-range layers count as empty, which lets pickByRay probe past the bottom or top of the
    // stack without checks of its own.
    if (!renderData_ || layer < 0 || layer >= static_cast<int>(renderData_->layers().size())) return false;
    if (!renderData_->layers()[static_cast<size_t>(layer)].box.containsPoint(x, y)) return false;
    const tvmesh::SlcLayer& contours = renderData_->data()->layers[static_cast<size_t>(layer)];
    const tvmesh::Vec2 p{x, y};
    if (contours.size() == 1) return pointInPolygon(p, contours.front());
    // Counter-clockwise contours add material and clockwise ones take it away. In a hole the
    // counts are 1 and 1, so the point is outside; on an island within that hole they are 1
    // clockwise and 2 counter-clockwise, so it is inside.
    int clockwise = 0, counter = 0;
    for (const tvmesh::Contour& c : contours) {
        if (!pointInPolygon(p, c)) continue;
        if (isPolygonClockwise(c)) ++clockwise;
        else ++counter;
    }
    return clockwise < counter;
}

bool SlcModel::pickByRay(PickResult& r, const tvmesh::Ray& ray) {
    // Stays at FLT_MAX on every false return, since the real distance is stored only once the hit
    // has passed all tests.
    r.distance = FLT_MAX;
    if (!renderData_) return false;
    const Mat4 world = worldMatrix(false);
    const tvmesh::Ray local = transformRay(ray, world.inverse());
    if (!tvmesh::intersectRayBox(local, renderData_->boundingBox()).hit) return false;
    const tvmesh::slc_data_t& data = *renderData_->data();
    bool hit = false;
    int above = 0;
    Vec3 point, normal;
    float best = FLT_MAX;
    // A ray nearly parallel to the layers would divide by a z component close to zero, so it is
    // given no hit.
    if (std::fabs(local.direction.z) > kTolerance) {
        for (size_t i = 0; i < data.layers.size(); ++i) {
            if (data.layers[i].empty()) continue;
            const float z = renderData_->layerZ(static_cast<int>(i));
            // Ray parameter at the layer's plane: from z 10 with direction z -1, a layer at z 4
            // gives t = 6. Negative values lie behind the origin.
            const float t = (z - local.origin.z) / local.direction.z;
            if (t < 0) continue;
            const Vec3 p = local.origin + local.direction * t;
            if (!pointInLayer(p.x, p.y, static_cast<int>(i))) continue;
            const Vec3 q{p.x, p.y, z};
            const float d = (q - local.origin).length();
            if (d >= best) continue;
            const int side = local.origin.z > z ? 1 : -1;
            best = d;
            point = q;
            normal = {0, 0, static_cast<float>(side)};
            // The index just above the struck plane as seen from the ray's side. A hit on layer 20
            // from above gives 21, so the probes below look at layers 16 and 26.
            above = side == 1 ? static_cast<int>(i) + 1 : static_cast<int>(i);
            hit = true;
        }
    }
    r.support.reset();
    if (!hit) return false;
    const bool below = pointInLayer(point.x, point.y, above - kNormalProbe);
    const bool over = pointInLayer(point.x, point.y, above + kNormalProbe);
    // Material on both sides means a side wall, marked by the unnormalised (1, 1, 0). Material
    // only below means a top face, only above a bottom face. With neither, as in a thin part, the
    // normal facing the ray's origin is kept.
    if (below && over) normal = {1, 1, 0};
    else if (below) normal = {0, 0, 1};
    else if (over) normal = {0, 0, -1};
    const Vec3 worldPoint = world.transformPoint(point);
    if (worldPoint.z - layerClipHeight() < -kTolerance) return false;
    // A negative z scale turns the part over, so up and down change places in the world.
    if (world.m[10] < 0) normal.z = -normal.z;
    r.point = worldPoint;
    r.normal = normal;
    r.distance = best;
    return true;
}

bool SlcModel::intersectsRect(const float corner1[2], const float corner2[2], const Mat4& matrix,
                              const double projection[16], const int viewport[4]) {
    if (!renderData_) return false;
    // The corners may come in any order, as when a rectangle is dragged up or to the left, so they
    // are sorted into minimum and maximum.
    const WindowBox rect({std::min(corner1[0], corner2[0]), std::min(corner1[1], corner2[1])},
                         {std::max(corner1[0], corner2[0]), std::max(corner1[1], corner2[1])});
    const Mat4 modelView = matrix.mul(worldMatrix(false));
    float lo[2], hi[2];
    // The tests go from cheap to costly: the whole model's window bounds, then a layer's box, then
    // a group's box, and the exact polygon last.
    projectBoxToScreen(renderData_->boundingBox(), modelView, projection, viewport, lo, hi);
    if (hi[0] < rect.min_corner().x() || lo[0] > rect.max_corner().x() || hi[1] < rect.min_corner().y() ||
        lo[1] > rect.max_corner().y())
        return false;
    const LayerProjector project(modelView, projection, viewport);
    const tvmesh::slc_data_t& data = *renderData_->data();
    const std::vector<SlcLayerRecord>& layers = renderData_->layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        const double z = renderData_->layerZ(static_cast<int>(i));
        if (layers[i].groups.empty() || !boxIntersectsRect(rect, project, layers[i].box, z)) continue;
        for (const SlcContourGroup& g : layers[i].groups) {
            if (g.records.empty() || !boxIntersectsRect(rect, project, g.box, z)) continue;
            WindowPolygon polygon;
            // A group's first record supplies the outer ring and the rest become holes, so a
            // rectangle lying wholly within a hole does not select the model.
            appendRing(polygon.outer(), data.layers[i][static_cast<size_t>(g.records.front().index)], project, z);
            for (size_t k = 1; k < g.records.size(); ++k) {
                polygon.inners().emplace_back();
                appendRing(polygon.inners().back(), data.layers[i][static_cast<size_t>(g.records[k].index)],
                           project, z);
            }
            // Boost.Geometry expects closed rings with outer and inner ones wound in opposite
            // directions, which the projected contours need not meet.
            bg::correct(polygon);
            if (bg::intersects(polygon, rect)) return true;
        }
    }
    return false;
}

}  // namespace graph
