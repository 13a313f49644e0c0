#pragma once
// 3x3 float matrix, row-major (element (r, c) is m[3r + c]), acting on column vectors.
#include "Vec.h"

namespace tvmesh {

struct Mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    float& operator()(int r, int c) { return m[3 * r + c]; }
    float operator()(int r, int c) const { return m[3 * r + c]; }
    Vec3 row(int r) const { return {m[3 * r], m[3 * r + 1], m[3 * r + 2]}; }
    Vec3 column(int c) const { return {m[c], m[3 + c], m[6 + c]}; }
    void setColumn(int c, const Vec3& v) { m[c] = v.x; m[3 + c] = v.y; m[6 + c] = v.z; }

    Mat3 mul(const Mat3& other) const;
    Vec3 transform(const Vec3& v) const;
    Mat3 transposed() const;
    float determinant() const;

    // Writes the adjugate into out and, when |det| > tolerance, divides it by the determinant.
    bool invert(Mat3& out, float tolerance) const;
    Mat3 inverse(float tolerance) const;

    // Gram-Schmidt on the columns, in place.
    void orthonormalize();
    // QR split of the columns; a mirrored input yields a proper rotation and negative scales.
    void decompose(Mat3& rotation, Vec3& scale, Vec3& shear) const;

    static Mat3 fromAxisAngle(const Vec3& axis, float angleRad);
    static Mat3 fromEulerXYZ(float a, float b, float c);
    static Mat3 fromTwoVectors(const Vec3& from, const Vec3& to);
};

}  // namespace tvmesh
