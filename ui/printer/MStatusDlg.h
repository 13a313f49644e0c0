#pragma once
// The printer status panel over the 3D view: state, temperatures, progress and print controls of
// the connected printer. For now an empty translucent panel of its final size; the status button of
// the status strip shows and hides it.
#include "ui/edit/OverlayDlg.h"

class MStatusDlg : public OverlayDlg {
    Q_OBJECT
public:
    MStatusDlg();
};
