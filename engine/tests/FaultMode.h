#pragma once
// Sets the fault mode of our engine program (comma-separated modes, see tools/tvslicer/main.cpp) for
// the engines started in one test, and clears it afterwards.
#include <QtGlobal>

struct FaultMode {
    explicit FaultMode(const char* mode) { qputenv("TVSLICER_FAULT", mode); }
    ~FaultMode() { qunsetenv("TVSLICER_FAULT"); }
    FaultMode(const FaultMode&) = delete;
    FaultMode& operator=(const FaultMode&) = delete;
};
