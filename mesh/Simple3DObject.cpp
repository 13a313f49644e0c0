/*
 * Builds triangle meshes of basic solids from a few measurements. Each shape function takes an
 * empty mesh from newMesh, fills in the vertices, adds the indices that point into them with one
 * normal per triangle, and ends by updating the bounding box. The cube is a fixed table, while the
 * round shapes lay their vertices out in rings and must join the last segment of a ring back to
 * the first. Nothing is kept between calls.
 */
#include "Simple3DObject.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/FileUtil.h"

using tvmesh::Mesh;
using tvmesh::MeshPtr;
using tvmesh::Vec3;

namespace {

// Fewer than four segments would not enclose a volume worth drawing.
constexpr int kMinSegments = 4;

// Raises a small, zero or negative count without telling the caller, so -3 gives 4. The casts to
// uint32_t in the shape functions rely on this, as a negative count would become a huge one.
int atLeastMin(int segments) { return std::max(segments, kMinSegments); }

// The corners must run counter-clockwise seen from outside, because unitNormal takes its direction
// from their order.
void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The unit normal of triangle t from its corners; zero for a degenerate triangle.
Vec3 unitNormal(const Mesh& m, size_t t) {
    Vec3 n = tvmesh::triangleNormal(m.vertices[m.indices[3 * t]], m.vertices[m.indices[3 * t + 1]],
                                    m.vertices[m.indices[3 * t + 2]]);
    n.normalize();
    return n;
}

}  // namespace

MeshPtr Simple3DObject::newMesh() {
    // The catch covers the Mesh object itself; vectors that the shape functions grow later throw
    // straight to their caller.
    try {
        return std::make_shared<Mesh>();
    } catch (const std::bad_alloc& e) {
        // The wording is the one the log has always carried, whichever shape was being built.
        base::logPrintf("src\\Simple3DObject", 260, "Exception In makeCylinder, %s\n", e.what());
        throw;
    }
}

MeshPtr Simple3DObject::makeCube(float edge) {
    MeshPtr mesh = newMesh();
    const float a = edge / 2, e = edge;
    // Corners 0 to 3 form the face at y = -a and 4 to 7 the one at y = a, so corner i + 4 lies
    // straight across from corner i.
    mesh->vertices = {{-a, -a, 0}, {a, -a, 0}, {a, -a, e}, {-a, -a, e},
                      {-a, a, 0},  {a, a, 0},  {a, a, e},  {-a, a, e}};
    mesh->indices = {0, 1, 2, 0, 2, 3,  4, 6, 5, 4, 7, 6,  3, 7, 4, 0, 3, 4,
                     1, 5, 2, 2, 5, 6,  2, 6, 3, 3, 6, 7,  0, 5, 1, 0, 4, 5};
    // Each face has two triangles, so its normal goes in twice. The order follows the index table:
    // triangles 0 and 1 face -y, 2 and 3 face +y, down to 10 and 11 facing -z. Reordering one list
    // means reordering the other.
    for (const Vec3& n : {Vec3::NEG_UNIT_Y, Vec3::UNIT_Y, Vec3::NEG_UNIT_X, Vec3::UNIT_X, Vec3::UNIT_Z,
                          Vec3::NEG_UNIT_Z})
        mesh->normals.insert(mesh->normals.end(), {n, n});
    mesh->updateBBox();
    return mesh;
}

MeshPtr Simple3DObject::makeCylinder(float radius, float height, int segments) {
    MeshPtr mesh = newMesh();
    Mesh& m = *mesh;
    const auto n = static_cast<uint32_t>(atLeastMin(segments));
    m.vertices.reserve(2 * n + 2);
    // Each pass adds a centre and then its ring: 0 is the bottom centre, 1 to n the bottom ring, n
    // + 1 the top centre, n + 2 to 2n + 1 the top ring. The index arithmetic below depends on this
    // layout. The height has to be positive, as the cap windings and normals are fixed.
    for (const float z : {0.0f, height}) {
        m.vertices.emplace_back(0.0f, 0.0f, z);
        for (uint32_t k = 0; k < n; ++k) {
            const float angle = tvmesh::TWO_PI * static_cast<float>(k) / static_cast<float>(n);
            m.vertices.emplace_back(radius * std::cos(angle), radius * std::sin(angle), z);
        }
    }
    m.indices.reserve(12 * n);
    m.normals.reserve(4 * n);
    // The bottom fan runs backwards round the ring so that it faces down. With n = 4 the loop adds
    // (0,2,1), (0,3,2), (0,4,3), and the line after it closes the fan with (0,1,4).
    for (uint32_t k = 0; k + 1 < n; ++k) addTriangle(m, 0, k + 2, k + 1);
    addTriangle(m, 0, 1, n);
    m.normals.resize(n, Vec3::NEG_UNIT_Z);
    const uint32_t top = n + 1;
    for (uint32_t k = 1; k < n; ++k) addTriangle(m, top, top + k, top + k + 1);
    addTriangle(m, top, 2 * n + 1, n + 2);
    m.normals.resize(2 * n, Vec3::UNIT_Z);
    // Both triangles of a side segment share the normal of the first.
    for (uint32_t k = 0; k < n; ++k) {
        // The modulo closes the side: with n = 4, k = 3 joins bottom vertex 4 to 1 and top vertex
        // 9 to 6.
        const uint32_t b0 = 1 + k, b1 = 1 + (k + 1) % n;
        const uint32_t t0 = n + 2 + k, t1 = n + 2 + (k + 1) % n;
        addTriangle(m, t0, b0, b1);
        addTriangle(m, t0, b1, t1);
        // The two triangles just added are the last ones, so the count minus 2 is the first of
        // them.
        const Vec3 normal = unitNormal(m, m.indices.size() / 3 - 2);
        m.normals.insert(m.normals.end(), {normal, normal});
    }
    m.updateBBox();
    return mesh;
}

MeshPtr Simple3DObject::makeSphere(float radius, int slices, int stacks) {
    MeshPtr mesh = newMesh();
    Mesh& m = *mesh;
    const auto n = static_cast<uint32_t>(atLeastMin(slices));
    const auto s = static_cast<uint32_t>(atLeastMin(stacks));
    m.vertices.reserve(n * (s - 1) + 2);
    m.vertices.emplace_back(0.0f, 0.0f, radius);
    // Only the s - 1 rings between the poles are made here; each pole is a single vertex at one
    // end of the array. With n = 4 and s = 4 that gives 3 * 4 + 2 = 14 vertices.
    for (uint32_t i = 1; i < s; ++i) {
        const float theta = static_cast<float>(i) / static_cast<float>(s) * tvmesh::PI;
        for (uint32_t j = 0; j < n; ++j) {
            const float phi = static_cast<float>(j) / static_cast<float>(n) * tvmesh::TWO_PI;
            m.vertices.emplace_back(radius * std::sin(theta) * std::cos(phi),
                                    radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta));
        }
    }
    m.vertices.emplace_back(0.0f, 0.0f, -radius);

    m.indices.reserve(6 * n * (s - 1));
    for (uint32_t f = 1; f <= n; ++f) addTriangle(m, 0, f, f % n + 1);
    // The s - 1 rings have s - 2 bands between them, each of n quads cut in two. Together with the
    // two polar fans that makes 2n(s - 1) triangles.
    for (uint32_t ring = 0; ring + 2 < s; ++ring) {
        const uint32_t first = 1 + ring * n;
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t h = first + j, next = first + (j + 1) % n;
            addTriangle(m, h, next + n, next);
            addTriangle(m, h, h + n, next + n);
        }
    }
    const auto south = static_cast<uint32_t>(m.vertices.size() - 1);
    const uint32_t last = 1 + (s - 2) * n;
    // Wound the other way round from the north fan, as this one faces down. With n = 4 and s = 4,
    // last is 9 and f = 4 wraps to (13, 9, 12).
    for (uint32_t f = 1; f <= n; ++f) addTriangle(m, south, last + f % n, last + f - 1);

    m.normals.resize(m.indices.size() / 3);
    for (size_t t = 0; t < m.normals.size(); ++t) m.normals[t] = unitNormal(m, t);
    m.updateBBox();
    return mesh;
}

MeshPtr Simple3DObject::makeTorus(float ringRadius, float tubeRadius, int tubeSegments, int ringSegments) {
    MeshPtr mesh = newMesh();
    Mesh& m = *mesh;
    const auto c = static_cast<uint32_t>(atLeastMin(tubeSegments));
    const auto n = static_cast<uint32_t>(atLeastMin(ringSegments));
    m.vertices.reserve(c * n);
    for (uint32_t i = 0; i < c; ++i) {
        const float u = tvmesh::TWO_PI * static_cast<float>(i) / static_cast<float>(c);
        // The minus sign puts u = 0 on the inner side of the tube, and the winding below faces
        // outward because of it. With a plus the same indices would turn the mesh inside out. The
        // tube radius has to stay below the ring radius to keep d positive.
        const float d = ringRadius - tubeRadius * std::cos(u);
        for (uint32_t j = 0; j < n; ++j) {
            const float v = tvmesh::TWO_PI * static_cast<float>(j) / static_cast<float>(n);
            m.vertices.emplace_back(d * std::cos(v), d * std::sin(v), tubeRadius * std::sin(u));
        }
    }
    m.indices.reserve(6 * c * n);
    for (uint32_t i = 0; i < c; ++i) {
        // The last ring connects back to ring 0: with c = 4 and n = 8, i = 3 gives 32 % 32 = 0.
        const uint32_t next = ((i + 1) * n) % (c * n);
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t p = i * n + j, q = i * n + (j + 1) % n;
            const uint32_t r = next + (j + 1) % n, s = next + j;
            addTriangle(m, p, r, q);
            addTriangle(m, r, p, s);
        }
    }
    m.normals.resize(m.indices.size() / 3);
    for (size_t t = 0; t < m.normals.size(); ++t) m.normals[t] = unitNormal(m, t);
    m.updateBBox();
    return mesh;
}
