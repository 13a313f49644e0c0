#pragma once
// The table dialog of the variable layer heights: adds a stop (height, percent), replaces the
// percent of a stop within 0.005 mm of the typed height, removes a stop. It works on a copy; the
// caller's table changes only when the user accepts a changed copy.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>

#include "VarLayerHeights.h"
#include "ui/main/ConfigDlg.h"

class LHeightEditDlg : public ConfigDlg {
    Q_OBJECT
public:
    explicit LHeightEditDlg(QWidget* parent);

    // Modal; z >= 0 presets the height field and selects the nearest row. True only when the user
    // accepted a copy that differs from the table (a NaN counts as different); then the table is
    // the copy.
    bool editHeights(HeightTable& table, float z);

    // "12.50mm,60%".
    static QString formatItem(const QPointF& point);

    // For tests and pictures.
    struct Parts {
        QDoubleSpinBox* height;
        QDoubleSpinBox* percent;
        QPushButton* add;
        QComboBox* rows;
        QPushButton* remove;
        QPushButton* ok;
        QPushButton* cancel;
    };
    Parts parts() { return {&height_, &percent_, &addBtn_, &rows_, &removeBtn_, &okBtn, &cancelBtn}; }
    const HeightTable& workingCopy() const { return copy_; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onAddZHeight();
    void onRemoveZHeight();
    void onModelSizeChanged();

private:
    void retranslate();
    void renewRows();
    // The row of the copy within 0.005 mm of the height, or -1.
    int rowAt(double height) const;

    QLabel addLabel_;
    QDoubleSpinBox height_;
    QDoubleSpinBox percent_;
    QPushButton addBtn_;
    QLabel removeLabel_;
    QComboBox rows_;
    QPushButton removeBtn_;
    HeightTable copy_;
};
