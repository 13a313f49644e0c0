#include "GinfoDlg.h"

GinfoDlg::GinfoDlg() : OverlayDlg(QColor(15, 100, 180, 96)) { setFixedSize(240, 160); }
