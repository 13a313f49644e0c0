#pragma once
// The read-only summary of the slicing parameters that a previewed G-code file records in its
// header: layer height, shells, fill, speeds and temperatures. Rows whose value the header lacks
// stay hidden; the temperature rows also follow the current machine's extruders and platform.
#include <QDialog>
#include <QLabel>

#include "graph/PrintPreview.h"

// Minimum width 320, 480 or 640 pixels for font size level 0, 1 or 2 (any other level).
void fitMinWidthToFontSize(QWidget* dialog, int level);

class SliceParamDlg : public QDialog {
public:
    explicit SliceParamDlg(QWidget* parent);

    // True when at least one row is shown.
    bool setParams(const graph::GcodeInfo& info);

    static constexpr int kRowCount = 9;
    // For tests and pictures: row i's labels (0 layer height ... 8 platform).
    const QLabel& name(int row) const { return rows_[row].name; }
    const QLabel& value(int row) const { return rows_[row].value; }
    bool rowShown(int row) const { return !rows_[row].value.isHidden(); }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QLabel name;
        QLabel value;
    };
    void retranslate();
    void applyMachine();
    void showRow(int row, bool shown);

    Row rows_[kRowCount];
    graph::GcodeInfo info_;
};
