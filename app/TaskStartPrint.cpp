/*
 * Runs the job that sends a print file to the printer and starts it. The printer link does the
 * work: run asks PrinterSide for a start command, connects the command's end signals, queues it
 * and then sits in a local event loop until the command reports that it has stopped. Progress
 * comes back through a plain callback that carries the job pointer, while abort and errors come
 * back as signals that are passed on to the task's own reporting. The file name must be set before
 * run, since the command is built from it.
 */
#include "TaskStartPrint.h"

#include <QEventLoop>

#include "PrinterSide.h"
#include "RateText.h"
#include "UiTextTable.h"

namespace {
// Shared by the failures reported here: no printer side, a refused command and an error during the
// transfer. What tells them apart is at most the text, as the first two both show text 528.
constexpr int kErrorCode = 8;
}

// Created on the first call and left allocated until the process ends, so the pointer handed to
// the printer link as callback context does not go stale.
TaskStartPrint& TaskStartPrint::instance() {
    static TaskStartPrint* const job = new TaskStartPrint;
    return *job;
}

QString TaskStartPrint::name() const { return UiTextTable::text(192); }

// Only asks for the cancellation and returns at once. It does not leave the event loop in run: the
// job goes on waiting until the command signals its stop. Without a printer side there is nothing
// to cancel.
void TaskStartPrint::abort() {
    if (PrinterSide* side = PrinterSide::instance()) side->cancel();
}

// The job argument is the pointer that run passed to newStartPrint, so the cast back is valid only
// for callbacks registered there. The text is the job name, a space and the formatted rate, so the
// rate follows the name in the progress line.
void TaskStartPrint::onProgress(int percent, float rateKBps, void* job) {
    auto* self = static_cast<TaskStartPrint*>(job);
    self->reportProgress(percent, self->name() + QLatin1Char(' ') + rateText(rateKBps));
}

void TaskStartPrint::run() {
    // Shows the name at 0 percent before the first callback arrives. The trailing space gives the
    // text the same form as in onProgress, with the rate still empty.
    reportProgress(0, name() + QLatin1Char(' '));
    PrinterSide* side = PrinterSide::instance();
    if (!side) {
        reportError(kErrorCode, UiTextTable::text(528));
        return;
    }
    // The loop belongs to the thread that executes run. A stop signalled from another thread is
    // therefore queued to it, and is handled once exec runs even when the command ended before
    // that.
    QEventLoop loop;
    QObject* command = side->newStartPrint(fileName_, &TaskStartPrint::onProgress, this);
    // The command is known here only as a QObject, so the connections go by signal name and are
    // checked at run time, not by the compiler. The names must match the command's declarations
    // letter for letter, including execStoped. They are made before addCmd, because the command
    // may start, and end, as soon as it is queued.
    connect(command, SIGNAL(execAborted()), this, SLOT(onAborted()));
    connect(command, SIGNAL(execErrored(QString)), this, SLOT(onErrored(QString)));
    // This is the one signal that ends the wait. An abort or an error is merely reported by its
    // slot, so the command has to emit its stop after those as well, or run would not return.
    connect(command, SIGNAL(execStoped()), &loop, SLOT(quit()));
    // A refused command never ran: the print did not start, which the user must learn.
    if (!side->addCmd(command)) {
        reportError(kErrorCode, UiTextTable::text(528));
        return;
    }
    // Blocks this thread but keeps delivering its queued events, which is what lets the quit from
    // the other thread arrive.
    loop.exec();
}

// Passes the command's abort on as the task's own signal; run itself still returns through the
// stop signal.
void TaskStartPrint::onAborted() { emit aborted(); }

// Shows the description given by the command instead of the general text 528.
void TaskStartPrint::onErrored(QString description) { reportError(kErrorCode, description); }
