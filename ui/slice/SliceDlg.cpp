#include "SliceDlg.h"

SliceDlg::SliceDlg(QWidget* parent) : TitledDialog(parent, 28) {}

int SliceDlg::exec() { return QDialog::exec(); }
