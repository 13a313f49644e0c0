#pragma once
// The print-file preview loaders that the model manager calls by file suffix. Each reads its file
// and returns a preview that the caller owns, or null when the file could not be read (the reader
// has printed why). Out of memory and other exceptions pass through, with nothing left behind.
#include <atomic>
#include <string>

#include "mesh/Progress.h"

namespace graph {

class GcodePreview;
class SvgxPreview;

// Estimate mode for loadGcodePreview.
enum EstimateMode {
    ESTIMATE_FROM_HEADER = 0,  // time and filament from the gx header only
    ESTIMATE_FROM_MOVES = 1,   // always planned from the moves
    ESTIMATE_UNLESS_GX = 2,    // planned, except for gx files, whose header has them
};

// G-code, "g" and "gx" files. The extruder mode the file sets with M109 (0 without) goes to
// `extruderMode`, which a failed read leaves untouched. These and x3g files fail when they leave no
// layer to draw: no move at all, or none that feeds filament along its way. A set *cancel ends the
// reading early, as a failure.
GcodePreview* loadGcodePreview(const std::string& path, ProgressCallback progress, void* user, const int& estimateMode,
                               int& extruderMode, const std::atomic<bool>* cancel = nullptr);
GcodePreview* loadX3gPreview(const std::string& path, ProgressCallback progress, void* user);
SvgxPreview* loadSvgxPreview(const std::string& path, ProgressCallback progress, void* user);

}  // namespace graph
