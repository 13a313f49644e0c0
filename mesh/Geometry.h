#pragma once
// Small geometric value types: box, triangle, plane, ray, and the ray tests used for picking.
#include <cfloat>
#include <cmath>
#include <utility>

#include "Mat4.h"

namespace tvmesh {

struct BBox {
    Vec3 min, max;  // a default box is the zero box, not an empty one

    BBox() = default;
    BBox(const Vec3& mn, const Vec3& mx) : min(mn), max(mx) {}
    static BBox fromMinMax(const Vec3& mn, const Vec3& mx) { return {mn, mx}; }
    void assign(const BBox& o) { *this = o; }

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 halfSize() const { return (max - min) * 0.5f; }
    Vec3 size() const { return max - min; }
    // True for a box that nothing has been merged into (min above max on some axis).
    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }

    void merge(const BBox& o) {
        for (int a = 0; a < 3; ++a) {
            if (o.max[a] > max[a]) max[a] = o.max[a];
            if (o.min[a] < min[a]) min[a] = o.min[a];
        }
    }
    void merge(const Vec3& p) {
        for (int a = 0; a < 3; ++a) {
            if (p[a] > max[a]) max[a] = p[a];
            if (p[a] < min[a]) min[a] = p[a];
        }
    }
    void translate(const Vec3& t) {
        min += t;
        max += t;
    }

    static const BBox EMPTY;
};

inline const BBox BBox::EMPTY{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};

// Unnormalised normal cross(Q - P, R - Q) (equal to cross(Q - P, R - P)).
inline Vec3 triangleNormal(const Vec3& p, const Vec3& q, const Vec3& r) { return (q - p).cross(r - q); }

struct Triangle {
    Vec3 normal;
    Vec3 v[3];

    Triangle() = default;
    Triangle(const Vec3& n, const Vec3& a, const Vec3& b, const Vec3& c) : normal(n), v{a, b, c} {}
    void clear() { *this = Triangle(); }
    const Vec3& vertex(int i) const { return v[i]; }

    // Recomputes the unit normal; returns twice the area.
    float updateNormal() {
        normal = triangleNormal(v[0], v[1], v[2]);
        return normal.normalize();
    }
    void transform(const Mat4& m) {
        for (Vec3& p : v) p = m.transformPoint(p);
        updateNormal();
    }
};

// Points p with dot(normal, p) + d = 0.
class Plane {
public:
    Vec3 normal;
    float d = 0;

    Plane() = default;
    Plane(const Plane&) = default;
    Plane& operator=(const Plane&) = default;
    virtual ~Plane() = default;

    static Plane fromNormalPoint(const Vec3& n, const Vec3& p) { return fromNormalOffset(n, -n.dot(p)); }
    static Plane fromNormalOffset(const Vec3& n, float offset) {
        Plane pl;
        pl.normal = n;
        pl.d = offset;
        return pl;
    }
    void copy(const Plane& o) { *this = o; }
    Vec3 anyPoint() const;
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // need not be unit length; t is measured in its length
};

struct RayHit {
    bool hit = false;
    float t = 0;
};

RayHit intersectRayBox(const Ray& ray, const BBox& box);
// Two-sided and watertight; t is not tested for sign. Inline: picks run it on every triangle.
//
// The corners are moved into a frame whose z axis runs along the ray (a shear that depends on the
// ray alone), and each edge is measured by a 2D cross product of its two corners there. Every
// triangle sharing an edge computes the same value for it, with the sign turned by the opposite
// winding, so a ray through an edge or a corner that faces of a closed mesh share hits at least one
// of them: a per-triangle barycentric test rounds differently in each face and can let a ray slip
// between both. The products are of floats and exact in double precision, so contracted
// multiply-adds cannot break that symmetry either.
inline RayHit intersectRayTriangle(const Ray& ray, const Vec3& p, const Vec3& q, const Vec3& r) {
    const Vec3& d = ray.direction;
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    const int kz = ax > ay ? (ax > az ? 0 : 2) : (ay > az ? 1 : 2);
    if (d[kz] == 0.0f) return {};
    int kx = kz == 2 ? 0 : kz + 1;
    int ky = kx == 2 ? 0 : kx + 1;
    if (d[kz] < 0.0f) std::swap(kx, ky);  // keeps the frame right-handed, so the winding keeps its sign
    const float sx = d[kx] / d[kz], sy = d[ky] / d[kz], sz = 1.0f / d[kz];
    struct Corner {
        float x, y, z;
    };
    const auto shear = [&](const Vec3& v) {
        const Vec3 a = v - ray.origin;
        return Corner{a[kx] - sx * a[kz], a[ky] - sy * a[kz], sz * a[kz]};
    };
    const Corner a = shear(p), b = shear(q), c = shear(r);
    const auto edge = [](const Corner& from, const Corner& to) {
        return static_cast<double>(to.x) * from.y - static_cast<double>(to.y) * from.x;
    };
    const double u = edge(b, c), v = edge(c, a), w = edge(a, b);
    if ((u < 0 || v < 0 || w < 0) && (u > 0 || v > 0 || w > 0)) return {};
    const double det = u + v + w;
    if (det == 0) return {};  // the ray lies in the triangle's plane
    return {true, static_cast<float>((u * a.z + v * b.z + w * c.z) / det)};
}

}  // namespace tvmesh
