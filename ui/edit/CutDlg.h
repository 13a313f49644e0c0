#pragma once
// The panel of the Cut button: chooses the cut plane (a line drawn in the view, or a plane across
// X, Y or Z through the picked models), moves an axis plane to a typed position, says whether the
// pieces stay in place, and starts the cut through the cut front end (CutDlgMgr).
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>

#include "EditDlg.h"

class CutDlg : public EditDlg {
    Q_OBJECT
public:
    CutDlg();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onFontSizeChanged(int size, const int* pixels);
    void _onFontSizeChanged(int size, int pixel);
    void onCutPosChanged();
    void onCutDirChanged();
    void onCutPosUpdated();
    void onKeepPartsPosChanged();
    void onPickedModelChanged();
    void onModelEditModeChanged(int mode);

private:
    void retranslate();
    // 0 draws with the mouse (no plane until a line is drawn), 1 to 3 an axis plane.
    void applyDirection(int direction);
    int direction() const;

    QLabel dirLabel;
    QComboBox dirCombo;
    QLabel posLabel;
    QDoubleSpinBox posSpin;
    QCheckBox keepCheck;
    bool updating = false;  // the panel itself moves the plane
};
