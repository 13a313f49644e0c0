// The hollow sphere (or ellipsoid) with the picture on its outside: an inner surface facing the
// centre and an outer one pushed out along its normals by the relief.
#include <cmath>

#include "ReliefBuilders.h"
#include "ReliefMesh.h"

namespace graph {

using tvmesh::Vec3;

namespace {

// Single-precision pi: the angles and the ellipsoid's polar radius depend on it.
const float kPi = 4.0f * std::atan(1.0f);

// The mean relief level of a picture row (the grey levels averaged, then inverted as asked).
float meanRowLevel(const QImage& picture, int row, bool darkerIsThicker) {
    double sum = 0;
    for (int c = 0; c < picture.width(); ++c) sum += qGray(picture.pixel(c, row));
    const float mean = static_cast<float>(sum / picture.width());
    return darkerIsThicker ? 255.0f - mean : mean;
}

struct SphereGrid {
    QImage picture;
    float polarRadius = 0;
};

// Columns from the picture's width (no closer than one step), rows from the mode; null when refused.
SphereGrid spherePicture(const QImage& image, float radius, int ellipsoidMode, float step) {
    const int w0 = image.width();
    float columnStep = 2.0f * kPi * radius / static_cast<float>(w0);
    int w = w0;
    if (step > 0 && columnStep < step) {
        w = static_cast<int>(2.0f * kPi * radius / step);  // below w0, so within int
        columnStep = step;
    }
    SphereGrid g;
    if (w < 3) return g;
    if (ellipsoidMode == 0) {
        const int h = w / 2;
        if (h < 2 || 4.0 * w * (h - 1) > RELIEF_TRIANGLE_LIMIT) return g;
        g.picture = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        g.polarRadius = radius;
    } else if (ellipsoidMode == 2) {
        // Never taller than the picture itself, as w is never wider.
        g.picture = image.scaledToWidth(w, Qt::FastTransformation);
        const int h = g.picture.height();
        if (h < 2 || 4.0 * w * (h - 1) > RELIEF_TRIANGLE_LIMIT) return {};
        g.polarRadius = static_cast<float>(h) * columnStep / kPi;
    }
    return g;
}

// The index list of both surfaces, filled by position; each surface's rings start after its pole.
void sphereTriangles(std::vector<uint32_t>& indices, uint32_t w, uint32_t h) {
    indices.resize(12 * size_t(w) * (h - 1));
    TriangleWriter tri(indices);
    const uint32_t perSurface = (h - 1) * w + 2;
    for (int outer = 0; outer < 2; ++outer) {
        const uint32_t N = outer * perSurface, S = N + perSurface - 1;
        const auto P = [=](uint32_t i, uint32_t j) { return N + 1 + (i - 1) * w + j % w; };
        // The inner surface faces the centre, the outer one away from it: the same cells, turned.
        for (uint32_t j = 0; j < w; ++j) outer ? tri(N, P(1, j), P(1, j + 1)) : tri(N, P(1, j + 1), P(1, j));
        for (uint32_t i = 1; i + 1 < h; ++i)
            for (uint32_t j = 0; j < w; ++j) {
                if (outer) {
                    tri(P(i, j), P(i + 1, j + 1), P(i, j + 1));
                    tri(P(i, j), P(i + 1, j), P(i + 1, j + 1));
                } else {
                    tri(P(i, j), P(i, j + 1), P(i + 1, j + 1));
                    tri(P(i, j), P(i + 1, j + 1), P(i + 1, j));
                }
            }
        for (uint32_t j = 0; j < w; ++j)
            outer ? tri(S, P(h - 1, j + 1), P(h - 1, j)) : tri(S, P(h - 1, j), P(h - 1, j + 1));
    }
}

}  // namespace

tvmesh::MeshPtr buildReliefSphere(const QImage& image, float equatorialRadius, int ellipsoidMode,
                                  float baseThickness, float reliefDepth, float step, bool darkerIsThicker) {
    if (image.isNull() || !positiveSize(equatorialRadius) || !positiveSize(baseThickness) || !positiveSize(step) ||
        !std::isfinite(reliefDepth))
        return {};
    const SphereGrid g = spherePicture(image, equatorialRadius, ellipsoidMode, step);
    if (g.picture.isNull()) return {};
    const QImage& picture = g.picture;
    const int w = picture.width(), h = picture.height();
    const float R = equatorialRadius, Rz = g.polarRadius;
    const float R2 = R + baseThickness, Rz2 = Rz + baseThickness, k = reliefDepth / 255.0f;

    auto mesh = std::make_shared<tvmesh::Mesh>("relief_sphere");
    std::vector<Vec3>& v = mesh->vertices;
    v.reserve(2 * (size_t(h - 1) * w + 2));
    std::vector<float> cosPhi(static_cast<size_t>(w)), sinPhi(static_cast<size_t>(w));
    for (int j = 0; j < w; ++j) {
        const float phi = static_cast<float>(j) * (2.0f * kPi) / static_cast<float>(w);
        cosPhi[j] = std::cos(phi);
        sinPhi[j] = std::sin(phi);
    }
    v.push_back({0, 0, Rz});
    for (int i = 1; i < h; ++i) {
        const float theta = static_cast<float>(i) * kPi / static_cast<float>(h);
        const float st = std::sin(theta), ct = std::cos(theta);
        for (int j = 0; j < w; ++j) v.push_back({cosPhi[j] * st * R, sinPhi[j] * st * R, ct * Rz});
    }
    v.push_back({0, 0, -Rz});

    v.push_back({0, 0, Rz2 + meanRowLevel(picture, 0, darkerIsThicker) * k});
    for (int i = 1; i < h; ++i) {
        const float theta = static_cast<float>(i) * kPi / static_cast<float>(h);
        const float st = std::sin(theta), ct = std::cos(theta);
        for (int j = 0; j < w; ++j) {
            const Vec3 q{cosPhi[j] * st * R2, sinPhi[j] * st * R2, ct * Rz2};
            Vec3 m{q.x / (R2 * R2), q.y / (R2 * R2), q.z / (Rz2 * Rz2)};
            m.normalize();
            const float t = static_cast<float>(reliefLevel(picture.pixel(j, i - 1), darkerIsThicker));
            v.push_back(q + m * t * k);
        }
    }
    // Like every other outer vertex, the south pole moves away from the centre.
    v.push_back({0, 0, -(Rz2 + meanRowLevel(picture, h - 1, darkerIsThicker) * k)});

    sphereTriangles(mesh->indices, uint32_t(w), uint32_t(h));
    const size_t triangles = mesh->triangleCount();
    mesh->normals.resize(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* c = &mesh->indices[3 * t];
        Vec3 n = tvmesh::triangleNormal(v[c[0]], v[c[1]], v[c[2]]);
        n.normalize();
        mesh->normals[t] = n;
    }
    mesh->updateBBox();
    mesh->dropToFloor();
    return mesh;
}

}  // namespace graph
