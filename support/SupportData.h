#pragma once
// The unit shapes that every support is drawn with (tip cone, cylinder, base cone, ball and, for
// line supports, a cuboid), built for the current sizes and kept until the sizes change. Supports
// share them: each placed instance holds its own pointer, so a rebuilt shape lives on in the
// instances that use it. One process-wide cache.
#include <cstdint>

#include "mesh/Mesh.h"

namespace support {

// The segment count the round shapes are built with: held to 3..256.
int32_t clampSegments(int32_t count);

// The unit shapes by index.
enum UnitShape { ShapeTip = 0, ShapeCylinder = 1, ShapeBase = 2, ShapeBall = 3, ShapeCuboid = 4 };

class SupportData {
public:
    // Created on first use and never destroyed; callers run one support operation at a time.
    static SupportData& instance();

    // Rebuilds the round shapes unless every radius is within 0.001 mm of the stored one and the
    // segment count is the same (after clampSegments).
    void initialize(int32_t supportType, float post, float tip, float ball, float base, int32_t segmentCount);
    bool sizesDiffer(float post, float tip, float ball, float base, int32_t segmentCount) const;
    // Line supports: rebuilds the cuboid unless the half width is within 0.001 mm.
    void setCuboidSize(float halfWidth);
    // Releases every shape and forgets the sizes, so that the next calls rebuild.
    void reset();
    tvmesh::MeshPtr shape(UnitShape which) const { return shapes[which]; }

    int32_t type = 0;  // recorded only
    int32_t segments = 0;
    float postRadius = 0, tipRadius = 0, ballRadius = 0, baseRadius = 0;
    float angleStep = 0;  // radians between the corners of the round shapes
    float cuboidHalfWidth = 0;
    tvmesh::MeshPtr shapes[5];

private:
    void buildRoundShapes();
    // A frustum of height 1 from z = 0 (bottom radius) to z = 1 (top radius).
    tvmesh::MeshPtr makeFrustum(const char* name, float topRadius, float bottomRadius) const;
    tvmesh::MeshPtr makeCuboid() const;
};

}  // namespace support
