#pragma once
// What the printer jobs need of the printer management, which lies above this library: it
// registers its implementation at start-up. Unregistered, a print start ends as refused and the
// link jobs fail with their own texts.
#include <QObject>
#include <QString>

#include "com/Com.h"

class PrinterSide {
public:
    virtual ~PrinterSide() = default;

    // A new start-print command, not yet queued: a QObject with the signals execAborted(),
    // execErrored(QString description) and execStoped(), which it emits on the printer-link thread
    // (execStoped always last, exactly once). Progress goes to callback with user.
    virtual QObject* newStartPrint(const QString& path, com::ProgressCallback callback, void* user) = 0;
    // Queues a command from newStartPrint at the priority of user actions, without dropping
    // duplicates, and owns it from then on; false when refused (no printer connected), the command
    // then deleted.
    virtual bool addCmd(QObject* command) = 0;
    // Asks the open link to cancel a running transfer; called from the GUI thread.
    virtual void cancel() = 0;
    // On the caller's thread, each with a temporary link; 1 while a printer is connected.
    virtual int resetPrinter(const QString& port) = 0;
    virtual int uploadFirmware(const QString& file, int machineKind, com::ProgressCallback callback, void* user) = 0;

    // Registered once at start-up, before any job runs; null when none is.
    static void setInstance(PrinterSide* side);
    static PrinterSide* instance();
};
