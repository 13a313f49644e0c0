#pragma once
// The one implementation of the editing interface. It owns the edit tool and the cut-plane
// indicator (the scene only points at them while they are installed); everything else lives in the
// scene, selection and undo-history singletons. GUI thread only.
#include <memory>

#include "EditManager.h"
#include "support/SupportRecords.h"
#include "EditTool.h"
#include "graph/PlaneIndicator.h"

namespace graph {

class Command;

class EditManagerImpl : public EditManager {
public:
    EditManagerImpl() = default;
    EditManagerImpl(const EditManagerImpl&) = delete;
    EditManagerImpl& operator=(const EditManagerImpl&) = delete;
    // Takes the tool and the indicator out of the scene if they are installed there.
    ~EditManagerImpl() override;

    bool addModels(const ModelPtrs& models, int extruder, bool pick) override;
    bool deleteModels(const ModelPtrs& models) override;
    bool replaceModels(const ModelPtrs& putIn, const ModelPtrs& takeOut) override;
    bool centerModels(const ModelPtrs& models) override;
    bool centerAndDropModels(const ModelPtrs& models) override;
    int duplicatePickedModel() override;
    bool deletePickedModel() override;
    bool movePickedModel(float dx, float dy, float dz) override;
    bool rotatePickedModel(float axisX, float axisY, float axisZ, float angleDeg) override;
    bool onPlatformPickedModel() override;
    bool centerPickedModel() override;
    bool maximizePickedModel(bool uniform, float margin) override;
    bool scalePickedModel(float sx, float sy, float sz) override;
    bool resetPickedModelPos() override;
    bool resetPickedModelRotation() override;
    bool resetPickedModelSize() override;
    bool setPickedModelExtruder(int extruder, int extruderMode) override;
    bool resetPickedModelExtruder() override;
    bool resetModelExtruder() override;
    void setEditTool(int kind) override;
    int editTool() override { return editTool_.kind(); }
    void beginToolDrag(int x, int y) override;
    void dragTool(int x, int y, bool vertical) override;
    void dimensionLabels(OverlayLabel& x, OverlayLabel& y, OverlayLabel& z) override;
    void endToolDrag() override;
    bool canUndo() override;
    bool canRedo() override;
    bool undoEdit() override;
    bool redoEdit() override;
    int pickedCount() override;
    int pickedSize(float& x, float& y, float& z) override;
    int pickedPosition(float& x, float& y, float& z) override;
    int pickedModelSupportCount() override;
    int generateSupports(SupportPtrs& out, const ModelPtrs& models, const SupportParams& params,
                         ProgressCallback callback, void* user) override;
    int generateModelSupports(SupportPtrs& out, const ModelPtr& model, const SupportParams& params,
                              ProgressCallback callback, void* user) override;
    int generatePickedSupports(SupportPtrs& out, const SupportParams& params, ProgressCallback callback,
                               void* user) override;
    void showActiveSupport() override;
    void hideActiveSupport() override;
    void clearActiveSupport() override;
    bool hoverSupportAt(int x, int y, const SupportParams& params, bool heightLine, bool preview) override;
    bool beginSupportConnection(int x, int y) override;
    bool dragSupportConnection(int x, int y, const SupportParams& params) override;
    bool addSupportConnection(int x, int y, const SupportParams& params) override;
    bool beginUnattachedSupport(int x, int y) override;
    bool dragUnattachedSupport(int x, int y, const SupportParams& params) override;
    bool addUnattachedSupport(int x, int y, const SupportParams& params) override;
    bool placeSupportAt(int x, int y, const SupportParams& params, bool preview) override;
    bool addGeneratedSupports(const SupportPtrs& supports) override;
    bool removeSupportAt(int x, int y) override;
    int supportType() override;
    bool hasPickedSupport() override;
    bool deletePickedSupport() override;
    bool clearPickedModelSupports(bool undoable) override;
    bool clearModelSupports(const ModelPtrs& models, bool undoable) override;
    bool orientModel(float x, float y, bool& refused) override;
    bool layoutModel(float spacing, int mode) override;
    void clearUndo() override;
    bool showCutPlane(int direction) override;
    bool setCutPlaneFromLine(float x0, float y0, float x1, float y1) override;
    bool hideCutPlane() override;
    bool cutPlane(float& a, float& b, float& c, float& d) override;
    bool setCutPosition(float position) override;
    CutSnapshot cutSnapshot(const ModelPtrs& models) override;
    int cutModels(ModelPtrs& pieces, ModelPtrs& originals, const CutSnapshot& snapshot, bool keepInPlace,
                  ProgressCallback callback, void* user) override;
    bool beginCutPlaneDrag(float x, float y) override;
    bool dragCutPlane(float x, float y) override;
    bool endCutPlaneDrag() override;
    int levelModel(const ModelPtr& model) override;
    int moveModels(const ModelPtrs& models) override;
    int mirrorPickedModel(int axis) override;
    int addScaffold(const ScaffoldPlane::Rect& shape) override;
    int removeScaffold(int index) override;
    int duplicateScaffold(int index) override;
    int addScaffoldPlane(const ScaffoldPlane::Rect& shape) override;
    int removeScaffoldPlane() override;
    int setScaffoldPlaneShape(const ScaffoldPlane::Rect& shape) override;
    int addScaffoldColumnAt(int x, int y, const ScaffoldSupport::Geometry& geometry, bool preview) override;
    int removeScaffoldColumnAt(int x, int y) override;
    int removeScaffoldColumns() override;

    // Model editing with at least one model picked.
    bool canEditPicked() const;
    EditTool& tool() { return editTool_; }
    PlaneIndicator& cutPlaneIndicator() { return cutPlaneIndicator_; }

private:
    // Support placement (defined with the support operations).
    bool placeSupport(const PickResult& pick, const SupportParams& params, bool preview);
    // The column from the press point up to the cursor's height, with its meshes; false when it
    // cannot be added (no height, or out of the current level's reach), which also marks it.
    bool unattachedColumn(support::SupportStructure& s, int x, int y, const SupportParams& params);

    static bool push(std::unique_ptr<Command> command);
    void showCutPlaneAt(const tvmesh::Plane& plane);
    // Pushes the command for the picked models when they can be edited.
    template <class C, class... Args>
    bool pushForPicked(Args&&... args);

    bool toolDragStarted_ = false;
    bool activeSupportShown_ = true;
    EditTool editTool_;
    int pressX_ = 0, pressY_ = 0;
    // Where a drawn support or an unattached column was started.
    PickResult pressPick_;
    PlaneIndicator cutPlaneIndicator_;
    // Plane offset of the cursor at the last cut-plane drag point.
    float cutDragOffset_ = 0;
};

}  // namespace graph
