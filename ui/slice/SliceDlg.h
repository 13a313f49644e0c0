#pragma once
// The basic slicing dialog. For now an empty dialog under its title: the window opens it from
// Print, and the slicing itself comes with the dialog's controls.
#include "app/TitledDialog.h"

class SliceDlg : public TitledDialog {
    Q_OBJECT
public:
    explicit SliceDlg(QWidget* parent = nullptr);

public slots:
    int exec() override;
};
