#pragma once
// The slab a scaffold level stands on. The scene places, draws, picks and boxes it as a model; here
// is only what the scene itself asks of it beyond that.
#include "Model.h"

namespace graph {

class ScaffoldPlane : public Model {
public:
    // The slab covers the build plate: the scene resizes it when the build volume changes.
    virtual void setSize(float width, float depth) = 0;
};

}  // namespace graph
