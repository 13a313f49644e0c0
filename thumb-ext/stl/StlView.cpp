#include "StlView.h"

#include <algorithm>
#include <cmath>

#include "DibSection.h"

namespace thumb {

namespace {

constexpr float PI = 3.1416f;

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
Matrix translation(float x, float y, float z) {
    Matrix m = identity();
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}
Matrix scaling(float x, float y) {
    Matrix m = identity();
    m[0] = x, m[5] = y;
    return m;
}
Matrix rotationX(float deg) {
    const float c = std::cos(deg * PI / 180), s = std::sin(deg * PI / 180);
    return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}
Matrix rotationZ(float deg) {
    const float c = std::cos(deg * PI / 180), s = std::sin(deg * PI / 180);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// 45 degrees vertical, square. The near and far planes follow the model: the camera stands one
// bounding-box diagonal d from the centre, so every vertex lies between d / 2 and 3d / 2, and planes
// at d / 4 and 2d keep models of any size whole (fixed planes at 1 and 1000 cut off models smaller
// than 2 mm or larger than about 660 mm). The picture's x and y do not depend on the planes.
Matrix perspective(float distance) {
    const float f = 1.0f / std::tan(45.0f * PI / 180 / 2);
    const float n = distance / 4, far = distance * 2;
    Matrix m{};
    m[0] = f, m[5] = f, m[10] = -(far + n) / (far - n), m[11] = -1, m[14] = -2 * far * n / (far - n);
    return m;
}

}  // namespace

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

StlView fitStlView(const std::vector<StlTriangle>& triangles) {
    float lo[3], hi[3];
    for (int i = 0; i < 3; ++i) lo[i] = hi[i] = triangles.front().v[3 + i];
    for (const StlTriangle& t : triangles)
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], t.v[3 + 3 * k + i]);
                hi[i] = std::max(hi[i], t.v[3 + 3 * k + i]);
            }
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i]) || !std::isfinite(hi[i] - lo[i])) throw ThumbError("stl error.");
    const float e[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    const float d = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    if (!(d > 0) || !std::isfinite(d)) throw ThumbError("stl error.");

    StlView view;
    view.modelView = multiply(multiply(multiply(translation(0, 0, -d), rotationX(-60)), rotationZ(30)),
                              translation(-(lo[0] + hi[0]) / 2, -(lo[1] + hi[1]) / 2, -(lo[2] + hi[2]) / 2));
    const Matrix lens = perspective(d);
    const Matrix m = multiply(lens, view.modelView);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const StlTriangle& t : triangles)
        for (int k = 0; k < 3; ++k) {
            const float* p = t.v + 3 + 3 * k;
            const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
            const float x = (m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12]) / w;
            const float y = (m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13]) / w;
            if (first) minX = maxX = x, minY = maxY = y, first = false;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    const float s = std::min(2 / (maxX - minX), 2 / (maxY - minY));
    if (!std::isfinite(s)) throw ThumbError("stl error.");
    view.projection = multiply(multiply(scaling(s, s), translation(-(maxX + minX) / 2, -(maxY + minY) / 2, 0)), lens);
    return view;
}

}  // namespace thumb
