/*
 * Small value types for vector arithmetic, with the angle constants used beside them. Operators
 * return new values, while the compound assignments and normalize() change the vector in place.
 */
#pragma once
// Plain single-precision vectors: points and directions in millimetres.
#include <cmath>

namespace tvmesh {

constexpr float PI = 3.14159265358979323846f;
constexpr float TWO_PI = PI * 2.0f;
constexpr float HALF_PI = PI * 0.5f;
constexpr float DEG_TO_RAD = PI / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / PI;
constexpr float INV_SQRT2 = 0.70710678118654752440f;

struct Vec2 {
    float x = 0, y = 0;
};

// Three floats in a row with nothing else stored: TvmFile.cpp asserts the 12-byte size and copies
// arrays of these straight to and from disk.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // i is 0, 1 or 2 for x, y or z and is not checked; it relies on the members' declaration
    // order.
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison without tolerance: 0 equals -0, and a vector holding NaN does not equal
    // itself.
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }

    constexpr float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed: UNIT_X cross UNIT_Y gives UNIT_Z. Swapping the operands flips the sign.
    constexpr Vec3 cross(const Vec3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float length() const { return std::sqrt(dot(*this)); }
    constexpr float squaredLength() const { return dot(*this); }

    // Scales to unit length when the length is positive; returns the length before scaling.
    float normalize() {
        const float len = length();
        // (3, 0, 4) returns 5 and becomes about (0.6, 0, 0.8). A zero vector stays zero and
        // returns 0, so callers can detect it.
        if (len > 0.0f) *this *= 1.0f / len;
        return len;
    }

    static const Vec3 ZERO, UNIT_X, UNIT_Y, UNIT_Z, NEG_UNIT_X, NEG_UNIT_Y, NEG_UNIT_Z, UNIT_SCALE;
};

inline constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

// Defined outside the class because Vec3 is incomplete inside its own body; inline lets several
// source files include these definitions.
inline const Vec3 Vec3::ZERO{0, 0, 0};
inline const Vec3 Vec3::UNIT_X{1, 0, 0};
inline const Vec3 Vec3::UNIT_Y{0, 1, 0};
inline const Vec3 Vec3::UNIT_Z{0, 0, 1};
inline const Vec3 Vec3::NEG_UNIT_X{-1, 0, 0};
inline const Vec3 Vec3::NEG_UNIT_Y{0, -1, 0};
inline const Vec3 Vec3::NEG_UNIT_Z{0, 0, -1};
inline const Vec3 Vec3::UNIT_SCALE{1, 1, 1};

}  // namespace tvmesh
