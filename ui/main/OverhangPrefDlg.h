#pragma once
// Set Overhang Threshold: the angle above which the 3D view marks overhanging surfaces, kept in the
// "general_" settings and handed to the scene. Built with the main window, so its constructor is
// also how the stored angle reaches the scene at start-up.
#include <QDoubleSpinBox>
#include <QLabel>

#include "ConfigDlg.h"

class OverhangPrefDlg : public ConfigDlg {
public:
    explicit OverhangPrefDlg(QWidget* parent);

    // Shows the stored angle, then runs the dialog.
    int exec() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void onOk();

    QLabel overhangLabel;
    QDoubleSpinBox overhangSpin;
};
