#include "CtrlPanelDlg.h"

#include "ConnectMgr.h"

CtrlPanelDlg::CtrlPanelDlg(QWidget* parent) : TitledDialog(parent, 8) {}

void CtrlPanelDlg::show() {
    if (ConnectMgr::instance()->doConnect()) QDialog::show();
}
