#pragma once
// The column of support editing tools on the left of the 3D view: add a support, delete supports,
// or pick models. The checked button is the support edit mode of the UI state, which the view's
// clicks and the Auto Supports and Clear Supports buttons read. The letters A, D and S choose too.
#include <QLabel>
#include <QWidget>

#include "ImgRdoBtn.h"

class SupportMenu : public QWidget {
    Q_OBJECT
public:
    SupportMenu();

public slots:
    void onBtnToggled(bool checked);
    void onFontSizeChanged(int size);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    // One parent for the three buttons makes them exclusive.
    ImgRdoBtn addBtn;
    QLabel addLabel;
    ImgRdoBtn delBtn;
    QLabel delLabel;
    ImgRdoBtn selBtn;
    QLabel selLabel;
};
