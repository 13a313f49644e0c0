#pragma once
// One support structure of the scene: a line support or a tree-like support, as generated or placed
// by hand, drawn as render instances under one matrix that follows its model. A support owns its
// child supports (the branches of a tree) and refers back to its model and to its parent without
// owning them: the model owns its supports, and a support may outlive both in the undo history or
// as the scene's active support, so the back-references expire with their targets.
#include <memory>
#include <vector>

#include "ColorTable.h"
#include "Object.h"
#include "PickResult.h"
#include "RenderMesh.h"
#include "mesh/Mesh.h"

struct SupportParams;

namespace support {
struct SupportStructure;
}

namespace graph {

class Model;
class Support;
using SupportPtr = std::shared_ptr<Support>;
using SupportPtrs = std::vector<SupportPtr>;

// The shape values a support was built with; stored whole (20 bytes) in project files.
struct SupportShape {
    int32_t type = 0;  // as SupportParams::type: 0 tree (path variant), 1 line, 2 tree (node variant)
    float postDiameter = 0;
    float tipDiameter = 0;
    float baseDiameter = 0;
    float sphereDiameter = 0;  // -1 when the supports have no end spheres
};

// The one way a shape follows from the parameters.
SupportShape shapeOf(const SupportParams& params);

class Support : public Object {
public:
    // The structure's three flags: the placement breaks a rule (drawn in the error colour while
    // supports are edited), the top carries a tip on a model, an unattached column on the platform.
    static constexpr int FLAG_MARKED = 0;
    static constexpr int FLAG_TIP = 1;
    static constexpr int FLAG_COLUMN = 2;

    Support() = default;
    Support(const support::SupportStructure& s, const SupportShape& shape);
    Support(const support::SupportStructure& s, const SupportParams& params);
    // Name, box, model, flags, points, shape, instances (sharing their meshes) and matrix; no
    // parent and no children.
    Support(const Support& o);
    ~Support() override;

    void setState(uint32_t bits) override;
    void addState(uint32_t mask) override;
    void removeState(uint32_t mask) override;
    void clean() override;
    void setSelectable(bool selectable) override;

    // Takes flags and points from the structure and a render instance per shape mesh.
    void build(const support::SupportStructure& s, const SupportShape& shape);
    void buildFromParams(const support::SupportStructure& s, const SupportParams& params);

    Model* model() const;
    // With recursive, every descendant takes the model too.
    void setModel(Model* model, bool recursive = false);
    SupportPtr parent() const { return parent_.lock(); }
    void setParent(const SupportPtr& parent) { parent_ = parent; }
    const SupportPtrs& children() const { return children_; }
    void addChild(const SupportPtr& child);
    void removeChild(const SupportPtr& child);
    // s is a child or a deeper descendant.
    bool contains(const Support* s) const;

    bool flag(int which) const { return flags_[which]; }
    void setFlag(int which, bool on) { flags_[which] = on; }
    const std::vector<tvmesh::Vec3>& points() const { return points_; }
    const SupportShape& shape() const { return shape_; }
    const std::vector<RenderMeshInstance>& instances() const { return instances_; }
    const tvmesh::Mat4& matrix() const { return matrix_; }

    // matrix = m x matrix, for this support and every descendant.
    virtual void transform(const tvmesh::Mat4& m);
    // The own instances' box under the matrix; children are not included.
    virtual tvmesh::BBox boundingBox();
    virtual int countDescendants() const;
    // The meshes of the support and its descendants (depth first) under their placement; empties out first.
    virtual void collectInstances(std::vector<tvmesh::MeshInstance>& out) const;
    // A copy for another owner, with every child cloned under the copy.
    virtual SupportPtr clone(Model* owner, const SupportPtr& parent) const;
    virtual tvmesh::BBox screenBoundingBox(const tvmesh::Mat4& camera, const double projection[16],
                                           const int viewport[4]) const;
    // Draw modes and clip kinds as the model's.
    virtual void draw(int drawMode, const tvmesh::BBox& sceneBox, int clipKind, float clipHeight, float alpha);
    virtual void drawOnFloor();
    // The ray in the level's frame. hitsOwn: the nearest hit lies on this support's own shape; a
    // child's hit names that child in r.support.
    virtual bool pick(PickResult& r, bool& hitsOwn, const tvmesh::Ray& ray);
    // hitsOwn: the own shape meets the rectangle (children are then not examined); otherwise the
    // children that do are listed.
    virtual bool supportsInRect(std::vector<PickResult>& out, bool& hitsOwn, const float corner1[2],
                                const float corner2[2], const tvmesh::Mat4& matrix, const double projection[16],
                                const int viewport[4]);

    // The colour for a draw mode, from the state bits, the scene mode and the model's extruder.
    Rgba color(int drawMode) const;

protected:
    tvmesh::Mat4 matrix_;

private:
    // Tells the root's model that its content changed (or this support's own model for a root).
    void tellOwnerChain();
    // Marks this support and every ancestor changed, then lets the root's model re-measure.
    void updateChainBoxes();
    Model* rootModel() const;

    bool boxStale_ = false;
    tvmesh::BBox box_ = tvmesh::BBox::EMPTY;
    std::weak_ptr<Model*> model_;
    std::weak_ptr<Support> parent_;
    bool flags_[3] = {false, false, false};
    std::vector<tvmesh::Vec3> points_;
    SupportShape shape_;
    std::vector<RenderMeshInstance> instances_;
    SupportPtrs children_;
};

}  // namespace graph
