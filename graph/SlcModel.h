#pragma once
// A model made of slice contours. The scene draws it like any model, only fainter in translucent
// passes, and asks nothing more of it.
#include "Model.h"

namespace graph {

class SlcModel : public Model {};

}  // namespace graph
