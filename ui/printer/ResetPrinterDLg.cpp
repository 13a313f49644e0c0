#include "ResetPrinterDLg.h"

ResetPrinterDLg::ResetPrinterDLg(QWidget* parent) : TitledDialog(parent, 20) {}
