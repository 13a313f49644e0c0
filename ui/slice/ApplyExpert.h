#pragma once
// An expert profile record turned into the slicing job: its lists, the support extruder and the
// engine parameters it sets over the base parameter file's values. Reads the models' top and
// extruders from the scene.
#include <QString>

#include "engine/SliceJob.h"
#include "engine/SolutionExpert.h"

void applyExpert(const SolutionExpert& record, SliceJob& job);

// The parts that do not need the scene, for tests: top is the models' top in mm, usesRight and
// usesLeft the extruders the models use, treeSupports whether the scene's supports are tree-like.
struct ExpertScene {
    float top = 0;
    bool usesRight = true;
    bool usesLeft = false;
    bool treeSupports = true;
};
void applyExpert(const SolutionExpert& record, const ExpertScene& scene, SliceJob& job);

// Per-height lists come from hand-editable files: the first entry the engine must not get (a
// height that is not a finite number at or above 0, a temperature above maxExtruderTemp, a layer
// percent outside 15 to 100), as "<list>: <entry>"; empty when all are sound.
QString badListEntry(const SolutionExpert& record, float maxExtruderTemp);
