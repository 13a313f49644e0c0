#pragma once
// Small geometric value types: box, triangle, plane, ray, and the ray tests used for picking.
#include <cfloat>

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
// Two-sided Moeller-Trumbore; t is not tested for sign. Inline: picks run it on every triangle.
inline RayHit intersectRayTriangle(const Ray& ray, const Vec3& p, const Vec3& q, const Vec3& r) {
    const Vec3 e1 = q - p, e2 = r - p;
    const Vec3 h = ray.direction.cross(e2);
    float det = h.dot(e1);
    Vec3 s;
    if (det > 0.0f) {
        s = ray.origin - p;
    } else {
        s = p - ray.origin;
        det = -det;
    }
    if (det < 1e-6f) return {};
    const float u = s.dot(h);
    if (u < 0.0f || u > det) return {};
    const Vec3 qv = s.cross(e1);
    const float v = ray.direction.dot(qv);
    if (v < 0.0f || u + v > det) return {};
    return {true, e2.dot(qv) / det};
}

}  // namespace tvmesh
