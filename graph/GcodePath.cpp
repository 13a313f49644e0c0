#include "GcodePath.h"

#include <algorithm>
#include <cmath>

#include "graph/io/LargeBuffer.h"

namespace graph {

using tvmesh::Vec3;

const double FILAMENT_SECTION = M_PI * 0.875 * 0.875;

namespace {

// Moves this close count as one point, mm.
constexpr float SAME_POINT = 0.001f;
// A bar wider than this many times its length is a blob, not a line.
constexpr float MAX_WIDTH_PER_LENGTH = 10.0f;

// The rotation that turns the x axis onto the unit vector u, as Mat3::fromTwoVectors gives it, by
// Rodrigues' formula without trigonometry (segments are made by the million). Near the opposite
// direction the formula loses precision, and fromTwoVectors' own choice of axis is taken.
tvmesh::Mat3 rotationFromX(const Vec3& u) {
    const float c = u.x;
    if (c < -0.99f) return tvmesh::Mat3::fromTwoVectors({1, 0, 0}, u);
    // v = x cross u = (0, -u.z, u.y); R = I + [v] + [v]^2 / (1 + c).
    const float vy = -u.z, vz = u.y, k = 1.0f / (1.0f + c);
    tvmesh::Mat3 r;
    r(0, 0) = 1 - (vy * vy + vz * vz) * k;
    r(0, 1) = -vz;
    r(0, 2) = vy;
    r(1, 0) = vz;
    r(1, 1) = 1 - vz * vz * k;
    r(1, 2) = vy * vz * k;
    r(2, 0) = -vy;
    r(2, 1) = vy * vz * k;
    r(2, 2) = 1 - vy * vy * k;
    return r;
}

}  // namespace

bool GcodePath::makeSegment(GcodePath& out, const GcodeMove& from, const GcodeMove& to, float thickness) {
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length <= SAME_POINT) return false;
    out.skip = true;
    if (from.extruder == to.extruder && to.extrusion >= from.extrusion) {
        const double volume = (to.extrusion - from.extrusion) * FILAMENT_SECTION;
        // Without a thickness the bar is taken as 1.5 times as wide as high.
        const double width =
            std::fabs(thickness) > 0.001f ? volume / (length * thickness) : 1.5 * std::sqrt(volume / (length * 1.5));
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
    const Vec3 u = length > 0 ? d / length : d;
    const Vec3 begin = a - u * (width / 2);
    float low = begin.z - thickness;
    if (low < 0 && begin.z > 0) low = 0;
    const float height = std::fabs(begin.z - low);
    const float direction[3] = {u.x, u.y, u.z};
    const float scale[3] = {length + width, width, height};
    const float origin[3] = {begin.x, begin.y, (begin.z + low) / 2};
    std::copy(direction, direction + 3, out.direction);
    std::copy(scale, scale + 3, out.scale);
    std::copy(origin, origin + 3, out.origin);
}

std::array<float, 16> GcodePath::matrix() const {
    // Translate x rotate x scale, written out: the rotation's columns scaled, then the translation.
    const tvmesh::Mat3 r = rotationFromX({direction[0], direction[1], direction[2]});
    std::array<float, 16> m;
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row) m[4 * c + row] = r(row, c) * scale[c];
        m[4 * c + 3] = 0;
        m[12 + c] = origin[c];
    }
    m[15] = 1;
    return m;
}

// The box of the unit bar's eight corners under the matrix, taken axis by axis: the bar spans 0 to 1
// along its first column and -0.5 to 0.5 along the other two.
tvmesh::BBox GcodePath::boundingBox(const GcodePath& path) {
    const std::array<float, 16> matrix = path.matrix();
    const float* m = matrix.data();
    tvmesh::BBox box;
    for (int i = 0; i < 3; ++i) {
        const float along = m[i], across = 0.5f * (std::fabs(m[4 + i]) + std::fabs(m[8 + i]));
        box.min[i] = m[12 + i] + std::min(along, 0.0f) - across;
        box.max[i] = m[12 + i] + std::max(along, 0.0f) + across;
    }
    return box;
}

template <typename Thickness>
void PathLayer::addSegments(const GcodeMove* first, const GcodeMove* last, SegmentRun& model, SegmentRun& support,
                            Thickness thicknessOf) {
    if (last - first < 2) return;
    reserveLarge(model.segments, static_cast<size_t>(last - first - 1));
    reserveLarge(support.segments, static_cast<size_t>(last - first - 1));
    for (const GcodeMove* a = first; a + 1 != last; ++a) {
        const GcodeMove& b = a[1];
        if (a->model != b.model) continue;
        std::vector<GcodePath>& segments = (b.model == 1 ? model : support).segments;
        GcodePath& path = segments.emplace_back();
        if (GcodePath::makeSegment(path, *a, b, thicknessOf(b)))
            travelOnly_ = travelOnly_ && path.skip;
        else
            segments.pop_back();
    }
    // Room left over is given back; a run that used nearly all of it is not copied for that.
    for (SegmentRun* run : {&model, &support})
        if (run->segments.capacity() - run->segments.size() > run->segments.size() / 8) run->segments.shrink_to_fit();
}

void PathLayer::build(const MoveLayer& layer) {
    for (const MoveRun& run : layer)
        if (!run.moves.empty()) addRun(run.moves.data(), run.moves.data() + run.moves.size(), run.thickness);
}

void PathLayer::addRun(const GcodeMove* first, const GcodeMove* last, float thickness) {
    SegmentRun model{thickness, {}}, support{thickness, {}};
    addSegments(first, last, model, support, [thickness](const GcodeMove&) { return thickness; });
    modelRuns_.push_back(std::move(model));
    supportRuns_.push_back(std::move(support));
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

void PathLayer::releaseSegments() {
    for (auto* runs : {&modelRuns_, &supportRuns_})
        for (SegmentRun& run : *runs) std::vector<GcodePath>().swap(run.segments);
}

}  // namespace graph
