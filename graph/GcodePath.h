#pragma once
// The drawn form of a G-code preview layer: every extruding move becomes a bar as wide as the
// filament it pushes out over its length and as high as the line thickness. A segment holds no
// geometry of its own, only the placement of the unit bar (PreviewBars draws it).
#include <array>
#include <cstdint>
#include <vector>

#include "graph/io/GcodeMoves.h"
#include "mesh/Geometry.h"

namespace graph {

// Cross-section of 1.75 mm filament, mm^2.
extern const double FILAMENT_SECTION;

struct GcodePath {
    bool skip = true;  // travel, retraction, extruder change or an implausible width: not drawn
    uint8_t extruder = 2;
    // The placement of the unit bar, kept as the parts it is made of (a preview holds millions of
    // segments, and the parts take 36 bytes against a matrix's 64): the unit direction of the
    // move, the bar's size along it, across it and upwards, and where its start lies.
    float direction[3] = {1, 0, 0};
    float scale[3] = {1, 1, 1};
    float origin[3] = {0, 0, 0};

    // The placement as a matrix, column-major as glMultMatrixf takes it; the identity for a new
    // segment.
    std::array<float, 16> matrix() const;

    // False when the two moves are 0.001 mm apart or closer (no segment at all).
    static bool makeSegment(GcodePath& out, const GcodeMove& from, const GcodeMove& to, float thickness);
    // The bar from half a width before the start to half a width beyond the end, never below the platform.
    static void placeSegment(GcodePath& out, const float start[3], const GcodeMove& to, float width, float thickness);
    static tvmesh::BBox boundingBox(const GcodePath& path);
};

struct SegmentRun {
    float thickness = 0;
    std::vector<GcodePath> segments;
};

class PathLayer {
public:
    void build(const MoveLayer& layer);
    // One run of moves [first, last) as a model and a support run of the given thickness.
    void addRun(const GcodeMove* first, const GcodeMove* last, float thickness);
    // The moves of a file without layer markers after its last height step; each bar reaches down
    // to the base height.
    void buildFromMoves(const GcodeMove* first, const GcodeMove* last, float baseHeight);

    bool isTravelOnly() const { return travelOnly_; }
    const std::vector<SegmentRun>& modelRuns() const { return modelRuns_; }
    const std::vector<SegmentRun>& supportRuns() const { return supportRuns_; }
    // Of the drawn segments only.
    tvmesh::BBox boundingBox() const;
    // Empties the runs once their bars are drawn from elsewhere; the runs and the travel flag stay.
    void releaseSegments();

private:
    // Segments between consecutive moves on the same kind of path, by the end move's model flag.
    template <typename Thickness>
    void addSegments(const GcodeMove* first, const GcodeMove* last, SegmentRun& model, SegmentRun& support,
                     Thickness thicknessOf);

    bool travelOnly_ = true;
    std::vector<SegmentRun> modelRuns_;
    std::vector<SegmentRun> supportRuns_;
};

}  // namespace graph
