/*
 * Runs a modal editor on a private copy of the height table. editHeights fills the copy and the
 * row list from the caller's table, and the add and remove slots then change both together, so
 * that row i of the list shows stop i of the copy. That match must hold, because the selected row
 * number is used directly as an index into the copy. Models that change size in the scene move the
 * upper limit of the height field.
 */
#include "LHeightEditDlg.h"

#include <QEvent>
#include <QGridLayout>

#include <algorithm>
#include <cmath>

#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {

constexpr TextId kTitleText = 462;  // "Add/Delete Layer Height"
constexpr TextId kAddText = 463;
constexpr TextId kRemoveText = 464;
constexpr TextId kHeightTip = 673;
constexpr TextId kPercentTip = 674;
constexpr TextId kAddTip = 675;
constexpr TextId kRemoveTip = 676;
// Two stops closer than this are one stop.
constexpr double kSameHeightMm = 0.005;

// The comparison is exact and depends on order. Adding a stop sorts the copy, so adding one to an
// unsorted table and removing it again still counts as a change.
bool sameTable(const HeightTable& a, const HeightTable& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (!(a[i].x() == b[i].x() && a[i].y() == b[i].y())) return false;  // a NaN differs from itself
    return true;
}

}  // namespace

LHeightEditDlg::LHeightEditDlg(QWidget* parent) : ConfigDlg(parent) {
    height_.setRange(0, 300);
    height_.setDecimals(2);
    height_.setSingleStep(1);
    height_.setSuffix(QStringLiteral("mm"));
    height_.setValue(0);
    percent_.setRange(15, 100);
    percent_.setDecimals(0);
    percent_.setSingleStep(5);
    percent_.setSuffix(QStringLiteral("%"));
    percent_.setValue(50);
    addBtn_.setText(QStringLiteral("+"));
    removeBtn_.setText(QStringLiteral("-"));
    removeBtn_.setEnabled(false);
    saveBtn.hide();
    retranslate();

    auto* grid = new QGridLayout(&frame);
    grid->addWidget(&addLabel_, 0, 0);
    grid->addWidget(&height_, 0, 1);
    grid->addWidget(&percent_, 0, 2);
    grid->addWidget(&addBtn_, 0, 3);
    grid->addWidget(&removeLabel_, 1, 0);
    grid->addWidget(&rows_, 1, 1, 1, 2);
    grid->addWidget(&removeBtn_, 1, 3);

    connect(&okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(&addBtn_, &QPushButton::clicked, this, &LHeightEditDlg::onAddZHeight);
    connect(&removeBtn_, &QPushButton::clicked, this, &LHeightEditDlg::onRemoveZHeight);
    // Keeps the limit of the height field in step with the scene, also between two runs of the
    // dialog.
    connect(&GraphMgr::instance(), &GraphMgr::projStateUpdated, this, &LHeightEditDlg::onModelSizeChanged);
    adjustDlgSize();
}

QString LHeightEditDlg::formatItem(const QPointF& point) {
    return QStringLiteral("%1mm,%2%").arg(QString::number(point.x(), 'f', 2), QString::number(point.y(), 'f', 0));
}

// A negative z leaves the height field at its last value. Otherwise the search for the nearest row
// uses z itself, not the field, which clamps and rounds it. On a tie the earlier row wins: with
// stops at 10 and 20 mm, a z of 15 selects the 10 mm row.
bool LHeightEditDlg::editHeights(HeightTable& table, float z) {
    copy_ = table;
    rows_.clear();
    for (const QPointF& point : copy_) rows_.addItem(formatItem(point));
    removeBtn_.setEnabled(!copy_.isEmpty());
    if (z >= 0) {
        height_.setValue(z);
        int nearest = -1;
        for (int i = 0; i < copy_.size(); ++i)
            if (nearest < 0 || std::abs(copy_[i].x() - z) < std::abs(copy_[nearest].x() - z)) nearest = i;
        if (nearest >= 0) rows_.setCurrentIndex(nearest);
    }
    // A cancelled run returns here before the caller's table is touched; the edited copy is simply
    // replaced at the next call.
    if (exec() != QDialog::Accepted || sameTable(copy_, table)) return false;
    table = copy_;
    return true;
}

int LHeightEditDlg::rowAt(double height) const {
    for (int i = 0; i < copy_.size(); ++i)
        if (std::abs(copy_[i].x() - height) < kSameHeightMm) return i;
    return -1;
}

// A stop that is already at this height keeps its exact height and row and gets only the new
// percent, so neither sorting nor a new row is needed.
void LHeightEditDlg::onAddZHeight() {
    const int same = rowAt(height_.value());
    if (same >= 0) {
        copy_[same].setY(percent_.value());
        rows_.setItemText(same, formatItem(copy_[same]));
        return;
    }
    if (rows_.count() == 0) removeBtn_.setEnabled(true);
    copy_.append(QPointF(height_.value(), percent_.value()));
    copy_ = sortedByHeight(copy_);
    // The new stop may land in the middle, so the list grows by a blank row and all texts are
    // written again: 15 mm added between 10 and 20 mm takes row 1 and pushes 20 mm to row 2.
    rows_.addItem(QString());
    renewRows();
    rows_.setCurrentIndex(rowAt(height_.value()));
}

void LHeightEditDlg::renewRows() {
    for (int i = 0; i < copy_.size(); ++i) rows_.setItemText(i, formatItem(copy_[i]));
}

void LHeightEditDlg::onRemoveZHeight() {
    const int row = rows_.currentIndex();
    // An empty list has the current index -1, which must not reach remove.
    if (row < 0 || row >= copy_.size()) return;
    copy_.remove(row);
    rows_.removeItem(row);
    if (rows_.count() == 0) removeBtn_.setEnabled(false);
}

// Without models the old limit stays, as it does for a top that is not finite. A top below the
// plate gives the limit 0. If the field holds more than the new limit, Qt lowers its value to it.
void LHeightEditDlg::onModelSizeChanged() {
    GraphMgr& graph = GraphMgr::instance();
    if (graph.modelCount() == 0) return;
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    graph.sceneBoundingBox(min, max, true);
    if (std::isfinite(max[2])) height_.setMaximum(std::max(max[2], 0.0F));
}

void LHeightEditDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    ConfigDlg::changeEvent(event);
}

void LHeightEditDlg::retranslate() {
    setWindowTitle(UiTextTable::text(kTitleText));
    addLabel_.setText(UiTextTable::textWithColon(kAddText));
    removeLabel_.setText(UiTextTable::textWithColon(kRemoveText));
    height_.setToolTip(UiTextTable::text(kHeightTip));
    percent_.setToolTip(UiTextTable::text(kPercentTip));
    addBtn_.setToolTip(UiTextTable::text(kAddTip));
    removeBtn_.setToolTip(UiTextTable::text(kRemoveTip));
}
