#pragma once
// The firmware update. For now an empty dialog under its title; the list of firmware files and
// the upload job come with its controls.
#include "app/TitledDialog.h"

class FirmwareDlg : public TitledDialog {
    Q_OBJECT
public:
    explicit FirmwareDlg(QWidget* parent = nullptr);

public slots:
    int exec() override;
};
