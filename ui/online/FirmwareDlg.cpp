/*
 * Leads a firmware flash from choosing the file to the closing message. exec() opens the dialog
 * only with no job running, the printer released and a target found; onOk() then copies the chosen
 * file, hands TaskFirmware to TaskMgr and closes the dialog while the job runs. The object must
 * outlive the job: flashCopy_ holds the file being flashed, and flashed_ picks the final message
 * when TaskMgr's signal arrives. Rows of machineCombo_ and firmwareCombo_ are indexes into
 * targets_ and files_, so box and list must change together.
 */
#include "FirmwareDlg.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "ServiceAccess.h"
#include "app/LayoutUtil.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "app/TaskFirmware.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/printer/ComDatMgr.h"
#include "ui/printer/ComMgr.h"
#include "ui/printer/ConnectMgr.h"

namespace {
QMessageBox::StandardButton ask(TextId text) {
    return MsgBox::show(QMessageBox::Question, UiTextTable::text(14), UiTextTable::text(text),
                        QMessageBox::Yes | QMessageBox::No);
}

void tell(QMessageBox::Icon icon, TextId title, const QString& text) {
    MsgBox::show(icon, UiTextTable::text(title), text, QMessageBox::Ok);
}

// Boards whose firmware takes effect after a reboot; the others finish on the printer's display.
bool rebootsToFinish(int productId) {
    return productId == 1 || productId == 2 || productId == 3 || productId == 5 || productId == 10;
}
}  // namespace

MachineDef FirmwareSource::machine() const { return *UiStateMgr::instance().machine(); }

// Keeps the order of ComMgr's list, which matters: chooseTargets() takes the first match.
std::vector<int> FirmwareSource::usbProductIds() const {
    std::vector<com::UsbDeviceInfo> devices;
    ComMgr::instance()->listUsbDevices(devices);
    std::vector<int> ids;
    for (const auto& device : devices) ids.push_back(device.productId);
    return ids;
}

FirmwareDlg::FirmwareDlg(QWidget* parent) : ConfigDlg(parent), source_(std::make_unique<FirmwareSource>()) {
    buildLayout();
    connect(&firmwareCombo_, qOverload<int>(&QComboBox::currentIndexChanged), this, &FirmwareDlg::onFirmwareChanged);
    connect(&rescanBtn_, &QPushButton::clicked, this, &FirmwareDlg::onScanSerial);
    connect(&okBtn, &QPushButton::clicked, this, &FirmwareDlg::onOk);
    connect(&cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(&FirmwareMgr::instance(), &FirmwareMgr::firmwareDownloaded, this, &FirmwareDlg::onFirmwareDownloaded);
    connect(&TaskMgr::instance(), &TaskMgr::taskFinished, this, &FirmwareDlg::onFinished);
    // The copy goes when the job ends, however it ends.
    connect(&TaskMgr::instance(), &TaskMgr::taskStoped, this, [this](TaskBase* task) {
        if (task == &TaskFirmware::instance()) flashCopy_.reset();
    });
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, int* pixels) { onFontSizeChanged(size, pixels); });
    saveBtn.hide();
    retranslate();
    onFontSizeChanged(UiStateMgr::instance().fontSize(), const_cast<int*>(UiStateMgr::instance().pixels()));
}

void FirmwareDlg::buildLayout() {
    machineCombo_.setEnabled(false);
    firmwareCombo_.setStyleSheet(QStringLiteral("color:black"));
    notesArea_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesArea_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The notes fill the viewport's width and at least its height, at every font level.
    notesArea_.setWidgetResizable(true);
    auto* grid = new QGridLayout;
    grid->addWidget(&machineLabel_, 0, 0);
    grid->addWidget(&machineCombo_, 0, 1, 1, 2);
    grid->addWidget(&firmwareLabel_, 1, 0);
    grid->addWidget(&firmwareCombo_, 1, 1, 1, 2);
    grid->addWidget(&serialLabel_, 2, 0);
    grid->addWidget(&serialCombo_, 2, 1);
    grid->addWidget(&rescanBtn_, 2, 2);
    // The serial row shows only for a serial board; it is scanned each time it appears.
    for (QWidget* w : {static_cast<QWidget*>(&serialLabel_), static_cast<QWidget*>(&serialCombo_),
                       static_cast<QWidget*>(&rescanBtn_)}) {
        w->hide();
    }
    auto* layout = new QVBoxLayout(&frame);
    layout->addLayout(grid);
    layout->addSpacing(4);
    layout->addWidget(&notesArea_);
    machineCombo_.setObjectName(QStringLiteral("machineType"));
    firmwareCombo_.setObjectName(QStringLiteral("firmware"));
    serialCombo_.setObjectName(QStringLiteral("serialPort"));
    notesArea_.setObjectName(QStringLiteral("notes"));
}

void FirmwareDlg::retranslate() {
    setWindowTitle(UiTextTable::text(33));
    machineLabel_.setText(UiTextTable::textWithColon(67));
    firmwareLabel_.setText(UiTextTable::textWithColon(453));
    serialLabel_.setText(UiTextTable::textWithColon(198));
    rescanBtn_.setText(UiTextTable::text(147));
    machineLabel_.setToolTip(UiTextTable::text(554));
    machineCombo_.setToolTip(UiTextTable::text(554));
}

void FirmwareDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        adjustAtShow_ = true;
    }
    ConfigDlg::changeEvent(event);
}

void FirmwareDlg::showEvent(QShowEvent* event) {
    // Language and font changes only set the flag; however many came while the dialog was hidden,
    // one adjustment here covers them.
    if (adjustAtShow_) {
        QLabel* const labels[] = {&machineLabel_, &firmwareLabel_, &serialLabel_, nullptr};
        setSameLabelWidth(labels);
        adjustDlgSize();
        adjustAtShow_ = false;
    }
    ConfigDlg::showEvent(event);
}

// True means that no connection is left: there was none, or the user agreed and the disconnection
// succeeded. The && keeps doDisconnect() from running without a Yes.
bool FirmwareDlg::releasePrinter() const {
    if (!ComMgr::instance()->isConnected()) return true;
    // A flash would end a print (and the file on its card) that the printer is busy with.
    if (ComDatMgr::instance()->status.state != 0) {
        tell(QMessageBox::Information, 14, UiTextTable::text(494));
        return false;
    }
    return ask(473) == QMessageBox::Yes && ConnectMgr::instance()->doDisconnect();
}

// Leaves at most one target. A machine without further product ids is taken without looking at the
// USB devices; otherwise the first attached device that matches counts: for ids 5 and 10 and
// attached devices 7 and 10, the target gets product id 10. True guarantees a target, on which
// targets_[0] in exec() relies.
bool FirmwareDlg::chooseTargets() {
    const MachineDef machine = source_->machine();
    targets_.clear();
    if (machine.moreProductIds.isEmpty()) {
        targets_ << FirmwareTarget{machine.usbProductId, machine.id};
    } else {
        for (const int id : source_->usbProductIds()) {
            if (id == machine.usbProductId || machine.moreProductIds.contains(id)) {
                targets_ << FirmwareTarget{id, machine.id};
                break;
            }
        }
        if (targets_.isEmpty()) {
            tell(QMessageBox::Warning, 14, UiTextTable::text(504).arg(machine.name));
            return false;
        }
    }
    machineCombo_.clear();
    machineCombo_.addItem(machine.name);
    return true;
}

// The order matters: the busy check comes before anything is disconnected, and the target must
// exist before onMachineTypeChanged() lists its firmware.
int FirmwareDlg::exec() {
    if (TaskMgr::instance().isBusy()) {
        tell(QMessageBox::Information, 14, UiTextTable::text(534));
        return 0;
    }
    if (!releasePrinter() || !chooseTargets()) return 0;
    onMachineTypeChanged(targets_[0].machineId);
    return ConfigDlg::exec();
}

FirmwareTarget FirmwareDlg::currentTarget() const {
    const int index = machineCombo_.currentIndex();
    return index >= 0 && index < targets_.size() ? targets_[index] : FirmwareTarget{};
}

void FirmwareDlg::onMachineTypeChanged(int machineId) {
    refreshFirmwareList();
    const bool serial = machineId == kSerialMachineId;
    // isHidden() looks at the label's own state. isVisible() would be false before the dialog is
    // shown, and exec() calls this method then.
    const bool wasVisible = !serialLabel_.isHidden();
    serialLabel_.setVisible(serial);
    serialCombo_.setVisible(serial);
    rescanBtn_.setVisible(serial);
    if (serial && !wasVisible) onScanSerial();
    adjustDlgSize();
}

// Clearing and refilling the box drives onFirmwareChanged(): index -1 empties the notes, and the
// first addItem() selects row 0 and loads its notes. files_ must therefore be replaced before the
// first item is added.
void FirmwareDlg::refreshFirmwareList() {
    firmwareCombo_.clear();
    files_ = source_->firmware(currentTarget());
    // completeBaseName() cuts only the last suffix: board_1.2.bin shows as board_1.2.
    for (const FirmwareFile& file : files_) firmwareCombo_.addItem(QFileInfo(file.binPath).completeBaseName());
}

void FirmwareDlg::onFirmwareChanged(int index) {
    notes_.clear();
    if (index >= 0 && index < files_.size()) {
        QFile file(files_[index].introPath);
        if (file.open(QIODevice::ReadOnly)) notes_ = QString::fromUtf8(file.readAll()).replace('\n', "<br/>");
    }
    showNotes();
}

void FirmwareDlg::showNotes() {
    auto* label = new QLabel;
    if (!notes_.isEmpty()) {
        // One and a half times the first pixel size, rounded down: 15 gives 22.
        const int lineHeight = UiStateMgr::instance().pixels()[0] * 3 / 2;
        // The notes are inserted last, so a %1 in their text is not taken for a place marker.
        label->setText(QStringLiteral("<p style='line-height:%1px'>%2</p>").arg(lineHeight).arg(notes_));
    }
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    // Links open only when they are web addresses: notes come from a server.
    label->setOpenExternalLinks(false);
    connect(label, &QLabel::linkActivated, label, [](const QString& link) {
        if (isWebUrl(link)) QDesktopServices::openUrl(QUrl(link));
    });
    label->setStyleSheet(QStringLiteral("background-color:silver;padding:4px;"));
    notesArea_.setWidget(label);  // deletes the previous label
}

void FirmwareDlg::onScanSerial() {
    std::vector<com::SerialPortInfo> ports;
    ComMgr::instance()->listSerialPorts(ports);
    // With no port found the box stays at index -1, at which onOk() refuses a serial board.
    serialCombo_.clear();
    for (const auto& port : ports) serialCombo_.addItem(QString::fromUtf8(port.portName));
}

// Writes the bytes that readForFlashing() returned into a fresh folder under the cache and returns
// the copy's path, empty on failure. The job thus works on a file of its own, whatever becomes of
// the listed one. The path is good only while flashCopy_ holds the folder.
QString FirmwareDlg::makeFlashCopy(const QString& binPath) {
    const QByteArray bytes = source_->readForFlashing(binPath);
    if (bytes.isEmpty()) return {};
    const QString folder = PathTable::path(FirmwareCacheDir);
    QDir().mkpath(folder);
    auto copy = std::make_unique<QTemporaryDir>(joinPath(folder, QStringLiteral(".flash-XXXXXX")));
    if (!copy->isValid()) return {};
    // Declared after copy, so on a failed write the file is closed before the folder is removed.
    QFile out(QDir(copy->path()).filePath(QFileInfo(binPath).fileName()));
    // flush() brings a full disk to light here instead of in the destructor, where it would go
    // unnoticed.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) return {};
    flashCopy_ = std::move(copy);
    return out.fileName();
}

void FirmwareDlg::onOk() {
    const int index = firmwareCombo_.currentIndex();
    if (index < 0 || index >= files_.size()) {
        tell(QMessageBox::Warning, 35, UiTextTable::text(502));
        return;
    }
    if (!serialCombo_.isHidden() && serialCombo_.currentIndex() < 0) {
        tell(QMessageBox::Warning, 35, UiTextTable::text(503));
        return;
    }
    if (ask(481) != QMessageBox::Yes) return;
    const FirmwareTarget target = currentTarget();
    const QString copy = makeFlashCopy(files_[index].binPath);
    if (copy.isEmpty()) {
        // Changed or gone since it was listed: the list is read again.
        tell(QMessageBox::Warning, 35, UiTextTable::text(502));
        refreshFirmwareList();
        return;
    }
    const QString port = target.machineId == kSerialMachineId ? serialCombo_.currentText() : QString();
    TaskFirmware::instance().setParams(copy, target.productId, port);
    // Set before the job is added, as onFinished() reads it once the job is done.
    flashed_ = target;
    // exec() checked for a running job, but another can have started while the dialog stood open;
    // the unused copy is then dropped.
    if (!TaskMgr::instance().addTask(&TaskFirmware::instance())) {
        flashCopy_.reset();
        tell(QMessageBox::Information, 14, UiTextTable::text(534));
        return;
    }
    accept();
}

// taskFinished comes for other jobs as well, hence the test. Product id 5 gets text 488, id 4 gets
// 489.
void FirmwareDlg::onFinished(TaskBase* task) {
    if (task != &TaskFirmware::instance()) return;
    tell(QMessageBox::Information, 14, UiTextTable::text(rebootsToFinish(flashed_.productId) ? 488 : 489));
}

void FirmwareDlg::onFirmwareDownloaded() {
    // A hidden dialog needs no refresh, as exec() reads the list on opening; the message appears
    // either way.
    if (isVisible()) refreshFirmwareList();
    tell(QMessageBox::Information, 14, UiTextTable::text(487));
}

void FirmwareDlg::onFontSizeChanged(int size, int*) {
    static const QSize kAreas[] = {{450, 210}, {625, 305}, {900, 420}};
    notesArea_.setFixedSize(kAreas[qBound(0, size, 2)]);
    // The line height is written into the label's text, so the label is built again for the new
    // font.
    showNotes();
    adjustAtShow_ = true;
}
