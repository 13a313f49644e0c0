/*
 * Offers the connection modes of the current machine, asks ComMgr to connect over USB or the
 * network, and waits for the answer in a nested event loop. The mode list drives the dialog:
 * fillModes builds it from the machine definition, and onModeChanged shows either the device list
 * or the address field. onConnect starts an attempt and sets waiting_, which both answer slots
 * check before they act. A refusal must arrive before the final connectDone, because
 * onConnectRefused only stores the line that onConnectDone then shows and clears. The last mode,
 * device and address come from the history settings, and the mode and device are written back on
 * connecting.
 */
#include "ConnectDlg.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "ComMgr.h"
#include "Ip4Edit.h"
#include "app/ConfigMgr.h"
#include "app/LayoutUtil.h"
#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {
const char kDefaultAddress[] = "10.10.100.254:8899";
}

ConnectDlg::ConnectDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QBoxLayout* content = newFramedLayout(this, QBoxLayout::TopToBottom);
    // The dialog follows the size hint of its contents, so hiding one input and showing the other
    // resizes it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    frame_ = static_cast<QFrame*>(content->parentWidget());
    modeLabel_ = new QLabel(this);
    modeList_ = new QComboBox(this);
    connectButton_ = new QPushButton(this);
    secondLabel_ = new QLabel(this);
    usbList_ = new QComboBox(this);
    usbList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    rescanButton_ = new QPushButton(this);
    addressEdit_ = new Ip4Edit(QStringLiteral("0.0.0.0"), QStringLiteral("0"), this);
    auto* first = new QHBoxLayout;
    first->addWidget(modeLabel_);
    first->addWidget(modeList_, 1);
    first->addWidget(connectButton_);
    auto* second = new QHBoxLayout;
    second->addWidget(secondLabel_);
    second->addWidget(usbList_, 1);
    second->addWidget(rescanButton_);
    second->addWidget(addressEdit_, 1);
    content->addLayout(first);
    content->addLayout(second);

    connect(rescanButton_, &QPushButton::clicked, this, &ConnectDlg::onScanUsb);
    connect(modeList_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ConnectDlg::onModeChanged);
    connect(connectButton_, &QPushButton::clicked, this, &ConnectDlg::onConnect);
    // Enter in the address connects to it; no button is the default one.
    for (int i = 0; i < 5; ++i) connect(addressEdit_->part(i), &QLineEdit::returnPressed, this, &ConnectDlg::onConnect);
    connect(ComMgr::instance(), &ComMgr::connectRefused, this, [this](const QString& type) { onConnectRefused(type); });
    connect(ComMgr::instance(), &ComMgr::connectDone, this, &ConnectDlg::onConnectDone);
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size) { onFontSizeChanged(size); });
    connect(&state, &UiStateMgr::machineIdChanged, this, [this](int id) { onMachineIdChanged(id); });
    // Must follow the creation of the widgets: it fills the mode list and runs onModeChanged,
    // which touch nearly every one of them.
    retranslate();
    onFontSizeChanged(state.fontSize());
    setNoDefaultButton(this);
}

int ConnectDlg::exec() { return exec(QString()); }

int ConnectDlg::exec(const QString& ipPort) {
    const HistoryConfig& history = ConfigMgr::instance().history;
    onScanUsb();
    // The scan has just rebuilt the list, so the remembered device is looked up by its text. When
    // it is not plugged in, findText gives -1 and the selection stays as the scan left it.
    const int usb = usbList_->findText(history.connectUsb, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (usb >= 0) usbList_->setCurrentIndex(usb);
    if (!ipPort.isEmpty()) {
        selectMode(kNetwork);
        addressEdit_->setIpPort(ipPort);
    } else {
        selectMode(history.connectMode);
        addressEdit_->setIpPort(history.recentIpPort.isEmpty() ? QString::fromLatin1(kDefaultAddress)
                                                               : history.recentIpPort.last());
    }
    QLabel* const labels[] = {modeLabel_, secondLabel_, nullptr};
    setSameLabelWidth(labels);
    QWidget* const buttons[] = {connectButton_, rescanButton_, nullptr};
    setSameWidth(buttons);
    adjustSize();
    return QDialog::exec();
}

int ConnectDlg::selectedMode() const {
    // An empty list has no current data, and toInt on that would give 0, which is kUsb. The -1
    // keeps "no mode" apart from USB.
    return modeList_->currentData().isValid() ? modeList_->currentData().toInt() : -1;
}

void ConnectDlg::selectMode(int data) {
    // findData returns the first match. On a machine with both Wi-Fi and Ethernet the two entries
    // carry kNetwork, so the Wi-Fi one is selected. A mode the machine lacks leaves the selection
    // alone.
    const int index = modeList_->findData(data);
    if (index >= 0) modeList_->setCurrentIndex(index);
}

void ConnectDlg::onScanUsb() {
    usbList_->clear();
    ComMgr::instance()->listUsbDevices(devices_);
    // Entries are added in the order of devices_, so a list index is also an index into devices_;
    // onConnect depends on that. The product name is read up to its terminator or the end of its
    // array, whichever comes first.
    for (const com::UsbDeviceInfo& device : devices_)
        usbList_->addItem(
            QString::fromUtf8(device.product, static_cast<int>(qstrnlen(device.product, sizeof device.product))));
}

void ConnectDlg::onConnect() {
    HistoryConfig& history = ConfigMgr::instance().history;
    bool requested = false;
    const int mode = selectedMode();
    if (mode != kUsb && mode != kNetwork) return;  // the machine offers no way to connect
    if (mode == kNetwork) {
        // toUShort gives 0 for text that is not a number from 0 to 65535.
        requested = ComMgr::instance()->requestConnectWifi(addressEdit_->ip(), addressEdit_->port().toUShort());
        history.connectMode = kNetwork;
        emit ipPortConnected(addressEdit_->ipPort());
    } else {
        const int index = usbList_->currentIndex();
        // The current index is -1 when the scan found no device.
        if (index < 0 || index >= static_cast<int>(devices_.size())) {
            MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(503), QMessageBox::Ok);
            return;
        }
        requested = ComMgr::instance()->requestConnectUsb(devices_[static_cast<size_t>(index)]);
        history.connectMode = kUsb;
        history.connectUsb = usbList_->currentText();
    }
    // Saved before the outcome is known, so the choice is remembered even when the attempt fails.
    ConfigMgr::instance().saveHistory();
    if (!requested) return;
    refusal_.clear();
    // Set before the loop starts: with it false, onConnectDone would return early and the loop
    // would not be ended.
    waiting_ = true;
    // User input is held back during the wait, so a second click cannot start another attempt,
    // while timers and signals from the link still get through.
    waitLoop_.exec(QEventLoop::ExcludeUserInputEvents);
}

void ConnectDlg::onConnectDone(bool succeed) {
    // Only the attempt this dialog started is answered here.
    if (!waiting_) return;
    // Cleared before the message box opens, since the box runs its own event loop and another
    // connectDone could arrive during it.
    waiting_ = false;
    if (succeed) accept();
    else MsgBox::show(QMessageBox::Warning, UiTextTable::text(10), UiTextTable::text(484) + refusal_, QMessageBox::Ok);
    refusal_.clear();
    waitLoop_.quit();
}

void ConnectDlg::onConnectRefused(const QString& machineType) {
    if (!waiting_) return;
    // What a printer writes is bounded before it reaches a message box.
    constexpr int kShownChars = 64;
    // A type of 70 characters is shown as its first 64 followed by an ellipsis; one of exactly 64
    // is shown whole.
    const QString shown =
        machineType.size() > kShownChars ? machineType.left(kShownChars) + QChar(0x2026) : machineType;
    refusal_ = QLatin1Char('\n') + UiTextTable::textWithColon(204) + QLatin1Char(' ') + shown;
}

void ConnectDlg::onModeChanged() {
    // Whatever is not USB shows the address field, including the -1 of an empty list.
    const bool usb = selectedMode() == kUsb;
    secondLabel_->setText(UiTextTable::textWithColon(usb ? 197 : 199));
    usbList_->setVisible(usb);
    rescanButton_->setVisible(usb);
    addressEdit_->setVisible(!usb);
    QLabel* const labels[] = {modeLabel_, secondLabel_, nullptr};
    setSameLabelWidth(labels);
    adjustSize();
}

// Refills the list for the new machine and restores the previous mode if it is still offered. The
// signals are blocked meanwhile, so onModeChanged is called by hand, and only when the mode really
// differs: going from USB (0) to a machine with Wi-Fi alone (1) calls it once.
void ConnectDlg::onMachineIdChanged(int machineId) {
    const QVariant remembered = modeList_->currentData();
    fillModes();
    const int index = remembered.isValid() ? modeList_->findData(remembered) : -1;
    if (index >= 0) {
        const QSignalBlocker block(modeList_);
        modeList_->setCurrentIndex(index);
    }
    if (modeList_->currentData() != remembered) onModeChanged();
}

void ConnectDlg::fillModes() {
    // Clearing the list and adding the first entry both change the current index; unblocked, each
    // would run onModeChanged on a half-built list.
    const QSignalBlocker block(modeList_);
    modeList_->clear();
    const MachineDef* machine = UiStateMgr::instance().machine();
    if (!machine) return;
    if (machine->usbLink) modeList_->addItem(QStringLiteral("USB"), kUsb);
    if (machine->wifiLink) modeList_->addItem(QStringLiteral("Wi-Fi"), kNetwork);
    if (machine->ethernetLink) modeList_->addItem(UiTextTable::text(200), kNetwork);
}

void ConnectDlg::onFontSizeChanged(int size) {
    static const int widths[] = {320, 480, 640};
    // The level is clamped to the table: 0 gives 320 pixels, and 2 or more gives 640.
    frame_->setMinimumWidth(widths[qBound(0, size, 2)]);
}

void ConnectDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void ConnectDlg::retranslate() {
    setWindowTitle(UiTextTable::text(6));
    modeLabel_->setText(UiTextTable::textWithColon(196));
    connectButton_->setText(UiTextTable::text(143));
    rescanButton_->setText(UiTextTable::text(147));
    // The Ethernet entry has a translated text, so the list is rebuilt. That call skips
    // onModeChanged when the mode stays the same, hence the explicit call after it, which renews
    // the second label in the new language.
    onMachineIdChanged(UiStateMgr::instance().machineId());
    onModeChanged();
}
