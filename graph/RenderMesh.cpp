#include "RenderMesh.h"

#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <cstdio>
#include <new>

#include "GlError.h"
#include "SceneUtil.h"

namespace graph {

namespace bg = boost::geometry;

namespace {

// A triangle must face the ray at least this much to count; edge-on triangles are skipped.
constexpr float kFacingLimit = -0.001f;

using ScreenPoint = bg::model::d2::point_xy<double>;
using ScreenPolygon = bg::model::polygon<ScreenPoint>;
using ScreenBox = bg::model::box<ScreenPoint>;

void deleteLists(const std::vector<uint32_t>& ids) {
    for (uint32_t id : ids)
        if (id != 0 && glIsList(id)) glDeleteLists(id, 1);
}

// Vertex and normal arrays of a run of triangles, each triangle's flat normal repeated at its three
// corners: a list compiled from them hands the driver its vertices in one call instead of four
// calls per triangle.
struct TriangleArrays {
    std::vector<tvmesh::Vec3> positions;
    std::vector<tvmesh::Vec3> normals;

    void fill(const tvmesh::Mesh& m, size_t begin, size_t end) {
        positions.clear();
        normals.clear();
        for (size_t t = begin; t < end; ++t) {
            for (int k = 0; k < 3; ++k) {
                positions.push_back(m.vertices[m.indices[3 * t + static_cast<size_t>(k)]]);
                normals.push_back(m.normals[t]);
            }
        }
    }
};

// Client vertex and normal arrays switched on for the list builds and restored on every way out.
class ClientArrays {
public:
    ClientArrays() {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    ~ClientArrays() { glPopClientAttrib(); }
    ClientArrays(const ClientArrays&) = delete;
    ClientArrays& operator=(const ClientArrays&) = delete;
};

// Compiles triangles [begin, end) into list `id`; the arrays are read while compiling.
void compileList(GLuint id, const tvmesh::Mesh& m, size_t begin, size_t end, TriangleArrays& arrays) {
    arrays.fill(m, begin, end);
    glNewList(id, GL_COMPILE);
    if (!arrays.positions.empty()) {
        glVertexPointer(3, GL_FLOAT, sizeof(tvmesh::Vec3), arrays.positions.data());
        glNormalPointer(GL_FLOAT, sizeof(tvmesh::Vec3), arrays.normals.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(arrays.positions.size()));
    }
    glEndList();
}

}  // namespace

RenderMesh::RenderMesh(tvmesh::MeshPtr mesh) { setMesh(std::move(mesh)); }

void RenderMesh::setMesh(tvmesh::MeshPtr mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    renderError_ = false;
    if (mesh_ && mesh_->displayLists.empty()) buildDisplayLists();
}

void RenderMesh::deleteDisplayLists(tvmesh::Mesh* mesh) {
    if (!mesh || !QOpenGLContext::currentContext()) return;
    for (uint32_t id : mesh->displayLists) glDeleteLists(id, 1);
    // Stale ids must not survive: the names may be handed to another mesh's lists.
    mesh->displayLists.clear();
}

int RenderMesh::buildDisplayLists() {
    if (!mesh_) return 1;
    tvmesh::Mesh& m = *mesh_;
    glErrorCode();
    deleteDisplayLists(&m);

    std::vector<uint32_t> ids;
    // Runs after each closed list; on an error no list of this build is left behind.
    auto failed = [&](int line) -> int {
        const unsigned code = glErrorCode();
        if (code == GL_NO_ERROR) return 0;
        std::printf("[%s, %d]: OpenGL Error, ErrorCode = %d, ErrorString = %s\n", __FILE__, line,
                    static_cast<int>(code), reinterpret_cast<const char*>(gluErrorString(code)));
        deleteLists(ids);
        if (code == GL_OUT_OF_MEMORY) {
            renderError_ = true;
            throw std::bad_alloc();
        }
        return static_cast<int>(code);
    };

    GLuint id = glGenLists(1);
    if (id == 0 || !glIsList(id)) {
        std::printf("[%s %d]: Unable To Generate Display List!\n", __FILE__, __LINE__);
        return 1;
    }
    ids.push_back(id);
    // The first list holds one triangle more than the others; a full list is always followed by
    // another, even when no triangle is left for it.
    const ClientArrays clientArrays;
    TriangleArrays arrays;
    const size_t count = m.triangleCount();
    size_t begin = 0;
    size_t size = TRIANGLES_PER_LIST + 1;
    for (;;) {
        const size_t end = std::min(count, begin + size);
        compileList(id, m, begin, end, arrays);
        if (end - begin < size) break;
        id = glGenLists(1);
        ids.push_back(id);
        if (const int rc = failed(__LINE__)) return rc;
        begin = end;
        size = TRIANGLES_PER_LIST;
    }
    if (const int rc = failed(__LINE__)) return rc;

    m.displayLists = std::move(ids);
    m.setDestroyCallback(deleteDisplayLists);
    return 0;
}

void RenderMesh::draw() {
    if (!mesh_) return;
    if (mesh_->displayLists.empty()) {
        // Drawing happens inside the view's passes: a failed build stays visible as the render
        // error flag, which the model manager acts on, instead of unwinding through the pass.
        try {
            buildDisplayLists();
        } catch (const std::bad_alloc&) {
        }
        return;
    }
    for (uint32_t id : mesh_->displayLists) glCallList(id);
}

bool RenderMesh::pick(const tvmesh::Ray& ray, std::vector<MeshHit>& hits) const {
    hits.clear();
    if (!mesh_ || !tvmesh::intersectRayBox(ray, mesh_->bbox).hit) return false;
    const tvmesh::Mesh& m = *mesh_;
    const size_t count = m.triangleCount();
    for (size_t j = 0; j < count; ++j) {
        const tvmesh::Vec3& n = m.normals[j];
        if (n.dot(ray.direction) >= kFacingLimit) continue;
        const tvmesh::RayHit h = tvmesh::intersectRayTriangle(ray, m.vertices[m.indices[3 * j]],
                                                              m.vertices[m.indices[3 * j + 1]],
                                                              m.vertices[m.indices[3 * j + 2]]);
        if (h.hit && h.t > 0) hits.push_back({h.t, static_cast<int>(j), ray.origin + ray.direction * h.t, n});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const MeshHit& a, const MeshHit& b) { return a.t < b.t; });
    return !hits.empty();
}

bool RenderMesh::intersectsRect(const tvmesh::Mat4& modelView, const double projection[16], const int viewport[4],
                                const float corner1[2], const float corner2[2]) const {
    if (!mesh_) return false;
    const ScreenBox rect(ScreenPoint(std::min(corner1[0], corner2[0]), std::min(corner1[1], corner2[1])),
                         ScreenPoint(std::max(corner1[0], corner2[0]), std::max(corner1[1], corner2[1])));
    float screenMin[2], screenMax[2];
    projectBoxToScreen(mesh_->bbox, modelView, projection, viewport, screenMin, screenMax);
    if (rect.min_corner().x() > screenMax[0] || screenMin[0] > rect.max_corner().x() ||
        rect.min_corner().y() > screenMax[1] || screenMin[1] > rect.max_corner().y())
        return false;

    double mv[16];
    toGlMatrix(modelView, mv);
    const tvmesh::Mesh& m = *mesh_;
    const size_t count = m.triangleCount();
    for (size_t t = 0; t < count; ++t) {
        ScreenPolygon triangle;
        for (int k = 0; k < 3; ++k) {
            const tvmesh::Vec3& v = m.vertices[m.indices[3 * t + k]];
            double x, y, z;
            gluProject(v.x, v.y, v.z, mv, projection, viewport, &x, &y, &z);
            bg::append(triangle.outer(), ScreenPoint(x, y));
        }
        // Projected triangles come in either winding; Boost.Geometry wants its own order and closure.
        bg::correct(triangle);
        if (bg::intersects(triangle, rect)) return true;
    }
    return false;
}

}  // namespace graph
