#pragma once
// Starting a print of a local print file on the connected printer, after the checks the user can
// act on; GUI thread.
#include <QString>

// The printer keeps at most this many UTF-8 bytes of a file name.
constexpr int kMaxPrinterNameBytes = 36;

// True when the start-print job was submitted; otherwise the user has been told why not (or chose
// not to connect).
bool startPrint(const QString& file);
