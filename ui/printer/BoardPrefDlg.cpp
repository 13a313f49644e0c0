#include "BoardPrefDlg.h"

#include "ConnectMgr.h"

BoardPrefDlg::BoardPrefDlg(QWidget* parent) : TitledDialog(parent, 17) {}

int BoardPrefDlg::exec() {
    if (!ConnectMgr::instance()->doConnect()) return Rejected;
    return QDialog::exec();
}
