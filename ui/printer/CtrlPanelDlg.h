#pragma once
// The printer's control panel. For now an empty window under its title, shown once a printer is
// connected; jogging, temperatures and the rest come with its controls.
#include "app/TitledDialog.h"

class CtrlPanelDlg : public TitledDialog {
    Q_OBJECT
public:
    explicit CtrlPanelDlg(QWidget* parent = nullptr);

public slots:
    // Connects first (through the connect dialog when needed); without a printer nothing shows.
    void show();
};
