/*
 * Turns a support's centre line and flags into unit shapes with placement matrices. buildMeshes
 * first sizes the process-wide shape cache from the parameters, then has lineMeshes or shapeMeshes
 * look shapes up in it and pair them with matrices from placementMatrix. The sizing has to come
 * first because the lookups carry no sizes of their own. The cache takes half diameters, while
 * shapeMeshes works out its ball offsets from the full ones.
 */
#include "SupportGeneratorImpl.h"

#include <algorithm>
#include <cmath>

#include "ModelSliceData.h"

using tvmesh::Mat4;
using tvmesh::MeshInstance;
using tvmesh::Vec3;

namespace support {

namespace {

// Heights at or below this stand on the platform.
constexpr float kOnPlatform = 0.001f;

}  // namespace

void SupportGeneratorImpl::reset() {
    ModelSliceData::instance().reset();
    SupportData::instance().reset();
}

void SupportGeneratorImpl::buildMeshes(std::vector<MeshInstance>& instances, const SupportStructure& structure,
                                       const SupportParams& params) {
    SupportData& data = SupportData::instance();
    if (params.type == 1) {
        data.setCuboidSize(params.postDiameter / 2);
        instances = lineMeshes(data, structure);
    } else {
        instances = shapeMeshes(treeShapes(params), structure, params, Vec3::NEG_UNIT_Z);
    }
}

SupportData& SupportGeneratorImpl::treeShapes(const SupportParams& params) {
    SupportData& data = SupportData::instance();
    data.initialize(params.type, params.postDiameter / 2, params.tipDiameter / 2, params.sphereDiameter / 2,
                    params.baseDiameter / 2, params.segments);
    return data;
}

std::vector<MeshInstance> SupportGeneratorImpl::lineMeshes(const SupportData& data,
                                                           const SupportStructure& structure) {
    if (structure.points.size() < 2) return {};
    return {{data.shape(ShapeCuboid), placementMatrix(structure.points[0], structure.points[1], false)}};
}

std::vector<MeshInstance> SupportGeneratorImpl::shapeMeshes(const SupportData& data,
                                                            const SupportStructure& structure,
                                                            const SupportParams& params, const Vec3& direction) {
    const std::vector<Vec3>& points = structure.points;
    const size_t n = points.size();
    if (n < 2) return {};
    std::vector<Vec3> p = points;
    std::vector<MeshInstance> balls;
    // Taken before the shifts below, which move p[n - 1] but are measured from the original foot.
    const float lastZ = points.back().z;
    if (params.sphereEnds) {
        // Ball 0.8 and tip 0.6 give o = sqrt(0.64 - 0.36) / 4, about 0.13 mm; a tip at least as
        // wide as the ball gives 0.
        const float ball = params.sphereDiameter, tip = params.tipDiameter;
        // How far a ball of this size sits from the surface that a tip of that size touches.
        const float o = tip < ball ? std::sqrt(ball * ball - tip * tip) * 0.25f : 0.0f;
        float s1 = 0, s2 = 0;
        if (structure.topContact && (lastZ > kOnPlatform || points.front().z - ball / 2 > kOnPlatform)) {
            balls.push_back({data.shape(ShapeBall), Mat4::translation(p[0])});
            p[0] += direction * o;
            s1 = o;
        }
        if (structure.bottomFoot && lastZ > kOnPlatform) {
            // The ball's centre stays at least one radius up, so the ball does not reach below the
            // platform.
            const float zb = std::max(lastZ, ball / 2);
            balls.push_back({data.shape(ShapeBall), Mat4::translation({points.back().x, points.back().y, zb})});
            s2 = zb + o - lastZ;
            p[n - 1].z += s2;
        }
        p[1].z = std::max(p[1].z + s1 * direction.z, 0.0f);
        if (n > 2) {
            if (n == 3 && structure.bottomFoot && lastZ > kOnPlatform) {
                p[1].z = (p[0].z + p[2].z) / 2;
            } else {
                // The raised foot takes its neighbour along; if that puts the lower inner point
                // above the upper one, both meet at their mean height.
                p[n - 2].z += s2;
                if (p[n - 2].z > p[1].z) p[1].z = p[n - 2].z = (p[1].z + p[n - 2].z) / 2;
            }
        }
    }
    const bool footAbove = structure.bottomFoot && p[n - 1].z > kOnPlatform;
    const UnitShape bottom = structure.bottomFoot ? (footAbove ? ShapeTip : ShapeBase) : ShapeCylinder;
    std::vector<MeshInstance> result = std::move(balls);
    for (size_t i = 0; i + 1 < n; ++i) {
        const bool first = i == 0, last = i + 2 == n;
        UnitShape shape = ShapeCylinder;
        if (first && structure.topContact)
            shape = ShapeTip;
        else if (last)
            shape = bottom;
        result.push_back({data.shape(shape), placementMatrix(p[i], p[i + 1], last && footAbove)});
    }
    return result;
}

Mat4 SupportGeneratorImpl::placementMatrix(const Vec3& upper, const Vec3& lower, bool flip) {
    float d = upper.z - lower.z;
    // Two points at one height still give an invertible, if flat, placement.
    if (d == 0.0f) d = 1e-6f;
    Mat4 m;
    const Vec3& origin = flip ? upper : lower;
    const Vec3& far = flip ? lower : upper;
    m.m[3] = origin.x;
    m.m[7] = origin.y;
    m.m[11] = origin.z;
    m.m[2] = (far.x - origin.x) / d;
    m.m[6] = (far.y - origin.y) / d;
    // Negating y together with z makes this a half turn and not a mirror image, so facets keep
    // their orientation.
    if (flip) m.m[5] = m.m[10] = -1.0f;
    // Scaling the z column cancels the division above: upper (1, 0, 5) over lower (0, 0, 1) has d
    // = 4, so z = 1 lands at x = 0.25 * 4 = 1 and z = 1 + 4 = 5.
    for (int row = 0; row < 4; ++row) m.m[4 * row + 2] *= d;
    return m;
}

}  // namespace support
