#pragma once
// The on-screen edit tool: moves, turns and scales the picked models by mouse drags. It shows one
// gizmo around them (move arrows, rotation rings or a box wireframe), applies the change live
// while the mouse moves through a pending command, pushes that command on the undo history when the
// drag ends, and fills three labels with the offset, the sizes or the angle for the 3D view.
#include <memory>

#include "graph/BoxWireframe.h"
#include "graph/EditToolHook.h"
#include "MoveCommands.h"
#include "graph/MoveIndicator.h"
#include "graph/OverlayLabel.h"
#include "RotateCommands.h"
#include "graph/RotationGizmo.h"
#include "ScaleCommands.h"

namespace graph {

class EditTool : public EditToolHook {
public:
    enum Kind { NONE = 0, MOVE = 1, ROTATE = 2, SCALE = 3 };

    EditTool();
    EditTool(const EditTool&) = delete;
    EditTool& operator=(const EditTool&) = delete;
    ~EditTool() override;

    void setScene(Scene* scene) override { scene_ = scene; }
    int kind() const override { return kind_; }
    void render() override;

    void setKind(int kind);
    // Fits the rotation rings to the picked models (rotate tool only).
    void updateGizmo();
    void refresh() override;
    void resetGizmo();
    bool needsRedraw() const;
    // The ring under the window point (rotate tool with rings shown), else 0.
    int hitTest(const float windowPoint[2]) override;
    int hoveredRing() const { return hoveredRing_; }

    void beginDrag(const float windowPoint[2]);
    // A vertical move changes the height instead of the floor position.
    void drag(const float windowPoint[2], bool vertical);
    void endDrag();

    const OverlayLabel& xLabel() const { return xLabel_; }
    const OverlayLabel& yLabel() const { return yLabel_; }
    const OverlayLabel& zLabel() const { return zLabel_; }
    const MoveIndicator& moveIndicator() const { return moveIndicator_; }
    const RotationGizmo& rotationGizmo() const { return gizmo_; }
    RotationGizmo& rotationGizmo() { return gizmo_; }
    const BoxWireframe& boxWireframe() const { return wireframe_; }
    bool hasPendingCommand() const { return pendingMove_ || pendingRotate_ || pendingScale_; }

    // The picked models' box with their supports, lifted by the current level's height.
    tvmesh::BBox levelBox() const;

private:
    Scene* scene() const;
    bool hasPicked() const;
    tvmesh::Vec3 floorPointAt(const float windowPoint[2]) const;
    tvmesh::Vec3 depthPointAt(const float windowPoint[2]) const;
    void dragMove(const float windowPoint[2], bool vertical);
    void dragRotate(const float windowPoint[2]);
    void dragScale(const float windowPoint[2]);
    // Records every pending command on the undo history; its change is already applied.
    void pushPending();
    void setOffsetLabels(const tvmesh::Vec3& offset);
    void setSizeLabels();
    void setAngleLabel(const tvmesh::Vec3& point, double angleDeg);
    void clearLabels();
    void placeLabel(OverlayLabel& label, const tvmesh::Vec3& at, const QString& text, const Rgba& color) const;
    OverlayLabel& labelOfAxis(int axis);

    Scene* scene_ = nullptr;
    int kind_ = NONE;
    MoveIndicator moveIndicator_;
    RotationGizmo gizmo_;
    BoxWireframe wireframe_;
    std::unique_ptr<MoveCommand> pendingMove_;
    std::unique_ptr<RotateCommand> pendingRotate_;
    std::unique_ptr<ScaleCommand> pendingScale_;
    OverlayLabel xLabel_, yLabel_, zLabel_;
    float cursor_[2] = {0, 0};
    bool verticalStarted_ = false;
    tvmesh::Vec3 start_;
    tvmesh::Vec3 last_;
    int hoveredRing_ = 0;
    double startAngle_ = 0;
};

}  // namespace graph
