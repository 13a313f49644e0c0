#pragma once
// The one implementation of the scene manager: a facade over the scene, selection, shader, colour,
// undo-history and support-editor singletons, so that any number of managers act on one scene. Of
// its own it keeps whether it was initialised and the scaffold edit under way: the level stack as
// it was when scaffold editing began, turned into one command when that mode is left.
#include <memory>
#include <vector>

#include "SceneManager.h"
#include "ScaffoldLevel.h"

namespace graph {

class ScaffoldUpdateCommand;

class SceneManagerImpl : public SceneManager {
public:
    SceneManagerImpl();
    SceneManagerImpl(const SceneManagerImpl&) = delete;
    SceneManagerImpl& operator=(const SceneManagerImpl&) = delete;
    ~SceneManagerImpl() override;

    void initialize(float x, float y, float z) override;
    void uninitialize() override;
    bool setBuildVolume(float x, float y, float z) override;
    bool setSceneMode(const int& mode, bool undoPerMode) override;
    int sceneMode() override;
    void render() override;
    void setViewport(int x, int y, int width, int height) override;
    bool clickVolumeFace(int x, int y) override;
    void applyViewPreset(const int& preset) override;
    void rotateViewZ(float angle) override;
    void tiltView(float angle) override;
    void rotateViewY(float angle) override;
    void panView(float x0, float y0, float x1, float y1) override;
    void zoomView(float factor) override;
    void zoomViewAt(float x, float y, float factor) override;
    bool setShowOutline(bool on) override;
    bool setShowOverhang(bool on) override;
    int setPickType(const int& type) override;
    bool pick(int& reason, int x, int y, bool hover) override;
    bool pickModel(int& reason, int x, int y, bool hover) override;
    bool pickVolumeFace(int& reason, int x, int y) override;
    bool pickAll(int& reason) override;
    bool pickInRect(int& reason, int x0, int y0, int x1, int y1) override;
    bool clearPicked() override;
    bool clearPickedSupports() override;
    bool takePlatformChanged() override;
    ModelPtrs& pickedModels(ModelPtrs& out) override;
    void showPreview(const GcodeId& id) override;
    bool isPreviewEmpty() override;
    void clearPreview() override;
    bool gcodeInfo(GcodeInfo& out) override;
    bool hasSlcModel() override;
    int modelCount(bool currentLevelOnly) override;
    int sceneBoundingBox(float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ, bool worldBoxes,
                         bool currentLevelOnly) override;
    bool renderImage(QImage& out, int width, int height, const ImageOptions& options) override;
    bool modelsInVolume(bool& centred, const ModelPtrs& models) override;
    bool allModelsInVolume(bool& centred) override;
    bool previewInVolume() override;
    bool gcodeInVolume(bool& centred, const GcodeId& id) override;
    bool modelsOnPlatform(const ModelPtrs& models) override;
    bool allModelsOnPlatform() override;
    void setFaceMarkerMode(int mode) override;
    bool pickFaceAt(float x, float y) override;
    void setLayerClipHeight(float height) override;
    void setShowLayerHeights(bool on) override;
    void setHeightLine(float height, float r, float g, float b) override;
    int totalSupportCount(bool currentLevelOnly) override;
    int scaffoldCount() override;
    int setScaffoldParams(const float params[4]) override;
    int scaffoldParams(float (&out)[4]) override;
    bool topScaffoldHasSupports() override;
    bool scaffoldsComplete() override;
    float overhangAngle() override;
    void setOverhangAngle(float degrees) override;
    int isOrthographic() override;
    bool setOrthographic(int projection) override;
    void setRenderOption(int option) override;
    void setVisualSlice(bool on) override;
    bool visualSlice() override;
    void hideHeightLine() override;
    int extruderMode() override;
    float extruderDistance() override;
    void setExtruderDistance(float distance) override;

    bool isInitialized() const { return initialised_; }
    // Counts, heights (within 0.001 mm), planes, and column and model memberships in any order.
    static bool levelsDiffer(const std::vector<ScaffoldLevel>& a, const std::vector<ScaffoldLevel>& b);

private:
    bool pickModelAt(int& reason, const float point[2], bool hover);
    bool pickSupportAt(int& reason, const float point[2], bool hover);
    bool pickScaffoldAt(int& reason, const float point[2], bool hover);
    bool pickAllModels(int& reason);
    bool pickAllSupports(int& reason);
    void refreshEditTool();
    // The finished support edit as one command of model editing; the editor starts afresh.
    void commitSupportEdit();
    // The changed level stack as one command of model editing; an unchanged edit is dropped.
    void commitScaffoldEdit();

    bool initialised_ = false;
    std::unique_ptr<ScaffoldUpdateCommand> pendingScaffoldCommand_;
};

}  // namespace graph
