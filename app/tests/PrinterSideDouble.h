#pragma once
// A double of the printer side: start-print commands run on a thread of their own, as on the
// printer-link thread, and end with the result the test chose; result 15 waits for a cancel.
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "app/PrinterSide.h"
#include "app/UiTextTable.h"
#include "app/WaitFlag.h"

class FakeStartPrint : public QObject {
    Q_OBJECT
signals:
    void execAborted();
    void execErrored(QString description);
    void execStoped();
};

class PrinterSideDouble : public PrinterSide {
public:
    bool connected = true;
    int printResult = 0;
    int linkResult = 0;  // of a reset or a firmware upload
    WaitFlag cancelled;
    WaitFlag releaseLink{true};  // a firmware upload waits for it
    QString lastPort;

    ~PrinterSideDouble() override {
        cancelled.set(true);
        for (auto& worker : workers_) worker.join();
    }

    QObject* newStartPrint(const QString&, com::ProgressCallback callback, void* user) override {
        callback_ = callback;
        user_ = user;
        return new FakeStartPrint;
    }

    bool addCmd(QObject* command) override {
        auto* print = static_cast<FakeStartPrint*>(command);
        if (!connected) {
            // As the real command does when it never ran.
            emit print->execErrored(UiTextTable::text(528));
            emit print->execStoped();
            delete print;
            return false;
        }
        commands_.emplace_back(print);
        workers_.emplace_back([this, print] {
            callback_(50, 12.34f, user_);
            if (printResult == 15) {
                cancelled.waitSet(-1);
                emit print->execAborted();
            } else if (printResult != 0) {
                emit print->execErrored(UiTextTable::text(printResult == 16 ? 535 : 528));
            }
            emit print->execStoped();
        });
        return true;
    }

    void cancel() override { cancelled.set(true); }

    int resetPrinter(const QString& port) override {
        lastPort = port;
        return linkResult;
    }

    int uploadFirmware(const QString&, int, com::ProgressCallback callback, void* user) override {
        releaseLink.waitSet(-1);
        callback(100, 12.34f, user);
        return linkResult;
    }

private:
    com::ProgressCallback callback_ = nullptr;
    void* user_ = nullptr;
    std::vector<std::unique_ptr<FakeStartPrint>> commands_;
    std::vector<std::thread> workers_;
};
