#pragma once
// Keeps the firmware of the current machine's boards up to date on disk: on its own thread it asks the
// information service at most hourly per board for the firmware description, downloads every firmware
// newer than the one installed with the program, with its notes, checks it against its SHA-1 digest
// and stores it in the per-user cache; it lists the firmware that can be installed on a machine.
// It never talks to printers.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

#include "ServiceThread.h"
#include "app/MachineDef.h"

// One usable section of the firmware description.
struct FirmwareInfo {
    QString machineType;
    QString sha1;
    QString firmwareUrl;
    QStringList introUrls;
};

// One firmware file on disk with its notes in the user's language.
struct FirmwareFile {
    QString typeName;
    QString binPath;
    QString introPath;
};

// The eight-digit date (20YYMMDD) last found in a file name, or "00000000".
QString dateStamp(const QString& name);
// The name the firmware of a machine's board goes by: the machine's entry for the product id, else
// the machine's name.
QString firmwareTypeName(int machineId, int productId);
// The "*.bin" files of folder/typeName that have notes in the language, in descending name order.
QList<FirmwareFile> listFirmwareFiles(const QString& folder, const QString& typeName, const QString& language);

class FirmwareMgr : public ServiceThread {
    Q_OBJECT
public:
    static FirmwareMgr& instance();
    // A manager over the given folders of installed and downloaded firmware (instance() uses the
    // program's); it follows the current machine of the UI state.
    FirmwareMgr(const QString& installedDir, const QString& cacheDir);
    ~FirmwareMgr() override { exitThread(-1); }

    // "2.00": the description format this program reads, and the ending of the cache folder's name.
    static QString magic() { return QStringLiteral("2.00"); }

    // GUI thread: the newer downloads in descending order (only those whose digest still matches),
    // then the installed files.
    QList<FirmwareFile> listFirmware(int machineId, int productId) const;

    // The bytes of a listed file to flash, read once: a download only while they match its kept
    // digest; empty when they do not or the file cannot be read.
    QByteArray readForFlashing(const QString& binPath) const;

    // The work of one board, on the calling thread: at most once an hour per product id.
    void checkBoard(int machineId, int productId);
    QList<FirmwareInfo> parseFirmwareInfo(const QByteArray& description, const QString& type) const;
    // Stores each entry's notes and verified firmware; true when a firmware file was stored. Copies
    // of the program running at once take turns through a system-wide semaphore.
    bool downloadFirmware(const QList<FirmwareInfo>& entries);

    // Tests: the clock of the hourly rule.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

signals:
    void firmwareDownloaded();

public slots:
    // Follows the UI state's current machine.
    void onChangeMachineId();

public:
    // Takes a copy of the machine record and wakes the worker, which checks it at once (subject
    // to the hourly rule).
    void setMachine(const MachineDef& machine);

protected:
    void run() override;

private:
    MachineDef machine() const;
    QString language() const;
    void checkConnectedBoards(const MachineDef& machine);

    const QByteArray marker_;
    const QString installedDir_;
    const QString cacheDir_;
    mutable QMutex mutex_;  // guards the machine copy and the language, written by the GUI thread
    MachineDef machine_;
    QString language_;
    QMap<int, QDateTime> lastCheck_;  // by product id; worker only
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
};
