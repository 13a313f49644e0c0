#pragma once
// A column that carries a scaffold level's slab. The scene places, draws, picks and boxes it as a
// model and asks nothing more of it.
#include "Model.h"

namespace graph {

class ScaffoldSupport : public Model {};

}  // namespace graph
