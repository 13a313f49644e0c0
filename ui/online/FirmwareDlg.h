#pragma once
// The firmware update: shows the machine type, offers the firmware files listed for its board with
// their notes in the user's language, and after a confirmation hands the chosen file to the firmware
// job (avrdude for a serial board, else the printer link). What is flashed is a private copy of the
// bytes checked at OK, in the per-user firmware folder, removed when the job ends. It also tells
// the user when new firmware was downloaded.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVector>

#include <memory>
#include <vector>

#include "FirmwareMgr.h"
#include "ui/main/ConfigDlg.h"

class TaskBase;

struct FirmwareTarget {
    int productId = 0;
    int machineId = 0;
};

// Where the dialog takes the machine, the boards connected and the firmware from: by default the
// current machine, the USB printers the printer link lists and the program's firmware manager.
class FirmwareSource {
public:
    explicit FirmwareSource(const FirmwareMgr& mgr = FirmwareMgr::instance()) : mgr_(mgr) {}
    virtual ~FirmwareSource() = default;
    virtual MachineDef machine() const;
    virtual std::vector<int> usbProductIds() const;
    virtual QList<FirmwareFile> firmware(const FirmwareTarget& target) const {
        return mgr_.listFirmware(target.machineId, target.productId);
    }
    QByteArray readForFlashing(const QString& binPath) const { return mgr_.readForFlashing(binPath); }

private:
    const FirmwareMgr& mgr_;
};

class FirmwareDlg : public ConfigDlg {
    Q_OBJECT
public:
    static constexpr int kSerialMachineId = 5;

    explicit FirmwareDlg(QWidget* parent = nullptr);
    void setSource(std::unique_ptr<FirmwareSource> source) { source_ = std::move(source); }

public slots:
    int exec() override;
    void onFinished(TaskBase* task);
    void onFirmwareChanged(int index);
    void onFirmwareDownloaded();
    void onFontSizeChanged(int size, int* pixels);
    void onMachineTypeChanged(int machineId);
    void onOk();
    void onScanSerial();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void retranslate();
    void refreshFirmwareList();
    void showNotes();
    // Whether a printer may be disconnected for the update (asking the user); false stops.
    bool releasePrinter() const;
    bool chooseTargets();
    FirmwareTarget currentTarget() const;
    // The private copy of the chosen file's checked bytes; empty after a warning.
    QString makeFlashCopy(const QString& binPath);

    QLabel machineLabel_, firmwareLabel_, serialLabel_;
    QComboBox machineCombo_, firmwareCombo_, serialCombo_;
    QPushButton rescanBtn_;
    QScrollArea notesArea_;
    QList<FirmwareFile> files_;
    QString notes_;
    QVector<FirmwareTarget> targets_;
    FirmwareTarget flashed_;  // the board of the running job
    bool adjustAtShow_ = true;
    std::unique_ptr<FirmwareSource> source_;
    std::unique_ptr<QTemporaryDir> flashCopy_;
};
