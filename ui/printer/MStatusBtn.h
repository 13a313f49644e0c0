#pragma once
// The printer button at the right end of the status strip: enabled and checked while a printer is
// connected; checked, it shows the printer status panel except while supports or layer heights are
// edited. For now it carries no pictures of the machines.
#include "ui/main/ImgPushBtn.h"

class MStatusDlg;

class MStatusBtn : public ImgPushBtn {
    Q_OBJECT
public:
    explicit MStatusBtn(MStatusDlg* statusDlg);

private slots:
    void onFontSizeChanged(int size);
    void onMachineIdChanged(int machineId);
    void onMStatusVisibleChanged();

private:
    MStatusDlg* statusDlg;
};
