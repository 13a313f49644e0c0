/*
 * Turns mouse drags into moves, rotations or scalings of the picked models. beginDrag creates a
 * pending command with a neutral value; each drag step undoes it, sets the total change since the
 * press and applies it again; endDrag hands it to the command stack. The models thus show the live
 * result while a whole drag becomes one history entry. The indicator, gizmo, wireframe and labels
 * follow the same values and are placed from the box of the picked models. Rotation also needs an
 * active gizmo ring when the drag begins.
 */
#include "EditTool.h"

#include <algorithm>
#include <cmath>

#include "graph/ColorTable.h"
#include "CommandStack.h"
#include "graph/Platform.h"
#include "graph/Scene.h"
#include "graph/Selection.h"
#include "graph/SlcModel.h"

namespace graph {

using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

constexpr float kTol = 0.001f;
// Window units of vertical mouse travel per 1 % of scaling.
constexpr float kScalePerPixel = 0.01f;
// Lower limit of the scale factor, which keeps models from collapsing to zero size.
constexpr float kMinScale = 0.001f;
const char* const kAxisTexts[3] = {"X = %1mm", "Y = %1mm", "Z = %1mm"};

// Axis 0 with 12.5 gives "X = 12.50mm".
QString millimetres(int axis, float value) { return QString(kAxisTexts[axis]).arg(value, 0, 'f', 2, ' '); }

}  // namespace

EditTool::EditTool() : gizmo_(1.0f) { wireframe_.visible = 0; }

EditTool::~EditTool() = default;

Scene* EditTool::scene() const { return scene_ ? scene_ : Scene::instance(); }

bool EditTool::hasPicked() const { return !Selection::instance()->pickedModels().empty(); }

BBox EditTool::levelBox() const {
    // Measured afresh: the models may have moved since they were picked.
    BBox box = modelsBoundingBox(Selection::instance()->pickedModels(), true);
    // The level height is added to z so that the box fits the scene coordinates used for picking
    // and drawing.
    const float h = scene()->currentLevelHeight();
    box.min.z += h;
    box.max.z += h;
    return box;
}

void EditTool::setKind(int kind) {
    kind_ = kind;
    if (hasPicked() && kind_ == ROTATE) updateGizmo();
}

void EditTool::updateGizmo() {
    if (kind_ != ROTATE) return;
    const BBox box = levelBox();
    const float ringWidth = ColorTable::instance()->ringWidth;
    float side = 0;
    if (const Platform* platform = scene()->platform()) side = std::max(platform->width(), platform->depth());
    // The larger of two sizes wins: a platform side of 120 gives 20, while a box diagonal of 60
    // with ring width 2 gives 32, so the rings enclose the models. Without a platform only the box
    // counts.
    gizmo_.setRadius(std::max(side / 6, box.size().length() * 0.5f + ringWidth));
    gizmo_.setCenter(box.center());
    const ModelPtrs& picked = Selection::instance()->pickedModels();
    // Slice-contour models can only be turned about z.
    const bool slices = std::any_of(picked.begin(), picked.end(),
                                    [](const ModelPtr& m) { return dynamic_cast<SlcModel*>(m.get()) != nullptr; });
    gizmo_.showRings(slices ? RotationGizmo::RING_Z : 0);
}

void EditTool::refresh() {
    if (kind_ == ROTATE) updateGizmo();
}

void EditTool::resetGizmo() {
    if (kind_ == ROTATE) gizmo_.reset();
}

bool EditTool::needsRedraw() const { return kind_ == ROTATE && gizmo_.needsRedraw(); }

int EditTool::hitTest(const float windowPoint[2]) {
    // Returns 0 when the gizmo is not in use or not shown, and hoveredRing_ then keeps its last
    // value.
    if (kind_ != ROTATE || !gizmo_.isShown()) return 0;
    Scene* s = scene();
    int viewport[4];
    s->viewport(viewport);
    hoveredRing_ = gizmo_.pick(windowPoint, s->pickMatrix(), s->projectionMatrix(), viewport);
    return hoveredRing_;
}

void EditTool::render() {
    if (!hasPicked()) return;
    switch (kind_) {
    case MOVE:
        moveIndicator_.render();
        break;
    case ROTATE:
        gizmo_.setRingWidth(ColorTable::instance()->ringWidth);
        gizmo_.render();
        break;
    case SCALE:
        wireframe_.render();
        break;
    default:
        break;
    }
}

Vec3 EditTool::floorPointAt(const float windowPoint[2]) const {
    float distance = 0;
    // Meets the view ray with the horizontal plane through the bottom of the picked models, which
    // gives sideways moves their x and y.
    return scene()->screenToPlane(windowPoint, levelBox().min.z, true, distance);
}

Vec3 EditTool::depthPointAt(const float windowPoint[2]) const {
    // The depth of the box centre is borrowed for the cursor, because a window point alone does
    // not fix a point in space.
    const Vec3 w = scene()->project(levelBox().center());
    return scene()->unproject(windowPoint[0], windowPoint[1], w.z);
}

void EditTool::beginDrag(const float windowPoint[2]) {
    if (!hasPicked()) return;
    // A drag that never ended still has its change applied: record it before starting anew.
    pushPending();
    cursor_[0] = windowPoint[0];
    cursor_[1] = windowPoint[1];
    const ModelPtrs picked = Selection::instance()->pickedModels();
    if (kind_ == MOVE) {
        // A zero move, so the first undo in dragMove takes back nothing.
        pendingMove_ = std::make_unique<MoveCommand>(picked, Vec3::ZERO);
        const Vec3 p = floorPointAt(windowPoint);
        start_ = last_ = {p.x, p.y, 0};
        verticalStarted_ = false;
        const BBox box = levelBox();
        moveIndicator_.position = {box.center().x, box.center().y, box.min.z};
        moveIndicator_.offset = Vec3::ZERO;
        moveIndicator_.visible = true;
        moveIndicator_.dirty = true;
    } else if (kind_ == ROTATE) {
        const int ring = gizmo_.activeRing();
        // Without an active ring no command is created, and dragRotate then does nothing for the
        // rest of the drag.
        if (ring == RotationGizmo::RING_NONE) return;
        gizmo_.startDrag();
        Vec3 ringPoint;
        startAngle_ = gizmo_.setStartAngle(windowPoint, ringPoint);
        const Vec3 axis = ring == RotationGizmo::RING_X ? Vec3{-1, 0, 0}
                          : ring == RotationGizmo::RING_Y ? Vec3{0, 1, 0}
                                                          : Vec3{0, 0, 1};
        pendingRotate_ = std::make_unique<RotateCommand>(picked, axis, 0.0f);
    } else if (kind_ == SCALE) {
        wireframe_.box = levelBox();
        pendingScale_ = std::make_unique<ScaleCommand>(picked, Vec3::UNIT_SCALE);
        wireframe_.visible = 1;
    }
}

void EditTool::drag(const float windowPoint[2], bool vertical) {
    if (!hasPicked()) return;
    if (kind_ == MOVE) dragMove(windowPoint, vertical);
    else if (kind_ == ROTATE) dragRotate(windowPoint);
    else if (kind_ == SCALE) dragScale(windowPoint);
}

void EditTool::dragMove(const float windowPoint[2], bool vertical) {
    Vec3 next;
    if (vertical) {
        const Vec3 p = depthPointAt(windowPoint);
        next = {last_.x, last_.y, p.z};
        // On the first vertical step both heights start from the cursor's depth point, so the
        // models do not jump by the gap between it and the floor point.
        if (!verticalStarted_) {
            start_.z = last_.z = p.z;
            verticalStarted_ = true;
        }
    } else {
        const Vec3 p = floorPointAt(windowPoint);
        next = {p.x, p.y, last_.z};
    }
    // The offset reached so far, to which this step is added: with start x 10, last x 14 and next
    // x 15 it becomes 4 + 1 = 5.
    Vec3 offset = last_ - start_;
    if (vertical) {
        // The height follows the projected difference; its sign comes from the cursor's y travel.
        const float m = std::fabs(next.z - last_.z);
        offset.z += windowPoint[1] - cursor_[1] > kTol ? m : -m;
    } else {
        offset.x += next.x - last_.x;
        offset.y += next.y - last_.y;
    }
    if (pendingMove_ && next.length() > kTol) {
        // The undo has to run while the command still holds the old offset; setting the new one
        // first would take back the wrong distance.
        pendingMove_->undo();
        pendingMove_->setOffset(offset);
        pendingMove_->redo();
        setOffsetLabels(offset);
    }
    last_ = next;
    cursor_[0] = windowPoint[0];
    cursor_[1] = windowPoint[1];
    moveIndicator_.offset = offset;
    moveIndicator_.dirty = true;
}

void EditTool::dragRotate(const float windowPoint[2]) {
    if (!pendingRotate_) return;
    Vec3 ringPoint;
    // The difference is brought back within one turn: a start of 350 and a current angle of -20
    // give -370, which becomes -10.
    double c = gizmo_.dragAngle(windowPoint, ringPoint) - startAngle_;
    if (c > 360) c -= 360;
    else if (c < -360) c += 360;
    pendingRotate_->undo();
    // The command takes radians, while the label below shows the same angle in degrees.
    pendingRotate_->setAngle(static_cast<float>(c * tvmesh::DEG_TO_RAD));
    pendingRotate_->redo();
    setAngleLabel(gizmo_.center() + ringPoint, c);
}

void EditTool::dragScale(const float windowPoint[2]) {
    if (!pendingScale_) return;
    // Back to the unscaled models first, since the new factor is measured from the press and not
    // from the previous step.
    pendingScale_->undo();
    // The cursor stays at the press point: the factor follows the whole travel since the press.
    const float delta = windowPoint[1] - cursor_[1];
    // Travel of +50 gives 1.5 and travel of -100 gives 1 / 2 = 0.5. The reciprocal keeps the
    // factor positive however far the cursor goes.
    float s = delta >= -kTol ? 1 + kScalePerPixel * delta : 1 / (1 - kScalePerPixel * delta);
    s = std::max(s, kMinScale);
    pendingScale_->setFactors({s, s, s});
    pendingScale_->redo();
    // Measured after the redo, so wireframe and size labels show the scaled models.
    wireframe_.box = levelBox();
    setSizeLabels();
}

void EditTool::pushPending() {
    CommandStack* stack = CommandStack::instance();
    // Undone and pushed for execution, so the history applies it the way it applies every command.
    const auto push = [stack](auto& pending) {
        if (!pending) return;
        pending->undo();
        stack->push(std::move(pending), true);
    };
    // beginDrag empties all three before it creates at most one, so the order of these calls does
    // not matter.
    push(pendingMove_);
    push(pendingRotate_);
    push(pendingScale_);
}

void EditTool::endDrag() {
    // Pushed even when the selection was lost during the drag: the models were already changed.
    pushPending();
    // Hides only the helper of the current kind, after the change itself has been handed over.
    if (kind_ == MOVE) moveIndicator_.visible = false;
    else if (kind_ == ROTATE) gizmo_.endDrag();
    else if (kind_ == SCALE) wireframe_.visible = 0;
    clearLabels();
}

void EditTool::placeLabel(OverlayLabel& label, const Vec3& at, const QString& text, const Rgba& color) const {
    const Vec3 w = scene()->project(at);
    label.x = static_cast<int32_t>(w.x);
    label.y = static_cast<int32_t>(w.y);
    label.text = text;
    label.r = color[0];
    label.g = color[1];
    label.b = color[2];
}

OverlayLabel& EditTool::labelOfAxis(int axis) { return axis == 0 ? xLabel_ : axis == 1 ? yLabel_ : zLabel_; }

void EditTool::setOffsetLabels(const Vec3& offset) {
    for (int a = 0; a < 3; ++a) {
        // Axes without movement get no label, so a move along x alone shows just the X text.
        if (std::fabs(offset[a]) <= kTol) continue;
        Vec3 at = moveIndicator_.position;
        at[a] += offset[a];
        // The even arrow numbers 0, 2 and 4 supply the colours for x, y and z.
        placeLabel(labelOfAxis(a), at, millimetres(a, offset[a]), moveIndicator_.arrow(2 * a).color);
    }
}

void EditTool::setSizeLabels() {
    const BBox& b = wireframe_.box;
    const Vec3 size = b.size();
    // Each label sits at the middle of a box edge running along its own axis.
    const Vec3 at[3] = {{(b.min.x + b.max.x) / 2, b.min.y, b.max.z},
                        {b.min.x, (b.min.y + b.max.y) / 2, b.max.z},
                        {b.min.x, b.min.y, (b.min.z + b.max.z) / 2}};
    for (int a = 0; a < 3; ++a)
        placeLabel(labelOfAxis(a), at[a], millimetres(a, size[a]), moveIndicator_.arrow(2 * a).color);
}

void EditTool::setAngleLabel(const Vec3& point, double angleDeg) {
    const int ring = gizmo_.activeRing();
    // With no single axis ring active there is no axis to label.
    if (ring != RotationGizmo::RING_X && ring != RotationGizmo::RING_Y && ring != RotationGizmo::RING_Z) return;
    const int axis = ring == RotationGizmo::RING_X ? 0 : ring == RotationGizmo::RING_Y ? 1 : 2;
    const QString text = QString("%1").arg(angleDeg, 0, 'f', 2, ' ') + QChar(0x00B0);
    placeLabel(labelOfAxis(axis), point, text, gizmo_.activeRingColor());
}

void EditTool::clearLabels() { xLabel_ = yLabel_ = zLabel_ = OverlayLabel(); }

}  // namespace graph
