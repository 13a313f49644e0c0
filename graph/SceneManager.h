#pragma once
// The viewing and query interface of the scene library: set-up of the OpenGL scene, scene modes
// (opening and committing support and scaffold edits), drawing, camera moves, picking, previews,
// build-volume tests, scaffold queries and display switches. Window points in pixels, scene values
// in mm, angles in degrees. The pick operations report through `reason` what to redraw.
#include <QImage>

#include "ImageOptions.h"
#include "Model.h"
#include "PrintPreview.h"

namespace graph {

class SceneManager {
public:
    virtual ~SceneManager() = default;
    virtual void initialize(float x, float y, float z) = 0;
    virtual void uninitialize() = 0;
    virtual bool setBuildVolume(float x, float y, float z) = 0;
    // 0 model editing, 1 print-file preview, 2 support editing, 3 scaffold editing; false when the
    // mode is already current.
    virtual bool setSceneMode(const int& mode, bool undoPerMode) = 0;
    virtual int sceneMode() = 0;
    virtual void render() = 0;
    virtual void setViewport(int x, int y, int width, int height) = 0;
    // A click on a face of the drawn build volume turns the view to look at it.
    virtual bool clickVolumeFace(int x, int y) = 0;
    virtual void applyViewPreset(const int& preset) = 0;
    virtual void rotateViewZ(float angle) = 0;
    virtual void tiltView(float angle) = 0;
    virtual void rotateViewY(float angle) = 0;
    virtual void panView(float x0, float y0, float x1, float y1) = 0;
    virtual void zoomView(float factor) = 0;
    virtual void zoomViewAt(float x, float y, float factor) = 0;
    virtual bool setShowOutline(bool on) = 0;
    virtual bool setShowOverhang(bool on) = 0;
    // 0 replace, 1 toggle, 2 add.
    virtual int setPickType(const int& type) = 0;
    // What the mode picks: models (0), supports (2) or columns (3); hover only marks the active one.
    virtual bool pick(int& reason, int x, int y, bool hover) = 0;
    virtual bool pickModel(int& reason, int x, int y, bool hover) = 0;
    virtual bool pickVolumeFace(int& reason, int x, int y) = 0;
    virtual bool pickAll(int& reason) = 0;
    virtual bool pickInRect(int& reason, int x0, int y0, int x1, int y1) = 0;
    virtual bool clearPicked() = 0;
    virtual bool clearPickedSupports() = 0;
    virtual bool takePlatformChanged() = 0;
    virtual ModelPtrs& pickedModels(ModelPtrs& out) = 0;
    // The scene takes over the preview.
    virtual void showPreview(const GcodeId& id) = 0;
    virtual bool isPreviewEmpty() = 0;
    virtual void clearPreview() = 0;
    virtual bool gcodeInfo(GcodeInfo& out) = 0;
    virtual bool hasSlcModel() = 0;
    virtual int modelCount(bool currentLevelOnly) = 0;
    virtual int sceneBoundingBox(float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ,
                                 bool worldBoxes, bool currentLevelOnly) = 0;
    // An image of the content; options are named so that no flag can land in another's place.
    // Returns whether the scene holds any model.
    virtual bool renderImage(QImage& out, int width, int height, const ImageOptions& options) = 0;
    // centred: the box centre lies within 0.5 mm of the plate centre.
    virtual bool modelsInVolume(bool& centred, const ModelPtrs& models) = 0;
    virtual bool allModelsInVolume(bool& centred) = 0;
    virtual bool previewInVolume() = 0;
    virtual bool gcodeInVolume(bool& centred, const GcodeId& id) = 0;
    virtual bool modelsOnPlatform(const ModelPtrs& models) = 0;
    virtual bool allModelsOnPlatform() = 0;
    virtual void setFaceMarkerMode(int mode) = 0;
    virtual bool pickFaceAt(float x, float y) = 0;
    virtual void setLayerClipHeight(float height) = 0;
    virtual void setShowLayerHeights(bool on) = 0;
    virtual void setHeightLine(float height, float r, float g, float b) = 0;
    virtual int totalSupportCount(bool currentLevelOnly) = 0;
    virtual int scaffoldCount() = 0;
    // Column height, plane thickness and two plane values passed through.
    virtual int setScaffoldParams(const float params[4]) = 0;
    virtual int scaffoldParams(float (&out)[4]) = 0;
    virtual bool topScaffoldHasSupports() = 0;
    virtual bool scaffoldsComplete() = 0;
    virtual float overhangAngle() = 0;
    virtual void setOverhangAngle(float degrees) = 0;
    virtual int isOrthographic() = 0;
    virtual bool setOrthographic(int projection) = 0;
    virtual void setRenderOption(int option) = 0;
    virtual void setVisualSlice(bool on) = 0;
    virtual bool visualSlice() = 0;
    virtual void hideHeightLine() = 0;
    virtual int extruderMode() = 0;
    virtual float extruderDistance() = 0;
    virtual void setExtruderDistance(float distance) = 0;
};

}  // namespace graph
