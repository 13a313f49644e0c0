#pragma once
// The print-file information panel shown on the right of the 3D view in print-file preview. For
// now an empty panel of its final size.
#include "ui/main/OverlayDlg.h"

class GinfoDlg : public OverlayDlg {
    Q_OBJECT
public:
    GinfoDlg();
};
