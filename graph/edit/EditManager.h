#pragma once
// The editing interface of the scene library: every change a user makes to the models enters the
// scene through one of these operations as one undoable command. Window coordinates are as the 3D
// view passes them; lengths in mm, angles in degrees. Operations return false (or -1, or 1 for
// duplicatePickedModel) when they did nothing.
#include "graph/Model.h"
#include "graph/OverlayLabel.h"
#include "mesh/Progress.h"

namespace graph {

class EditManager {
public:
    virtual ~EditManager() = default;
    // Gives every model the extruder (0 the default one) and, with pick, adds them to the selection.
    virtual bool addModels(const ModelPtrs& models, int extruder, bool pick) = 0;
    virtual bool deleteModels(const ModelPtrs& models) = 0;
    // Puts the first list into the scene and takes the second out.
    virtual bool replaceModels(const ModelPtrs& putIn, const ModelPtrs& takeOut) = 0;
    virtual bool centerModels(const ModelPtrs& models) = 0;
    virtual bool centerAndDropModels(const ModelPtrs& models) = 0;
    // 0 done, 1 nothing done, 2 out of memory, 3 another failure.
    virtual int duplicatePickedModel() = 0;
    virtual bool deletePickedModel() = 0;
    virtual bool movePickedModel(float dx, float dy, float dz) = 0;
    virtual bool rotatePickedModel(float axisX, float axisY, float axisZ, float angleDeg) = 0;
    virtual bool onPlatformPickedModel() = 0;
    virtual bool centerPickedModel() = 0;
    virtual bool maximizePickedModel(bool uniform, float margin) = 0;
    virtual bool scalePickedModel(float sx, float sy, float sz) = 0;
    virtual bool resetPickedModelPos() = 0;
    virtual bool resetPickedModelRotation() = 0;
    virtual bool resetPickedModelSize() = 0;
    // Extruder mode 0 normal, 1 duplicate, 2 mirror printing; a non-zero mode takes every model of
    // the current level. The three extruder operations return whether a redraw is pending.
    virtual bool setPickedModelExtruder(int extruder, int extruderMode) = 0;
    virtual bool resetPickedModelExtruder() = 0;
    virtual bool resetModelExtruder() = 0;
    // Tool kinds: 0 none, 1 move, 2 rotate, 3 scale, 4 cut plane.
    virtual void setEditTool(int kind) = 0;
    virtual int editTool() = 0;
    virtual void beginToolDrag(int x, int y) = 0;
    virtual void dragTool(int x, int y, bool vertical) = 0;
    virtual void dimensionLabels(OverlayLabel& x, OverlayLabel& y, OverlayLabel& z) = 0;
    virtual void endToolDrag() = 0;
    virtual bool canUndo() = 0;
    virtual bool canRedo() = 0;
    virtual bool undoEdit() = 0;
    virtual bool redoEdit() = 0;
    virtual int pickedCount() = 0;
    // Extent of the picked models with their supports; returns the picked count (0: outputs untouched).
    virtual int pickedSize(float& x, float& y, float& z) = 0;
    // Centre in x and y and bottom in z of the same box.
    virtual int pickedPosition(float& x, float& y, float& z) = 0;
    // Turns the face under the point down onto the plate; refused when the model carries supports.
    virtual bool orientModel(float x, float y, bool& refused) = 0;
    virtual bool layoutModel(float spacing, int mode) = 0;
    virtual void clearUndo() = 0;
    // The cut plane, through the centre of the picked models: direction 1, 2, 3 gives it the
    // normal x, y, z. False, and nothing shown, when nothing is picked or the direction is another.
    virtual bool showCutPlane(int direction) = 0;
    // In model editing, the plane through a line drawn across the view (window points), shown
    // through the picked models. Always false.
    virtual bool setCutPlaneFromLine(float x0, float y0, float x1, float y1) = 0;
    virtual bool hideCutPlane() = 0;
    // The shown plane as a x + b y + c z = d with (a, b, c) its unit normal; d is its position.
    virtual bool cutPlane(float& a, float& b, float& c, float& d) = 0;
    // Moves the shown plane along its normal to the position (mm).
    virtual bool setCutPosition(float position) = 0;
    // Cuts every mesh model of the list by the shown plane, on the task thread: the two pieces of
    // each cut model, moved apart unless kept in place, and the models they replace. A model the
    // plane misses, or that has no mesh, is in neither list. The scene is not touched. 0 done
    // (the outputs replaced), 1 unknown failure, 2 out of memory, 3 another failure (outputs kept).
    virtual int cutModels(ModelPtrs& pieces, ModelPtrs& originals, const ModelPtrs& models, bool keepInPlace,
                          ProgressCallback callback, void* user) = 0;
    // Drags the shown plane along its normal with the cursor. The begin answers whether the
    // cursor is over the plane; the drag belongs to the plane only then.
    virtual bool beginCutPlaneDrag(float x, float y) = 0;
    virtual bool dragCutPlane(float x, float y) = 0;
    virtual bool endCutPlaneDrag() = 0;
    // Lays a mesh model on the base face found when it was loaded: 0 done, -1 nothing to do.
    virtual int levelModel(const ModelPtr& model) = 0;
    // Moves freshly loaded models into free room beside the others: 0 moved, -1 not moved.
    virtual int moveModels(const ModelPtrs& models) = 0;
    // Axis 0 x, 1 y, 2 z: 0 done, -1 nothing picked.
    virtual int mirrorPickedModel(int axis) = 0;
};

}  // namespace graph
