#pragma once
// One level of the scene's level stack: the height of its floor above the build plate, the slab it
// stands on with the columns that carry it (none for the base level), and the models standing on it.
#include <memory>
#include <vector>

#include "Model.h"

namespace graph {

class ScaffoldPlane;
class ScaffoldSupport;
using ScaffoldPlanePtr = std::shared_ptr<ScaffoldPlane>;
using ScaffoldSupportPtr = std::shared_ptr<ScaffoldSupport>;

struct ScaffoldLevel {
    float height = 0.0f;
    ScaffoldPlanePtr plane;
    std::vector<ScaffoldSupportPtr> columns;
    ModelPtrs models;
};

}  // namespace graph
