#pragma once
// The editing interface of the scene library: every change a user makes to the models enters the
// scene through one of these operations as one undoable command. Window coordinates are as the 3D
// view passes them; lengths in mm, angles in degrees. Operations return false (or -1, or 1 for
// duplicatePickedModel) when they did nothing.
#include "graph/CutSnapshot.h"
#include "graph/Model.h"
#include "graph/OverlayLabel.h"
#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"
#include "mesh/Progress.h"
#include "support/SupportParams.h"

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

    // --- supports ---
    // Supports in the picked models' own lists (branches not counted).
    virtual int pickedModelSupportCount() = 0;
    // Automatic supports for the models, all models of the current level taking part; nothing in
    // the scene changes (addGeneratedSupports adds the result). Support editing only: 0 done, 1 not
    // editing supports, no model or an unknown exception, 2 out of memory, 3 another failure.
    virtual int generateSupports(SupportPtrs& out, const ModelPtrs& models, const SupportParams& params,
                                 ProgressCallback callback, void* user) = 0;
    virtual int generateModelSupports(SupportPtrs& out, const ModelPtr& model, const SupportParams& params,
                                      ProgressCallback callback, void* user) = 0;
    virtual int generatePickedSupports(SupportPtrs& out, const SupportParams& params, ProgressCallback callback,
                                       void* user) = 0;
    // The preview shown while the mouse moves in support editing.
    virtual void showActiveSupport() = 0;
    virtual void hideActiveSupport() = 0;
    virtual void clearActiveSupport() = 0;
    // Previews a support under the cursor and/or shows the height line there.
    virtual bool hoverSupportAt(int x, int y, const SupportParams& params, bool heightLine, bool preview) = 0;
    // A support drawn from a press point to a release point.
    virtual bool beginSupportConnection(int x, int y) = 0;
    virtual bool dragSupportConnection(int x, int y, const SupportParams& params) = 0;
    virtual bool addSupportConnection(int x, int y, const SupportParams& params) = 0;
    // A column raised from a platform point, belonging to no model.
    virtual bool beginUnattachedSupport(int x, int y) = 0;
    virtual bool dragUnattachedSupport(int x, int y, const SupportParams& params) = 0;
    virtual bool addUnattachedSupport(int x, int y, const SupportParams& params) = 0;
    virtual bool placeSupportAt(int x, int y, const SupportParams& params, bool preview) = 0;
    virtual bool addGeneratedSupports(const SupportPtrs& supports) = 0;
    // Removes the support seen at the point as one undo step; false, with nothing changed, when no
    // support is seen there (empty space, or a support hidden behind a model).
    virtual bool removeSupportAt(int x, int y) = 0;
    // The type of the parameters in force (working ones while editing supports).
    virtual int supportType() = 0;
    virtual bool hasPickedSupport() = 0;
    virtual bool deletePickedSupport() = 0;
    virtual bool clearPickedModelSupports(bool undoable) = 0;
    // An empty list means every model of the current level.
    virtual bool clearModelSupports(const ModelPtrs& models, bool undoable) = 0;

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
    // GUI thread: the shown plane and the picked mesh models whose boxes it crosses, as placed now;
    // no models when no plane is shown.
    virtual CutSnapshot cutSnapshot(const ModelPtrs& models) = 0;
    // Cuts every model of the snapshot by its plane, as placed in the snapshot, on the task thread:
    // the two pieces of each cut model, moved apart unless kept in place, and the models they
    // replace. A model the plane misses, or that has no mesh, is in neither list. The scene is not
    // touched. 0 done (the outputs replaced), 1 unknown failure, 2 out of memory, 3 another failure
    // (outputs kept).
    virtual int cutModels(ModelPtrs& pieces, ModelPtrs& originals, const CutSnapshot& snapshot, bool keepInPlace,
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

    // --- scaffolds (0 done or nothing needed, -1 refused; 1 to 3 as duplicatePickedModel) ---
    // A new top level on a plane of the given shape.
    virtual int addScaffold(const ScaffoldPlane::Rect& shape) = 0;
    // Only the top level can go; index 0, negative or the top's own index mean the top level.
    virtual int removeScaffold(int index) = 0;
    virtual int duplicateScaffold(int index) = 0;
    virtual int addScaffoldPlane(const ScaffoldPlane::Rect& shape) = 0;
    virtual int removeScaffoldPlane() = 0;
    virtual int setScaffoldPlaneShape(const ScaffoldPlane::Rect& shape) = 0;
    // With preview the template column follows the point instead of a column being added.
    virtual int addScaffoldColumnAt(int x, int y, const ScaffoldSupport::Geometry& geometry, bool preview) = 0;
    virtual int removeScaffoldColumnAt(int x, int y) = 0;
    virtual int removeScaffoldColumns() = 0;
};

}  // namespace graph
