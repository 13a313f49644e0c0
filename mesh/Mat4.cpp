/*
 * Builds, multiplies and inverts 4x4 transforms, and takes affine ones apart. Determinant and
 * inverse both draw on minor3(), while decompose() leaves the 3x3 part to Mat3. The builders start
 * from the identity that a new Mat4 holds and write only the elements that differ.
 */
#include "Mat4.h"

namespace tvmesh {

Mat4 Mat4::mul(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += (*this)(i, k) * o(k, j);
            r(i, j) = s;
        }
    return r;
}

namespace {
// Determinant of the 3x3 minor that leaves out row r and column c.
float minor3(const Mat4& a, int r, int c) {
    // Collects the remaining nine elements row by row; for r = 0, c = 1 the first three are
    // a(1,0), a(1,2), a(1,3).
    float e[9];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == r) continue;
        for (int j = 0; j < 4; ++j)
            if (j != c) e[n++] = a(i, j);
    }
    return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) +
           e[2] * (e[3] * e[7] - e[4] * e[6]);
}
}  // namespace

float Mat4::determinant() const {
    float det = 0;
    for (int c = 0; c < 4; ++c) det += ((c & 1) ? -1.0f : 1.0f) * (*this)(0, c) * minor3(*this, 0, c);
    return det;
}

Mat4 Mat4::inverse() const {
    const float inv = 1.0f / determinant();
    Mat4 r;
    // Writing to (j, i) transposes the cofactors: result element (0, 1) is minus the minor without
    // row 1 and column 0, over the determinant.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r(j, i) = (((i + j) & 1) ? -1.0f : 1.0f) * minor3(*this, i, j) * inv;
    return r;
}

Mat3 Mat4::upperLeft() const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = (*this)(i, j);
    return r;
}

void Mat4::decompose(Vec3& translation, Mat3& rotation, Vec3& scale) const {
    translation = {m[3], m[7], m[11]};
    Vec3 shear;
    upperLeft().decompose(rotation, scale, shear);
}

Vec3 Mat4::transformPoint(const Vec3& p) const {
    const float x = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
    const float y = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
    const float z = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11];
    // For an affine matrix w is 1 and the division changes nothing.
    const float w = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
    return {x / w, y / w, z / w};
}

Mat4 Mat4::translation(const Vec3& t) {
    Mat4 r;
    r.m[3] = t.x;
    r.m[7] = t.y;
    r.m[11] = t.z;
    return r;
}

Mat4 Mat4::fromMat3(const Mat3& a) {
    Mat4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = a(i, j);
    return r;
}

Mat4 Mat4::scaling(const Vec3& s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

// Maps world to view space with the eye at the origin, looking down -z; up must not be parallel to
// the line of sight.
Mat4 Mat4::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    Vec3 z = eye - target;
    z.normalize();
    Vec3 x = up.cross(z);
    x.normalize();
    // Already of unit length, since z and x are perpendicular unit vectors.
    const Vec3 y = z.cross(x);
    Mat4 r;
    const Vec3 rows[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        r(i, 0) = rows[i].x;
        r(i, 1) = rows[i].y;
        r(i, 2) = rows[i].z;
        // Moves the eye to the origin: from eye (0,0,5), a target at the world origin lands at
        // (0,0,-5).
        r(i, 3) = -rows[i].dot(eye);
    }
    return r;
}

}  // namespace tvmesh
