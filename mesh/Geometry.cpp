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
            // Room for the rounding of o + d t: a ray through an edge or a corner of the box, where
            // the mesh inside may have its own edge, must not be turned away by the last bit.
            const float slack = 1e-5f * (std::fabs(o[other]) + std::fabs(d[other] * t));
            if (p[other] < box.min[other] - slack || p[other] > box.max[other] + slack) return;
        }
        if (!best.hit || t < best.t) best = {true, t};
    };
    for (int a = 0; a < 3; ++a) {
        if (d[a] > 0.0f && o[a] <= box.min[a]) consider(a, (box.min[a] - o[a]) / d[a]);
        if (d[a] < 0.0f && o[a] >= box.max[a]) consider(a, (box.max[a] - o[a]) / d[a]);
    }
    return best;
}

}  // namespace tvmesh
