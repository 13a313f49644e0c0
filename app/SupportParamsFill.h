#pragma once
// The support generation options as the user's support settings give them; both the support job
// and the hand-editing clicks fill them this way.
#include "MachineDef.h"
#include "support/SupportParams.h"

// From the defaults: the settings choose line (type not 0) or tree-like supports, the overhang
// angle and whether supports must stand on the plate, then the sizes of the chosen kind.
SupportParams supportParamsFromSettings(const SupportSettings& settings);
