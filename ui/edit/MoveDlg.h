#pragma once
// The panel of the Move button: shows where the picked models are (centre of their box in X and Y,
// its bottom in Z, supports included) and moves them to typed coordinates, onto the platform, to
// the plate's centre or back to where they were loaded. Each change is one undoable scene command;
// the panel keeps no model data of its own.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include "EditDlg.h"

class MoveDlg : public EditDlg {
    Q_OBJECT
public:
    MoveDlg();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onFontSizeChanged(int size, const int* pixels);
    void onModelUpdated();
    void onMoveX();
    void onMoveY();
    void onMoveZ();
    void onUiModeChanged(int mode, int lastMode);
    void onUpdatedZSpin();

private:
    void retranslate();
    void moveAxis(int axis, double typed);

    QLabel xLabel;
    QDoubleSpinBox xSpin;
    QLabel yLabel;
    QDoubleSpinBox ySpin;
    QLabel zLabel;
    QDoubleSpinBox zSpin;
    QPushButton platformBtn;
    QPushButton centerBtn;
    bool updating = false;  // the panel itself writes the fields or moves the models
};
