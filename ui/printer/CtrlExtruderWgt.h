#pragma once
// Feeds filament through the printer's selected extruder: a motor speed in revolutions per minute
// and a duration become one relative move of the extruder axis alone; Stop ends it.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

class CtrlExtruderWgt : public QWidget {
    Q_OBJECT
public:
    CtrlExtruderWgt();

    // The feed in mm/min of a motor speed, and the length of filament fed in a duration (minutes).
    static float feedRate(double rpm);
    static float feedLength(double minutes, float feed);

    QDoubleSpinBox* speedSpin() { return &speed_; }
    QComboBox* durationCombo() { return &duration_; }
    QPushButton* forwardButton() { return &forwardBtn_; }
    QPushButton* reverseButton() { return &reverseBtn_; }
    QPushButton* stopButton() { return &stopBtn_; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onFontSizeChanged(int size);
    void onRoll();

private:
    void retranslate();

    QLabel speedCaption_;
    QDoubleSpinBox speed_;
    QLabel durationCaption_;
    QComboBox duration_;
    QLabel controlsCaption_;
    QPushButton forwardBtn_;
    QPushButton reverseBtn_;
    QPushButton stopBtn_;
};
