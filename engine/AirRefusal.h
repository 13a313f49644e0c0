#pragma once
// A print that the engine refused because a part of it would begin in the air, as its error output
// says, and the model the part is of. The engine knows only its input files, and one of them holds
// every model of an extruder: the point it gives inside the part tells which model that is.
#include <optional>
#include <string>

#include "graph/Model.h"

namespace engine {

struct AirRefusal {
    double z = 0;  // the part's underside over the plate, a raft's height included (mm)
    std::optional<double> x, y;  // a point inside the part (mm), where the engine gives one
    bool supports = false;       // the part is of the supports
    std::string file;            // else the input file it comes from, without its folder
};

// The last such refusal in the engine's error output, if it holds one.
std::optional<AirRefusal> readAirRefusal(const std::string& errorOutput);

// Of the models, the one the part begins in: the one whose mesh, on the vertical line through the
// point, has the highest face at or below the part's underside, slackMm above it counted too (the
// underside is a layer's, the model's face may lie within it); a raft under the print lifts the
// part above its model, never below. Where no mesh meets that line, the model whose box lies
// nearest the point. Null for no models.
graph::ModelPtr modelHolding(const graph::ModelPtrs& models, const AirRefusal& refusal, double slackMm);

}  // namespace engine
