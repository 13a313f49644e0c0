/*
 * Turns a picture into a relief mesh by handing it to the builder for the requested shape, then
 * adding normals and box to what the builder filled. The grid helpers form a chain: flatGridTarget
 * counts the samples, scaleToGrid resamples the picture to them, and appendGridStrip joins two
 * neighbouring rows of vertices with triangles. fittedGridBound answers ahead of any scaling how
 * large the result can get.
 */
#include "ReliefMesh.h"

#include <cmath>

#include "ReliefBuilders.h"

namespace graph {

using tvmesh::Vec3;

// The level runs from 0 to 255, where 255 is thickest: a grey of 40 gives 215 when darker is
// thicker, otherwise 40.
int reliefLevel(QRgb pixel, bool darkerIsThicker) {
    const int grey = qGray(pixel);
    return darkerIsThicker ? 255 - grey : grey;
}

// The comparison already refuses NaN; isfinite is there for infinity, which would pass as
// positive.
bool positiveSize(float v) { return std::isfinite(v) && v > 0.0f; }

// Row s holds n vertices and the next row follows directly at s + n. With n = 3 and s = 0 the
// first cell has corners 0, 1, 3, 4 and outward gives (0, 4, 3) and (1, 4, 0); otherwise the same
// triangles are wound the other way. Fewer than two vertices add nothing.
void appendGridStrip(std::vector<uint32_t>& indices, uint32_t n, uint32_t s, bool outward) {
    for (uint32_t k = 0; k + 1 < n; ++k) {
        const uint32_t a = s + k, b = a + 1, c = a + n, d = c + 1;
        if (outward) indices.insert(indices.end(), {a, d, c, b, d, a});
        else indices.insert(indices.end(), {c, d, a, a, d, b});
    }
}

// Must follow the same cases as scaleToGrid, or the bound no longer covers the real grid: a 1 x 10
// picture is scaled to 2 x 20 and bounded by 2 x 21.
QSize fittedGridBound(QSize picture, QSize target) {
    if (target.width() < picture.width() || target.height() < picture.height()) return target;
    // Growing keeps the aspect ratio; Qt rounds the other side, hence the one pixel to spare.
    if (picture.width() < 2) return {2, 2 * picture.height() + 1};
    if (picture.height() < 2) return {2 * picture.width() + 1, 2};
    return picture;
}

QImage scaleToGrid(const QImage& image, QSize target) {
    if (target.width() < image.width() || target.height() < image.height())
        return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A cell needs two samples each way, so a single column or row is doubled; the fast
    // transformation repeats pixels instead of blending them.
    if (image.width() < 2) return image.scaledToWidth(2, Qt::FastTransformation);
    if (image.height() < 2) return image.scaledToHeight(2, Qt::FastTransformation);
    return image;
}

QSize flatGridTarget(QSize picture, float width, float depth, float step) {
    // Samples per direction, never more than the pixels (which also keeps huge ratios out of int).
    const auto samples = [step](float size, int pixels) {
        // Size 100 at step 0.25 asks for 400 samples; a picture 300 pixels wide caps that at 300.
        const float n = size / step;
        return n >= static_cast<float>(pixels) ? pixels : qRound(n);
    };
    return {samples(width, picture.width()), samples(depth, picture.height())};
}

QImage fitImageToGrid(const QImage& image, float width, float depth, float step) {
    return scaleToGrid(image, flatGridTarget(image.size(), width, depth, step));
}

namespace {

// Unit face normals from the corners' order (zero for a triangle without area), then the box.
void finishReliefMesh(tvmesh::Mesh& mesh) {
    const size_t triangles = mesh.triangleCount();
    mesh.normals.resize(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const Vec3& a = mesh.vertices[mesh.indices[3 * t]];
        Vec3 n = (mesh.vertices[mesh.indices[3 * t + 1]] - a).cross(mesh.vertices[mesh.indices[3 * t + 2]] - a);
        n.normalize();
        mesh.normals[t] = n;
    }
    mesh.updateBBox();
}

CylinderParams cylinderParams(const ReliefParams& p, ReliefShape shape) {
    CylinderParams c{p.topDiameter / 2, p.bottomDiameter / 2, p.height, p.reliefDepth, p.baseThickness,
                     0.0f, p.sampleStep, p.darkerIsThicker, false};
    if (shape == ReliefShape::Canister) c.endThickness = p.bottomThickness;
    if (shape == ReliefShape::Lamp) {
        // Built standing on its closed top: the top diameter is the ring at z = 0.
        c.topRadius = p.bottomDiameter / 2;
        // Diameters of 60 at the top and 100 at the bottom thus give a topRadius of 50 and a
        // bottomRadius of 30.
        c.bottomRadius = p.topDiameter / 2;
        c.endThickness = p.topThickness;
        c.topDown = true;
    }
    return c;
}

}  // namespace

tvmesh::MeshPtr buildReliefMesh(const QImage& image, const ReliefParams& p) {
    if (image.isNull()) return {};
    const auto shape = static_cast<ReliefShape>(p.shape);
    // The sphere returns early because its builder allocates the mesh and computes normals and box
    // itself.
    if (shape == ReliefShape::Sphere)
        return buildReliefSphere(image, p.equatorialRadius, p.ellipsoidMode, p.baseThickness, p.reliefDepth,
                                 p.sampleStep, p.darkerIsThicker);

    auto mesh = std::make_shared<tvmesh::Mesh>();
    bool built = false;
    switch (shape) {
    case ReliefShape::Plane:
        built = buildReliefPlane(*mesh, image, p.width, p.depth, p.reliefDepth, p.baseThickness, p.sampleStep,
                                 p.darkerIsThicker);
        break;
    case ReliefShape::Tube:
    case ReliefShape::Canister:
    case ReliefShape::Lamp: {
        const CylinderParams c = cylinderParams(p, shape);
        // A closed end must have a thickness; the Tube has none.
        built = (shape == ReliefShape::Tube || positiveSize(c.endThickness)) && buildReliefCylinder(*mesh, image, c);
        break;
    }
    case ReliefShape::Seal:
        built = buildReliefSeal(*mesh, image, p.width, p.depth, p.height, p.patternThickness, p.sampleStep,
                                p.darkerIsThicker);
        break;
    default:
        break;
    }
    // An unknown shape or a refusing builder ends here, and a partly filled mesh is dropped with
    // its pointer.
    if (!built) return {};
    finishReliefMesh(*mesh);
    return mesh;
}

}  // namespace graph
