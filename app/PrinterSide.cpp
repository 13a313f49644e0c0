/*
 * Keeps the registered side as an atomic pointer and never deletes it.
 */
#include "PrinterSide.h"

#include <atomic>

namespace {
std::atomic<PrinterSide*> registered{nullptr};
}

void PrinterSide::setInstance(PrinterSide* side) { registered = side; }

PrinterSide* PrinterSide::instance() { return registered; }
