#pragma once
// The panel of the Scale button: shows the size of the picked models' box in millimetres and in
// percent, scales them to a typed size or percentage on one axis or on all three, converts a model
// drawn in inches to millimetres and back, fits it to the build volume and resets its scale. Each
// change is one undoable scene command.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include "EditDlg.h"

class ScaleDlg : public EditDlg {
    Q_OBJECT
public:
    ScaleDlg();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onFontSizeChanged(int size, const int* pixels);
    void onInchMM();
    void onModelUpdated();
    void onScaleX();
    void onScaleY();
    void onScaleZ();
    void onUiModeChanged(int mode, int lastMode);

private:
    struct Axis {
        QLabel label;
        QDoubleSpinBox sizeSpin;
        QDoubleSpinBox percentSpin;
        // The percentage this axis reached through the panel since the last refresh from the scene.
        float percentRef = 0;
    };
    void retranslate();
    void scale(int axis);
    // Size fields from the scene, percent fields from the references.
    void refreshFields();

    Axis axes[3];  // X, Y, Z
    QLabel placeholderLabel;
    QCheckBox uniformCheck;
    QPushButton unitBtn;
    QPushButton maximizeBtn;
    bool inchToMm = true;  // the next unit click converts from inches to millimetres
    bool updating = false;
};

// The factor that takes the extent to the typed size: 0 when there is none (a flat axis, whose
// factor would be infinite), so that nothing is scaled.
float sizeFactor(float typedSize, float extent);
