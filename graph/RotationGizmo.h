#pragma once
// The rotation gizmo: three rings about the x, y and z axes through the models' centre, the ring
// under the mouse picked by a ray, and an arc that shows the angle dragged so far. The ring's
// matrices are read back while it is drawn, so that the angle of the mouse on the ring can be found
// later in the ring's own plane.
#include "ColorTable.h"
#include "RenderMesh.h"

namespace graph {

class RotationRing {
public:
    RotationRing(float radius, float width, const tvmesh::Vec3& rotation, const Rgba& color);

    void setRadius(float r);
    void setWidth(float w);
    void render();
    // The ring's turn out of the x-y plane: the axis is the direction, the angle in degrees the length.
    tvmesh::Mat4 rotationMatrix() const;
    // Nearest hit of a ray given in the gizmo's frame; distance from the ray origin.
    bool pick(const tvmesh::Ray& ray, float& distance);
    // Window point to the point on the ring (gizmo frame) and its angle in degrees in the ring's plane.
    float angleAt(const float windowPoint[2], const int viewport[4], tvmesh::Vec3& ringPoint) const;

    float radius;
    float width;
    tvmesh::Vec3 rotation;
    Rgba color;
    bool visible = false;
    bool meshDirty = true;
    double modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

private:
    void updateMesh();

    RenderMesh mesh_;
};

struct AngleArc {
    void render() const;

    float radius = 1.0f;
    float angle = 0.0f;  // degrees
    bool visible = false;
    bool changed = false;
    float translation[3] = {0, 0, 0};
    float angles[3] = {0, 0, 0};  // rotation about x, y and z in degrees
    Rgba color{1, 1, 1, 1};
};

class RotationGizmo {
public:
    // Ring codes, also the masks of showRings.
    static constexpr int RING_NONE = 0;
    static constexpr int RING_X = 1;
    static constexpr int RING_Y = 2;
    static constexpr int RING_Z = 4;

    explicit RotationGizmo(float radius);

    void setCenter(const tvmesh::Vec3& c);
    const tvmesh::Vec3& center() const { return center_; }
    void setRadius(float r);
    float radius() const { return radius_; }
    void setRingWidth(float w);
    // Mask 0 shows every ring; otherwise the rings whose bits are set.
    void showRings(int mask);
    void reset();
    bool isShown() const;
    void startDrag();
    void endDrag();
    Rgba activeRingColor() const;
    int activeRing() const { return activeRing_; }
    // Makes the ring under the window point the active one and returns its code.
    int pick(const float windowPoint[2], const tvmesh::Mat4& viewMatrix, const double projection[16],
             const int viewport[4]);
    float setStartAngle(const float windowPoint[2], tvmesh::Vec3& ringPoint);
    // The angle, unwrapped across full turns relative to the start of the drag.
    float dragAngle(const float windowPoint[2], tvmesh::Vec3& ringPoint);
    void render();
    bool needsRedraw() const { return redraw_; }
    const RotationRing& ring(int index) const { return rings_[index]; }
    const AngleArc& arc() const { return arc_; }

private:
    RotationRing* activeRingPtr();
    float angleAt(const float windowPoint[2], tvmesh::Vec3& ringPoint);

    bool redraw_ = true;
    float radius_;
    float width_ = 0.5f;
    tvmesh::Vec3 center_;
    int activeRing_ = RING_NONE;
    AngleArc arc_;
    RotationRing rings_[3];
    float startAngle_ = 0.0f;
    float lastAngle_ = 0.0f;
};

}  // namespace graph
