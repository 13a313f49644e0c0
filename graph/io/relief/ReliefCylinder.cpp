// The cylinders: the picture wrapped round a Tube (open at both ends), a Canister (closed at the
// bottom) or a Lamp (closed at its top, built standing on it).
#include <algorithm>
#include <cmath>

#include "ReliefBuilders.h"
#include "ReliefMesh.h"

namespace graph {

using tvmesh::Vec2;
using tvmesh::Vec3;

namespace {

// The angle of ring point k: the product in single precision, the sum in double, as the point
// positions of every ring depend on it. Point 0 lies on the -x axis.
double ringAngle(int k, int n) { return 3.1415926 + double(static_cast<float>(k) * (360.0f / float(n)) * 0.017453292f); }

Vec2 ringPoint(double angle, float radius) {
    return {static_cast<float>(std::cos(angle) * radius), static_cast<float>(std::sin(angle) * radius)};
}

// Picture and grid of one cylinder, decided before anything is allocated.
struct CylinderGrid {
    QImage picture;
    int n = 0;        // segments round the ring
    int count = 0;    // picture columns used
    int endRows = 0;  // rows the closed end spans (ne)
    double dz = 0;
    float dr = 0;
};

// Shrinks the picture, keeping its aspect ratio, until samples are about one step apart round the
// mean circumference and up the height.
QImage cylinderPicture(const QImage& image, const CylinderParams& p) {
    const float meanRadius = (p.topRadius + p.bottomRadius) / 2;
    const double nc = std::trunc(double(meanRadius) * 2.0 * 3.1415926 / double(p.step));
    const double nr = std::trunc(double(p.height / p.step));
    const float f = std::min(static_cast<float>(nc / image.width()), static_cast<float>(nr / image.height()));
    // A side that would not shrink keeps the picture's size: the scaling then leaves that side be.
    const auto side = [f](int pixels) {
        const float v = static_cast<float>(pixels) * f + 0.5f;
        return v >= static_cast<float>(pixels) ? pixels : static_cast<int>(v);
    };
    return scaleToGrid(image, {side(image.width()), side(image.height())});
}

bool planCylinder(CylinderGrid& g, const QImage& image, const CylinderParams& p) {
    if (!positiveSize(p.topRadius) || !positiveSize(p.bottomRadius) || !positiveSize(p.height) ||
        !positiveSize(p.wallThickness) || !positiveSize(p.step) || !std::isfinite(p.reliefDepth) ||
        !std::isfinite(p.endThickness))
        return false;
    g.picture = cylinderPicture(image, p);
    const int w = g.picture.width(), h = g.picture.height();
    if (w < 2 || h < 2) return false;
    g.dz = double(p.height) / (h - 1);
    const double ne = std::trunc(double(p.endThickness) / g.dz + 0.5);
    if (ne > h - 1) return false;  // an end thicker than the whole cylinder
    g.endRows = static_cast<int>(ne);
    // Segments from the mean circumference and the picture's aspect ratio; the constant differs
    // from the fitting's on purpose (counts depend on it).
    const float around = static_cast<float>(double(p.topRadius + p.bottomRadius) * 3.14159);
    const float perHeight = static_cast<float>(double(around) / p.height);
    const float aspect = static_cast<float>(double(w) / h);
    const float n = perHeight / aspect * static_cast<float>(w);
    // Fewer than three segments enclose nothing.
    if (!(n >= 3.0f) || 2.0 * std::trunc(n) * (h + 2) > RELIEF_TRIANGLE_LIMIT) return false;
    g.n = static_cast<int>(n);
    g.count = std::min(w, g.n);
    g.dr = static_cast<float>(double(p.topRadius - p.bottomRadius) / h);
    // The inner wall must stay off the axis at both ends.
    const float innerA = p.bottomRadius + static_cast<float>(g.endRows) * g.dr - p.wallThickness;
    const float innerB = p.bottomRadius + static_cast<float>(h - 1) * g.dr - p.wallThickness;
    return innerA > 0.0f && innerB > 0.0f;
}

}  // namespace

std::vector<Vec2> reliefRing(const RingRow& ring, float radius, float reliefDepth, int n, bool darkerIsThicker) {
    const QImage& picture = *ring.picture;
    const int row = ring.topDown ? ring.row : picture.height() - 1 - ring.row;
    const int count = ring.count;
    const auto relief = [&](int k) {
        const int column = ring.topDown ? count - 1 - k : k;
        return static_cast<float>(reliefLevel(picture.pixel(column, row), darkerIsThicker)) * (reliefDepth / 255.0f);
    };
    std::vector<Vec2> points(size_t(n) + 1);
    for (int k = 0; k < count; ++k) points[k] = ringPoint(ringAngle(k, n), radius + relief(k));
    if (n - count <= 30) {
        for (int k = count; k < n; ++k) points[k] = ringPoint(ringAngle(k, n), radius);
    } else {
        // A wide gap: the relief ramps down after the picture and up again to meet its first column.
        const float eLast = relief(count - 1) / 15.0f, eFirst = relief(0) / 15.0f;
        for (int k = count; k < n; ++k) {
            float r = radius;
            if (k < count + 15) r = radius + static_cast<float>(14 - (k - count)) * eLast;
            else if (k >= n - 15) r = radius + static_cast<float>(k - n + 16) * eFirst;
            points[k] = ringPoint(ringAngle(k, n), r);
        }
    }
    points[n] = points[0];  // the seam repeats the first point exactly
    return points;
}

std::vector<Vec2> circleRing(int n, float radius) {
    std::vector<Vec2> points(size_t(n) + 1);
    for (int k = 0; k < n; ++k) points[k] = ringPoint(ringAngle(k, n), radius);
    // The seam point comes from a single-precision angle: close to point 0, not equal to it.
    points[n] = {std::cos(3.1415925f) * radius, std::sin(3.1415925f) * radius};
    return points;
}

bool buildReliefCylinder(tvmesh::Mesh& mesh, const QImage& image, const CylinderParams& p) {
    CylinderGrid g;
    if (!planCylinder(g, image, p)) return false;
    const int h = g.picture.height(), n = g.n;
    const uint32_t ring = uint32_t(n) + 1;
    const bool closed = g.endRows > 0;

    std::vector<Vec3>& v = mesh.vertices;
    std::vector<uint32_t>& idx = mesh.indices;
    v.reserve(size_t(h + 2) * ring + (closed ? 2 : 0));
    idx.reserve(6 * size_t(n) * (h + 2));
    const auto appendRing = [&v](const std::vector<Vec2>& points, float z) {
        for (const Vec2& q : points) v.push_back({q.x, q.y, z});
    };
    float radius = p.bottomRadius;
    for (int r = 0; r < h; ++r) {
        appendRing(reliefRing({&g.picture, g.count, r, p.topDown}, radius, p.reliefDepth, n, p.darkerIsThicker),
                   static_cast<float>(r * g.dz));
        if (r > 0) appendGridStrip(idx, ring, uint32_t(r - 1) * ring, true);
        radius += g.dr;
    }
    const uint32_t A = uint32_t(h) * ring, B = A + ring;
    appendRing(circleRing(n, p.bottomRadius + static_cast<float>(g.endRows) * g.dr - p.wallThickness),
               p.endThickness);
    appendRing(circleRing(n, p.bottomRadius + static_cast<float>(h - 1) * g.dr - p.wallThickness), p.height);
    appendGridStrip(idx, ring, A, false);  // the inner wall faces the axis
    const auto O = [ring](uint32_t r, uint32_t k) { return r * ring + k; };
    const uint32_t top = uint32_t(h) - 1;
    for (uint32_t k = 0; k < uint32_t(n); ++k)  // the rim at the open top
        idx.insert(idx.end(), {B + k, O(top, k), O(top, k + 1), B + k + 1, B + k, O(top, k + 1)});
    if (closed) {
        const uint32_t F = B + ring, Z = F + 1;
        v.push_back({0.0f, 0.0f, static_cast<float>(g.endRows * g.dz)});
        v.push_back({0.0f, 0.0f, 0.0f});
        for (uint32_t k = 0; k < uint32_t(n); ++k) idx.insert(idx.end(), {F, A + k, A + k + 1});
        for (uint32_t k = 0; k < uint32_t(n); ++k) idx.insert(idx.end(), {Z, O(0, k + 1), O(0, k)});
    } else {
        for (uint32_t k = 0; k < uint32_t(n); ++k)
            idx.insert(idx.end(), {O(0, k), A + k, A + k + 1, A + k + 1, O(0, k + 1), O(0, k)});
    }
    return true;
}

}  // namespace graph
