#pragma once
// The relief shapes one by one, the picture fitting and the triangle lists they share. Every
// builder validates what it reads and returns false, with the mesh untouched, when it refuses;
// otherwise it appends its vertices and triangles in their fixed order. Arithmetic is single
// precision except where a step names double precision: vertex counts and positions depend on it.
#include <QImage>

#include <cstdint>
#include <vector>

#include "mesh/Mesh.h"

namespace graph {

// Height of a pixel's grey level (qGray's weights, alpha ignored) on 0..255, inverted when darker
// pixels are to be thicker.
int reliefLevel(QRgb pixel, bool darkerIsThicker);

// Cells between two rows of n vertices at s..s+n-1 and s+n..s+2n-1, split along the diagonal from
// vertex s+k to s+n+k+1. Outward faces the side from which the first row runs left to right with
// the second above it.
void appendGridStrip(std::vector<uint32_t>& indices, uint32_t n, uint32_t s, bool outward);

// The fitted grid of a picture of `picture` pixels when `target` is wanted: the target when it
// shrinks either direction; otherwise a picture below two pixels wide or tall grows to two in
// that direction (keeping its aspect ratio, so at most this size); otherwise the picture's own.
QSize fittedGridBound(QSize picture, QSize target);
// Shrinks the picture to exactly the target (smooth), or grows a one-pixel side to two (fast).
QImage scaleToGrid(const QImage& image, QSize target);
// Plane and Seal: samples about `step` apart over width by depth, never more than the pixels.
QSize flatGridTarget(QSize picture, float width, float depth, float step);
QImage fitImageToGrid(const QImage& image, float width, float depth, float step);

bool buildReliefPlane(tvmesh::Mesh& mesh, const QImage& image, float width, float depth, float reliefDepth,
                      float baseThickness, float step, bool darkerIsThicker);

// The Seal's vertices over the fitted picture (w by h) and its triangles, each array sized once.
void sealVertices(std::vector<tvmesh::Vec3>& vertices, const QImage& picture, float width, float depth,
                  float height, float patternThickness, bool darkerIsThicker);
void sealTriangles(std::vector<uint32_t>& indices, uint32_t w, uint32_t h);
bool buildReliefSeal(tvmesh::Mesh& mesh, const QImage& image, float width, float depth, float height,
                     float patternThickness, float step, bool darkerIsThicker);

// A cylinder's picture ring: row `row` of the fitted picture wrapped round n segments, its first
// `count` columns carrying relief, n + 1 points with the last repeating the first (the seam).
struct RingRow {
    const QImage* picture;
    int count;
    int row;
    bool topDown;  // the Lamp reads its picture from the top row, columns reversed
};
std::vector<tvmesh::Vec2> reliefRing(const RingRow& ring, float radius, float reliefDepth, int n,
                                     bool darkerIsThicker);
// A plain circle of n segments with a separate seam point n close to point 0.
std::vector<tvmesh::Vec2> circleRing(int n, float radius);

struct CylinderParams {
    float topRadius;     // r1
    float bottomRadius;  // r2, at z = 0
    float height;
    float reliefDepth;
    float wallThickness;
    float endThickness;  // 0: open at both ends
    float step;
    bool darkerIsThicker;
    bool topDown;
};
bool buildReliefCylinder(tvmesh::Mesh& mesh, const QImage& image, const CylinderParams& p);

// The hollow sphere or ellipsoid, finished (named, normals, box) and resting on z = 0; null when
// refused.
tvmesh::MeshPtr buildReliefSphere(const QImage& image, float equatorialRadius, int ellipsoidMode,
                                  float baseThickness, float reliefDepth, float step, bool darkerIsThicker);

// Writes triangles into an index array sized beforehand, one after another.
class TriangleWriter {
public:
    explicit TriangleWriter(std::vector<uint32_t>& indices) : out_(indices.data()) {}
    void operator()(uint32_t a, uint32_t b, uint32_t c) {
        out_[0] = a;
        out_[1] = b;
        out_[2] = c;
        out_ += 3;
    }

private:
    uint32_t* out_;
};

// Positive and finite: what every size, thickness and step must be.
bool positiveSize(float v);

}  // namespace graph
