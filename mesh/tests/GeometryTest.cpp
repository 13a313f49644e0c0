/*
 * Checks the vector, matrix, box, plane, ray and triangle maths against results worked out by
 * hand, mostly within a tolerance because of float rounding. Table tests put the row's name in the
 * trace, so that a failure inside a shared helper can be traced to its row. The ray tests are of
 * two kinds: small tables that fix the meaning of hit and t, then sweeps aimed at edges and
 * corners, where rounding could let a ray slip through.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mesh/Geometry.h"
#include "mesh/Simple3DObject.h"

using namespace tvmesh;

namespace {

void expectVecNear(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void expectMatNear(const Mat3& a, const Mat3& b, float tol = 1e-5f) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// Relies on a new Mat3 being the identity: only the diagonal is written, the other six elements
// stay 0.
Mat3 diag(float a, float b, float c) {
    Mat3 m;
    m(0, 0) = a;
    m(1, 1) = b;
    m(2, 2) = c;
    return m;
}

}  // namespace

TEST(Vec3, NormalizeReturnsLengthAndLeavesZeroAlone) {
    Vec3 v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.normalize(), 5.0f);
    expectVecNear(v, {0.6f, 0, 0.8f});
    Vec3 z;
    EXPECT_EQ(z.normalize(), 0.0f);
    EXPECT_EQ(z, Vec3::ZERO);
}

TEST(Mat3, FromTwoVectors) {
    struct Row {
        const char* name;
        Vec3 from, to;
        Mat3 expected;
    };
    // The cross product of opposite vectors is zero and gives no axis, so a perpendicular one has
    // to be chosen. Both opposite rows expect y; a half turn about z would also take x to -x but
    // would fail here.
    const Row rows[] = {
        {"same direction is identity", Vec3::UNIT_Z, Vec3::UNIT_Z, Mat3()},
        {"opposite z turns by pi about y", Vec3::UNIT_Z, Vec3::NEG_UNIT_Z, diag(-1, 1, -1)},
        {"opposite x turns about a perpendicular axis", Vec3::UNIT_X, Vec3::NEG_UNIT_X, diag(-1, 1, -1)},
        {"x onto y", Vec3::UNIT_X, Vec3::UNIT_Y, Mat3::fromAxisAngle(Vec3::UNIT_Z, HALF_PI)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Mat3 m = Mat3::fromTwoVectors(r.from, r.to);
        expectMatNear(m, r.expected);
        expectVecNear(m.transform(r.from), r.to);
    }
    // Nearly parallel unit vectors whose dot product rounds past 1 must not give NaN.
    Vec3 a(0.3f, 0.4f, 0.866025f), b = a;
    a.normalize();
    b.normalize();
    // The factor rounds to the next float above 1, which makes the second vector slightly too
    // long; an arc cosine of a dot product above 1 would be NaN.
    const Mat3 m = Mat3::fromTwoVectors(a, b * 1.0000001f);
    for (float e : m.m) EXPECT_FALSE(std::isnan(e));
}

TEST(Mat3, EulerInverseDecompose) {
    expectVecNear(Mat3::fromEulerXYZ(0, 0, HALF_PI).transform(Vec3::UNIT_X), Vec3::UNIT_Y);
    // Rx is applied last: z first, then y, then x.
    const Mat3 r = Mat3::fromEulerXYZ(0.3f, -0.7f, 1.1f);
    expectMatNear(r, Mat3::fromAxisAngle(Vec3::UNIT_X, 0.3f)
                         .mul(Mat3::fromAxisAngle(Vec3::UNIT_Y, -0.7f))
                         .mul(Mat3::fromAxisAngle(Vec3::UNIT_Z, 1.1f)));
    expectMatNear(r.mul(r.inverse(0.001f)), Mat3());

    Mat3 singular = diag(1, 1, 0);
    Mat3 out;
    EXPECT_FALSE(singular.invert(out, 0.001f));

    Mat3 rot;
    Vec3 scale, shear;
    // The determinant is -6, so the matrix contains a mirror, which no rotation can hold. The
    // rotation must keep determinant 1, so the mirror goes into the scale as a change of all three
    // signs: diag(1, -1, -1) times (-1, -2, -3) gives back (-1, 2, 3).
    diag(-1, 2, 3).decompose(rot, scale, shear);
    expectMatNear(rot, diag(1, -1, -1));
    EXPECT_NEAR(rot.determinant(), 1.0f, 1e-6f);
    expectVecNear(scale, {-1, -2, -3});
    expectVecNear(shear, Vec3::ZERO);
}

TEST(Mat4, InverseDeterminantDecompose) {
    const Mat4 m = Mat4::translation({1, 2, 3})
                       .mul(Mat4::fromMat3(Mat3::fromEulerXYZ(0.2f, 0.4f, 0.6f)))
                       .mul(Mat4::scaling({2, 3, 4}));
    // Translation and rotation have determinant 1, so only the scale counts: 2 * 3 * 4 = 24.
    EXPECT_NEAR(m.determinant(), 24.0f, 1e-3f);
    const Mat4 id = m.mul(m.inverse());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], Mat4::IDENTITY.m[i], 1e-5f);
    Vec3 t, s;
    Mat3 r;
    // The parts can be read back because the scale stands to the right of the rotation; on the
    // left, unequal factors would bring in shear.
    m.decompose(t, r, s);
    expectVecNear(t, {1, 2, 3});
    expectVecNear(s, {2, 3, 4}, 1e-4f);
    EXPECT_LT(Mat4::scaling({-1, 1, 1}).determinant(), 0.0f);

    Mat4 persp;  // points are divided by the fourth row
    persp.m[15] = 2;
    expectVecNear(persp.transformPoint({2, 4, 6}), {1, 2, 3});

    const Mat4 view = Mat4::lookAt({0, 0, 10}, Vec3::ZERO, Vec3::UNIT_Y);
    expectVecNear(view.transformPoint(Vec3::ZERO), {0, 0, -10});
}

TEST(BBox, EmptyZeroAndMerge) {
    BBox b = BBox::EMPTY;
    EXPECT_TRUE(b.isEmpty());
    const BBox other({1, 2, 3}, {4, 5, 6});
    b.merge(other);
    expectVecNear(b.min, other.min);
    expectVecNear(b.max, other.max);

    BBox zero;  // the default box is the zero box, so merging keeps the origin inside
    zero.merge(other);
    expectVecNear(zero.min, Vec3::ZERO);
    expectVecNear(zero.max, {4, 5, 6});
    expectVecNear(other.center(), {2.5f, 3.5f, 4.5f});
    expectVecNear(other.halfSize(), {1.5f, 1.5f, 1.5f});
}

TEST(Plane, AnyPointLiesOnThePlane) {
    // Points p of the plane satisfy normal.dot(p) + d = 0, so d = -5 puts this one at z = 5. The
    // expected point has x and y set to 1 and z solved for.
    const Plane flat = Plane::fromNormalOffset(Vec3::UNIT_Z, -5);
    expectVecNear(flat.anyPoint(), {1, 1, 5});
    // The first two normals have no z part, so solving for z would divide by zero; another
    // coordinate has to be solved for.
    for (const Vec3& n : {Vec3(1, 0, 0), Vec3(0, -1, 0), Vec3(0.6f, 0, 0.8f)}) {
        const Plane p = Plane::fromNormalPoint(n, {3, -2, 7});
        EXPECT_NEAR(p.normal.dot(p.anyPoint()) + p.d, 0.0f, 1e-4f);
    }
}

TEST(Ray, BoxCases) {
    const BBox box({0, 0, 0}, {1, 1, 1});
    struct Row {
        const char* name;
        Ray ray;
        bool hit;
        // In multiples of the direction, not in distance: from x = -2, a direction of (2, 0, 0)
        // reaches x = 0 at t = 1. A miss must report 0, as t is compared there too.
        float t;
    };
    const Row rows[] = {
        {"inside hits at 0", {{0.5f, 0.5f, 0.5f}, {1, 0, 0}}, true, 0},
        {"on min face pointing in", {{0, 0.5f, 0.5f}, {1, 0, 0}}, true, 0},
        {"from outside", {{-2, 0.5f, 0.5f}, {1, 0, 0}}, true, 2},
        {"unnormalised direction", {{-2, 0.5f, 0.5f}, {2, 0, 0}}, true, 1},
        {"from above", {{0.5f, 0.5f, 5}, {0, 0, -1}}, true, 4},
        {"pointing away", {{-2, 0.5f, 0.5f}, {-1, 0, 0}}, false, 0},
        {"passing beside", {{-2, 2, 0.5f}, {1, 0, 0}}, false, 0},
        {"grazing an edge counts", {{-2, 1, 0.5f}, {1, 0, 0}}, true, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const RayHit h = intersectRayBox(r.ray, box);
        EXPECT_EQ(h.hit, r.hit);
        EXPECT_FLOAT_EQ(h.t, r.t);
    }
}

TEST(Ray, ThroughEdgesAndCornersOfABoxHitsIt) {
    // A thin post at the origin and a block far from it: every ray from outside through a point of
    // an edge of the box (corners included) on to a point inside meets the box.
    const BBox boxes[] = {{{-0.3f, -0.3f, 0}, {0.3f, 0.3f, 6}}, {{93, -81, 5}, {101, -79, 35}}};
    for (const BBox& box : boxes) {
        SCOPED_TRACE(box.min.x);
        const Vec3 half = box.halfSize();
        int misses = 0;
        // The bits of corner choose min or max for x, y and z. An edge is swept only from its min
        // end, so half of the 24 pairs of corner and axis are skipped and each of the 12 edges is
        // taken once.
        for (int corner = 0; corner < 8; ++corner)
            for (int axis = 0; axis < 3; ++axis)
                for (float f : {0.0f, 0.3f, 0.55f, 0.9f}) {
                    // Along the edge from this corner in the direction of the axis.
                    Vec3 target((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                (corner & 4) ? box.max.z : box.min.z);
                    if (target[axis] == box.max[axis]) continue;
                    target[axis] += f * (box.max[axis] - box.min[axis]);
                    for (const Vec3& k : {Vec3(0, 0, 0), Vec3(0.3f, -0.2f, 0.1f), Vec3(-0.4f, 0.1f, 0.2f)}) {
                        const Vec3 inside = box.center() + Vec3(half.x * k.x, half.y * k.y, half.z * k.z);
                        Vec3 out = target - inside;
                        out.normalize();
                        for (float distance : {40.0f, 170.0f}) {
                            const Vec3 origin = target + out * distance;
                            // The direction is taken from the rounded origin, not from out, so
                            // that it still aims at target. Its length is about 900, so the target
                            // lies at t = distance / 900.
                            misses += !intersectRayBox({origin, (target - origin) * (900.0f / distance)}, box).hit;
                        }
                    }
                }
        EXPECT_EQ(0, misses);
    }
}

TEST(Ray, TriangleCases) {
    const Vec3 p(0, 0, 0), q(1, 0, 0), r(0, 1, 0);
    struct Row {
        const char* name;
        Ray ray;
        bool reversed;
        bool hit;
        // Negative when the triangle lies behind the origin: the box test reports no hit there,
        // but this one does and leaves the sign to the caller.
        float t;
    };
    // The triangle ends at x + y = 1: (0.8, 0.8) sums to 1.6 and is outside, (0.5, 0.5) lies right
    // on the border. A ray within the plane has no single crossing point.
    const Row rows[] = {
        {"interior from above", {{0.2f, 0.2f, 3}, {0, 0, -1}}, false, true, 3},
        {"either winding", {{0.2f, 0.2f, 3}, {0, 0, -1}}, true, true, 3},
        {"from below", {{0.2f, 0.2f, -3}, {0, 0, 1}}, false, true, 3},
        {"behind the origin has negative t", {{0.2f, 0.2f, 3}, {0, 0, 1}}, false, true, -3},
        {"in the plane misses", {{-1, 0.2f, 0}, {1, 0, 0}}, false, false, 0},
        {"outside misses", {{0.8f, 0.8f, 3}, {0, 0, -1}}, false, false, 0},
        {"on an edge counts", {{0.5f, 0, 3}, {0, 0, -1}}, false, true, 3},
        {"on the hypotenuse counts", {{0.5f, 0.5f, 3}, {0, 0, -1}}, false, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RayHit h = row.reversed ? intersectRayTriangle(row.ray, p, r, q) : intersectRayTriangle(row.ray, p, q, r);
        EXPECT_EQ(h.hit, row.hit);
        EXPECT_FLOAT_EQ(h.t, row.t);
    }
}

namespace {

// Rays from outside a closed convex mesh through points of its surface, each on to a point well
// inside (so that it enters the solid there), with origins and lengths like those of pick rays.
// Every ray must hit some face, also where its surface point lies on an edge or a corner that
// several faces share. The first ray that hits none, or an empty text.
std::string firstRayThroughTheSurfaceThatMisses(const Mesh& m, const std::vector<Vec3>& targets) {
    const Vec3 centre = m.bbox.center(), half = m.bbox.halfSize();
    // Fractions of the half size. The longest, (0.1, 0.4, -0.3), has length 0.51, so the points
    // lie inside a round solid too, not just inside its box.
    const Vec3 inward[] = {{0, 0, 0}, {0.3f, -0.2f, 0.1f}, {-0.4f, 0.1f, 0.2f}, {0.1f, 0.4f, -0.3f}};
    for (const Vec3& target : targets) {
        for (const Vec3& k : inward) {
            const Vec3 inside = centre + Vec3(half.x * k.x, half.y * k.y, half.z * k.z);
            Vec3 out = target - inside;
            out.normalize();
            for (float distance : {40.0f, 170.0f}) {
                Ray ray;
                ray.origin = target + out * distance;
                ray.direction = (target - ray.origin) * (900.0f / distance);
                bool hit = false;
                for (size_t t = 0; t < m.triangleCount() && !hit; ++t)
                    hit = intersectRayTriangle(ray, m.vertices[m.indices[3 * t]], m.vertices[m.indices[3 * t + 1]],
                                               m.vertices[m.indices[3 * t + 2]]).hit;
                if (hit) continue;
                std::ostringstream text;
                text << "through (" << target.x << ", " << target.y << ", " << target.z << ") from ("
                     << ray.origin.x << ", " << ray.origin.y << ", " << ray.origin.z << ")";
                return text.str();
            }
        }
    }
    return {};
}

}  // namespace

TEST(Ray, ThroughSharedEdgesAndCornersOfAClosedMeshHitsAFace) {
    struct Row {
        const char* name;
        MeshPtr mesh;
        bool corners;  // aim at the corners, else at points along every edge
    };
    const Row rows[] = {
        {"thin column: corners", Simple3DObject::makeCylinder(0.3f, 6, 16), true},
        {"thin column: edges", Simple3DObject::makeCylinder(0.3f, 6, 16), false},
        {"ball: corners", Simple3DObject::makeSphere(0.4f, 16, 16), true},
        {"ball: edges", Simple3DObject::makeSphere(0.4f, 16, 16), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Mesh& m = *row.mesh;
        std::vector<Vec3> targets;
        if (row.corners) {
            targets = m.vertices;
        } else {
            // Each index starts one edge, and the last corner wraps to the first: i = 5 pairs with
            // 3. Faces that share an edge both add it; if they walk it in opposite directions, 0.8
            // from one end also tests 0.2 from the other.
            for (size_t i = 0; i < m.indices.size(); ++i) {
                const Vec3& a = m.vertices[m.indices[i]];
                const Vec3& b = m.vertices[m.indices[i % 3 == 2 ? i - 2 : i + 1]];
                for (float f : {0.25f, 0.5f, 0.8f}) targets.push_back(a + (b - a) * f);
            }
        }
        EXPECT_EQ("", firstRayThroughTheSurfaceThatMisses(m, targets));
    }
}

TEST(Triangle, NormalAndTransform) {
    Triangle t(Vec3::ZERO, {0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    // The return value is the length of the cross product before normalising, which is twice the
    // area: (2, 0, 0) x (0, 2, 0) = (0, 0, 4) for an area of 2.
    EXPECT_FLOAT_EQ(t.updateNormal(), 4.0f);
    expectVecNear(t.normal, Vec3::UNIT_Z);
    // The normal has to be found again from the moved corners. Multiplying the old one by the
    // matrix would leave it at +z, as the mirror changes only x.
    t.transform(Mat4::scaling({-1, 1, 1}));  // a mirror turns the winding
    expectVecNear(t.normal, Vec3::NEG_UNIT_Z);
    expectVecNear(triangleNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 0, 1});
}
