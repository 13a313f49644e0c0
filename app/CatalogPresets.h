#pragma once
// The factory slicing presets of the catalogue's machines.
#include "MachineDef.h"

// Fills the preset lists of a machine of the catalogue (by its id; other machines get none).
void addBuiltInPresets(MachineDef& machine);
