#pragma once
// The engine's command line: the output kind and file, the parameter file, the machine size, the
// model files and the per-height lists. Options come in any order; each takes exactly one value.
#include <string>
#include <utility>
#include <vector>

namespace tvslicer {

enum class OutputKind { Gcode, X3g, Svg };

// What a model file holds; a support file is sliced like a model but printed as support.
enum class ModelRole { Model, LineSupport, TreeSupport, PostSupport };

struct ModelArg {
    std::string path;
    int extruder = 0;  // 0 right, 1 left
    ModelRole role = ModelRole::Model;
    bool slc = false;  // format "slc", else "tvm"
};

using HeightValues = std::vector<std::pair<double, double>>;

struct Options {
    OutputKind output = OutputKind::Gcode;
    std::string outPath;
    std::string configPath;
    double sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<ModelArg> models;
    std::vector<double> pauseHeights;
    HeightValues gradualHeights;  // (height, layer height from there on)
    HeightValues resetTempsR;     // (height, temperature)
    HeightValues resetTempsL;
    std::string materialName;
    bool hasMaterialName = false;
};

// Parses argv[1..]; an empty error text means success. Every option is checked: an unknown option,
// a missing or malformed value, a repeated output, or a run without output, config or model fails.
std::string parseOptions(const std::vector<std::string>& args, Options& out);

// The parsed command line, one option per line, as the echo fault mode prints it.
std::string describeOptions(const Options& options);

}  // namespace tvslicer
