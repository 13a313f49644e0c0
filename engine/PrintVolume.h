#pragma once
// Whether what the engine wrote stays inside the machine's build volume: filament laid outside it
// cannot be printed, so such a print file is refused before anyone previews or prints it. The
// volume is the job's, centred on the plate as the scene and the engine place it.
#include <QString>
#include <atomic>

#include "SliceJob.h"

enum class VolumeCheck { Inside, Outside, Cancelled, Unreadable };

// A point of the scene or of the engine's G-code within the job's volume (with a few micrometres
// to spare for rounding).
bool withinVolume(float x, float y, float z, const SliceJob& job);

// Reads the G-code file once, line by line with bounded memory, and stops at the first extruding
// move outside the volume; Cancelled as soon as *cancel is set.
VolumeCheck gcodeWithinVolume(const QString& path, const SliceJob& job, const std::atomic<bool>* cancel);
