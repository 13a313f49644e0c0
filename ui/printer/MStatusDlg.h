#pragma once
// The printer status panel over the 3D view: the connected printer's state, temperatures and print
// progress, with pause, continue and abort of the print it runs. Everything shown comes from the
// printer data cache; the status button of the status strip shows and hides the panel.
#include <QLabel>

#include "ui/main/OverlayDlg.h"

class ImgPushBtn;

class MStatusDlg : public OverlayDlg {
    Q_OBJECT
public:
    MStatusDlg();

    // The state text of a printer state (0 ready ... 6 printing; any other is busy).
    static QString stateText(int state);
    // A heater's temperature as the panel writes it: "200/210℃", or "25℃" without a target.
    static QString tempText(int current, int target);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void adjustSize();
    void onCtrlPrint();
    void onFontSizeChanged(int size);
    void onInfoUpdated();
    void onPrintInfoUpdated();
    void onStatusUpdated();
    void onTempUpdated();

private:
    enum Row { StatusRow, RightRow, LeftRow, PlatformRow, ProgressRow, ControlRow, RowCount };
    void retranslate();
    void setRowVisible(Row row, bool visible);
    void adjustSizeQueued();

    QLabel titles_[RowCount];
    QLabel stateLabel_;
    QLabel rightTemp_;
    QLabel leftTemp_;
    QLabel platformTemp_;
    QLabel progress_;
    QWidget controls_;
    ImgPushBtn* pauseBtn_;
    ImgPushBtn* continueBtn_;
    ImgPushBtn* abortBtn_;
};
