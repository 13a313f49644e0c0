#pragma once
// Auto Layout All: asks for the space between models, then arranges all models on the plate. The
// spacing is not stored; it keeps the last value entered while the program runs.
#include <QDoubleSpinBox>
#include <QLabel>

#include "ConfigDlg.h"

class AutoLayoutDlg : public ConfigDlg {
public:
    explicit AutoLayoutDlg(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void onOk();
    void onFontSizeChanged(int level);

    QLabel spaceLabel;
    QDoubleSpinBox spaceSpin;
};
