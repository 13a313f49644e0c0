#pragma once
// 4x4 float matrix, row-major (element (r, c) is m[4r + c]), acting on column vectors. A model
// transform carries its translation in elements 3, 7 and 11; points are divided by the fourth row.
#include "Mat3.h"

namespace tvmesh {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator()(int r, int c) { return m[4 * r + c]; }
    float operator()(int r, int c) const { return m[4 * r + c]; }

    Mat4 mul(const Mat4& other) const;
    float determinant() const;
    // General inverse by cofactors; callers pass invertible transforms.
    Mat4 inverse() const;
    // Translation, rotation and scale of an affine transform; the shear is dropped.
    void decompose(Vec3& translation, Mat3& rotation, Vec3& scale) const;

    // Transforms a point, dividing by w.
    Vec3 transformPoint(const Vec3& p) const;
    Mat3 upperLeft() const;

    static Mat4 translation(const Vec3& t);
    static Mat4 fromMat3(const Mat3& r);
    static Mat4 scaling(const Vec3& s);
    static Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    static const Mat4 IDENTITY;
};

inline const Mat4 Mat4::IDENTITY{};

}  // namespace tvmesh
