#pragma once
// The choice of the machine type, which the window opens after a first start or an update: one
// entry per machine of the catalogue; OK makes it the current machine, closing otherwise keeps it.
#include <QComboBox>
#include <QLabel>

#include "ui/main/ConfigDlg.h"

class MSelectDlg : public ConfigDlg {
    Q_OBJECT
public:
    explicit MSelectDlg(QWidget* parent = nullptr);

    QPushButton* okButton() { return &okBtn; }
    QComboBox* machineCombo() { return &combo_; }
    QLabel* hint() { return &hint_; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onOk();

private:
    void retranslate();

    QLabel caption_;
    QComboBox combo_;
    QLabel hint_;
};
