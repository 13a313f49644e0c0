#pragma once
// The panel of the View button: the camera presets (top, bottom, left, right, front, back) and
// the home view as its Reset. It works with or without picked models, so it never shows the hint.
#include <QPushButton>

#include "EditDlg.h"

class ViewDlg : public EditDlg {
public:
    ViewDlg();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QPushButton buttons[6];  // top, bottom, left, right, front, back
};
