/*
 * Edits a private copy of the pause heights. A row number of the list is also the index into the
 * copy, so an add sorts the copy and shows all rows again, while a removal takes the same row from
 * both.
 */
#include "PauseEditDlg.h"

#include <algorithm>

PauseEditDlg::PauseEditDlg(QWidget* parent) : HeightListDlg(parent, 18, 457, 458) {
    buildLayout(nullptr);
    connect(&addButton(), &QPushButton::clicked, this, [this] { onAddPause(); });
    connect(&removeButton(), &QPushButton::clicked, this, [this] { onRemovePause(); });
}

QString PauseEditDlg::formatItem(double height) {
    return QString::number(height, 'f', 1) + QStringLiteral("mm");
}

bool PauseEditDlg::editHeights(QVector<double>& heights) {
    heights_ = heights;
    showHeights(-1);
    if (!runModal() || heights_ == heights) return false;
    heights = heights_;
    return true;
}

void PauseEditDlg::showHeights(int current) {
    QStringList texts;
    for (const double height : heights_) texts << formatItem(height);
    showRows(texts, current);
}

void PauseEditDlg::onAddPause() {
    const double height = heightField().value();
    const auto same = [height](double h) { return isSameHeight(h, height); };
    // A height that counts as already present is ignored, and the selection stays.
    if (std::any_of(heights_.begin(), heights_.end(), same)) return;
    heights_.append(height);
    std::sort(heights_.begin(), heights_.end());
    // Sorting may have moved the new height, so it is searched for again: 5 added to 3 and 8
    // selects row 1.
    showHeights(static_cast<int>(std::find_if(heights_.begin(), heights_.end(), same) - heights_.begin()));
}

void PauseEditDlg::onRemovePause() {
    const int row = takeCurrentRow();
    if (row >= 0 && row < heights_.size()) heights_.removeAt(row);
}
