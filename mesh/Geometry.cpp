#include "Geometry.h"

#include <cmath>

namespace tvmesh {

Vec3 Plane::anyPoint() const {
    if (std::fabs(normal.x) > 0.001f) return {-(normal.y + normal.z + d) / normal.x, 1, 1};
    if (std::fabs(normal.y) > 0.001f) return {1, -(normal.x + normal.z + d) / normal.y, 1};
    return {1, 1, -(normal.x + normal.y + d) / normal.z};
}

RayHit intersectRayBox(const Ray& ray, const BBox& box) {
    const Vec3& o = ray.origin;
    const Vec3& d = ray.direction;
    if (o.x > box.min.x && o.x < box.max.x && o.y > box.min.y && o.y < box.max.y && o.z > box.min.z &&
        o.z < box.max.z)
        return {true, 0.0f};

    RayHit best;
    auto consider = [&](int axis, float t) {
        if (t < 0.0f) return;
        const Vec3 p = o + d * t;
        for (int other = 0; other < 3; ++other) {
            if (other == axis) continue;
            if (p[other] < box.min[other] || p[other] > box.max[other]) return;
        }
        if (!best.hit || t < best.t) best = {true, t};
    };
    for (int a = 0; a < 3; ++a) {
        if (d[a] > 0.0f && o[a] <= box.min[a]) consider(a, (box.min[a] - o[a]) / d[a]);
        if (d[a] < 0.0f && o[a] >= box.max[a]) consider(a, (box.max[a] - o[a]) / d[a]);
    }
    return best;
}

RayHit intersectRayTriangle(const Ray& ray, const Vec3& p, const Vec3& q, const Vec3& r) {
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
