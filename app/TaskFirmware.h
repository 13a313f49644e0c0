#pragma once
// Installs new firmware: on a serial board by running avrdude, otherwise through the printer link.
#include <QString>
#include <QStringList>

#include "TaskBase.h"

class TaskFirmware : public TaskBase {
    Q_OBJECT
public:
    static TaskFirmware& instance();

    // Limits on one avrdude run; a silent avrdude is killed, whatever it was waiting for.
    struct Limits {
        int startMs = 30000;
        int inactivityMs = 60000;  // without any output
        int overallMs = 600000;
    };

    // GUI thread, while no job runs. portName empty: upload through the printer link.
    void setParams(const QString& firmwareFile, int machineKind, const QString& portName);
    void setLimits(const Limits& limits) { limits_ = limits; }
    int hashCount() const { return hashCount_; }

    QString name() const override;
    void run() override;

    // The avrdude command line for a board on a serial port that discovery lists; empty (and the
    // job fails) for a port that is not listed or could pass for an option, or a firmware file from
    // outside the two firmware folders.
    QStringList avrdudeArguments() const;

    static void onProgress(int percent, float rateKBps, void* job);

private:
    TaskFirmware() = default;
    bool runAvrdude();
    // Counts the '#' progress marks of a piece of avrdude's output; false when avrdude gave up.
    bool takeOutput(const QString& text);

    QString firmwareFile_;
    int machineKind_ = 0;
    QString portName_;
    int hashCount_ = 0;
    Limits limits_;
};
