#pragma once
// Reset Temperature At Heights: edits the heights (x, mm) at which an extruder's temperature is
// reset, each with its new temperature (y, degrees Celsius).
#include <QDoubleSpinBox>
#include <QPointF>
#include <QVector>

#include "HeightListDlg.h"

class HeightTempDlg : public HeightListDlg {
    Q_OBJECT
public:
    explicit HeightTempDlg(QWidget* parent);

    // True exactly when the user accepted a list that differs from points; points then holds it.
    bool editHeightTemps(QVector<QPointF>& points);

    // "12.5mm,210℃".
    static QString formatItem(const QPointF& point);
    QDoubleSpinBox& tempField() { return tempSpin; }
    const QVector<QPointF>& workingCopy() const { return points_; }

private:
    void onAddHeightTemp();
    void onRemoveHeightTemp();
    void onMachineIdChanged();
    void showPoints(int current);

    QDoubleSpinBox tempSpin;
    QVector<QPointF> points_;
};
