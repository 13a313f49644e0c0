#pragma once
// A model made of slice contours: the layer slabs of a shared RenderSlcData, placed by the model's
// transform, which is meant to move, scale and turn the part about z only. Boxes and picks use the
// x/y part of the world matrix for x and y, and its z scale and translation for z. The scene draws
// it like any model, only fainter in translucent passes.
#include <memory>

#include "Model.h"
#include "RenderSlcData.h"

namespace graph {

class SlcModel : public Model {
public:
    explicit SlcModel(std::string name = std::string());
    // Shares the render data; supports are not copied here (clone copies them).
    SlcModel(const SlcModel& o);
    ~SlcModel() override;

    void setRenderData(std::shared_ptr<RenderSlcData> data);
    const std::shared_ptr<RenderSlcData>& renderData() const { return renderData_; }

    void render(int drawMode, const tvmesh::BBox& sceneBox, int clipKind, float clipHeight, float alpha) override;
    void renderOnFloor() override;
    void renderSupportsOnFloor() override;
    bool hasRenderError() const override { return renderData_ && renderData_->hasRenderError(); }
    tvmesh::BBox localBoundingBox() override;
    tvmesh::BBox screenBoundingBox(const tvmesh::Mat4& camera, const double projection[16], const int viewport[4],
                                   bool withSupports) override;
    ModelPtr clone() const override;
    bool pickByRay(PickResult& r, const tvmesh::Ray& ray) override;
    bool intersectsRect(const float corner1[2], const float corner2[2], const tvmesh::Mat4& matrix,
                        const double projection[16], const int viewport[4]) override;
    tvmesh::Vec3 center() const override;

    // Whether the point (x, y in the data's frame) lies inside layer i: inside its only contour, or
    // inside fewer clockwise than counter-clockwise contours.
    bool pointInLayer(float x, float y, int layer) const;

private:
    std::shared_ptr<RenderSlcData> renderData_;
};

}  // namespace graph
