#pragma once
// The printer button at the right end of the status strip: enabled and checked while a printer is
// connected, showing the connected model's picture (greyed and struck through while disconnected);
// checked, it shows the printer status panel except while supports or layer heights are edited.
#include <QPixmap>

#include "ui/main/ImgPushBtn.h"

class MStatusDlg;

class MStatusBtn : public ImgPushBtn {
    Q_OBJECT
public:
    explicit MStatusBtn(MStatusDlg* statusDlg);

    // The stem of a model's pictures (":/status-brisco3" ...), empty for a model without any.
    static QString pictureStem(int machineId);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onFontSizeChanged(int size);
    void onMachineIdChanged(int machineId);
    void onMStatusVisibleChanged();

private:
    MStatusDlg* statusDlg;
    QPixmap pressedPix_;
    QPixmap disconnectPix_;
};
