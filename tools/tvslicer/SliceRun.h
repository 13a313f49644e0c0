#pragma once
// One run of the engine: loads the model files, cuts them into layers, plans and writes the paths,
// reporting progress on standard output.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Options.h"
#include "PathPlanner.h"
#include "engine/SliceParams.h"

namespace tvslicer {

// Progress from 0 to 1, the end of a stage by its name, and (when set) a remark on the input that
// the print still came through, such as holes in a mesh.
struct RunReport {
    std::function<void(double)> progress;
    std::function<void(const char*)> stageFinished;
    std::function<void(const std::string&)> notice = {};
};

// The layer height at height z for gradual stops (height, layer height) sorted by height: the base
// layer height at the plate and at topZ, linear between the stops; stops more than 0.005 above
// topZ are ignored; never above the base.
double rampedLayerHeight(const HeightValues& sorted, double z, double base, double topZ);

// The layer tops for a stack up to topZ: the first layer, then layerHeight, or the gradual ramp
// when gradual heights are given. A resin run uses layerHeight throughout.
std::vector<double> layerTops(const SliceParams& params, const Options& options, double topZ);

// A model that reaches outside the machine's volume: nothing is sliced or written.
struct OutsideVolume : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A run whose models leave no layer that prints anything: an empty mesh, a lone facet, a mesh below
// the plate. No print file is written.
struct NothingToPrint : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A print of which a part (islands of models and supports joined from layer to layer) begins too far
// over the plate, and over what is printed under it, to stick to it: an open patch of a mesh that
// reaches the plate only where it is too thin to print, a table on legs too thin for a path. No
// print file is written.
struct BeginsInAir : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws std::runtime_error with the reason when an input cannot be read or the output written;
// OutsideVolume, before anything is written, when the models do not fit in the volume given by
// --maxsize (width x depth about the plate's centre, height over the plate); NothingToPrint, with the
// output left as it was, when no layer extrudes; BeginsInAir, the output left as it was too, when
// a part of the print begins more than a millimetre over the plate, the raft's top or a part under
// it that stands, naming the part's model file and the height of its underside.
void runSlice(const Options& options, const SliceParams& params, const RunReport& report);

}  // namespace tvslicer
