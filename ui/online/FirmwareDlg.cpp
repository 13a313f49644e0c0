#include "FirmwareDlg.h"

FirmwareDlg::FirmwareDlg(QWidget* parent) : TitledDialog(parent, 33) {}

int FirmwareDlg::exec() { return QDialog::exec(); }
