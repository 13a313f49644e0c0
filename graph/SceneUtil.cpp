/*
 * Measures points, boxes and meshes in space or on the screen, builds and transforms pick rays and
 * planes, and tests 2D contours. The functions that go through GLU first pass their view matrix
 * through toGlMatrix, while projection and viewport come ready from the caller. Boxes start as
 * BBox::EMPTY and grow point by point, so input without points leaves them empty. Screen boxes
 * grow through growScreenBox in x and y alone, which callers must remember when they test such a
 * box for emptiness.
 */
#include "SceneUtil.h"

#include <GL/glu.h>

#include <algorithm>

namespace graph {

using tvmesh::BBox;
using tvmesh::Mat3;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// Relies on the box starting with min above and max below any real coordinate, so that the first
// point sets all four values. z is never touched.
void growScreenBox(BBox& box, double x, double y) {
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    box.min.x = std::min(box.min.x, fx);
    box.min.y = std::min(box.min.y, fy);
    box.max.x = std::max(box.max.x, fx);
    box.max.y = std::max(box.max.y, fy);
}

// Where the edge p-q crosses z = 0 (p and q on different sides).
Vec3 floorCrossing(const Vec3& p, const Vec3& q) {
    // Not zero, since p and q lie on different sides. With p at x = 0, z = 3 and q at x = 8, z =
    // -1, d is 4 and x = (8 * 3 - 0 * -1) / 4 = 6, three quarters of the way down.
    const float d = p.z - q.z;
    return {(q.x * p.z - p.x * q.z) / d, (q.y * p.z - p.y * q.z) / d, 0.0f};
}

}  // namespace

BBox transformedPointsBox(const std::vector<Vec3>& points, const Mat4& m) {
    BBox box = BBox::EMPTY;
    for (const Vec3& p : points) box.merge(m.transformPoint(p));
    return box;
}

BBox transformBox(const Mat4& m, const BBox& box) {
    BBox out = BBox::EMPTY;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the side per axis: i = 5 is max x, min y, max z.
        const Vec3 corner{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                          (i & 4) ? box.max.z : box.min.z};
        out.merge(m.transformPoint(corner));
    }
    return out;
}

BBox projectedMeshBox(const tvmesh::Mesh& mesh, const Mat4& modelMatrix, const Mat4& viewMatrix,
                      const double projection[16], const int viewport[4]) {
    const std::vector<Vec3> world = tvmesh::transformPoints(mesh.vertices, modelMatrix);
    double view[16];
    toGlMatrix(viewMatrix, view);
    BBox box = BBox::EMPTY;
    auto add = [&](const Vec3& p) {
        double x, y, z;
        gluProject(p.x, p.y, p.z, view, projection, viewport, &x, &y, &z);
        growScreenBox(box, x, y);
    };
    const size_t n = mesh.triangleCount();
    for (size_t t = 0; t < n; ++t) {
        Vec3 v[3] = {world[mesh.indices[3 * t]], world[mesh.indices[3 * t + 1]], world[mesh.indices[3 * t + 2]]};
        // A corner exactly on the floor counts as above it, so a triangle lying on z = 0 is kept
        // whole.
        const int below = (v[0].z < 0) + (v[1].z < 0) + (v[2].z < 0);
        if (below == 3) continue;
        if (below == 0) {
            for (const Vec3& p : v) add(p);
            continue;
        }
        // Sorted from lowest to highest, a is surely below the floor and c on or above it, so edge
        // a-c always crosses. The corner order of the triangle is lost, which does not matter for
        // a box.
        std::sort(v, v + 3, [](const Vec3& a, const Vec3& b) { return a.z < b.z; });
        const Vec3 &a = v[0], &b = v[1], &c = v[2];
        add(c);
        add(floorCrossing(a, c));
        // With two corners below, a small triangle at c remains. With one below, as for z = -2, 1,
        // 3, a four-sided piece remains: b, c and the crossings of a-b and a-c.
        if (b.z < 0) {
            add(floorCrossing(b, c));
        } else {
            add(b);
            add(floorCrossing(a, b));
        }
    }
    return box;
}

int projectBoxToScreen(const BBox& box, const Mat4& viewMatrix, const double projection[16],
                       const int viewport[4], float outMin[2], float outMax[2]) {
    double view[16];
    toGlMatrix(viewMatrix, view);
    BBox screen = BBox::EMPTY;
    int result = GL_FALSE;
    for (int i = 0; i < 8; ++i) {
        double x, y, z;
        result = gluProject((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                            (i & 4) ? box.max.z : box.min.z, view, projection, viewport, &x, &y, &z);
        growScreenBox(screen, x, y);
    }
    outMin[0] = screen.min.x;
    outMin[1] = screen.min.y;
    outMax[0] = screen.max.x;
    outMax[1] = screen.max.y;
    return result;
}

tvmesh::Ray makePickRay(const float windowPoint[2], const Mat4& viewMatrix, const int viewport[4],
                        const double projection[16]) {
    double view[16];
    toGlMatrix(viewMatrix, view);
    const double wx = static_cast<int>(windowPoint[0]) - viewport[0];
    const double wy = static_cast<int>(windowPoint[1]) - viewport[1];
    double nx, ny, nz, fx, fy, fz;
    // Window depth 0 is the near plane and 1 the far plane, so the two points span the visible
    // stretch under the window point. GLU counts y from the bottom, and it is not flipped here.
    gluUnProject(wx, wy, 0.0, view, projection, viewport, &nx, &ny, &nz);
    gluUnProject(wx, wy, 1.0, view, projection, viewport, &fx, &fy, &fz);
    tvmesh::Ray ray;
    ray.origin = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)};
    ray.direction = Vec3{static_cast<float>(fx), static_cast<float>(fy), static_cast<float>(fz)} - ray.origin;
    ray.direction.normalize();
    return ray;
}

tvmesh::Ray transformRay(const tvmesh::Ray& ray, const Mat4& m) {
    tvmesh::Ray out;
    out.origin = m.transformPoint(ray.origin);
    // A direction must not be shifted by the matrix's translation, so a second point on the ray is
    // transformed and the new origin subtracted. The long step of 100 keeps the rounding error of
    // that subtraction small beside it.
    out.direction = m.transformPoint(ray.origin + ray.direction * 100.0f) - out.origin;
    out.direction.normalize();
    return out;
}

Mat3 normalMatrix(const Mat4& m) {
    Mat3 n = m.upperLeft().inverse(INVERSE_TOLERANCE).transposed();
    // Leaves perpendicular axes of unit length: a uniform scale of 2, which the inverse turns into
    // 1/2, drops out.
    n.orthonormalize();
    return n;
}

tvmesh::Plane transformPlane(const tvmesh::Plane& plane, const Mat4& m) {
    // The plane is given in the frame m maps to, so its point and normal both go through the
    // inverse.
    const Mat4 inv = m.inverse();
    Vec3 normal = normalMatrix(inv).transform(plane.normal);
    normal.normalize();
    const Vec3 point = inv.transformPoint(plane.anyPoint());
    return tvmesh::Plane::fromNormalPoint(normal, point);
}

void toGlMatrix(const Mat4& m, double out[16]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[4 * c + r] = m(r, c);
}

Mat4 toFloatMatrix(const double in[16]) {
    Mat4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = static_cast<float>(in[4 * c + r]);
    return m;
}

bool pointInPolygon(const tvmesh::Vec2& p, const std::vector<tvmesh::Vec2>& polygon) {
    int winding = 0;
    for (size_t i = 0; i + 1 < polygon.size(); ++i) {
        const tvmesh::Vec2& a = polygon[i];
        const tvmesh::Vec2& b = polygon[i + 1];
        // Positive when p is left of the edge a-b. Each edge includes its lower end and excludes
        // its upper one, so a corner level with p is not counted twice and horizontal edges count
        // nothing. For (1, 1) in a counter-clockwise square from 0 to 2, only the rising right
        // edge counts, giving 1.
        const float side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y && b.y > p.y && side > 0) ++winding;
        else if (a.y > p.y && b.y <= p.y && side < 0) --winding;
    }
    return winding != 0;
}

bool isPolygonClockwise(const std::vector<tvmesh::Vec2>& polygon) {
    const size_t n = polygon.size();
    if (n < 3) return false;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const tvmesh::Vec2& a = polygon[i];
        // Wraps round to the first point, so the contour may be open or closed; a repeated first
        // point adds zero. The sum is twice the signed area: (0, 0), (0, 1), (1, 0) gives -1,
        // clockwise. Zero area gives false.
        const tvmesh::Vec2& b = polygon[(i + 1) % n];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    }
    return sum < 0;
}

}  // namespace graph
