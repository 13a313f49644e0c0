#pragma once
// The print-file information panel over the 3D view in print-file preview: estimated print time,
// the filament per extruder, and the buttons Weight Estimation, Slice Parameters, Print and Back.
// Escape does not close it: it stays as long as the preview does.
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "EstimateWeightDlg.h"
#include "SliceParamDlg.h"
#include "ui/main/NoEscFilter.h"
#include "ui/main/OverlayDlg.h"

// "%1 Minutes" up to an hour, else "%1 Hours %2 Minutes" of the rounded minutes. A time that is not
// finite or is negative reads 0 minutes; long times are counted in doubles, never in ints.
QString printTimeText(double minutes, const QString& hoursWord, const QString& minutesWord);

class GinfoDlg : public OverlayDlg {
    Q_OBJECT
public:
    GinfoDlg();
    ~GinfoDlg() override;

    // For tests and pictures.
    struct Parts {
        QLabel* time;
        QLabel* materialTitle;
        QLabel* material;
        QLabel* leftTitle;
        QLabel* left;
        QPushButton* weight;
        QPushButton* params;
        QPushButton* print;
        QPushButton* back;
        EstimateWeightDlg* weightDlg;
        SliceParamDlg* paramDlg;
    };
    Parts parts();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onBack();
    void onEstimateWeight();
    void onMachineIdChanged(int id);
    void onPrint();
    void updateGcodeInfo();

private:
    void retranslate();
    void updateTime();
    static float secondsPerLayer();

    QLabel timeTitle_;
    QLabel time_;
    QLabel materialTitle_;
    QLabel material_;
    QLabel leftTitle_;
    QLabel left_;
    QPushButton weightBtn_;
    QPushButton paramsBtn_;
    QPushButton printBtn_;
    QPushButton backBtn_;
    // Children of the main window (the message-box parent) so that they open over it; the main
    // window may delete them first, so they are watched rather than owned.
    QPointer<EstimateWeightDlg> weightDlg_;
    QPointer<SliceParamDlg> paramDlg_;
    NoEscFilter noEsc_;
};
