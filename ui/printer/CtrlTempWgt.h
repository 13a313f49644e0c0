#pragma once
// One heater's row in the control panel: the target the user may edit and apply, and the current
// temperature the printer reports, each beside a swatch of the heater's colour.
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class IntValidator;

class CtrlTempWgt : public QWidget {
    Q_OBJECT
public:
    // heater: 0 right (or only) extruder, 1 left extruder, 2 platform.
    CtrlTempWgt(int heater, const QColor& colour);

    QLineEdit* targetEdit() { return &targetEdit_; }
    QLineEdit* currentEdit() { return &currentEdit_; }
    QPushButton* applyButton() { return &applyBtn_; }
    QLabel* targetCaption() { return &targetCaption_; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onComInfoUpdated();
    void onComTempUpdated();
    void onConnectChanged(bool connect);
    void onFontSizeChanged(int size);
    void onSetTemp();

private:
    void retranslate();
    int limit() const;

    const int heater_;
    QWidget targetSwatch_;
    QLabel targetCaption_;
    QLineEdit targetEdit_;
    QPushButton applyBtn_;
    QWidget currentSwatch_;
    QLabel currentCaption_;
    QLineEdit currentEdit_;
    IntValidator* validator_;
};
