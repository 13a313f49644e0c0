#pragma once
// One placed model of the scene: its placement (world = transform x base), the rotation, position and
// scale that editing accumulates, two lazily recomputed boxes, the extruder it prints with, the scene
// level it stands on and the supports it owns. Each kind of model fills in drawing, picking and
// measuring. Units: millimetres and radians.
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "Object.h"
#include "PickResult.h"
#include "Support.h"
#include "mesh/Mesh.h"

namespace graph {

class Scene;
class Model;
using ModelPtr = std::shared_ptr<Model>;
using ModelPtrs = std::vector<ModelPtr>;

class Model : public Object {
public:
    // Scale pivots: the model's centre, or a given point. Kind 0 scales about the scene origin.
    static constexpr int PIVOT_ORIGIN = 0;
    static constexpr int PIVOT_CENTER = 1;
    static constexpr int PIVOT_POINT = 2;
    // Draw modes and clip kinds of render and renderSupports (explained there).
    static constexpr int DRAW_NORMAL = 0;
    static constexpr int DRAW_HIGHLIGHTED = 1;
    static constexpr int DRAW_TRANSLUCENT = 2;
    static constexpr int DRAW_LAYER_HEIGHTS = 3;
    static constexpr int CLIP_NONE = 0;
    static constexpr int CLIP_KEEP_ABOVE = 1;
    static constexpr int CLIP_KEEP_BELOW = 2;

    Model() = default;
    explicit Model(std::string name) : Object(std::move(name)) {}
    // Takes the placement, boxes and extruders; a copy has no scene, no supports and no clip height.
    Model(const Model& o);
    ~Model() override = default;

    void clean() override;
    void onAppearanceChanged() override;
    void onModified() override;

    // Draw mode 0 normal, 1 highlighted, 2 translucent, 3 layer-height colouring; clip kind 0 none,
    // 1 only what lies at or above the clip height, 2 only what lies below it.
    virtual void render(int drawMode, const tvmesh::BBox& sceneBox, int clipKind, float clipHeight, float alpha) = 0;
    virtual void renderSupports(int drawMode, const tvmesh::BBox& sceneBox, int clipKind, float clipHeight,
                                float alpha);
    virtual void renderOnFloor() {}
    virtual void renderSupportsOnFloor() {}
    virtual bool hasRenderError() const { return false; }
    virtual Scene* scene() const { return scene_; }
    virtual tvmesh::BBox localBoundingBox() { return modelBox_; }
    // The model's box united with its supports' boxes.
    virtual tvmesh::BBox worldBoundingBox();
    virtual tvmesh::BBox screenBoundingBox(const tvmesh::Mat4& camera, const double projection[16],
                                           const int viewport[4], bool withSupports) {
        return tvmesh::BBox::EMPTY;
    }
    virtual ModelPtr clone() const { return {}; }
    // The name the user knows the model by, for messages: the name of the file it was loaded from
    // (without its folder), or the name a project keeps for it; bytes that are no UTF-8 shown as
    // \xNN. Empty for a model that came from no file.
    virtual std::string shownName() const;
    virtual void invalidateTransform();
    virtual void invalidateBoundingBox() { worldBoxStale_ = true; }
    virtual bool pickByRay(PickResult& r, const tvmesh::Ray& ray) = 0;
    // The nearest hit among the supports, naming the support whose own shape was hit.
    virtual bool pickSupportByRay(PickResult& r, const tvmesh::Ray& ray);
    virtual bool intersectsRect(const float corner1[2], const float corner2[2], const tvmesh::Mat4& matrix,
                                const double projection[16], const int viewport[4]) = 0;
    // The supports inside a window rectangle: a support whose own shape meets it, else the
    // branches of it that do.
    virtual bool supportsInRect(std::vector<PickResult>& out, const float corner1[2], const float corner2[2],
                                const tvmesh::Mat4& matrix, const double projection[16], const int viewport[4]);
    // Multiplies the current OpenGL matrix by m.
    virtual void applyMatrix(const tvmesh::Mat4& m) const;
    // The centre in the model's own (mesh) coordinates.
    virtual tvmesh::Vec3 center() const = 0;

    // transform x baseMatrix; withLevel adds the level height to the z translation.
    tvmesh::Mat4 worldMatrix(bool withLevel) const;
    void translate(const tvmesh::Vec3& d, bool withSupports);
    void setPosition(const tvmesh::Vec3& p, bool withSupports) { translate(p - position_, withSupports); }
    const tvmesh::Vec3& position() const { return position_; }
    const tvmesh::Vec3& scale() const { return scale_; }
    const tvmesh::Mat3& rotation() const { return rotation_; }
    // Rotates about the point, or about the model's centre when aboutPoint is false.
    void rotate(const tvmesh::Mat3& r, bool aboutPoint, const tvmesh::Vec3& point);
    void rotateAxisAngle(const tvmesh::Vec3& axis, float angleRad, bool aboutPoint, const tvmesh::Vec3& point);
    // Rotates about the centre so that the accumulated rotation becomes target.
    void resetRotation(const tvmesh::Mat3& target);
    void scaleBy(const tvmesh::Vec3& factors, int pivotKind, const tvmesh::Vec3& point);
    void setSize(const tvmesh::Vec3& s, int pivotKind, const tvmesh::Vec3& point);
    // Axis 0 x, 1 y, 2 z; another value changes nothing.
    void mirror(int axis, const tvmesh::Vec3& point);
    void setTransform(const tvmesh::Mat4& m);
    const tvmesh::Mat4& transform() const { return transform_; }
    void setBaseMatrix(const tvmesh::Mat4& m);
    const tvmesh::Mat4& baseMatrix() const { return baseMatrix_; }

    int extruder() const { return extruder_; }
    // The extruder whose colours the model is drawn in now; the scene may draw it as another's.
    int colorExtruder() const;
    void setExtruder(int index);
    int defaultExtruder() const { return defaultExtruder_; }
    float layerClipHeight() const { return clipHeight_; }
    void setLayerClipHeight(float h) { clipHeight_ = h; }
    float levelHeight() const { return levelHeight_; }
    // Called by the scene when the model joins (scene set) or leaves (null) a level; no notification.
    void attachToScene(Scene* scene, float levelHeight) {
        scene_ = scene;
        levelHeight_ = levelHeight;
    }

    // A non-owning reference to this model that expires with it: what its supports keep, since a
    // support may outlive its model in the undo history.
    std::weak_ptr<Model*> selfRef() const { return self_; }

    const SupportPtrs& supports() const { return supports_; }
    void addSupport(const SupportPtr& support);
    void removeSupport(const SupportPtr& support);
    void clearSupports();
    // Supports with all their descendants.
    int countSupports() const;
    // Every support mesh with its placement, level height included; returns the count.
    size_t collectSupportInstances(std::vector<tvmesh::MeshInstance>& out) const;

protected:
    bool modelBoxStale_ = false;
    bool worldBoxStale_ = false;
    tvmesh::BBox modelBox_ = tvmesh::BBox::EMPTY;
    tvmesh::BBox worldBox_ = tvmesh::BBox::EMPTY;
    SupportPtrs supports_;

private:
    // Each model, copies included, has its own.
    std::shared_ptr<Model*> self_ = std::make_shared<Model*>(this);
    // Stores a new transform unless it holds a non-finite element (a scale by zero followed by a
    // resize would otherwise store NaN); false when refused.
    bool storeTransform(const tvmesh::Mat4& m);

    float clipHeight_ = -FLT_MAX;
    float levelHeight_ = 0.0f;
    tvmesh::Mat4 baseMatrix_;
    tvmesh::Mat4 transform_;
    tvmesh::Mat3 rotation_;
    tvmesh::Vec3 position_;
    tvmesh::Vec3 scale_ = tvmesh::Vec3::UNIT_SCALE;
    int defaultExtruder_ = 0;
    int extruder_ = 0;
    Scene* scene_ = nullptr;
};

// Union of the models' boxes, with their supports or without.
tvmesh::BBox modelsBoundingBox(const ModelPtrs& models, bool withSupports);

// What follows the last '/' of a path, readable as shownName gives it.
std::string shownFileNameOf(const std::string& path);

}  // namespace graph
