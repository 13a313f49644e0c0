#pragma once
// Restores a printer board to its factory state over a serial port, without a printer connection:
// the user picks a port and confirms, and the background reset job clears the board's settings
// memory through a link of its own.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class TaskBase;

class ResetPrinterDLg : public QDialog {
    Q_OBJECT
public:
    explicit ResetPrinterDLg(QWidget* parent = nullptr);

    // The question before the reset: it names the port and says what is lost.
    static QString questionText(const QString& port);

    QComboBox* portCombo() { return &ports_; }
    QPushButton* okButton() { return &okBtn_; }
    QPushButton* rescanButton() { return &rescanBtn_; }

public slots:
    // 0 while another background job runs; otherwise lists the ports and runs modally.
    int exec() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onRescan();
    void onOk();
    void onTaskFinished(TaskBase* task);
    void retranslate();

    QLabel portLabel_;
    QComboBox ports_;
    QPushButton rescanBtn_;
    QLabel spacer_;
    QPushButton okBtn_;
    QPushButton cancelBtn_;
};
