#pragma once
// The slab a scaffold level stands on: a box covering the build plate, placed by four values
// {top, thickness, kind, extra}: its top face lies `top` mm above the level, `thickness` mm thick;
// kind 0 is the slab, kinds 1 and 2 have no mesh; `extra` is kept and handed back unchanged. The
// scene places, draws and boxes it as a model; it is neither picked nor cloned.
#include <array>

#include "Model.h"
#include "RenderMesh.h"

namespace graph {

class ScaffoldPlane : public Model {
public:
    // The four plane values; kind travels as a float-sized integer in the third.
    struct Rect {
        float top = 0.0f;
        float thickness = 0.5f;
        int32_t kind = 0;
        float extra = 1.0f;
    };

    ScaffoldPlane(float width = 0, float depth = 0);
    // Shares the slab mesh.
    ScaffoldPlane(const ScaffoldPlane& o);

    const Rect& rect() const { return rect_; }
    void setRect(const Rect& r);
    // The slab covers the build plate: the scene resizes it when the build volume changes.
    virtual void setSize(float width, float depth);
    float width() const { return width_; }
    float depth() const { return depth_; }
    // The slab mesh with its placement, level height included (no mesh for kinds 1 and 2).
    tvmesh::MeshInstance meshInstance();

    void render(int drawMode, const tvmesh::BBox& sceneBox, int clipKind, float clipHeight, float alpha) override;
    tvmesh::BBox localBoundingBox() override;
    tvmesh::BBox screenBoundingBox(const tvmesh::Mat4& camera, const double projection[16], const int viewport[4],
                                   bool withSupports) override;
    bool pickByRay(PickResult&, const tvmesh::Ray&) override { return false; }
    bool pickSupportByRay(PickResult&, const tvmesh::Ray&) override { return false; }
    bool intersectsRect(const float*, const float*, const tvmesh::Mat4&, const double*, const int*) override {
        return false;
    }
    bool supportsInRect(std::vector<PickResult>&, const float*, const float*, const tvmesh::Mat4&, const double*,
                        const int*) override {
        return false;
    }
    tvmesh::Vec3 center() const override;

private:
    void rebuildMeshIfStale();

    bool meshStale_ = true;
    float width_;
    float depth_;
    Rect rect_;
    RenderMesh renderMesh_;
};

// The colour of a scaffold object from its state bits and the scene mode.
Rgba scaffoldColor(const Object& object);
// Lighting and blending of a scaffold pass; the caller has pushed the attributes.
void beginScaffoldPass(const Object& object, int drawMode, float alpha);

}  // namespace graph
