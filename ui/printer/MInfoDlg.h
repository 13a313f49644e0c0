#pragma once
// Information about the connected machine. For now an empty dialog under its title; the printer's
// data comes with its fields.
#include "app/TitledDialog.h"

class MInfoDlg : public TitledDialog {
    Q_OBJECT
public:
    explicit MInfoDlg(QWidget* parent = nullptr);

public slots:
    int exec() override;
};
