#pragma once
// The cut-plane indicator: a thin translucent disc lying in the plane by which models are cut,
// sized to the models it cuts. The edit manager positions it; the scene draws and picks it in model
// editing. Every change that shows asks the scene it is installed in for a redraw.
#include "PickResult.h"
#include "RenderMesh.h"
#include "mesh/Geometry.h"

namespace graph {

class Scene;

class PlaneIndicator {
public:
    // Redraw reason passed to the scene.
    static constexpr int UPDATE_REASON = 6;

    void show();
    void hide();
    bool isVisible() const { return visible_; }
    void setActive(bool active);
    bool isActive() const { return active_; }
    void setPlane(const tvmesh::Plane& plane);
    void setPosition(const tvmesh::Vec3& normal, float offset);
    const tvmesh::Plane& plane() const { return plane_; }
    // Centres the disc on the box and gives it a radius that covers the box.
    void fitToBox(const tvmesh::BBox& box);
    float radius() const { return radius_; }
    const tvmesh::Vec3& position() const { return position_; }
    void render();
    // Hit of a ray in scene coordinates; the result is in the disc's own frame.
    bool pick(PickResult& result, const tvmesh::Ray& ray);
    void setScene(Scene* scene) { scene_ = scene; }
    Scene* scene() const { return scene_; }
    // The disc's placement, brought up to date.
    const tvmesh::Mat4& discMatrix();
    const tvmesh::MeshPtr& discMesh() const { return disc_.renderMesh.mesh(); }

private:
    void notify();

    bool visible_ = false;
    bool matrixDirty_ = true;
    bool active_ = false;
    tvmesh::Plane plane_;
    float radius_ = 1.0f;
    tvmesh::Vec3 position_;
    RenderMeshInstance disc_;
    Scene* scene_ = nullptr;
};

}  // namespace graph
