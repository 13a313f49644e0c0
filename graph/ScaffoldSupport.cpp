/*
 * Builds a column from up to two parts, a pad on top and a body that may change its radius towards
 * either end, and draws, boxes and ray-tests them. setGeometry turns the geometry values into a
 * list of parts, each a mesh with its shift along z; drawing and picking walk that list and put
 * the column's own transform in front. A change of geometry marks the box stale and asks the scene
 * for a redraw.
 */
#include "ScaffoldSupport.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "ScaffoldPlane.h"
#include "Scene.h"
#include "SceneUtil.h"
#include "base/FileUtil.h"
#include "mesh/Simple3DObject.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

constexpr float kTolerance = 0.001f;
// The redraw reason a column's change asks for.
constexpr int kColumnChanged = 4;

struct Ring {
    float z;
    float radius;
};

}  // namespace

void ScaffoldSupport::setGeometry(const Geometry& g) {
    // Values that moved by no more than the tolerance leave the meshes alone, but a column without
    // parts is always built.
    if (!instances_.empty()) {
        bool same = true;
        for (size_t i = 0; i < g.size(); ++i) same = same && std::fabs(g[i] - geometry_[i]) <= kTolerance;
        if (same) return;
    }
    geometry_ = g;
    instances_.clear();
    const float height = g[0], padDiameter = g[1], padHeight = g[2];
    const float body = height - padHeight;
    // The pad takes the top of the height: height 20 with a pad of 2 leaves a body of 18, and the
    // pad is lifted to 18. A part no higher than the tolerance is left out.
    if (padHeight > kTolerance)
        instances_.push_back({RenderMesh(Simple3DObject::makeCylinder(padDiameter / 2, padHeight, SEGMENTS)),
                              Mat4::translation({0, 0, body})});
    if (body > kTolerance)
        instances_.push_back({RenderMesh(makeCylinder(g[3] / 2, body, g[4] / 2, g[5], g[6] / 2, g[7])), Mat4()});
    modelBoxStale_ = true;
    invalidateBoundingBox();
    markDirty();
    onAppearanceChanged();
}

void ScaffoldSupport::moveTo(const Vec3& p) {
    Mat4 m = transform();
    // Just the shift entries are replaced; any turn or scale in the transform stays.
    m.m[3] = p.x;
    m.m[7] = p.y;
    m.m[11] = p.z;
    setTransform(m);
}

std::vector<tvmesh::MeshInstance> ScaffoldSupport::columnInstances() const {
    std::vector<tvmesh::MeshInstance> out;
    const Mat4 w = worldMatrix(true);
    for (const RenderMeshInstance& inst : instances_) out.push_back({inst.renderMesh.mesh(), w.mul(inst.matrix)});
    return out;
}

// r is the shaft's radius, rt and rb the radii at the top and bottom ends, t and b the heights
// over which they change to r. With h 18, t 2 and b 1 the rings lie at 18, 16, 1 and 0; without
// tapers 18 and 0 remain, both of radius r. The rings descend as long as t + b does not exceed h.
tvmesh::MeshPtr ScaffoldSupport::makeCylinder(float r, float h, float rt, float t, float rb, float b) {
    try {
        std::vector<Ring> rings;
        rings.push_back({h, t > kTolerance ? rt : r});
        if (t > kTolerance) rings.push_back({h - t, r});
        if (b > kTolerance) rings.push_back({b, r});
        rings.push_back({0, b > kTolerance ? rb : r});

        auto mesh = std::make_shared<tvmesh::Mesh>("column");
        const auto n = static_cast<uint32_t>(SEGMENTS);
        mesh->vertices.reserve(rings.size() * n + 2);
        mesh->vertices.push_back({0, 0, h});
        for (const Ring& ring : rings)
            for (uint32_t i = 0; i < n; ++i) {
                const float a = static_cast<float>(i) * tvmesh::TWO_PI / static_cast<float>(n);
                mesh->vertices.push_back({ring.radius * std::cos(a), ring.radius * std::sin(a), ring.z});
            }
        const auto bottom = static_cast<uint32_t>(mesh->vertices.size());
        mesh->vertices.push_back({0, 0, 0});

        // Vertex 0 is the top centre, so ring k starts at 1 + k * n; i % n ties the last segment
        // back to the ring's first vertex instead of running into the next ring.
        auto vertexOf = [n](size_t ring, uint32_t i) { return 1 + static_cast<uint32_t>(ring) * n + i % n; };
        // Normals go one per triangle, not per vertex, so three indices and one normal have to be
        // added together.
        auto add = [&mesh](uint32_t a, uint32_t b, uint32_t c, Vec3 normal) {
            mesh->indices.insert(mesh->indices.end(), {a, b, c});
            mesh->normals.push_back(normal);
        };
        for (uint32_t i = 0; i < n; ++i) add(0, vertexOf(0, i), vertexOf(0, i + 1), Vec3::UNIT_Z);
        for (size_t k = 0; k + 1 < rings.size(); ++k)
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t a = vertexOf(k, i), a1 = vertexOf(k, i + 1);
                const uint32_t b0 = vertexOf(k + 1, i), b1 = vertexOf(k + 1, i + 1);
                // The corners run counterclockwise seen from outside, and both triangles of the
                // facet share this normal.
                Vec3 normal = tvmesh::triangleNormal(mesh->vertices[a], mesh->vertices[b0], mesh->vertices[b1]);
                if (normal.length() > 0) normal.normalize();
                add(a, b0, b1, normal);
                add(a, b1, a1, normal);
            }
        const size_t last = rings.size() - 1;
        for (uint32_t i = 0; i < n; ++i) add(vertexOf(last, i), bottom, vertexOf(last, i + 1), -Vec3::UNIT_Z);
        mesh->updateBBox();
        return mesh;
    } catch (const std::bad_alloc& e) {
        base::logPrintf(__FILE__, __LINE__, "Exception In makeCylinder, %s\n", e.what());
        throw;
    }
}

void ScaffoldSupport::onAppearanceChanged() {
    if (scene()) scene()->requestUpdate(kColumnChanged);
}

BBox ScaffoldSupport::localBoundingBox() {
    if (!modelBoxStale_) return modelBox_;
    modelBoxStale_ = false;
    modelBox_ = BBox::EMPTY;
    for (const RenderMeshInstance& inst : instances_) {
        BBox b = inst.renderMesh.mesh()->bbox;
        // A shift is enough because the parts' matrices hold no rotation or scale.
        b.translate({inst.matrix.m[3], inst.matrix.m[7], inst.matrix.m[11]});
        modelBox_.merge(b);
    }
    return modelBox_;
}

BBox ScaffoldSupport::screenBoundingBox(const Mat4& camera, const double projection[16], const int viewport[4],
                                        bool) {
    BBox box = BBox::EMPTY;
    const Mat4 w = worldMatrix(true);
    for (const RenderMeshInstance& inst : instances_)
        box.merge(projectedMeshBox(*inst.renderMesh.mesh(), w.mul(inst.matrix), camera, projection, viewport));
    return box;
}

void ScaffoldSupport::render(int drawMode, const BBox&, int, float, float alpha) {
    if (!isVisible()) return;
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    beginScaffoldPass(*this, drawMode, alpha);
    const Mat4 w = worldMatrix(false);
    for (RenderMeshInstance& inst : instances_) {
        glPushMatrix();
        applyMatrix(w.mul(inst.matrix));
        inst.renderMesh.draw();
        glPopMatrix();
    }
    glPopAttrib();
    glPopMatrix();
}

bool ScaffoldSupport::pickByRay(PickResult& r, const tvmesh::Ray& ray) {
    // Discards whatever distance the caller had; after a miss it stays at FLT_MAX, with point and
    // normal untouched.
    r.distance = FLT_MAX;
    bool improved = false;
    const Mat4 w = worldMatrix(false);
    std::vector<MeshHit> hits;
    for (const RenderMeshInstance& inst : instances_) {
        const Mat4 m = w.mul(inst.matrix);
        hits.clear();
        // The parts' matrices differ by a shift alone, so their t values can be compared; on a tie
        // the part earlier in the list is kept.
        if (!inst.renderMesh.pick(transformRay(ray, m.inverse()), hits) || hits.front().t >= r.distance) continue;
        r.distance = hits.front().t;
        r.point = m.transformPoint(hits.front().point);
        r.normal = normalMatrix(m).transform(hits.front().normal);
        improved = true;
    }
    return improved;
}

}  // namespace graph
