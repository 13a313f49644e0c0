#pragma once
// The fixed parts of a slicing job that follow from the machine and the materials alone: pure
// functions, so that every machine id (also those outside the catalogue) can be checked.
#include "app/MachineDef.h"
#include "engine/SliceJob.h"

// The machine that writes ".x3g" and allows 30 bytes of file name.
constexpr int kX3gMachineId = 5;

// Build volume, output kind, tool change time and machine parameters (extruderMode: 0 normal,
// 1 duplicate, 2 mirrored printing).
void fillMachineJob(SliceJob& job, const MachineDef& machine, int extruderMode);
// The corrections by material pair (r, l: material ids, -1 for an extruder not in use), then by
// machine, in that order so that the machine's win.
void applyMaterialRules(SliceJob& job, int r, int l, int machineId);
