/*
 * Turns mouse, wheel and key events into calls on GraphMgr and paints the result. A press picks
 * and stores the hit in pressPicked_; the press or a following move starts a gesture, recorded in
 * a dragging flag or in the overlay's active line or band, and later moves continue it until the
 * release ends it. The mouse handlers let the base class serve the overlay widgets first, and
 * presses, releases and double clicks accepted there go no further. Painting reuses the picture
 * kept in frame_ until a signal or redraw() invalidates it.
 */
#include "GraphicsScene.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>
#include <new>

#include "GraphMgr.h"
#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/SupportParamsFill.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/edit/CutDlgMgr.h"

namespace {

// UI modes.
constexpr int kModelMode = 0;
// In a UI mode other than these two a press picks nothing and hovering does nothing, while drags
// still pan and turn the view.
constexpr int kSupportMode = 2;
// Model edit modes.
constexpr int kMoveTool = 0;
constexpr int kRotateTool = 1;
constexpr int kScaleTool = 2;
constexpr int kCutTool = 3;
// Rotate mode of "Surface to Platform".
constexpr int kSurfaceToPlatform = 1;
// Cut mode "Draw With Mouse".
constexpr int kDrawCutLine = 0;
// Support edit modes.
constexpr int kAddSupport = 0;
constexpr int kDeleteSupport = 1;
constexpr int kSelectModel = 2;
// Pick types.
constexpr int kPickReplace = 0;
constexpr int kPickToggle = 1;
constexpr int kPickAdd = 2;

constexpr TextId kErrorTitle = 10;
constexpr TextId kWarningTitle = 35;
constexpr TextId kOutOfMemoryText = 507;
constexpr TextId kOrientRefusedText = 542;

// One notch of a wheel and the zoom it makes.
constexpr float kWheelNotch = 120.0f;
constexpr float kWheelZoom = 1.1f;

// Press and release within this distance make a click.
constexpr double kClickDistance = 1e-12;

// Exactly this modifier, no other.
bool ctrlOnly(Qt::KeyboardModifiers modifiers) { return modifiers == Qt::ControlModifier; }
bool shiftOnly(Qt::KeyboardModifiers modifiers) { return modifiers == Qt::ShiftModifier; }

// Type 0 is the tree support, which is dragged out; the other types are placed by a single press.
bool linearSupports() { return ConfigMgr::instance().support.type != 0; }

// The cast drops the fraction, so 12.9 gives 12, and both -0.4 and 0.4 give 0.
int truncated(double value) { return static_cast<int>(value); }

}  // namespace

GraphicsScene::GraphicsScene() {
    GraphMgr& graph = GraphMgr::instance();
    connect(&graph, &GraphMgr::sceneUpdated, this, [this] { redraw(); });
    // Every other change of what the scene shows makes the kept frame stale as well, whether or not
    // it asks for a paint itself.
    const auto stale = [this] { frame_.invalidate(); };
    // The variable's type admits only signals without parameters. A signal that has some needs a
    // connect of its own, where the lambda simply ignores them.
    for (void (GraphMgr::*change)() :
         {&GraphMgr::cutPosChanged, &GraphMgr::gcodeLoaded, &GraphMgr::modelRepaired, &GraphMgr::modelCntChanged,
          &GraphMgr::pickedModelChanged, &GraphMgr::pickedModelMoved, &GraphMgr::pickedModelRotated,
          &GraphMgr::pickedModelScaled, &GraphMgr::pickedSupportChanged, &GraphMgr::projLoaded,
          &GraphMgr::undoRedoEdit})
        connect(&graph, change, this, stale);
    connect(&graph, &GraphMgr::modelLoaded, this, stale);
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::uiModeChanged, this, stale);
    connect(&state, &UiStateMgr::machineIdChanged, this, stale);
    // With no receiver of `changed`, Qt hands each batch of changes straight to the view and paints
    // it at once: a change of the 3D scene and one of an overlay widget in the same step (the layer
    // slider moving the preview) cost two full frames. With a receiver the view only asks for a
    // repaint, and Qt merges every request before the next paint into one frame.
    connect(this, &QGraphicsScene::changed, this, [] {});
}

void GraphicsScene::redraw() {
    // update() alone would paint the kept frame again, which is enough for the overlay but would
    // show the old 3D picture.
    frame_.invalidate();
    update();
}

QPointF GraphicsScene::viewPoint(const QPointF& scenePos) const {
    // With a scene 600 high, scene y 590 becomes 10 and scene y 0 becomes 600.
    return QPointF(scenePos.x(), sceneRect().height() - scenePos.y());
}

// For type 0 the layer count from the conversion is replaced. 0.2f is slightly more than 0.2, so a
// height of 0.5 gives 2.49999996, plus 0.5 is 2.99999996, and the cast yields 2; dividing by an
// exact 0.2 would yield 3.
void GraphicsScene::loadSupportParams(SupportParams& params) {
    const SupportSettings& settings = ConfigMgr::instance().support;
    params = supportParamsFromSettings(settings);
    // The foot's height setting counted in layers of 0.2 mm, in double precision here.
    if (params.type == 0) params.baseLayers = static_cast<int>(settings.treeBaseHeight / static_cast<double>(0.2f) + 0.5);
}

void GraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mousePressEvent(event);
    if (event->isAccepted() || event->button() != Qt::LeftButton) return;
    GraphMgr& graph = GraphMgr::instance();
    const UiStateMgr& ui = UiStateMgr::instance();
    const QPointF p = viewPoint(event->scenePos());
    const int x = truncated(p.x()), y = truncated(p.y());
    const bool ctrl = ctrlOnly(event->modifiers());
    // Set before any pick below. Ctrl together with Shift is not ctrlOnly, so it replaces like a
    // plain press.
    graph.setPickType(ctrl ? kPickToggle : kPickReplace);
    if (ui.uiMode() == kModelMode) {
        // The hit is kept for the release, where a click that hit nothing clears the selection,
        // and for the double click.
        pressPicked_ = graph.pick(x, y, false);
        if (ui.modelEditMode() == kRotateTool && ui.modelRotateMode() == kSurfaceToPlatform) {
            graph.pickFaceAt(x, y);
        } else if (pressPicked_ && ui.modelEditMode() == kCutTool &&
                   graph.hoverCutPlane(static_cast<float>(p.x()), static_cast<float>(p.y()))) {
            // From here dragMouse() sends each move to the cut plane, ahead of the tests that
            // would start another gesture.
            cutPlaneDragging_ = true;
        }
    } else if (ui.uiMode() == kSupportMode && !TaskMgr::instance().isBusy()) {
        // Support presses are dropped while a task is running.
        pressSupport(p, ctrl);
    }
}

void GraphicsScene::pressSupport(const QPointF& p, bool ctrl) {
    GraphMgr& graph = GraphMgr::instance();
    const int x = truncated(p.x()), y = truncated(p.y());
    switch (UiStateMgr::instance().supportEditMode()) {
        case kAddSupport:
            // Tree supports are placed by dragging them out instead.
            if (!ctrl && linearSupports()) {
                SupportParams params;
                loadSupportParams(params);
                graph.supportPressAt(x, y, params, false);
            }
            break;
        case kDeleteSupport:
            // Ctrl spares the support and only picks, so that several can be gathered; a Ctrl drag
            // in this mode opens the selection band.
            if (ctrl) {
                pressPicked_ = graph.pick(x, y, false);
            } else {
                graph.removeSupportAt(x, y);
                // Removal counts as hitting nothing, so releasing at the same spot without Ctrl
                // also clears the picked supports.
                pressPicked_ = false;
            }
            break;
        case kSelectModel:
            pressPicked_ = graph.pickModel(x, y, false);
            break;
        default:
            break;
    }
}

void GraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseMoveEvent(event);
    // A move accepted by an overlay widget skips the drag but still reaches hover().
    if (!event->isAccepted() && dragMouse(event)) return;
    hover(viewPoint(event->scenePos()), ctrlOnly(event->modifiers()));
}

void GraphicsScene::hover(const QPointF& p, bool ctrl) {
    GraphMgr& graph = GraphMgr::instance();
    const UiStateMgr& ui = UiStateMgr::instance();
    const int x = truncated(p.x()), y = truncated(p.y());
    if (ui.uiMode() == kModelMode) {
        // The last argument is true for hovering and false for the picks made by a press.
        graph.pick(x, y, true);
        return;
    }
    if (ui.uiMode() != kSupportMode) return;
    switch (ui.supportEditMode()) {
        case kDeleteSupport:
            graph.pick(x, y, true);
            break;
        case kSelectModel:
            graph.pickModel(x, y, true);
            break;
        case kAddSupport:
            // Only this branch waits for a running task; the hover picks above go on meanwhile.
            if (!TaskMgr::instance().isBusy()) {
                SupportParams params;
                loadSupportParams(params);
                // The last argument follows the condition under which a press places a support: a
                // linear type and no Ctrl.
                graph.hoverSupportAt(x, y, params, true, linearSupports() && !ctrl);
            }
            break;
        default:
            break;
    }
}

// Gestures already running are served first, whatever the modifiers or the UI state say by now, so
// releasing Ctrl in mid-drag does not turn a band into a pan. Only when none is running do the
// buttons choose a new one.
bool GraphicsScene::dragMouse(QGraphicsSceneMouseEvent* event) {
    GraphMgr& graph = GraphMgr::instance();
    const UiStateMgr& ui = UiStateMgr::instance();
    const QPointF p = viewPoint(event->scenePos());
    // A new gesture starts from the previous position, so the step that triggered it is not lost.
    const QPointF q = viewPoint(event->lastScenePos());
    const int px = truncated(p.x()), py = truncated(p.y());
    const int qx = truncated(q.x()), qy = truncated(q.y());
    const bool ctrl = ctrlOnly(event->modifiers());
    const bool shift = shiftOnly(event->modifiers());
    const int uiMode = ui.uiMode();
    const int editMode = ui.modelEditMode();

    // The rotate tool counts only in rotate mode 0. In "Surface to Platform" a plain left drag
    // therefore pans the view.
    const bool gizmoMode = uiMode == kModelMode &&
                           (editMode == kMoveTool || editMode == kScaleTool ||
                            (editMode == kRotateTool && ui.modelRotateMode() == 0));
    const bool cutLineMode = uiMode == kModelMode && editMode == kCutTool && ui.modelCutMode() == kDrawCutLine;
    const bool treeAddMode = uiMode == kSupportMode && ui.supportEditMode() == kAddSupport && !linearSupports();
    const bool picked = graph.pickedCount() != 0;
    // Models that carry supports are not lifted off the plate.
    const bool toolFlag = shift && !(editMode == kMoveTool && graph.pickedModelSupportCount() > 0);

    if (toolDragging_) {
        // Shift is read anew at each move, so pressing or releasing it changes a drag that is
        // under way.
        graph.dragTool(px, py, toolFlag);
        return true;
    }
    if (overlay_.isLineActive()) {
        // Only the overlay above the scene changes while the line or band is dragged.
        overlay_.setLineEnd(p);
        update();
        return true;
    }
    if (overlay_.isRectActive()) {
        overlay_.setRectEnd(p);
        update();
        return true;
    }
    if (cutPlaneDragging_) {
        graph.dragCutPlane(static_cast<float>(p.x()), static_cast<float>(p.y()));
        return true;
    }
    if (supportDragging_) {
        SupportParams params;
        // Settings are read per move and again at the release, so the support added there uses the
        // values valid at that moment.
        loadSupportParams(params);
        graph.mouseDrag(px, py, params);
        return true;
    }
    // The comparisons below want exactly one button. With left and right held together none
    // matches, and the move ends up in hover().
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::LeftButton) {
        // Tested before the tools, so in model mode a Ctrl drag makes a selection band even while
        // a tool is chosen.
        if (ctrl && (uiMode == kModelMode || (uiMode == kSupportMode && ui.supportEditMode() == kDeleteSupport))) {
            overlay_.beginRect(q);
            overlay_.setRectEnd(p);
            return true;
        }
        // With nothing to drag, a left drag in a tool mode matches none of the later cases either:
        // the view stays still and the move only hovers.
        if (gizmoMode && (picked || graph.hasSlcModel())) {
            // Replaces the type chosen by the press; the next press sets it again.
            graph.setPickType(kPickAdd);
            graph.beginToolDrag(qx, qy);
            graph.dragTool(px, py, shift);
            toolDragging_ = true;
            return true;
        }
        if (cutLineMode && picked) {
            overlay_.beginLine(q);
            overlay_.setLineEnd(p);
            return true;
        }
        if (treeAddMode && !TaskMgr::instance().isBusy()) {
            // If the press is refused, the flag stays false and the next move tries again from its
            // own previous position. The move counts as used either way, so the view does not pan.
            if (graph.mousePress(qx, qy)) {
                SupportParams params;
                loadSupportParams(params);
                graph.mouseDrag(px, py, params);
                supportDragging_ = true;
            }
            return true;
        }
        // The left button pans only where it has no other job, for example while deleting
        // supports.
        if (!shift && !gizmoMode && !cutLineMode && !treeAddMode) {
            graph.panView(px, py, qx, qy);
            return true;
        }
    }
    if (buttons == Qt::MiddleButton || (buttons == Qt::RightButton && shift)) {
        graph.panView(px, py, qx, qy);
        return true;
    }
    // Shift swaps the two view gestures: left pans and right turns without it, left turns and
    // right pans with it.
    if ((buttons == Qt::LeftButton && shift && !gizmoMode && !cutLineMode) ||
        (buttons == Qt::RightButton && !shift)) {
        // The differences stay untruncated, so movements below one pixel still count. View y grows
        // upward, so dragging 10 pixels down, say from view y 500 to 490, tilts by +10, and 10 to
        // the right turns by +10.
        graph.rotateViewZ(static_cast<float>(p.x() - q.x()));
        graph.tiltView(static_cast<float>(q.y() - p.y()));
        return true;
    }
    return false;
}

void GraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseReleaseEvent(event);
    if (event->isAccepted() || event->button() != Qt::LeftButton) return;
    GraphMgr& graph = GraphMgr::instance();
    const UiStateMgr& ui = UiStateMgr::instance();
    const QPointF pressPos = event->buttonDownScenePos(Qt::LeftButton);
    // Only the end points are compared: going from (200, 150) to (201, 150) is no click, while a
    // drag that returns to its exact start is one.
    const bool click = std::fabs(event->scenePos().x() - pressPos.x()) <= kClickDistance &&
                       std::fabs(event->scenePos().y() - pressPos.y()) <= kClickDistance;
    const bool ctrl = ctrlOnly(event->modifiers());
    const int uiMode = ui.uiMode();

    if (uiMode == kModelMode && !pressPicked_ && click && !ctrl) {
        graph.clearPicked();
    } else if (uiMode == kSupportMode && ui.supportEditMode() == kSelectModel && !pressPicked_ && click) {
        graph.clearPicked();
    }
    // Separate from the chain above, so one click in select-model mode can clear both models and
    // supports.
    if (uiMode == kSupportMode && !pressPicked_ && click && !ctrl) graph.clearPickedSupports();
    if (toolDragging_) {
        // The whole drag becomes one undoable step.
        graph.endToolDrag();
        // dragMouse() looks at this flag before the buttons, so leaving it set would keep the
        // model moving with no button down.
        toolDragging_ = false;
    }
    if (overlay_.isLineActive()) {
        if (overlay_.finishLine()) {
            // The overlay was fed view points, so its coordinates go to the gateway without
            // another flip of y.
            const QPointF start = overlay_.lineStart(), end = overlay_.lineEnd();
            graph.setCutPlane(static_cast<float>(start.x()), static_cast<float>(start.y()),
                              static_cast<float>(end.x()), static_cast<float>(end.y()));
            CutDlgMgr::instance()->setCutPlaneDrawn(true);
        }
        // Needed even when finishLine() rejects the line, because the drawn line has to vanish
        // from the view.
        redraw();
    }
    if (overlay_.isRectActive()) {
        if (overlay_.finishRect()) {
            const QPointF first = overlay_.rectFirst(), second = overlay_.rectSecond();
            graph.pickInRect(truncated(first.x()), truncated(first.y()), truncated(second.x()), truncated(second.y()));
        }
        redraw();
    }
    if (cutPlaneDragging_) {
        graph.endCutPlaneDrag();
        cutPlaneDragging_ = false;
    }
    if (supportDragging_) {
        const QPointF p = viewPoint(event->scenePos());
        SupportParams params;
        loadSupportParams(params);
        // Moves only updated the drag; the support is added here, at the release point.
        graph.addSupportAt(truncated(p.x()), truncated(p.y()), params);
        supportDragging_ = false;
    }
}

// Qt delivers the second press of a double click here instead of to mousePressEvent(), so
// pressPicked_ still holds the result of the first press.
void GraphicsScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (event->isAccepted() || event->button() != Qt::LeftButton) return;
    GraphMgr& graph = GraphMgr::instance();
    const UiStateMgr& ui = UiStateMgr::instance();
    const QPointF p = viewPoint(event->scenePos());
    const int x = truncated(p.x()), y = truncated(p.y());
    const bool modelMode = ui.uiMode() == kModelMode;
    if (modelMode && ui.modelEditMode() == kRotateTool && ui.modelRotateMode() == kSurfaceToPlatform) {
        bool hasSupports = false;
        graph.orientModel(x, y, &hasSupports);
        if (hasSupports) {
            MsgBox::show(QMessageBox::Warning, UiTextTable::text(kWarningTitle), UiTextTable::text(kOrientRefusedText),
                         QMessageBox::Ok);
        }
    } else if (modelMode && ui.modelEditMode() == kCutTool && graph.pickedCount() > 0) {
        CutDlgMgr::instance()->processStartCut();
    }
    // Skipped only in model mode when the first press hit something; in the other modes it runs
    // regardless of that press.
    if (!(modelMode && pressPicked_)) graph.clickVolumeFace(x, y);
}

void GraphicsScene::wheelEvent(QGraphicsSceneWheelEvent* event) {
    QGraphicsScene::wheelEvent(event);
    if (!event->isAccepted() && event->orientation() == Qt::Vertical) {
        // A delta of 120 gives 1.1, 240 gives 1.21 and 60 about 1.049. A delta of -120 gives
        // 1/1.1, so a notch back undoes a notch forward.
        const float factor = std::pow(kWheelZoom, static_cast<float>(event->delta()) / kWheelNotch);
        const QPointF p = viewPoint(event->scenePos());
        GraphMgr::instance().zoomViewAt(truncated(p.x()), truncated(p.y()), factor);
    }
    // Also for horizontal wheels, which zoom nothing: an unaccepted event would go on to the
    // view's own scroll handling.
    event->accept();
}

void GraphicsScene::keyPressEvent(QKeyEvent* event) {
    // Acts on the key itself, since hover() learns of Ctrl only at the next mouse move.
    if (event->key() == Qt::Key_Control) GraphMgr::instance().clearActiveSupport();
    QGraphicsScene::keyPressEvent(event);
}

void GraphicsScene::focusOutEvent(QFocusEvent*) {
    // A drag cut short by a focus change ends as if released; its line or band is dropped.
    if (toolDragging_) {
        GraphMgr::instance().endToolDrag();
        toolDragging_ = false;
    }
    if (overlay_.isLineActive()) overlay_.finishLine();
    if (overlay_.isRectActive()) overlay_.finishRect();
    if (cutPlaneDragging_) {
        GraphMgr::instance().endCutPlaneDrag();
        cutPlaneDragging_ = false;
    }
}

void GraphicsScene::drawBackground(QPainter* painter, const QRectF&) {
    // The scene draws itself with OpenGL into the viewport's context; the painter's own GL state is
    // put aside meanwhile so that the overlay drawn afterwards finds it intact.
    painter->beginNativePainting();
    // Width and height are in logical pixels but the frame is in device pixels: 800 wide at a
    // ratio of 1.25 makes 1000.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QSize size(qRound(painter->device()->width() * ratio), qRound(painter->device()->height() * ratio));
    try {
        // When the kept frame can be shown, the costly render is skipped altogether.
        if (!frame_.show(size, ratio)) {
            GraphMgr::instance().render();
            // A frame that may show only part of the picture is followed by another.
            if (!frame_.keep(size, ratio)) QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
        }
    } catch (const std::bad_alloc&) {
        // The begin above needs its end on this path too, and before the message box, which can
        // cause paints of its own.
        painter->endNativePainting();
        GraphMgr::instance().removeRenderFailedModels();
        MsgBox::show(QMessageBox::Critical, UiTextTable::text(kErrorTitle), UiTextTable::text(kOutOfMemoryText),
                     QMessageBox::Ok);
        return;
    }
    painter->endNativePainting();
}

// Painted at every update, also over a kept frame, which is why a moving line or band needs no new
// 3D render.
void GraphicsScene::drawForeground(QPainter* painter, const QRectF& rect) { overlay_.paint(painter, rect); }
