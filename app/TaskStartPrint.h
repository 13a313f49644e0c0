#pragma once
// Starts a print: the printer-link thread sends the file and starts it, while this job waits in a
// local event loop on the task thread for the command's end.
#include <QString>

#include "TaskBase.h"

class TaskStartPrint : public TaskBase {
    Q_OBJECT
public:
    static TaskStartPrint& instance();

    void setFileName(const QString& fileName) { fileName_ = fileName; }

    // Cancels the running transfer; GUI thread.
    void abort() override;
    bool isAbortable() const override { return true; }
    QString name() const override;
    void run() override;

    // Called on the printer-link thread: the emission reaches TaskMgr queued.
    static void onProgress(int percent, float rateKBps, void* job);

private slots:
    void onAborted();
    void onErrored(QString description);

private:
    TaskStartPrint() = default;

    QString fileName_;
};
