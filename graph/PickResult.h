#pragma once
// What a ray or rectangle pick found in the scene.
#include <cfloat>
#include <memory>

#include "mesh/Geometry.h"

namespace graph {

class Model;
class Support;
class ScaffoldSupport;

struct PickResult {
    std::shared_ptr<Model> model;
    std::shared_ptr<Support> support;
    std::shared_ptr<ScaffoldSupport> column;
    tvmesh::Vec3 point;
    tvmesh::Vec3 normal;
    tvmesh::Triangle triangle;
    float distance = FLT_MAX;  // from the ray origin; FLT_MAX when nothing was hit
};

}  // namespace graph
