#pragma once
// The exit codes of our engine program tvslicer beside 0 (the print file is written), shared by the
// program and the slice run that reads them. Each refusal's reason is on the engine's standard error.
namespace engine {

enum EngineExit {
    kExitFailed = 1,          // an input could not be read or the output written
    kExitBadCommandLine = 2,  // an unknown option, or a missing or malformed value
    kExitOutsideVolume = 4,   // the models reach past the --maxsize volume
    kExitNothingToPrint = 5,  // no layer of the models extrudes anything
    kExitBeginsInAir = 6,     // a part of the print begins too far over the plate or anything under it to stick
};

}  // namespace engine
