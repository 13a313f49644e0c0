/*
 * Converts between rows of the bar and heights of the models, and links the bar with the scene and
 * the table dialog. Mouse moves store the position that painting and the context menu use later;
 * the menu fixes a height and its action opens the dialog there. An accepted edit changes the
 * process-wide table, then the scene's stops, then the bar. The table may be in any order, since
 * the computations here work on a sorted copy.
 */
#include "LHeightEditWgt.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/MsgBox.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {

constexpr TextId kEditText = 462;  // "Add/Delete Layer Height"
// No context menu below this top: there is nothing to add a height to.
constexpr float kMenuTopMm = 0.1F;

// A mark's row, clamped to a little beyond the bar before it becomes an int.
int markRow(double height, double top, int h) {
    // Rows count downwards while heights count upwards: with a top of 100 mm and 200 rows, a stop
    // at 25 mm lands on row 200 - 50 = 150.
    const double row = std::clamp(h - height / top * h, -1.0, h + 1.0);
    return static_cast<int>(std::lround(row));
}

}  // namespace

LHeightEditWgt::LHeightEditWgt(QWidget* parent) : QWidget(parent), dialog_(new LHeightEditDlg(MsgBox::parent())) {
    setMouseTracking(true);
    action_.setText(UiTextTable::text(kEditText));
    // menuZ_ is read when the action fires, so the action uses the height stored just before the
    // menu opened.
    connect(&action_, &QAction::triggered, this, [this] { editLayerHegiht(menuZ_); });
}

// If the main window has already deleted the dialog, the pointer is null and the delete does
// nothing.
LHeightEditWgt::~LHeightEditWgt() { delete dialog_.data(); }

// Returns 0 for a top that is too low or not finite, so callers need only one test before they
// divide by it.
float LHeightEditWgt::modelTop() {
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    GraphMgr::instance().sceneBoundingBox(min, max, true);
    return std::isfinite(max[2]) && max[2] >= kNoTopMm ? max[2] : 0.0F;
}

// The reverse of markRow: row 0 is the top and the lower edge is 0 mm. With a top of 100 mm and
// 200 rows, row 50 gives 75 mm.
float LHeightEditWgt::heightAtRow(int y, float top) const {
    return height() > 0 ? static_cast<float>(height() - y) * top / static_cast<float>(height()) : 0.0F;
}

double LHeightEditWgt::layerPercentAt(double z, double top) {
    // The leading :: is needed; without it the name would find this two-argument member instead of
    // the free function.
    return ::layerPercentAt(sortedByHeight(varLayerHeights()), z, top);
}

QColor LHeightEditWgt::layerColorAt(double z, double top) {
    return ::layerColorAt(sortedByHeight(varLayerHeights()), z, top);
}

void LHeightEditWgt::updateLayerHeights(bool on) {
    GraphMgr& graph = GraphMgr::instance();
    graph.setShowLayerHeights(on);
    // Switching off leaves the stops handed over earlier as they are.
    if (!on) return;
    graph.setLayerHeights(layerHeightStops(sortedByHeight(varLayerHeights()), modelTop()));
}

// An accepted change also switches the scene's colouring on, whatever its state was before.
void LHeightEditWgt::editLayerHegiht(float z) {
    if (!dialog_ || !dialog_->editHeights(varLayerHeights(), z)) return;
    updateLayerHeights(true);
    varLayerHeightsChanged() = true;
    update();
}

void LHeightEditWgt::editLayerHegiht() { editLayerHegiht(-1); }

void LHeightEditWgt::mouseMoveEvent(QMouseEvent* event) {
    mousePos_ = event->pos();
    hover_ = true;
    const float top = modelTop();
    if (top > 0) {
        const QColor marker = layerHeightColor(0);
        GraphMgr::instance().setHeightLine(heightAtRow(mousePos_.y(), top), marker.redF(), marker.greenF(),
                                           marker.blueF());
    }
    update();
}

void LHeightEditWgt::leaveEvent(QEvent*) {
    hover_ = false;
    // The lowest float value moves the line far below the plate, away from the models.
    GraphMgr::instance().setHeightLine(-FLT_MAX, 0, 0, 0);
    update();
}

void LHeightEditWgt::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const float top = modelTop();
    if (top <= 0) {
        painter.fillRect(rect(), layerHeightColor(10));
        return;
    }
    // One sorted copy for the whole picture rather than one per row.
    const HeightTable sorted = sortedByHeight(varLayerHeights());
    painter.drawImage(QRect(0, 0, w, h), layerHeightColumn(sorted, h, top));
    // An open menu can take the mouse away from the bar, which clears hover_; the second test
    // keeps the line at the row the menu refers to.
    if (hover_ || menu_.isVisible())
        painter.fillRect(QRect(QPoint(0, mousePos_.y() - 1), QPoint(w - 1, mousePos_.y() + 1)), layerHeightColor(0));
    const int x1 = static_cast<int>(std::lround(0.1 * w));
    for (const QPointF& stop : sorted) {
        // The stops are sorted, so the first one above the top ends the loop: all later ones lie
        // at least as high.
        if (fuzzyGreater(stop.x(), top)) break;
        const int y = markRow(stop.x(), top, h);
        painter.fillRect(QRect(QPoint(x1, y - 1), QPoint(w - x1 - 1, y + 1)), Qt::white);
    }
}

void LHeightEditWgt::contextMenuEvent(QContextMenuEvent* event) {
    const float top = modelTop();
    if (top >= kMenuTopMm) {
        menuZ_ = heightAtRow(mousePos_.y(), top);
        menu_.clear();
        menu_.addAction(&action_);
        menu_.exec(mapToGlobal(mousePos_));
    }
    event->accept();
    // exec returns only once the menu has closed, so the line stays up to this point.
    hover_ = false;
    update();
}

void LHeightEditWgt::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) action_.setText(UiTextTable::text(kEditText));
    QWidget::changeEvent(event);
}
