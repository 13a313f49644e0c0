#pragma once
// Clears a printer's memory over a serial port, through a short-lived link of the printer side.
#include <QString>

#include "TaskBase.h"

class TaskResetPrinter : public TaskBase {
    Q_OBJECT
public:
    static TaskResetPrinter& instance();

    void setPortName(const QString& portName) { portName_ = portName; }
    QString name() const override;
    void run() override;

private:
    TaskResetPrinter() = default;

    QString portName_;
};
