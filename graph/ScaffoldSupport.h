#pragma once
// A column that carries a scaffold level's slab: a cylindrical body, optionally tapered at both
// ends, with a wider pad on top. Its foot stands at its local z = 0 on the level below; the top of
// its pad is at its height. The scene places, draws, picks and boxes it as a model.
#include <array>

#include "Model.h"
#include "RenderMesh.h"

namespace graph {

class ScaffoldSupport : public Model {
public:
    // In mm: height (foot to top of the pad), pad diameter, pad height (no pad at 0.001 or less),
    // body diameter, top diameter and top taper length, bottom diameter and bottom taper length
    // (no taper at 0.001 or less).
    using Geometry = std::array<float, 8>;
    static constexpr Geometry DEFAULT_GEOMETRY = {10.0f, 5.0f, 0.5f, 2.0f, 2.0f, 0.0f, 2.0f, 0.0f};
    // Sides of the round shapes.
    static constexpr int SEGMENTS = 32;

    // A new column has no shape until its first setGeometry.
    ScaffoldSupport() = default;
    // Shares the meshes.
    ScaffoldSupport(const ScaffoldSupport& o) = default;

    const Geometry& geometry() const { return geometry_; }
    // Rebuilds the shape unless it exists and every value is within 0.001 of the stored one.
    void setGeometry(const Geometry& g);
    // Keeps rotation and scale, replaces the translation.
    void moveTo(const tvmesh::Vec3& p);
    // The pad and body meshes with their placement, level height included.
    std::vector<tvmesh::MeshInstance> columnInstances() const;
    const std::vector<RenderMeshInstance>& instances() const { return instances_; }

    // The body: rings of SEGMENTS points from the top (radius rt over a top taper of length t) down
    // to the foot (radius rb over a bottom taper of length b), closed by two caps.
    static tvmesh::MeshPtr makeCylinder(float r, float h, float rt, float t, float rb, float b);

    void onAppearanceChanged() override;
    void render(int drawMode, const tvmesh::BBox& sceneBox, int clipKind, float clipHeight, float alpha) override;
    tvmesh::BBox localBoundingBox() override;
    tvmesh::BBox screenBoundingBox(const tvmesh::Mat4& camera, const double projection[16], const int viewport[4],
                                   bool withSupports) override;
    bool pickByRay(PickResult& r, const tvmesh::Ray& ray) override;
    bool pickSupportByRay(PickResult&, const tvmesh::Ray&) override { return false; }
    bool intersectsRect(const float*, const float*, const tvmesh::Mat4&, const double*, const int*) override {
        return false;
    }
    bool supportsInRect(std::vector<PickResult>&, const float*, const float*, const tvmesh::Mat4&, const double*,
                        const int*) override {
        return false;
    }
    tvmesh::Vec3 center() const override { return tvmesh::Vec3::ZERO; }

private:
    Geometry geometry_ = DEFAULT_GEOMETRY;
    std::vector<RenderMeshInstance> instances_;
};

}  // namespace graph
