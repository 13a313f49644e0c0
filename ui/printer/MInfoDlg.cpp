#include "MInfoDlg.h"

MInfoDlg::MInfoDlg(QWidget* parent) : TitledDialog(parent, 15) {}

int MInfoDlg::exec() { return QDialog::exec(); }
