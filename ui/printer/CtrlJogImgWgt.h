#pragma once
// The drawing of the connected printer with six jog buttons over it, one per direction of X, Y and
// Z. It sends nothing to the printer: it reports clicks, presses and releases by jog type (0 X+,
// 1 X-, 2 Y+, 3 Y-, 4 Z+, 5 Z-), and the control panel turns them into commands.
#include <QWidget>

class ImgPushBtn;

class CtrlJogImgWgt : public QWidget {
    Q_OBJECT
public:
    CtrlJogImgWgt();

    // The picture and the places of the buttons for a machine model and font size level.
    void applyMachineStyle(int machineId, int fontSizeLevel);
    ImgPushBtn* button(int jogType) const { return buttons_[jogType]; }

signals:
    void clickJog(int type);
    void startPressJog(int type);
    void stopPressJog();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ImgPushBtn* buttons_[6];
};
