/*
 * Has PrinterSide reset the printer on the stored port; a missing PrinterSide is reported as the
 * same error as a failed reset.
 */
#include "TaskResetPrinter.h"

#include "PrinterSide.h"
#include "UiTextTable.h"

TaskResetPrinter& TaskResetPrinter::instance() {
    static TaskResetPrinter* const job = new TaskResetPrinter;
    return *job;
}

QString TaskResetPrinter::name() const { return UiTextTable::text(190); }

void TaskResetPrinter::run() {
    PrinterSide* side = PrinterSide::instance();
    const int result = side ? side->resetPrinter(portName_) : 1;
    if (result != 0) reportError(9, UiTextTable::text(521));
}
