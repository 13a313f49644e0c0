#include "GcodePath.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include "RenderMesh.h"
#include "SceneUtil.h"

namespace graph {

using tvmesh::Vec3;

const double FILAMENT_SECTION = M_PI * 0.875 * 0.875;

namespace {

// Moves this close count as one point, mm.
constexpr float SAME_POINT = 0.001f;
// A bar wider than this many times its length is a blob, not a line.
constexpr float MAX_WIDTH_PER_LENGTH = 10.0f;

const std::vector<Vec3>& unitBarCorners() {
    static const std::vector<Vec3> corners = {{0, -0.5f, -0.5f}, {1, -0.5f, -0.5f}, {1, -0.5f, 0.5f},
                                              {0, -0.5f, 0.5f},  {0, 0.5f, -0.5f},  {1, 0.5f, -0.5f},
                                              {1, 0.5f, 0.5f},   {0, 0.5f, 0.5f}};
    return corners;
}

// The one bar every segment draws; it lives until the process ends.
RenderMesh& unitBar() {
    static RenderMesh bar;
    return bar;
}

}  // namespace

void makeCylinder() {
    try {
        auto mesh = std::make_shared<tvmesh::Mesh>();
        mesh->vertices = unitBarCorners();
        // Two triangles per long side; the ends at x = 0 and x = 1 stay open.
        mesh->indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 2, 6, 3, 3, 6, 7, 0, 5, 1, 0, 4, 5};
        mesh->normals = {{0, -1, 0}, {0, -1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}};
        mesh->updateBBox();
        unitBar().setMesh(mesh);
    } catch (const std::bad_alloc& e) {
        std::printf("[%s, %d]: Exception In makeCylinder, %s\n", __FILE__, __LINE__, e.what());
        throw;
    }
}

bool GcodePath::makeSegment(GcodePath& out, const GcodeMove& from, const GcodeMove& to, float thickness) {
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length <= SAME_POINT) return false;
    out.skip = true;
    if (from.extruder == to.extruder && to.extrusion >= from.extrusion) {
        const double volume = (to.extrusion - from.extrusion) * FILAMENT_SECTION;
        // Without a thickness the bar is taken as 1.5 times as wide as high.
        const double width = std::fabs(thickness) > 0.001f ? volume / (length * thickness)
                                                            : 1.5 * std::sqrt(volume / (length * 1.5));
        if (width > 0.001 && width / length - MAX_WIDTH_PER_LENGTH <= 0.001) {
            const float start[3] = {from.x, from.y, from.z};
            placeSegment(out, start, to, static_cast<float>(width), thickness);
            out.skip = false;
        }
    }
    out.extruder = to.extruder;
    return true;
}

void GcodePath::placeSegment(GcodePath& out, const float start[3], const GcodeMove& to, float width, float thickness) {
    const Vec3 a{start[0], start[1], start[2]};
    const Vec3 d = Vec3{to.x, to.y, to.z} - a;
    const float length = d.length();
    const Vec3 u = length > 0 ? d * (1.0f / length) : d;
    const Vec3 begin = a - u * (width / 2);
    float low = begin.z - thickness;
    if (low < 0 && begin.z > 0) low = 0;
    const float height = std::fabs(begin.z - low);
    const tvmesh::Mat4 m = tvmesh::Mat4::translation({begin.x, begin.y, (begin.z + low) / 2})
                               .mul(tvmesh::Mat4::fromMat3(tvmesh::Mat3::fromTwoVectors({1, 0, 0}, u)))
                               .mul(tvmesh::Mat4::scaling({length + width, width, height}));
    toGlMatrix(m, out.matrix);
}

void GcodePath::drawSegment(const GcodePath& path) {
    if (path.skip) return;
    if (!unitBar().mesh()) makeCylinder();
    glPushMatrix();
    glMultMatrixd(path.matrix);
    unitBar().draw();
    glPopMatrix();
}

tvmesh::BBox GcodePath::boundingBox(const GcodePath& path) {
    return transformedPointsBox(unitBarCorners(), toFloatMatrix(path.matrix));
}

template <typename Thickness>
void PathLayer::addSegments(const GcodeMove* first, const GcodeMove* last, SegmentRun& model, SegmentRun& support,
                            Thickness thicknessOf) {
    if (last - first < 2) return;
    model.segments.reserve(static_cast<size_t>(last - first - 1));
    support.segments.reserve(static_cast<size_t>(last - first - 1));
    for (const GcodeMove* a = first; a + 1 != last; ++a) {
        const GcodeMove& b = a[1];
        if (a->model != b.model) continue;
        GcodePath path;
        if (!GcodePath::makeSegment(path, *a, b, thicknessOf(b))) continue;
        travelOnly_ = travelOnly_ && path.skip;
        (b.model == 1 ? model : support).segments.push_back(path);
    }
    model.segments.shrink_to_fit();
    support.segments.shrink_to_fit();
}

void PathLayer::build(const MoveLayer& layer) {
    for (const MoveRun& run : layer) {
        if (run.moves.empty()) continue;
        SegmentRun model{run.thickness, {}}, support{run.thickness, {}};
        const GcodeMove* first = run.moves.data();
        addSegments(first, first + run.moves.size(), model, support,
                    [&run](const GcodeMove&) { return run.thickness; });
        modelRuns_.push_back(std::move(model));
        supportRuns_.push_back(std::move(support));
    }
}

void PathLayer::buildFromMoves(const GcodeMove* first, const GcodeMove* last, float baseHeight) {
    SegmentRun model, support;
    addSegments(first, last, model, support, [baseHeight](const GcodeMove& b) { return b.z - baseHeight; });
    modelRuns_.push_back(std::move(model));
    supportRuns_.push_back(std::move(support));
}

tvmesh::BBox PathLayer::boundingBox() const {
    tvmesh::BBox box = tvmesh::BBox::EMPTY;
    for (const auto* runs : {&modelRuns_, &supportRuns_})
        for (const SegmentRun& run : *runs)
            for (const GcodePath& path : run.segments)
                if (!path.skip) box.merge(GcodePath::boundingBox(path));
    return box;
}

namespace {

void drawRuns(const std::vector<SegmentRun>& runs, int extruder) {
    for (const SegmentRun& run : runs)
        for (const GcodePath& path : run.segments)
            if (path.extruder == extruder) GcodePath::drawSegment(path);
}

}  // namespace

void PathLayer::drawModelPaths(const int& extruder) const { drawRuns(modelRuns_, extruder); }

void PathLayer::drawSupportPaths(const int& extruder) const { drawRuns(supportRuns_, extruder); }

}  // namespace graph
