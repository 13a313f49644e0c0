/*
 * Builds the shapes that supports are drawn with as indexed meshes and hands them out by index. A
 * size change goes through initialize or setCuboidSize, which store the new sizes first, because
 * makeFrustum, makeCuboid and buildRoundShapes read segments, angleStep and the dimensions from
 * the members. The frustums and the cuboid stand on z = 0, reach z = 1 and carry one flat normal
 * per triangle. After reset the stored segment count and cuboid width are zero, which is what
 * makes the next sizing calls rebuild.
 */
#include "SupportData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "mesh/Simple3DObject.h"

using tvmesh::Mesh;
using tvmesh::MeshPtr;
using tvmesh::Vec3;

namespace support {

namespace {

constexpr float kSizeTolerance = 0.001f;

// Keeps indices and normals in step: three indices and one normal per triangle, so triangle t owns
// indices 3t to 3t + 2 and normal t.
void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& normal) {
    m.indices.insert(m.indices.end(), {a, b, c});
    m.normals.push_back(normal);
}

Vec3 unitNormal(const Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    Vec3 n = tvmesh::triangleNormal(m.vertices[a], m.vertices[b], m.vertices[c]);
    n.normalize();
    return n;
}

}  // namespace

int32_t clampSegments(int32_t count) {
    // Below three sides nothing encloses a volume; above 256 a support would cost more than it shows.
    return std::clamp(count, int32_t{3}, int32_t{256});
}

// The object is held through a pointer that is not deleted, so no destructor runs at program exit
// and the shapes outlast other static objects.
SupportData& SupportData::instance() {
    static SupportData* const data = new SupportData();
    return *data;
}

bool SupportData::sizesDiffer(float post, float tip, float ball, float base, int32_t segmentCount) const {
    // The count is compared after clamping because segments holds the clamped value: a request for
    // 1000 matches a stored 256 and causes no rebuild. After reset segments is 0, which no clamped
    // count equals, so the result is then true whatever the radii are.
    return std::fabs(post - postRadius) > kSizeTolerance || std::fabs(tip - tipRadius) > kSizeTolerance ||
           std::fabs(ball - ballRadius) > kSizeTolerance || std::fabs(base - baseRadius) > kSizeTolerance ||
           clampSegments(segmentCount) != segments;
}

void SupportData::initialize(int32_t supportType, float post, float tip, float ball, float base,
                             int32_t segmentCount) {
    type = supportType;
    if (!sizesDiffer(post, tip, ball, base, segmentCount)) return;
    for (UnitShape s : {ShapeTip, ShapeCylinder, ShapeBase, ShapeBall}) shapes[s].reset();
    // The sizes are stored first: shapes a failure leaves empty stay so until the sizes change.
    postRadius = post;
    tipRadius = tip;
    ballRadius = ball;
    baseRadius = base;
    segments = clampSegments(segmentCount);
    // In radians: 8 segments give 45 degrees, about 0.785.
    angleStep = 360.0f / static_cast<float>(segments) * tvmesh::DEG_TO_RAD;
    try {
        buildRoundShapes();
    } catch (...) {
        std::printf("[%s,%i] Fail In SupportData::initialize()!\n", __FILE__, 58);
        throw;
    }
}

void SupportData::buildRoundShapes() {
    // The tip cone ends at its bottom, and the base cone at its top, with the post radius, so both
    // meet the cylinder without a step. All three use the same angleStep, so their corners line up
    // too.
    shapes[ShapeTip] = makeFrustum("FrustumConeTip", tipRadius, postRadius);
    shapes[ShapeCylinder] = makeFrustum("Cylinder", postRadius, postRadius);
    shapes[ShapeBase] = makeFrustum("FrustumConeBase", postRadius, baseRadius);
    shapes[ShapeBall] = Simple3DObject::makeSphere(ballRadius, segments, segments);
}

void SupportData::setCuboidSize(float halfWidth) {
    type = 1;
    if (std::fabs(halfWidth - cuboidHalfWidth) <= kSizeTolerance) return;
    // Has to be set before makeCuboid, which reads the half width from this member.
    cuboidHalfWidth = halfWidth;
    shapes[ShapeCuboid].reset();
    shapes[ShapeCuboid] = makeCuboid();
}

void SupportData::reset() {
    for (MeshPtr& s : shapes) s.reset();
    segments = 0;
    postRadius = tipRadius = baseRadius = 0;
    angleStep = 0;
    cuboidHalfWidth = 0;
}

// Vertex layout for n segments: 0 is the top centre, 1 to n the top ring, n + 1 the bottom centre
// and n + 2 to 2n + 1 the bottom ring. The caps take n triangles each and the side 2n, hence 12n
// indices and 4n normals. For n = 3 that is 8 vertices and 12 triangles.
MeshPtr SupportData::makeFrustum(const char* name, float topRadius, float bottomRadius) const {
    auto mesh = std::make_shared<Mesh>(name);
    Mesh& m = *mesh;
    const uint32_t n = static_cast<uint32_t>(segments);
    m.vertices.reserve(2 * n + 2);
    m.vertices.emplace_back(0.0f, 0.0f, 1.0f);
    for (uint32_t k = 0; k < n; ++k) {
        const float a = static_cast<float>(k) * angleStep;
        m.vertices.emplace_back(topRadius * std::cos(a), topRadius * std::sin(a), 1.0f);
    }
    const uint32_t w = n + 1;  // bottom centre
    m.vertices.emplace_back(0.0f, 0.0f, 0.0f);
    for (uint32_t k = 0; k < n; ++k) {
        const float a = static_cast<float>(k) * angleStep;
        m.vertices.emplace_back(bottomRadius * std::cos(a), bottomRadius * std::sin(a), 0.0f);
    }
    const uint32_t a = w + 1;  // bottom ring, corner 0
    m.indices.reserve(12 * n);
    m.normals.reserve(4 * n);
    for (uint32_t i = 1; i < n; ++i) addTriangle(m, 0, i, i + 1, Vec3::UNIT_Z);
    addTriangle(m, 0, n, 1, Vec3::UNIT_Z);
    // The ring corners are taken in the reverse order of the top fan, so that the winding faces
    // down. Since a is w + 1, w + i is the corner just before a + i.
    for (uint32_t i = 1; i < n; ++i) addTriangle(m, w, a + i, w + i, Vec3::NEG_UNIT_Z);
    addTriangle(m, w, a, w + n, Vec3::NEG_UNIT_Z);
    // A side face is a flat trapezoid, so both of its triangles share one normal. It is computed
    // from the triangle that holds the bottom edge.
    auto sidePair = [&](uint32_t top, uint32_t bottom, uint32_t nextBottom, uint32_t nextTop) {
        const Vec3 normal = unitNormal(m, top, bottom, nextBottom);
        addTriangle(m, top, bottom, nextBottom, normal);
        addTriangle(m, top, nextBottom, nextTop, normal);
    };
    for (uint32_t i = 1; i < n; ++i) sidePair(i, w + i, a + i, i + 1);
    // Closes the ring: the last corner joins up with the first, which i + 1 would miss.
    sidePair(n, a + n - 1, a, 1);
    m.updateBBox();
    return mesh;
}

MeshPtr SupportData::makeCuboid() const {
    auto mesh = std::make_shared<Mesh>("Cuboid");
    Mesh& m = *mesh;
    const float s = cuboidHalfWidth;
    m.vertices = {{s, -s, 0}, {s, s, 0}, {-s, s, 0}, {-s, -s, 0}, {s, -s, 1}, {s, s, 1}, {-s, s, 1}, {-s, -s, 1}};
    const uint32_t faces[12][3] = {{0, 4, 3}, {3, 4, 7}, {2, 6, 5}, {2, 5, 1}, {2, 7, 6}, {2, 3, 7},
                                   {0, 1, 4}, {1, 5, 4}, {4, 5, 6}, {4, 6, 7}, {0, 2, 1}, {0, 3, 2}};
    const Vec3 normals[6] = {Vec3::NEG_UNIT_Y, Vec3::UNIT_Y, Vec3::NEG_UNIT_X, Vec3::UNIT_X, Vec3::UNIT_Z,
                             Vec3::NEG_UNIT_Z};
    // The faces are listed in pairs, two triangles per side, in the order of normals: triangles 6
    // and 7 both give index 3, the +X side.
    for (int t = 0; t < 12; ++t) addTriangle(m, faces[t][0], faces[t][1], faces[t][2], normals[t / 2]);
    m.updateBBox();
    return mesh;
}

}  // namespace support
