#pragma once
// The red outline of the face a model is about to be laid on.
#include <memory>

#include "mesh/Geometry.h"

namespace graph {

class Model;

struct FaceMarker {
    void setTriangle(const tvmesh::Triangle& t) { triangle = t; }
    void render() const;

    tvmesh::Triangle triangle;
    bool visible = true;
    std::shared_ptr<Model> model;
};

}  // namespace graph
