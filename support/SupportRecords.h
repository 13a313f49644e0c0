#pragma once
// The records that cross between the scene library and support generation.
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/Mesh.h"

namespace support {

struct MeshEntry {
    tvmesh::MeshPtr mesh;
    tvmesh::Mat4 matrix;  // world transform, without the scaffold level height
    tvmesh::BBox bounds;  // world box of the model alone
};

struct SliceEntry {
    tvmesh::SlcDataPtr slices;
    tvmesh::Mat4 matrix;
    tvmesh::BBox bounds;
};

// Model index k addresses meshes[k] for k < meshes.size(), else slices[k - meshes.size()].
struct SupportInput {
    std::vector<MeshEntry> meshes;
    std::vector<SliceEntry> slices;
    tvmesh::BBox bounds = tvmesh::BBox::EMPTY;

    bool empty() const { return meshes.empty() && slices.empty(); }
};

using ModelIndexList = std::vector<int32_t>;

struct SupportStructure;
using SupportStructurePtr = std::shared_ptr<SupportStructure>;

struct SupportStructure {
    bool openTop = false;     // hand-placed under nothing: the top is a fallback height
    bool topContact = false;  // the top touches a model and carries a tip
    bool bottomFoot = false;  // a base cone on the platform, a reversed tip on a model
    std::vector<tvmesh::Vec3> points;  // centre line in mm, top first
    std::vector<tvmesh::MeshInstance> meshes;
    std::vector<SupportStructurePtr> children;
};

// Micrometres; layer i spans i to i + 1 layer heights.
struct PathPoint {
    int64_t x = 0;
    int64_t y = 0;
    int32_t layer = 0;
};

struct SupportPath {
    std::vector<PathPoint> points;  // top first
    float normal[3] = {0, 0, 0};    // direction the support leaves the model at its first point
    bool topContact = false;
    bool bottomFoot = false;
    int32_t modelIndex = -1;
};

struct PlacedSupport {
    SupportStructurePtr structure;
    int32_t modelIndex = -1;
};

}  // namespace support
