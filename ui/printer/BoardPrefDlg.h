#pragma once
// The preferences stored on the printer's board. For now an empty dialog under its title, opened
// once a printer is connected; reading and writing the values comes with its controls.
#include "app/TitledDialog.h"

class BoardPrefDlg : public TitledDialog {
    Q_OBJECT
public:
    explicit BoardPrefDlg(QWidget* parent = nullptr);

public slots:
    // Connects first (through the connect dialog when needed); Rejected without a printer.
    int exec() override;
};
