#pragma once
// The one process-wide scene: the stack of scaffold levels with the models standing on them, the
// camera and projection, the build platform, the light, the shown print-file preview, the face
// marker, the hooks of the edit tool and of the cut-plane indicator, the display switches, the scene
// mode and the dual-extruder copy state. It draws a frame in passes, renders off-screen images,
// picks objects by ray and rectangle and answers whether content fits the build volume.
//
// The scene content is drawn under the first copy matrix and, in the dual-extruder copy modes, a
// second time under the second copy matrix. No locks: callers keep to one thread at a time.
#include <QImage>

#include <memory>
#include <vector>

#include "Camera.h"
#include "FaceMarker.h"
#include "ImageOptions.h"
#include "Model.h"
#include "PickResult.h"
#include "ScaffoldLevel.h"

namespace graph {

class EditToolHook;
class Platform;
class PlaneIndicator;
class PrintPreview;

class Scene {
public:
    enum Mode { MODE_MODEL = 0, MODE_PREVIEW = 1, MODE_SUPPORT = 2, MODE_SCAFFOLD = 3 };
    enum Projection { PERSPECTIVE = 0, ORTHOGRAPHIC = 1 };
    enum ExtruderMode { EXTRUDER_NORMAL = 0, EXTRUDER_DUPLICATE = 1, EXTRUDER_MIRROR = 2 };
    enum ViewPreset { VIEW_HOME, VIEW_TOP, VIEW_BOTTOM, VIEW_FRONT, VIEW_BACK, VIEW_LEFT, VIEW_RIGHT };

    static Scene* instance();

    // --- lifecycle ---
    // Creates the platform, light and camera that are missing and fits the view to the volume.
    void initialize(float x, float y, float z);
    void release();
    bool isInitialized() const { return platform_ != nullptr; }
    void setBuildVolume(float x, float y, float z);
    Platform* platform() const { return platform_.get(); }
    Camera* camera() const { return camera_.get(); }

    // --- levels and models ---
    void addModel(const ModelPtr& model);
    void removeModel(const ModelPtr& model);
    void addScaffoldSupport(const ScaffoldSupportPtr& column);
    void removeScaffoldSupport(const ScaffoldSupportPtr& column);
    void insertLevel(const ScaffoldLevel& level, int index);
    ScaffoldLevel removeLevel(int index);
    void setLevels(const std::vector<ScaffoldLevel>& levels);
    void clearLevels();
    const std::vector<ScaffoldLevel>& levels() const { return levels_; }
    ScaffoldPlanePtr replaceLevelPlane(const ScaffoldPlanePtr& plane);
    ModelPtrs models(bool currentLevelOnly) const;
    // Plane and columns of every level, in level order.
    ModelPtrs scaffoldObjects() const;
    ScaffoldPlanePtr currentLevelPlane() const;
    std::vector<ScaffoldSupportPtr> currentLevelScaffoldSupports() const;
    float currentLevelHeight() const;
    tvmesh::BBox boundingBox(bool withSupports, bool currentLevelOnly, bool withoutFreeSupports);
    bool isModified() const;
    void setModified(bool modified);

    // --- display switches and hooks ---
    bool showOutline() const { return showOutline_; }
    void setShowOutline(bool on);
    bool showOverhang() const { return showOverhang_; }
    void setShowOverhang(bool on);
    float overhangAngle() const { return overhangAngle_; }
    void setOverhangAngle(float degrees);
    bool showLayerHeights() const { return showLayerHeights_; }
    void setShowLayerHeights(bool on) { showLayerHeights_ = on; }
    bool visualSlice() const { return visualSlice_; }
    void setVisualSlice(bool on);
    float layerClipHeight() const { return layerClipHeight_; }
    void setLayerClipHeight(float h) { layerClipHeight_ = h; }
    int renderOption() const { return renderOption_; }
    void setRenderOption(int option);
    int faceMarkerMode() const { return faceMarkerMode_; }
    void setFaceMarkerMode(int mode) { faceMarkerMode_ = static_cast<unsigned char>(mode); }
    void setFaceMarkerVisible(bool on) { faceMarker_.visible = on; }
    void setFaceMarker(const tvmesh::Triangle& triangle, const ModelPtr& model);
    const FaceMarker& faceMarker() const { return faceMarker_; }
    const std::shared_ptr<Support>& activeSupport() const { return activeSupport_; }
    void setActiveSupport(const std::shared_ptr<Support>& support) { activeSupport_ = support; }
    void setEditTool(EditToolHook* tool);
    EditToolHook* editTool() const { return editTool_; }
    // 0 when no edit tool is installed.
    int editToolKind() const;
    PlaneIndicator* setPlaneIndicator(PlaneIndicator* indicator);
    PlaneIndicator* planeIndicator() const { return planeIndicator_; }
    bool hasPlaneIndicator() const { return planeIndicator_ != nullptr; }
    // The support editor's supports that belong to no model; the list stays owned by the editor.
    void setFreeSupports(const SupportPtrs* supports) { freeSupports_ = supports; }
    const SupportPtrs& freeSupports() const;
    const ScaffoldPlanePtr& templatePlane() const { return templatePlane_; }
    void setTemplatePlane(const ScaffoldPlanePtr& plane) { templatePlane_ = plane; }
    const ScaffoldSupportPtr& templateColumn() const { return templateColumn_; }
    void setTemplateColumn(const ScaffoldSupportPtr& column) { templateColumn_ = column; }

    // The scene owns the previews it is given.
    void setGcodePreview(PrintPreview* preview);
    void setSlicePreview(PrintPreview* preview);
    PrintPreview* gcodePreview() const { return gcodePreview_.get(); }
    PrintPreview* slicePreview() const { return slicePreview_.get(); }
    bool clearPreview();
    bool hasPrintPreview() const { return gcodePreview_ || slicePreview_; }

    // Stores why the next frame is needed; reason 3 in model editing is kept as 1.
    void requestUpdate(int reason);
    int updateReason() const { return updateReason_; }
    void clearUpdateReason() { updateReason_ = 0; }

    // --- modes and the dual-extruder copy ---
    int mode() const { return mode_; }
    void setMode(int mode, bool undoPerMode = true);
    bool undoPerMode() const { return undoPerMode_; }
    void setModelsSelectable(bool selectable);
    int extruderMode() const { return extruderMode_; }
    void setExtruderMode(int mode);
    float extruderDistance() const { return extruderDistance_; }
    void setExtruderDistance(float distance);
    int savedExtruderMode() const { return savedExtruderMode_; }
    void setSavedExtruderMode(int mode) { savedExtruderMode_ = mode; }
    const tvmesh::Mat4& firstCopyMatrix() const { return firstCopy_; }
    const tvmesh::Mat4& secondCopyMatrix() const { return secondCopy_; }
    void updateCopyMatrices();

    // --- camera, projection and viewport ---
    tvmesh::Mat4 viewMatrix();
    void applyViewPreset(int preset);
    // Angles in degrees; pivot mode 0 turns in scene coordinates, 1 in view coordinates.
    void orbit(const tvmesh::Vec3& anglesDeg, const tvmesh::Vec3& pivot, int pivotMode);
    void fitView(int preset, float fitFactor);
    void applyProjection();
    int projection() const { return projection_; }
    void setProjection(int projection);
    void zoom(float factor, const tvmesh::Vec3& point);
    void zoomAt(float factor, int windowX, int windowY);
    void setViewScale(float scale, const tvmesh::Vec3& point = tvmesh::Vec3::ZERO);
    float viewScale() const { return scale_.m[0]; }
    const tvmesh::Vec3& target() const { return target_; }
    void setTarget(const tvmesh::Vec3& point);
    void pan(const tvmesh::Vec3& offset);
    const tvmesh::Mat4& rotation() const { return rotation_; }
    void updateFarPlane();
    void setViewport(int x, int y, int width, int height);
    void viewport(int out[4]) const;
    const double* projectionMatrix() const { return projectionMatrix_; }
    float orthoHalfHeight() const { return orthoHalfHeight_; }
    // Camera look-at x view x first copy: the matrix of drawing and picking the content.
    tvmesh::Mat4 pickMatrix();

    // --- drawing ---
    void render();
    // An image of the content from a fixed three-quarter view, drawn off-screen at the given size.
    QImage renderToImage(int width, int height, const ImageOptions& options);
    tvmesh::Mat4 thumbnailViewMatrix(bool withSupports);
    void setModelsExtruder(int index);
    // The extruder whose colours a model with its own extruder index is drawn in: in the dual
    // copy modes the frame draws the content in the second head's colours and the copy in the
    // first's, without changing the models.
    int colorExtruder(int own) const { return drawExtruder_ < 0 ? own : drawExtruder_; }

    // --- picking and screen mapping (window coordinates as gluProject gives them) ---
    bool pickModel(PickResult& result, const float windowPoint[2]);
    bool pickSupport(PickResult& result, const float windowPoint[2]);
    bool pickScaffoldSupport(PickResult& result, const float windowPoint[2]);
    // Face code as a view preset (top 1, front 3, ...); unchanged when no face is hit.
    bool pickBuildVolumeFace(const float windowPoint[2], int& faceCode);
    bool pickModelsInRect(std::vector<PickResult>& results, const float corner1[2], const float corner2[2]);
    bool pickSupportsInRect(std::vector<PickResult>& results, const float corner1[2], const float corner2[2]);
    tvmesh::Vec3 project(const tvmesh::Vec3& point);
    tvmesh::Vec3 unproject(float windowX, float windowY, float depth);
    tvmesh::Vec3 unprojectCamera(float windowX, float windowY, float depth) const;
    tvmesh::Vec3 unprojectAtOrigin(float windowX, float windowY) const;
    // The view ray through the point met with the plane z = height; distance from the near point.
    tvmesh::Vec3 screenToPlane(const float windowPoint[2], float height, bool clamp, float& distance);
    tvmesh::Vec3 closestPointOnViewRay(float windowX, float windowY, const tvmesh::Vec3& q);

    // --- build-area tests ---
    bool isBoxInBuildArea(const tvmesh::BBox& box) const;
    bool isPointInBuildArea(float x, float y) const;
    bool isGcodePreviewInBuildArea(const PrintPreview* preview) const;
    bool isSlicePreviewInBuildArea(const PrintPreview* preview) const;
    bool areModelsOnFloor(const ModelPtrs& models) const;

private:
    Scene();
    ~Scene();
    void attachModel(const ModelPtr& model, float levelHeight);
    void applyDisplaySwitches(Model& model) const;
    ScaffoldLevel* currentLevel() { return levels_.empty() ? nullptr : &levels_.back(); }
    const ScaffoldLevel* currentLevel() const { return levels_.empty() ? nullptr : &levels_.back(); }
    // Window point to scene point under the given model-view matrix.
    tvmesh::Vec3 unprojectWith(const tvmesh::Mat4& modelView, float x, float y, float depth) const;
    tvmesh::Ray pickRay(const tvmesh::Mat4& modelView, const float windowPoint[2]) const;
    void setupFrame();
    void applyLight() const;
    void renderModels(bool primary, const tvmesh::BBox& sceneBox, float alpha);
    void renderLevel(const ScaffoldLevel& level, int clipKind, float clipHeight, int drawMode,
                     const tvmesh::BBox& sceneBox, float alpha);
    // The models and their supports clipped at heights of their own.
    void renderLevelClipped(const ScaffoldLevel& level, int clipKind, float modelClipHeight, float supportClipHeight,
                            int drawMode, const tvmesh::BBox& sceneBox, float alpha);
    void renderTemplatePlane();
    void renderTemplateColumn();
    void renderFaceMarker();
    void renderSupportEditing(const tvmesh::BBox& sceneBox, float activeAlpha);
    void renderContentImage(bool withSupports);
    // The projection fitted to the content, the view and the content, into the current target.
    void renderFittedContent(int width, int height, const ImageOptions& options);
    // What the off-screen image shows: the models (with their supports when asked), the scaffold
    // planes and columns, in scene coordinates.
    tvmesh::BBox imageContentBox(bool withSupports);
    tvmesh::BBox contentScreenBox(const tvmesh::Mat4& view, const double projection[16], bool withSupports);

    bool modified_ = false;
    bool showOutline_ = false;
    bool showOverhang_ = false;
    bool showLayerHeights_ = false;
    bool visualSlice_ = false;
    float layerClipHeight_;
    float overhangAngle_ = 45.0f;
    float orthoHalfHeight_ = 500.0f;
    float savedPerspectiveDistance_ = 0.0f;
    int viewport_[4] = {0, 0, 800, 600};
    double projectionMatrix_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    tvmesh::Vec3 target_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<SceneLight> light_;
    std::unique_ptr<PrintPreview> gcodePreview_;
    std::unique_ptr<PrintPreview> slicePreview_;
    int projection_ = PERSPECTIVE;
    tvmesh::Mat4 rotation_;
    tvmesh::Mat4 viewCache_;
    tvmesh::Mat4 scale_;
    bool viewDirty_ = false;
    EditToolHook* editTool_ = nullptr;
    int mode_ = MODE_MODEL;
    int renderOption_ = 1;
    bool undoPerMode_ = true;
    std::shared_ptr<Support> activeSupport_;
    unsigned char faceMarkerMode_ = 0;
    FaceMarker faceMarker_;
    PlaneIndicator* planeIndicator_ = nullptr;
    int updateReason_ = 0;
    std::vector<ScaffoldLevel> levels_;
    ScaffoldSupportPtr templateColumn_;
    ScaffoldPlanePtr templatePlane_;
    int extruderMode_ = EXTRUDER_NORMAL;
    int savedExtruderMode_ = EXTRUDER_NORMAL;
    float extruderDistance_ = 0.0f;
    tvmesh::Mat4 firstCopy_;
    tvmesh::Mat4 secondCopy_;
    const SupportPtrs* freeSupports_ = nullptr;
    int drawExtruder_ = -1;
};

}  // namespace graph
