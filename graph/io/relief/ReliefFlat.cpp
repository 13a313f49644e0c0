// The flat reliefs: the Plane (the picture upright on a plate) and the Seal (the picture mirrored
// on a block, like a stamp).
#include <cmath>

#include "ReliefBuilders.h"
#include "ReliefMesh.h"

namespace graph {

using tvmesh::Vec3;

namespace {

// Both flat shapes have w*h + 2w + 2h - 3 vertices and twice w*h + 2w + 2h - 5 triangles.
double flatTriangleCount(int w, int h) { return 2.0 * (double(w) * h + 2.0 * w + 2.0 * h - 5.0); }

// The picture fitted to the flat grid, or a null picture when the shape must be refused.
QImage flatPicture(const QImage& image, float width, float depth, float step) {
    if (!positiveSize(width) || !positiveSize(depth) || !positiveSize(step)) return {};
    const QSize target = flatGridTarget(image.size(), width, depth, step);
    const QSize bound = fittedGridBound(image.size(), target);
    if (bound.width() < 2 || bound.height() < 2 || flatTriangleCount(bound.width(), bound.height()) >
                                                       RELIEF_TRIANGLE_LIMIT)
        return {};
    QImage picture = scaleToGrid(image, target);
    if (picture.width() < 2 || picture.height() < 2) return {};
    return picture;
}

// The Plane's wall and bottom triangles over the border of a w by h top grid (steps after the top).
class PlaneBorder {
public:
    PlaneBorder(uint32_t w, uint32_t h) : w_(w), h_(h), centre_(w * h + 2 * w + 2 * h - 4) {}

    void append(std::vector<uint32_t>& idx) const {
        const uint32_t M = centre_, last = h_ - 1;
        for (uint32_t t = 0; t + 1 < w_; ++t) {  // front and back walls
            const uint32_t a = top(t, 0), b = top(t + 1, 0), d = top(t, last), c = top(t + 1, last);
            const uint32_t a1 = copy(t, 0), b1 = copy(t + 1, 0), d1 = copy(t, last), c1 = copy(t + 1, last);
            idx.insert(idx.end(), {a, a1, b1, b1, a1, M, b1, b, a, c1, d1, d, d1, c1, M, d, c, c1});
        }
        for (uint32_t r = 1; r + 2 < h_; ++r)  // inner segments of the left and right walls
            idx.insert(idx.end(), {L1(r + 1), L1(r), L(r), L1(r), L1(r + 1), M, L(r), L(r + 1), L1(r + 1),
                                   R(r), R1(r), R1(r + 1), R1(r + 1), R1(r), M, R1(r + 1), R(r + 1), R(r)});
        idx.insert(idx.end(), {L1(1), L1(0), L(0), L(0), L(1), L1(1), L1(0), L1(1), M,
                               R(0), R1(0), R1(1), R1(1), R(1), R(0), R1(1), R1(0), M});
        // Two rows have one side segment, closed by the lines above alone.
        if (h_ == 2) return;
        const uint32_t p = last - 1;
        idx.insert(idx.end(), {L(last), L1(last), L1(p), L1(p), L(p), L(last), L1(p), L1(last), M,
                               R1(p), R1(last), R(last), R(last), R(p), R1(p), R1(last), R1(p), M});
    }

private:
    uint32_t top(uint32_t c, uint32_t r) const { return r * w_ + c; }
    // The bottom copy of a border vertex: its place in the border list (row 0, then the left and
    // right ends of each inner row, then the last row) after the top grid.
    uint32_t copy(uint32_t c, uint32_t r) const {
        uint32_t j;
        if (r == 0) j = c;
        else if (r == h_ - 1) j = w_ + 2 * (h_ - 2) + c;
        else j = w_ + 2 * (r - 1) + (c == 0 ? 0 : 1);
        return w_ * h_ + j;
    }
    uint32_t L(uint32_t r) const { return top(0, r); }
    uint32_t R(uint32_t r) const { return top(w_ - 1, r); }
    uint32_t L1(uint32_t r) const { return copy(0, r); }
    uint32_t R1(uint32_t r) const { return copy(w_ - 1, r); }

    uint32_t w_, h_, centre_;
};

}  // namespace

bool buildReliefPlane(tvmesh::Mesh& mesh, const QImage& image, float width, float depth, float reliefDepth,
                      float baseThickness, float step, bool darkerIsThicker) {
    if (!positiveSize(baseThickness) || !std::isfinite(reliefDepth)) return false;
    const QImage picture = flatPicture(image, width, depth, step);
    if (picture.isNull()) return false;
    const int w = picture.width(), h = picture.height();
    const float cx = static_cast<float>((w - 1) / 2.0), cy = static_cast<float>((h - 1) / 2.0);
    const float sx = static_cast<float>(double(width) / (w - 1)), sy = static_cast<float>(double(depth) / (h - 1));
    const float k = reliefDepth / 255.0f;

    std::vector<Vec3>& v = mesh.vertices;
    v.reserve(size_t(w) * h + 2 * w + 2 * h - 3);
    mesh.indices.reserve(3 * static_cast<size_t>(flatTriangleCount(w, h)));
    for (int r = 0; r < h; ++r) {
        // Grid row 0 is the front (y = -D/2) and carries the picture's bottom row: upright from above.
        const int row = h - 1 - r;
        for (int c = 0; c < w; ++c) {
            const float t = static_cast<float>(reliefLevel(picture.pixel(c, row), darkerIsThicker));
            v.push_back({(static_cast<float>(c) - cx) * sx, (static_cast<float>(r) - cy) * sy, t * k + baseThickness});
        }
        if (r > 0) appendGridStrip(mesh.indices, uint32_t(w), uint32_t((r - 1) * w), true);
    }
    const auto bottomCopy = [&v](size_t i) { v.push_back({v[i].x, v[i].y, 0.0f}); };
    for (int c = 0; c < w; ++c) bottomCopy(size_t(c));
    for (int r = 1; r + 1 < h; ++r) {
        bottomCopy(size_t(r) * w);
        bottomCopy(size_t(r) * w + w - 1);
    }
    for (int c = 0; c < w; ++c) bottomCopy(size_t(h - 1) * w + c);
    v.push_back({0.0f, 0.0f, 0.0f});
    PlaneBorder(uint32_t(w), uint32_t(h)).append(mesh.indices);
    return true;
}

void sealVertices(std::vector<Vec3>& v, const QImage& picture, float width, float depth, float height,
                  float patternThickness, bool darkerIsThicker) {
    const int w = picture.width(), h = picture.height();
    v.resize(size_t(w) * h + 2 * w + 2 * h - 3);
    const auto x = [=](int i) { return -width / 2 + static_cast<float>(i) * width / static_cast<float>(w - 1); };
    const auto y = [=](int j) { return -depth / 2 + static_cast<float>(j) * depth / static_cast<float>(h - 1); };
    v[0] = {0, 0, 0};
    for (int i = 0; i < w; ++i) {
        v[1 + 2 * i] = {x(i), -depth / 2, 0};
        v[2 + 2 * i] = {x(i), depth / 2, 0};
    }
    for (int j = 1; j + 1 < h; ++j) {
        v[2 * w - 1 + 2 * j] = {-width / 2, y(j), 0};
        v[2 * w + 2 * j] = {width / 2, y(j), 0};
    }
    // Picture row 0 lies at the front: mirrored from above, upright when pressed face down.
    const size_t G = 2 * w + 2 * h - 3;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const float t = static_cast<float>(reliefLevel(picture.pixel(i, j), darkerIsThicker));
            v[G + size_t(j) * w + i] = {x(i), y(j), height + t * patternThickness / 255.0f};
        }
}

void sealTriangles(std::vector<uint32_t>& indices, uint32_t w, uint32_t h) {
    indices.resize(6 * (size_t(w) * h + 2 * w + 2 * h - 5));
    TriangleWriter tri(indices);
    const auto F = [](uint32_t i) { return 1 + 2 * i; };
    const auto K = [](uint32_t i) { return 2 + 2 * i; };
    const auto L = [=](uint32_t j) { return j == 0 ? F(0) : j == h - 1 ? K(0) : 2 * w - 1 + 2 * j; };
    const auto R = [=](uint32_t j) { return j == 0 ? F(w - 1) : j == h - 1 ? K(w - 1) : 2 * w + 2 * j; };
    const uint32_t G = 2 * w + 2 * h - 3;
    const auto T = [=](uint32_t i, uint32_t j) { return G + j * w + i; };

    for (uint32_t k = 0; k + 1 < w; ++k) {  // bottom, front and back
        tri(0, F(k + 1), F(k));
        tri(0, K(k), K(k + 1));
    }
    for (uint32_t j = 0; j + 1 < h; ++j) {  // bottom, left and right
        tri(0, L(j), L(j + 1));
        tri(0, R(j + 1), R(j));
    }
    for (uint32_t k = 0; k + 1 < w; ++k) {  // front and back walls
        tri(F(k), F(k + 1), T(k, 0));
        tri(T(k, 0), F(k + 1), T(k + 1, 0));
        tri(K(k + 1), K(k), T(k, h - 1));
        tri(K(k + 1), T(k, h - 1), T(k + 1, h - 1));
    }
    for (uint32_t j = 0; j + 1 < h; ++j) {  // left and right walls
        tri(L(j), T(0, j), L(j + 1));
        tri(L(j + 1), T(0, j), T(0, j + 1));
        tri(T(w - 1, j), R(j), R(j + 1));
        tri(T(w - 1, j), R(j + 1), T(w - 1, j + 1));
    }
    for (uint32_t j = 0; j + 1 < h; ++j)  // top, split from T(i + 1, j) to T(i, j + 1)
        for (uint32_t i = 0; i + 1 < w; ++i) {
            tri(T(i, j), T(i + 1, j), T(i, j + 1));
            tri(T(i + 1, j), T(i + 1, j + 1), T(i, j + 1));
        }
}

bool buildReliefSeal(tvmesh::Mesh& mesh, const QImage& image, float width, float depth, float height,
                     float patternThickness, float step, bool darkerIsThicker) {
    if (!positiveSize(height) || !positiveSize(patternThickness)) return false;
    const QImage picture = flatPicture(image, width, depth, step);
    if (picture.isNull()) return false;
    sealVertices(mesh.vertices, picture, width, depth, height, patternThickness, darkerIsThicker);
    sealTriangles(mesh.indices, uint32_t(picture.width()), uint32_t(picture.height()));
    return true;
}

}  // namespace graph
