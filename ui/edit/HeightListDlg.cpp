/*
 * Keeps the row list, the "-" button and the height limit in step, while a subclass holds the
 * values behind the rows. The subclass calls buildLayout from its constructor, fills the list with
 * showRows, then waits in runModal. Project updates move the height limit; font and language
 * changes only mark the widths, which the next show measures again.
 */
#include "HeightListDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/LayoutUtil.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

bool isSameHeight(double a, double b) { return std::abs(a - b) < kSameHeightMm; }

HeightListDlg::HeightListDlg(QWidget* parent, TextId title, TextId addText, TextId removeText)
    : ConfigDlg(parent), title_(title), addText_(addText), removeText_(removeText) {
    heightSpin.setRange(0, 300);
    heightSpin.setDecimals(1);
    heightSpin.setSingleStep(1);
    heightSpin.setSuffix(QStringLiteral("mm"));
    heightSpin.setValue(10);
    removeBtn.setEnabled(false);
    saveBtn.setVisible(false);
    retranslate();
    connect(&okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(&GraphMgr::instance(), &GraphMgr::projStateUpdated, this, [this] { onModelSizeChanged(); });
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, [this] { widthsPending_ = true; });
}

// Kept out of the constructor because extra is typically a member of the subclass, which does not
// exist yet while this base is being constructed.
void HeightListDlg::buildLayout(QWidget* extra) {
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(&addLabel);
    addRow->addWidget(&heightSpin);
    if (extra) addRow->addWidget(extra);
    addRow->addWidget(&addBtn);
    auto* removeRow = new QHBoxLayout;
    removeRow->addWidget(&removeLabel);
    removeRow->addWidget(&rows, 1);
    removeRow->addWidget(&removeBtn);
    auto* layout = new QVBoxLayout(&frame);
    layout->addLayout(addRow);
    layout->addLayout(removeRow);
}

void HeightListDlg::showRows(const QStringList& texts, int current) {
    rows.clear();
    rows.addItems(texts);
    // Filling an empty combo box selects its first item by itself, so the wanted row, or -1 for
    // none, is set last.
    rows.setCurrentIndex(current);
    removeBtn.setEnabled(!texts.isEmpty());
}

bool HeightListDlg::runModal() { return exec() == QDialog::Accepted; }

int HeightListDlg::takeCurrentRow() {
    // Read before the removal, which moves the current index. The subclass removes the same index
    // from its own list, so both must keep one order.
    const int row = rows.currentIndex();
    if (row < 0) return -1;
    rows.removeItem(row);
    removeBtn.setEnabled(rows.count() > 0);
    return row;
}

void HeightListDlg::retranslate() {
    setWindowTitle(UiTextTable::text(title_));
    addLabel.setText(UiTextTable::textWithColon(addText_));
    removeLabel.setText(UiTextTable::textWithColon(removeText_));
    addBtn.setText(QStringLiteral("+"));
    removeBtn.setText(QStringLiteral("-"));
    widthsPending_ = true;
}

void HeightListDlg::onModelSizeChanged() {
    const GraphMgr& graph = GraphMgr::instance();
    if (graph.modelCount() == 0) return;
    float min[3], max[3];
    graph.sceneBoundingBox(min, max, true);
    // A top at 12.34 gives a maximum of 12.3, and a field at 20 drops to it. A negative maximum
    // would drag the minimum below 0 as well, hence the floor.
    heightSpin.setMaximum(std::max(0.0, static_cast<double>(max[2])));
}

void HeightListDlg::showEvent(QShowEvent* event) {
    if (widthsPending_) {
        QLabel* const labels[] = {&addLabel, &removeLabel, nullptr};
        setSameLabelWidth(labels);
        QWidget* const buttons[] = {&addBtn, &removeBtn, nullptr};
        setSameWidth(buttons);
        adjustDlgSize();
        widthsPending_ = false;
    }
    ConfigDlg::showEvent(event);
}

void HeightListDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    ConfigDlg::changeEvent(event);
}
