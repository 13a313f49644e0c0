#pragma once
// Pause At Heights: edits the heights (mm) at which the printer pauses.
#include <QVector>

#include "HeightListDlg.h"

class PauseEditDlg : public HeightListDlg {
    Q_OBJECT
public:
    explicit PauseEditDlg(QWidget* parent);

    // True exactly when the user accepted a list that differs from heights; heights then holds it.
    bool editHeights(QVector<double>& heights);

    // "12.5mm".
    static QString formatItem(double height);
    const QVector<double>& workingCopy() const { return heights_; }

private:
    void onAddPause();
    void onRemovePause();
    void showHeights(int current);

    QVector<double> heights_;
};
