#pragma once
// Resetting a printer's board completely. For now an empty dialog under its title; the port
// choice and the reset job come with its controls.
#include "app/TitledDialog.h"

class ResetPrinterDLg : public TitledDialog {
    Q_OBJECT
public:
    explicit ResetPrinterDLg(QWidget* parent = nullptr);
};
