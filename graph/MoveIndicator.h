#pragma once
// The move indicator: up to three coloured arrows from the models' foot point showing how far a
// drag has moved them along x, y and z. The edit tool sets its position and offset.
#include "ColorTable.h"
#include "mesh/Vec.h"

struct GLUquadric;

namespace graph {

// One arrow along its local +z, turned into place by three angles in degrees.
struct AxisArrow {
    AxisArrow() = default;
    AxisArrow(const AxisArrow&) = delete;
    AxisArrow& operator=(const AxisArrow&) = delete;
    ~AxisArrow();

    void render();

    bool visible = true;
    bool highlighted = false;
    float length = 1.0f;
    tvmesh::Vec3 position;
    float angles[3] = {0, 0, 0};
    Rgba color{1, 1, 1, 1};
    Rgba highlightColor{1, 1, 1, 1};
    GLUquadric* quadric = nullptr;
};

class MoveIndicator {
public:
    // Arrow order: +X, -X, +Y, -Y, +Z, -Z.
    enum Arrow { PLUS_X, MINUS_X, PLUS_Y, MINUS_Y, PLUS_Z, MINUS_Z, ARROW_COUNT };

    MoveIndicator();

    void render();
    // Shows the arrow of each axis whose offset component is clearly non-zero.
    void updateArrows();
    const AxisArrow& arrow(int i) const { return arrows_[i]; }

    tvmesh::Vec3 position;
    tvmesh::Vec3 offset;
    bool visible = false;
    bool dirty = true;

private:
    AxisArrow arrows_[ARROW_COUNT];
    Rgba axisColors_[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
};

}  // namespace graph
