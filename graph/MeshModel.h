#pragma once
// A model made of one triangle mesh: shaded drawing through the model program with overhang
// highlight and height clipping, the floor-image pass, a stencil silhouette when the scene shows
// outlines, a red silhouette for a mesh known to have errors, layer-height colouring, exact boxes,
// ray picks and rectangle tests for the model and its supports.
#include <cmath>

#include "ColorTable.h"
#include "Model.h"
#include "RenderMesh.h"

namespace graph {

class MeshModel : public Model {
public:
    // Mesh check states, written by the model manager when it checks or repairs the mesh.
    static constexpr int MESH_UNCHECKED = 0;
    static constexpr int MESH_HAS_ERRORS = 1;
    static constexpr int MESH_SOUND = 2;
    static constexpr int OUTLINE_NONE = 0;
    static constexpr int OUTLINE_SILHOUETTE = 2;

    // Builds the mesh's display lists unless they exist; may throw std::bad_alloc.
    explicit MeshModel(tvmesh::MeshPtr mesh);
    // Shares the mesh and its lists; supports are not copied here (clone copies them).
    MeshModel(const MeshModel& o);
    ~MeshModel() override;

    void render(int drawMode, const tvmesh::BBox& sceneBox, int clipKind, float clipHeight, float alpha) override;
    void renderOnFloor() override;
    void renderSupportsOnFloor() override;
    bool hasRenderError() const override { return renderMesh_.hasRenderError(); }
    tvmesh::BBox localBoundingBox() override;
    tvmesh::BBox screenBoundingBox(const tvmesh::Mat4& camera, const double projection[16], const int viewport[4],
                                   bool withSupports) override;
    ModelPtr clone() const override;
    // A mesh file's models have no name of their own: their mesh keeps the path it was loaded from.
    std::string shownName() const override;
    bool pickByRay(PickResult& r, const tvmesh::Ray& ray) override;
    bool intersectsRect(const float corner1[2], const float corner2[2], const tvmesh::Mat4& matrix,
                        const double projection[16], const int viewport[4]) override;
    tvmesh::Vec3 center() const override;

    bool showOverhang() const { return showOverhang_; }
    void setShowOverhang(bool show);
    int outlineMode() const { return outlineMode_; }
    void setOutlineMode(int mode);
    // Sine of (90 degrees - overhang angle), the threshold of the overhang shading.
    float overhangSin() const { return overhangSin_; }
    void setOverhangSin(float s) { overhangSin_ = s; }
    int meshCheckState() const { return meshCheckState_; }
    void setMeshCheckState(int state) { meshCheckState_ = state; }

    // After the mesh was changed in place: new box, new lists, boxes of the model stale.
    void rebuildRenderData();
    // Deletes the edge overlay's list and forgets its points.
    void releaseDisplayList();
    const RenderMesh& renderMesh() const { return renderMesh_; }
    // End points of the edge overlay's segments, in pairs, in mesh coordinates.
    std::vector<tvmesh::Vec3>& edgePoints() { return edgePoints_; }

private:
    // Both the model program's default threshold and its reset value on copies: a 45-degree overhang.
    static float defaultOverhangSin() { return std::sin(45.0f * tvmesh::DEG_TO_RAD); }
    Rgba materialColor() const;
    void setMaterial() const;
    void shadedPass(int clipKind, float alpha, float clipHeight);
    void silhouettePass(const Rgba& color);
    void edgeOverlay();

    bool showOverhang_ = false;
    float overhangSin_ = defaultOverhangSin();
    int meshCheckState_ = MESH_UNCHECKED;
    int outlineMode_ = OUTLINE_NONE;
    RenderMesh renderMesh_;
    unsigned edgeList_ = 0;
    std::vector<tvmesh::Vec3> edgePoints_;
};

}  // namespace graph
