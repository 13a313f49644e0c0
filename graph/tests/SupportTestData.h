#pragma once
// Support structures for the tests, shaped by the real support generator's mesh builder.
#include <memory>
#include <vector>

#include "support/SupportGenerator.h"

namespace graph_test {

// A line support (type 1) with 2 mm posts, or a tree (type 0) with the default shapes.
inline SupportParams supportParams(int type) {
    SupportParams p;
    p.type = type;
    return p;
}

// A structure through the points, top first, with its shape meshes.
inline support::SupportStructurePtr structure(std::vector<tvmesh::Vec3> points, const SupportParams& params,
                                              bool tip = false, bool foot = false) {
    auto s = std::make_shared<support::SupportStructure>();
    s->points = std::move(points);
    s->topContact = tip;
    s->bottomFoot = foot;
    support::SupportGenerator().buildMeshes(s->meshes, *s, params);
    return s;
}

}  // namespace graph_test
