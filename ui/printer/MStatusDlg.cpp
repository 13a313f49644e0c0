#include "MStatusDlg.h"

MStatusDlg::MStatusDlg() : OverlayDlg(QColor(15, 100, 180, 96)) { setFixedSize(240, 200); }
