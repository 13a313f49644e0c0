/*
 * Edits a working copy of height and temperature pairs, kept sorted by height so that row i of the
 * list shows points_[i]. editHeightTemps copies the caller's points in, runs the dialog and copies
 * them back after an accepted change. In between, the "+" and "-" handlers change the copy and the
 * rows together.
 */
#include "HeightTempDlg.h"

#include <algorithm>

#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

HeightTempDlg::HeightTempDlg(QWidget* parent) : HeightListDlg(parent, 27, 459, 460) {
    tempSpin.setDecimals(0);
    tempSpin.setSingleStep(10);
    tempSpin.setSuffix(UiTextTable::text(0));
    // Sets the range before the value: a new spin box ends near 100 and would cut the 200 below.
    onMachineIdChanged();
    tempSpin.setValue(200);
    buildLayout(&tempSpin);
    connect(&addButton(), &QPushButton::clicked, this, [this] { onAddHeightTemp(); });
    connect(&removeButton(), &QPushButton::clicked, this, [this] { onRemoveHeightTemp(); });
    connect(&UiStateMgr::instance(), &UiStateMgr::machineIdChanged, this, [this] { onMachineIdChanged(); });
}

QString HeightTempDlg::formatItem(const QPointF& point) {
    return QStringLiteral("%1mm,%2%3")
        .arg(QString::number(point.x(), 'f', 1), QString::number(point.y(), 'f', 0), UiTextTable::text(0));
}

bool HeightTempDlg::editHeightTemps(QVector<QPointF>& points) {
    points_ = points;
    showPoints(-1);
    // QPointF's own comparison is fuzzy; the caller must hear of every change.
    const auto exact = [](const QPointF& a, const QPointF& b) { return a.x() == b.x() && a.y() == b.y(); };
    if (!runModal()) return false;
    // The sizes are compared first, since std::equal would otherwise read past the end of a
    // shorter points. Adding a row and removing it again counts as no change.
    if (points_.size() == points.size() && std::equal(points_.begin(), points_.end(), points.begin(), exact))
        return false;
    points = points_;
    return true;
}

void HeightTempDlg::showPoints(int current) {
    QStringList texts;
    for (const QPointF& point : points_) texts << formatItem(point);
    showRows(texts, current);
}

void HeightTempDlg::onAddHeightTemp() {
    const double height = heightField().value();
    const auto same = [height](const QPointF& p) { return isSameHeight(p.x(), height); };
    const auto found = std::find_if(points_.begin(), points_.end(), same);
    if (found != points_.end()) {
        // A height already listed gets the new temperature instead of a second entry: 12.5 mm at
        // 200 becomes 12.5 mm at 210 in the same row.
        found->setY(tempSpin.value());
        rowList().setItemText(static_cast<int>(found - points_.begin()), formatItem(*found));
        return;
    }
    points_.append(QPointF(height, tempSpin.value()));
    std::sort(points_.begin(), points_.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    // Sorting moves the new point, so it is looked up again: adding 10 to heights 5 and 20 makes
    // row 1 current.
    showPoints(static_cast<int>(std::find_if(points_.begin(), points_.end(), same) - points_.begin()));
}

void HeightTempDlg::onRemoveHeightTemp() {
    const int row = takeCurrentRow();
    if (row >= 0 && row < points_.size()) points_.removeAt(row);
}

void HeightTempDlg::onMachineIdChanged() {
    // A lower limit pulls the field's value down with it; points already in the list keep their
    // temperatures.
    tempSpin.setRange(0, UiStateMgr::instance().machine()->maxExtruderTemp);
}
