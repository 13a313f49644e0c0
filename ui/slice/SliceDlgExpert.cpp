#include "SliceDlgExpert.h"

SliceDlgExpert::SliceDlgExpert(QWidget* parent) : TitledDialog(parent, 29) {}

int SliceDlgExpert::exec(bool) { return QDialog::exec(); }
