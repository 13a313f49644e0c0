#include "RenderSlcData.h"

#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "GlError.h"

namespace graph {

namespace bg = boost::geometry;

namespace {

using Point = bg::model::d2::point_xy<double>;
using Ring = bg::model::ring<Point>;

// The tessellator's output for one layer: drawn as the bottom cap while it is recorded, then drawn
// again at the top. Both caps are the same polygon at two heights, so one tessellation serves both.
// The normal is set inside each primitive: the caps then have the same vertex layout as the walls,
// and compiling a list does not start a new vertex block at every switch between them.
struct CapPrimitives {
    GLfloat normal[3] = {0, 0, -1};
    std::vector<GLenum> types;
    std::vector<size_t> ends;             // one past each primitive's last vertex
    std::vector<const GLdouble*> points;  // into the layer's vertex buffer
};

void GLAPIENTRY tessBegin(GLenum type, void* data) {
    auto* cap = static_cast<CapPrimitives*>(data);
    glBegin(type);
    glNormal3fv(cap->normal);
    cap->types.push_back(type);
}

void GLAPIENTRY tessVertex(void* vertex, void* data) {
    const auto* v = static_cast<const GLdouble*>(vertex);
    glVertex3dv(v);
    static_cast<CapPrimitives*>(data)->points.push_back(v);
}

void GLAPIENTRY tessEnd(void* data) {
    glEnd();
    auto* cap = static_cast<CapPrimitives*>(data);
    cap->ends.push_back(cap->points.size());
}

// Points a cap passes to the tessellator: all but the first, which a closed contour repeats last.
size_t capPoints(const tvmesh::Contour& c) { return c.empty() ? 0 : c.size() - 1; }

Ring toRing(const tvmesh::Contour& contour) {
    Ring ring;
    ring.reserve(contour.size() + 1);
    for (const tvmesh::Vec2& p : contour) ring.emplace_back(p.x, p.y);
    // Orientation and closure as the relation expects, whichever way the file winds the contour.
    bg::correct(ring);
    return ring;
}

}  // namespace

void SlcBox::merge(const SlcBox& o) {
    minX = std::min(minX, o.minX);
    minY = std::min(minY, o.minY);
    maxX = std::max(maxX, o.maxX);
    maxY = std::max(maxY, o.maxY);
}

SlcBox contourBox(const tvmesh::Contour& contour) {
    SlcBox b;
    for (const tvmesh::Vec2& p : contour) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

std::vector<SlcContourGroup> groupContours(const tvmesh::SlcLayer& layer) {
    const size_t n = layer.size();
    std::vector<SlcContourRecord> sorted(n);
    for (size_t k = 0; k < n; ++k) sorted[k] = {static_cast<int32_t>(k), contourBox(layer[k])};
    auto diagonal = [](const SlcBox& b) {
        const float dx = b.maxX - b.minX, dy = b.maxY - b.minY;
        return dx * dx + dy * dy;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const SlcContourRecord& a, const SlcContourRecord& b) {
        return diagonal(a.box) < diagonal(b.box);
    });

    // The first larger contour that covers a contour is its smallest enclosing one: its direct parent.
    std::vector<Ring> rings(n);
    std::vector<bool> ringMade(n, false);
    auto ring = [&](int32_t k) -> const Ring& {
        if (!ringMade[static_cast<size_t>(k)]) {
            rings[static_cast<size_t>(k)] = toRing(layer[static_cast<size_t>(k)]);
            ringMade[static_cast<size_t>(k)] = true;
        }
        return rings[static_cast<size_t>(k)];
    };
    std::vector<int32_t> parent(n, -1);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (!sorted[j].box.contains(sorted[i].box)) continue;
            if (!bg::covered_by(ring(sorted[i].index), ring(sorted[j].index))) continue;
            parent[static_cast<size_t>(sorted[i].index)] = sorted[j].index;
            break;
        }
    }

    // Depth by walking up; parents are strictly larger, so the walk ends.
    std::vector<int> depth(n, 0);
    for (size_t k = 0; k < n; ++k)
        for (int32_t p = parent[k]; p >= 0; p = parent[static_cast<size_t>(p)]) ++depth[k];

    std::vector<SlcContourRecord> byIndex(n);
    for (const SlcContourRecord& r : sorted) byIndex[static_cast<size_t>(r.index)] = r;
    std::vector<int> groupOf(n, -1);
    std::vector<SlcContourGroup> groups;
    for (size_t k = 0; k < n; ++k) {
        if (depth[k] % 2 != 0) continue;
        groupOf[k] = static_cast<int>(groups.size());
        groups.emplace_back();
        groups.back().records.push_back(byIndex[k]);
        groups.back().box = byIndex[k].box;
    }
    for (size_t k = 0; k < n; ++k) {
        if (depth[k] % 2 == 0) continue;
        SlcContourGroup& g = groups[static_cast<size_t>(groupOf[static_cast<size_t>(parent[k])])];
        g.records.push_back(byIndex[k]);
        g.box.merge(byIndex[k].box);
    }
    return groups;
}

RenderSlcData::RenderSlcData(tvmesh::SlcDataPtr data) : data_(std::move(data)) {
    if (!data_) data_ = std::make_shared<tvmesh::slc_data_t>();
    tess_ = gluNewTess();
    if (!tess_) throw std::runtime_error("gluNewTess");
    gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(tessBegin));
    gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(tessVertex));
    gluTessCallback(tess_, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(tessEnd));
    try {
        computeBox();
        buildDisplayLists();
        buildLayerRecords();
    } catch (...) {
        gluDeleteTess(tess_);
        throw;
    }
}

RenderSlcData::~RenderSlcData() {
    deleteLists();
    gluDeleteTess(tess_);
    std::printf("Destory RenderSlcData\n");
}

void RenderSlcData::deleteLists() {
    // Names are only meaningful in a context; without one (another thread, exit) they are left.
    if (QOpenGLContext::currentContext())
        for (uint32_t id : lists_) glDeleteLists(id, 1);
    lists_.clear();
}

void RenderSlcData::computeBox() {
    SlcBox xy;
    for (const tvmesh::SlcLayer& layer : data_->layers)
        for (const tvmesh::Contour& c : layer) xy.merge(contourBox(c));
    const float top = data_->minZ + static_cast<float>(data_->layers.size()) * data_->layerThickness;
    box_ = tvmesh::BBox({xy.minX, xy.minY, data_->minZ}, {xy.maxX, xy.maxY, top});
}

void RenderSlcData::buildLayerRecords() {
    layers_.assign(data_->layers.size(), SlcLayerRecord());
    for (size_t i = 0; i < layers_.size(); ++i) {
        SlcLayerRecord& record = layers_[i];
        record.groups = groupContours(data_->layers[i]);
        for (const SlcContourGroup& g : record.groups) record.box.merge(g.box);
    }
}

int RenderSlcData::buildDisplayLists() {
    glErrorCode();
    deleteLists();

    // Checks the error after a list name was made or a list closed; on an error no list is left.
    auto failed = [&](int line) -> int {
        const unsigned code = glErrorCode();
        if (code == GL_NO_ERROR) return 0;
        std::printf("[%s, %d]: OpenGL Error, ErrorCode = %d, ErrorString = %s\n", __FILE__, line,
                    static_cast<int>(code), reinterpret_cast<const char*>(gluErrorString(code)));
        deleteLists();
        if (code == GL_OUT_OF_MEMORY) {
            renderError_ = true;
            throw std::bad_alloc();
        }
        return static_cast<int>(code);
    };

    GLuint id = glGenLists(1);
    lists_.push_back(id);
    if (const int rc = failed(__LINE__)) return rc;
    glNewList(id, GL_COMPILE_AND_EXECUTE);

    const float thickness = data_->layerThickness;
    float z = data_->minZ;
    size_t count = 0;
    for (const tvmesh::SlcLayer& layer : data_->layers) {
        size_t points = 0;
        for (const tvmesh::Contour& c : layer) points += 3 * capPoints(c);
        vertices_.clear();
        vertices_.reserve(points);
        if (count > static_cast<size_t>(POINTS_PER_LIST)) {
            glEndList();
            id = glGenLists(1);
            lists_.push_back(id);
            if (const int rc = failed(__LINE__)) return rc;
            glNewList(id, GL_COMPILE_AND_EXECUTE);
            count = 0;
        }
        drawCaps(layer, z, thickness);
        drawWalls(layer, z, thickness);
        count += points;
        z += thickness;
    }
    glEndList();
    return failed(__LINE__);
}

void RenderSlcData::drawCaps(const tvmesh::SlcLayer& layer, float z, float thickness) {
    CapPrimitives cap;
    gluTessBeginPolygon(tess_, &cap);
    for (const tvmesh::Contour& c : layer) {
        gluTessBeginContour(tess_);
        for (size_t k = 1; k < c.size(); ++k) {
            vertices_.insert(vertices_.end(), {c[k].x, c[k].y, z});
            double* v = &vertices_[vertices_.size() - 3];
            gluTessVertex(tess_, v, v);
        }
        gluTessEndContour(tess_);
    }
    gluTessEndPolygon(tess_);

    const double top = static_cast<double>(z) + thickness;
    size_t begin = 0;
    for (size_t p = 0; p < cap.types.size(); ++p) {
        glBegin(cap.types[p]);
        glNormal3f(0, 0, 1);
        for (size_t k = begin; k < cap.ends[p]; ++k) glVertex3d(cap.points[k][0], cap.points[k][1], top);
        glEnd();
        begin = cap.ends[p];
    }
    vertices_.clear();
}

void RenderSlcData::drawWalls(const tvmesh::SlcLayer& layer, float z, float thickness) {
    const float top = z + thickness;
    for (const tvmesh::Contour& c : layer) {
        const size_t n = c.size();
        if (n == 0) continue;
        glBegin(GL_TRIANGLE_STRIP);
        // Normals point outward of a counter-clockwise contour; the scene normalises them.
        auto side = [&](size_t i) {
            const tvmesh::Vec2& p = c[i == 0 ? n - 1 : i - 1];
            glNormal3f(c[i].y - p.y, -(c[i].x - p.x), 0);
            glVertex3f(c[i].x, c[i].y, z);
            glVertex3f(c[i].x, c[i].y, top);
        };
        for (size_t i = 0; i < n; ++i) side(i);
        side(0);
        glEnd();
    }
}

void RenderSlcData::draw() {
    if (lists_.empty()) {
        // Drawing happens inside the view's passes: a failed build stays visible as the render
        // error flag, which the scene acts on, instead of unwinding through the pass.
        try {
            buildDisplayLists();
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    for (uint32_t id : lists_) glCallList(id);
}

}  // namespace graph
