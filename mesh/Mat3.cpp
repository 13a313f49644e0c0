/*
 * Builds, combines, inverts and splits 3x3 matrices. Results go into a fresh matrix, apart from
 * orthonormalize(), which works in place, and the output parameters of invert() and decompose().
 * decompose() rests on orthonormalize() and the determinant's sign, and fromTwoVectors() reduces
 * its task to fromAxisAngle().
 */
#include "Mat3.h"

#include <algorithm>

namespace tvmesh {

// On column vectors the product applies o first, then this matrix.
Mat3 Mat3::mul(const Mat3& o) const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r(i, j) = (*this)(i, 0) * o(0, j) + (*this)(i, 1) * o(1, j) + (*this)(i, 2) * o(2, j);
    return r;
}

Vec3 Mat3::transform(const Vec3& v) const { return {row(0).dot(v), row(1).dot(v), row(2).dot(v)}; }

Mat3 Mat3::transposed() const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = (*this)(j, i);
    return r;
}

// The triple product of the rows; it is negative when the matrix mirrors.
float Mat3::determinant() const { return row(0).dot(row(1).cross(row(2))); }

// out must be a different matrix from this one, whose elements are still read while out is being
// written.
bool Mat3::invert(Mat3& out, float tolerance) const {
    const Mat3& a = *this;
    out(0, 0) = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    out(0, 1) = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
    out(0, 2) = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
    out(1, 0) = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    out(1, 1) = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
    out(1, 2) = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
    out(2, 0) = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    out(2, 1) = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
    out(2, 2) = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    // The first row times the first adjugate column gives the determinant without computing more
    // minors.
    const float det = a(0, 0) * out(0, 0) + a(0, 1) * out(1, 0) + a(0, 2) * out(2, 0);
    if (std::fabs(det) <= tolerance) return false;
    const float inv = 1.0f / det;
    for (float& e : out.m) e *= inv;
    return true;
}

// When the determinant is within the tolerance, the result is the undivided adjugate; invert() is
// the one that reports this.
Mat3 Mat3::inverse(float tolerance) const {
    Mat3 out;
    invert(out, tolerance);
    return out;
}

// Column 0 keeps its direction and the later ones lose their parts along those before. Handedness
// stays, so a mirrored matrix is still mirrored afterwards.
void Mat3::orthonormalize() {
    Vec3 c0 = column(0);
    c0.normalize();
    Vec3 c1 = column(1);
    c1 -= c0 * c0.dot(c1);
    c1.normalize();
    Vec3 c2 = column(2);
    c2 -= c0 * c0.dot(c2);
    c2 -= c1 * c1.dot(c2);
    c2.normalize();
    setColumn(0, c0);
    setColumn(1, c1);
    setColumn(2, c2);
}

void Mat3::decompose(Mat3& rotation, Vec3& scale, Vec3& shear) const {
    rotation = *this;
    rotation.orthonormalize();
    // Negating all nine elements flips the sign of a 3x3 determinant. The input diag(-1, 1, 1)
    // thus ends with scale (-1, -1, -1), not one negative axis.
    if (rotation.determinant() < 0.0f)
        for (float& e : rotation.m) e = -e;
    const Vec3 r0 = rotation.column(0), r1 = rotation.column(1), r2 = rotation.column(2);
    const Vec3 m0 = column(0), m1 = column(1), m2 = column(2);
    scale = {r0.dot(m0), r1.dot(m1), r2.dot(m2)};
    // Columns (2,0,0), (1,3,0), (0,0,1) give no rotation, scale (2, 3, 1) and a first shear of 1 /
    // 2 = 0.5.
    shear = {r0.dot(m1) / scale.x, r0.dot(m2) / scale.x, r1.dot(m2) / scale.y};
}

// Rodrigues' formula; the axis must have unit length, as it is not normalized here. A quarter turn
// about (0,0,1) takes x to y.
Mat3 Mat3::fromAxisAngle(const Vec3& a, float angle) {
    const float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    Mat3 r;
    r.m[0] = a.x * a.x * k + c;       r.m[1] = a.x * a.y * k - a.z * s; r.m[2] = a.x * a.z * k + a.y * s;
    r.m[3] = a.y * a.x * k + a.z * s; r.m[4] = a.y * a.y * k + c;       r.m[5] = a.y * a.z * k - a.x * s;
    r.m[6] = a.z * a.x * k - a.y * s; r.m[7] = a.z * a.y * k + a.x * s; r.m[8] = a.z * a.z * k + c;
    return r;
}

// Column vectors are turned about z first, then y, then x.
Mat3 Mat3::fromEulerXYZ(float a, float b, float c) {
    Mat3 rx, ry, rz;
    rx(1, 1) = std::cos(a); rx(1, 2) = -std::sin(a); rx(2, 1) = std::sin(a); rx(2, 2) = std::cos(a);
    ry(0, 0) = std::cos(b); ry(0, 2) = std::sin(b); ry(2, 0) = -std::sin(b); ry(2, 2) = std::cos(b);
    rz(0, 0) = std::cos(c); rz(0, 1) = -std::sin(c); rz(1, 0) = std::sin(c); rz(1, 1) = std::cos(c);
    return rx.mul(ry).mul(rz);
}

Mat3 Mat3::fromTwoVectors(const Vec3& from, const Vec3& to) {
    Vec3 axis = from.cross(to);
    axis.normalize();
    if (axis.squaredLength() <= 0.001f)
        axis = std::fabs(from.x) <= 0.001f ? Vec3(0, from.z, from.y) : Vec3(from.y, from.x, 0);
    Vec3 f = from, t = to;
    f.normalize();
    t.normalize();
    // Rounding can push the dot product of parallel unit vectors just past 1, where acos is NaN.
    const float angle = std::acos(std::clamp(f.dot(t), -1.0f, 1.0f));
    return fromAxisAngle(axis, angle);
}

}  // namespace tvmesh
