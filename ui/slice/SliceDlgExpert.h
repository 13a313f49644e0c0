#pragma once
// The expert slicing dialog. For now an empty dialog under its title: the window opens it from
// Print in expert mode; profiles and parameters come with the dialog's pages.
#include "app/TitledDialog.h"

class SliceDlgExpert : public TitledDialog {
    Q_OBJECT
public:
    explicit SliceDlgExpert(QWidget* parent = nullptr);

public slots:
    // loadConfig: re-read the current profile first (there is none to read yet).
    int exec(bool loadConfig);
};
