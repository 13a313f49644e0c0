#pragma once
// The choice of the machine type, which the window opens after a first start or an update. For
// now it offers no choice: OK keeps the current machine and closes, which emits finished.
#include "app/TitledDialog.h"

class QDialogButtonBox;

class MSelectDlg : public TitledDialog {
    Q_OBJECT
public:
    explicit MSelectDlg(QWidget* parent = nullptr);

    QDialogButtonBox* buttons() const { return buttons_; }

private:
    QDialogButtonBox* buttons_;
};
