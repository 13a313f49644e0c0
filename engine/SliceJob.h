#pragma once
// Everything one run of the slicing engine needs besides the models. The slicing dialogs build it,
// the slice job and the engine bridge each keep their own copy.
#include <QString>

#include "SliceParams.h"
#include "SolutionExpert.h"

struct SliceJob {
    QString enginePath;  // the engine program in the engine folder
    QString configPath;  // the base parameter file "default-fdm.cfg" in the engine folder
    QString tempDir;     // where the engine bridge writes its temporary files
    float sizeX = 0;     // build volume of the machine, mm
    float sizeY = 0;
    float sizeZ = 0;
    float toolChangeTime = 0;  // seconds added to the print time per extruder change
    bool x3gOutput = false;    // the engine writes ".x3g" instead of G-code
    int supportExtruder = 0;   // 0 no supports sliced, 2 right, 3 left
    int materialCodeR = 255;   // material id 0 to 6 in the right extruder, 255 none
    int materialCodeL = 255;   // the same for the left extruder
    FloatList pauseHeights;    // mm
    PairList resetTempsR;      // (height mm, temperature) of the right extruder
    PairList resetTempsL;      // the same for the left extruder
    PairList gradualHeights;   // (height mm, percent of layerHeight)
    QString materialName;      // resin output only
    // Filled by the job builder (defaults, then the base file) before anything reads it; zero until then.
    SliceParams params{};
};
