#pragma once
// What the tools benchmarks hand tvslicer, made as the program makes it: the --model argument of a
// solid and its role, and the program's own automatic supports under a mesh.
#include <string>
#include <vector>

#include "mesh/MeshIo.h"
#include "support/SupportGenerator.h"

namespace bench {

// tvslicer's --model value for a .tvm file of the role ("model", "line-support", "tree-support").
inline std::string modelArgument(const std::string& tvm, const std::string& role, int extruder = 0) {
    return "file:" + tvm + "*extruder:" + std::to_string(extruder) + "*type:" + role + "*format:tvm";
}

// The program's automatic supports under the mesh as it stands, made with params, saved as one
// support solid at path. How many shapes were saved (0: the generator placed none and nothing is
// written), or -1 when saving failed.
inline long saveAutomaticSupport(const tvmesh::MeshPtr& mesh, const SupportParams& params, const std::string& path) {
    const std::vector<tvmesh::MeshInstance> shapes = support::automaticSupportShapes(mesh, params);
    if (shapes.empty()) return 0;
    return tvmesh::saveMesh(path, shapes, true) == 0 ? long(shapes.size()) : -1;
}

// At the support generator's own defaults, of the role's kind ("line-support" or "tree-support").
inline long saveAutomaticSupport(const tvmesh::MeshPtr& mesh, const std::string& role, const std::string& path) {
    SupportParams params;
    params.type = role == "tree-support" ? 0 : 1;
    return saveAutomaticSupport(mesh, params, path);
}

}  // namespace bench
