#pragma once
// The white wireframe of a box, drawn around the models while they are scaled.
#include <cstdint>

#include "mesh/Geometry.h"

namespace graph {

struct BoxWireframe {
    void render() const;

    uint32_t visible = 1;
    tvmesh::BBox box;
};

}  // namespace graph
