#pragma once
// The Control Panel window, with which the user drives a connected, idle printer by hand: jogging
// by a step or continuously, homing, centring, zeroing, motors, fan, servo, LED, the active
// extruder, filament feed and temperatures with a live plot. Every action becomes printer commands
// queued with the printer-link manager; every display follows the printer data cache. It closes
// when the printer leaves the user's hands (disconnection, a print starting, printing states).
#include <QColorDialog>
#include <QDialog>

class CtrlExtruderWgt;
class CtrlJogImgWgt;
class CtrlTempPlot;
class CtrlTempWgt;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;
class QTabWidget;
class TaskBase;

// The LED colour choice; a class of its own so that only the panel's language handling reaches it.
class _ColorDlg : public QColorDialog {
public:
    using QColorDialog::QColorDialog;

protected:
    void changeEvent(QEvent* event) override { QColorDialog::changeEvent(event); }
};

class CtrlPanelDlg : public QDialog {
    Q_OBJECT
public:
    CtrlPanelDlg();
    ~CtrlPanelDlg() override;

    // The pieces tests drive and read.
    struct Parts {
        QAction* homing[4];  // all, X, Y, Z
        CtrlJogImgWgt* jogImg;
        QTabWidget* jogTabs;
        QPushButton* stop;
        QComboBox* step;
        QLabel* xCaption;
        QLineEdit* coord[4];     // X, X Left, Y, Z
        QPushButton* center[4];  // X, X Left, Y, Z
        QWidget* xLeftRow;
        QPushButton* zero;
        QSlider* xySpeed;
        QLineEdit* xySpeedEdit;
        QSlider* zSpeed;
        QLineEdit* zSpeedEdit;
        QGroupBox* limitGroup;
        QLabel* switchCaption[3];
        QLabel* switchValue[3];
        QGroupBox* filamentGroup;
        QLabel* filamentValue;
        QGroupBox* fanGroup;
        QPushButton* fan[2];  // on, off
        QGroupBox* motorGroup;
        QPushButton* motor[2];
        QGroupBox* servoGroup;
        QPushButton* servo[2];
        QPushButton* ledColor;
        QPushButton* led[2];
        QGroupBox* extruderGroup;
        CtrlExtruderWgt* extruder;
        QTabWidget* extruderTabs;
        CtrlTempWgt* temp[3];
        CtrlTempPlot* plot;
        QLabel* note;
    };
    const Parts& parts() const { return p_; }

public slots:
    // Connects first (through the connect dialog when needed); a busy printer gets a message and
    // no panel. Each opening switches the printer to relative moves.
    void show();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void adjustSize();
    void onComInfoUpdated();
    void onComPosUpdated();
    void onComStatusUpdated();
    void onConnectChanged(bool connect);
    void onClickJog(int jogType);
    void onEnableMotor();
    void onExtruderChanged(int index);
    void onFontSizeChanged(int size, int* pixels);
    void onHoming();
    void onJogTo();
    void onMakeZero();
    void onPressJog(int jogType);
    void onShowColorDlg();
    void onSetLedColor(QColor color);
    void onStopJog();
    void onSpeedChanged();
    void onTaskStarted(TaskBase* task);
    void onTurnFan();
    void onTurnServo();

private:
    void createControls();
    void createJogControls();
    void createLayout();
    void layoutJogGroup();
    void createConnections();
    void retranslate();
    void updateSwitchLabels();
    // The two "Center X" buttons by the current machine's carriages (a connection makes the printer's
    // model current) and the chosen extruder tab.
    void enableCenterX();
    void requestAdjust();
    float axisSpeed(int jogType) const;
    float stepValue() const;
    // How far a continuous jog of the axis goes: across the whole build volume.
    float buildSize(int axis) const;
    void queue(class ComCmd* command);

    Parts p_{};
    QMenuBar* menuBar_;
    QMenu* homingMenu_;
    QGroupBox* jogGroup_;
    QLabel* jogModeLabel_;
    QLabel* coordCaption_[4];
    QLabel* speedCaption_[2];
    QLabel* filamentCaption_;
    QLabel* plotCaption_;
    QGroupBox* tempGroup_;
    QWidget* jogTo_;
    _ColorDlg* colorDlg_ = nullptr;
    bool adjustPending_ = false;
    bool jogging_ = false;  // a continuous jog runs until its release
};
