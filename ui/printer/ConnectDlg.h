#pragma once
// The dialog in which the user picks a USB printer or a network address and connects. It stays
// open after a failed attempt, for another try, and closes on success.
#include <QDialog>
#include <QEventLoop>
#include <QString>

#include <vector>

#include "com/UsbDevices.h"

class QComboBox;
class QEvent;
class QFrame;
class QLabel;
class QPushButton;
class Ip4Edit;

class ConnectDlg : public QDialog {
    Q_OBJECT
public:
    explicit ConnectDlg(QWidget* parent = nullptr);

    // Mode entry data.
    static constexpr int kUsb = 0;
    static constexpr int kNetwork = 1;

    QComboBox* modeList() const { return modeList_; }
    QComboBox* usbList() const { return usbList_; }
    Ip4Edit* addressEdit() const { return addressEdit_; }
    QPushButton* connectButton() const { return connectButton_; }
    QPushButton* rescanButton() const { return rescanButton_; }

signals:
    void ipPortConnected(QString ipPort);

public slots:
    int exec() override;
    // An address given opens the dialog in network mode with it, without connecting.
    int exec(const QString& ipPort);
    void onConnect();
    void onConnectDone(bool succeed);
    void onFontSizeChanged(int size);
    void onMachineIdChanged(int machineId);
    void onModeChanged();
    void onScanUsb();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void fillModes();
    // The printer answered as a machine type that is not in the catalogue: the failure message of
    // this attempt names it.
    void onConnectRefused(const QString& machineType);
    int selectedMode() const;
    void selectMode(int data);

    QFrame* frame_;
    QLabel* modeLabel_;
    QComboBox* modeList_;
    QPushButton* connectButton_;
    QLabel* secondLabel_;
    QComboBox* usbList_;
    QPushButton* rescanButton_;
    Ip4Edit* addressEdit_;
    std::vector<com::UsbDeviceInfo> devices_;
    QEventLoop waitLoop_;
    bool waiting_ = false;
    QString refusal_;  // the line that the failure message of the running attempt adds
};
