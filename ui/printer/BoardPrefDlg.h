#pragma once
// The settings the printer itself stores: its name and, on two-extruder printers with one X
// carriage, the distance between the two nozzles. Filled from the printer data cache each time it
// opens; OK writes only what the user changed and re-reads it, so that the cache follows.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include "ui/main/ConfigDlg.h"

// A printer name: at most 32 bytes of UTF-8, no ";" (it would end the printer command) and no
// control character (a line break would start another command).
class _ComNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

class BoardPrefDlg : public ConfigDlg {
    Q_OBJECT
public:
    explicit BoardPrefDlg(QWidget* parent = nullptr);

public slots:
    // Connects first (through the connect dialog when needed); 0 without a printer or while it is busy.
    int exec() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onConnectChanged(bool connect);
    void onFontSizeChanged(int size);
    void onOk();

private:
    void fill();
    void retranslate();

    QLabel nameLabel_;
    QLineEdit nameEdit_;
    QLabel distLabel_;
    QLabel xLabel_;
    QDoubleSpinBox xSpin_;
    QLabel yLabel_;
    QDoubleSpinBox ySpin_;
    bool relayoutPending_ = true;
};
