#pragma once
// The panel of the Rotate button: turns the picked models about X, Y and Z by quarter turns or by
// typed angles, resets their rotation, and switches the rotate tool to "Surface to Platform", where
// a double click on a model's face lays that face on the plate. Slice-contour models may only be
// flipped about X and Y (half turns) and turned freely about Z. Each turn is one undoable command.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include "EditDlg.h"

class RotateDlg : public EditDlg {
    Q_OBJECT
public:
    RotateDlg();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onFontSizeChanged(int size, const int* pixels);
    void onModelUpdated();
    void onPickedModelChanged();
    void onRotateX();
    void onRotateY();
    void onRotateZ();
    void onSnapChanged(int state);

private:
    // One axis row: label, the two step buttons, the angle field and the angle last turned by.
    struct Axis {
        QLabel label;
        QPushButton plusBtn;
        QPushButton minusBtn;
        QDoubleSpinBox spin;
        float lastAngle = 0;
    };
    void retranslate();
    void setStepCaptions(Axis& axis, int degrees);
    void rotate(Axis& axis, float x, float y, float z, float stepDeg);

    Axis axes[3];  // X, Y, Z
    QLabel placeholderLabel;
    QCheckBox surfaceCheck;
    bool updating = false;
};
