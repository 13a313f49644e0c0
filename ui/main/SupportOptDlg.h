#pragma once
// Supports Options: the kind of supports (tree-like or linear), the overhang threshold and the
// sizes that automatic support generation uses, kept in the "support" settings. Built once and
// reused; every run starts from the stored settings, so Cancel leaves no trace. Tree-like and
// linear supports cannot share a scene: changing the kind clears the supports and the undo history.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>

#include "ConfigDlg.h"

class SupportOptDlg : public ConfigDlg {
    Q_OBJECT
public:
    explicit SupportOptDlg(QWidget* parent);

public slots:
    // Fills the controls from the stored settings, then runs the dialog.
    int exec() override;

private slots:
    void onFontSizeChanged(int size);
    void onOk();
    void onSetDef();
    void onSupportTypeToggled(bool checked);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    void showTreeRows(bool tree);

    QLabel typeLabel;
    QRadioButton treeRadio;
    QRadioButton lineRadio;
    QLabel overhangLabel;
    QDoubleSpinBox overhangSpin;
    QLabel postLabel;
    QDoubleSpinBox postSpin;
    QLabel baseLabel;
    QDoubleSpinBox baseSpin;
    QLabel baseHeightLabel;
    QDoubleSpinBox baseHeightSpin;
    QLabel pillarLabel;
    QDoubleSpinBox pillarSpin;
    QLabel touchLabel;
    QCheckBox touchCheck;
    bool labelsDirty = true;  // the labels need one common width at the next show
};
