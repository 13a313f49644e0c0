#pragma once
// Helpers of the file input and output tests: small meshes, loading through the model manager, and
// what PrusaSlicer, an independent program, reports about a mesh or 3MF file.
#include <gtest/gtest.h>

#include <QString>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "graph/MeshModel.h"
#include "graph/io/LoadStatus.h"
#include "graph/io/ModelManagerImpl.h"
#include "mesh/tests/MeshChecks.h"
#include "testkit/TempDir.h"

namespace io_test {

// A closed tetrahedron wound outward, with face normals.
inline tvmesh::MeshPtr tetrahedron(float size = 1.0f) {
    auto m = std::make_shared<tvmesh::Mesh>();
    m->vertices = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}, {0, 0, size}};
    m->indices = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    m->computeFaceNormals();
    m->updateBBox();
    return m;
}

inline graph::MeshModel& meshModel(const graph::ModelPtr& model) { return static_cast<graph::MeshModel&>(*model); }
inline const tvmesh::Mesh& meshOf(const graph::ModelPtr& model) { return *meshModel(model).renderMesh().mesh(); }

struct Loaded {
    int status = -1;
    bool meshError = false;
    graph::ModelPtrs models;
};

inline Loaded load(const std::string& path) {
    Loaded r;
    graph::ModelManagerImpl manager;
    r.status = manager.loadModels(r.models, r.meshError, QString::fromStdString(path), nullptr, nullptr);
    return r;
}

// Runs the body with writes limited to `bytes` per file, which stands in for a full disk (tests run
// as root, so permissions stop nothing); returns what the body returns.
template <typename Body>
auto withFileSizeLimit(rlim_t bytes, Body&& body) {
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    const auto result = body();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    return result;
}

// One object of `prusa-slicer --info`: its triangles and its extent in millimetres.
struct PrusaObject {
    int facets = 0;
    tvmesh::Vec3 size;
    bool manifold = false;
};

// Every object PrusaSlicer reports for the file; empty when it is not installed or refuses the file.
inline std::vector<PrusaObject> prusaInfo(const std::string& path) {
    std::istringstream lines(mesh_checks::commandOutput("prusa-slicer --info '" + path + "'"));
    std::vector<PrusaObject> objects;
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find(" = ");
        // Each object opens with "[file name]"; the log lines before start with a bracket too.
        if (!line.empty() && line.front() == '[' && line.back() == ']') objects.emplace_back();
        if (eq == std::string::npos || objects.empty()) continue;
        const std::string key = line.substr(0, eq);
        const char* value = line.c_str() + eq + 3;
        PrusaObject& o = objects.back();
        if (key == "number_of_facets") o.facets = std::atoi(value);
        if (key == "size_x") o.size.x = std::strtof(value, nullptr);
        if (key == "size_y") o.size.y = std::strtof(value, nullptr);
        if (key == "size_z") o.size.z = std::strtof(value, nullptr);
        if (key == "manifold") o.manifold = std::string(value) == "yes";
    }
    return objects;
}

inline bool hasPrusaSlicer() { return !mesh_checks::commandOutput("command -v prusa-slicer").empty(); }

// Each distinct mesh of the models once, with the extent of its first model in world coordinates.
inline std::vector<PrusaObject> distinctMeshes(const graph::ModelPtrs& models) {
    std::vector<PrusaObject> out;
    std::vector<const tvmesh::Mesh*> seen;
    for (const graph::ModelPtr& model : models) {
        const tvmesh::Mesh* mesh = &meshOf(model);
        if (std::find(seen.begin(), seen.end(), mesh) != seen.end()) continue;
        seen.push_back(mesh);
        const tvmesh::BBox box = model->localBoundingBox();
        out.push_back({static_cast<int>(mesh->triangleCount()), box.size(),
                       meshModel(model).meshCheckState() == graph::MeshModel::MESH_SOUND});
    }
    return out;
}

// Each object of `expected` matched by one of `actual` with as many triangles and the same extent.
inline void expectSameObjects(const std::vector<PrusaObject>& expected, std::vector<PrusaObject> actual,
                              float tolerance = 1e-3f) {
    ASSERT_EQ(actual.size(), expected.size());
    for (const PrusaObject& e : expected) {
        const auto match = std::find_if(actual.begin(), actual.end(), [&](const PrusaObject& a) {
            return a.facets == e.facets && std::fabs(a.size.x - e.size.x) <= tolerance &&
                   std::fabs(a.size.y - e.size.y) <= tolerance && std::fabs(a.size.z - e.size.z) <= tolerance;
        });
        ASSERT_NE(match, actual.end()) << "no object of " << e.facets << " triangles, size " << e.size.x << " x "
                                       << e.size.y << " x " << e.size.z;
        EXPECT_EQ(match->manifold, e.manifold);
        actual.erase(match);
    }
}

}  // namespace io_test
