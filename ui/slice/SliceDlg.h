#pragma once
// The basic slicing dialog: the basic settings, Save Configuration, and on OK the whole slicing
// request (job, questions, output file, submission with preview and print follow-ups).
#include <QMessageBox>

#include "SliceCfgWgt.h"
#include "SliceDlgAid.h"
#include "ui/main/ConfigDlg.h"

class SliceDlg : public ConfigDlg {
    Q_OBJECT
public:
    explicit SliceDlg(QWidget* parent = nullptr);

    // The buttons that stand for Add Raft and Add Brim in the raft-or-brim questions.
    static constexpr QMessageBox::StandardButton kAddRaft = kAddRaftButton;
    static constexpr QMessageBox::StandardButton kAddBrim = kAddBrimButton;

    // The questions before slicing, which may correct the job; false stops the request.
    bool checkBeforeSlice(SliceJob& job);

    SliceCfgWgt& settings() { return cfg_; }
    QPushButton& okButton() { return okBtn; }
    QPushButton& cancelButton() { return cancelBtn; }
    QPushButton& saveButton() { return saveBtn; }

public slots:
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onAdjustSize();
    void onApply();
    void onMachineIdChanged();
    void onOk();

    SliceCfgWgt cfg_;
};
