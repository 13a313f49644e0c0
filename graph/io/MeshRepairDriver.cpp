#include "MeshRepairDriver.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "graph/MeshModel.h"
#include "graph/io/LoadStatus.h"

namespace graph {

using tvmesh::Vec3;
using tvrepair::MeshArrays;

static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices and normals are copied as flat floats");

namespace {

void copyFloats(std::vector<Vec3>& to, const std::vector<float>& from) {
    to.resize(from.size() / 3);
    if (!to.empty()) std::memcpy(static_cast<void*>(to.data()), from.data(), to.size() * sizeof(Vec3));
}

void copyVec3s(std::vector<float>& to, const std::vector<Vec3>& from) {
    to.resize(from.size() * 3);
    if (!from.empty()) std::memcpy(to.data(), from.data(), from.size() * sizeof(Vec3));
}

// Keeps only the vertices the triangles name, numbered in the order of first use; the lookup and
// the vertex array are sized for all old vertices up front, so one pass needs no regrowing.
void renumberUsedVertices(tvmesh::Mesh& mesh, const MeshArrays& a, size_t vertexCount) {
    constexpr uint32_t kUnused = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> newNumber(vertexCount, kUnused);
    mesh.vertices.clear();
    mesh.vertices.reserve(vertexCount);
    mesh.indices.resize(a.indices.size());
    const float* coords = a.vertexCoords.data();
    for (size_t i = 0; i < a.indices.size(); ++i) {
        const uint32_t old = a.indices[i];
        if (newNumber[old] == kUnused) {
            newNumber[old] = static_cast<uint32_t>(mesh.vertices.size());
            mesh.vertices.push_back({coords[3 * size_t(old)], coords[3 * size_t(old) + 1], coords[3 * size_t(old) + 2]});
        }
        mesh.indices[i] = newNumber[old];
    }
}

// Exchanges the three arrays that make a mesh's geometry, leaving every other member alone.
void swapGeometry(tvmesh::Mesh& a, tvmesh::Mesh& b) {
    a.vertices.swap(b.vertices);
    a.normals.swap(b.normals);
    a.indices.swap(b.indices);
}

// One model's repair; the caller catches what it throws. False when the repair failed.
bool repairOne(RepairedMeshes& repaired, const std::shared_ptr<MeshModel>& model, const tvmesh::Mesh& mesh,
               ProgressCallback cb, void* user) {
    MeshArrays input;
    meshToArrays(mesh, input);
    tvrepair::RepairDataPtr data = tvrepair::createRepairData(input);
    input = MeshArrays();  // the repair holds its own copy
    MeshArrays output;
    bool ok = tvrepair::repairMesh(data, output, cb, user) == 0;
    tvrepair::destroyRepairData(data);
    tvmesh::Mesh fresh;
    ok = ok && arraysToMesh(fresh, output);
    if (!ok) return false;
    // The entry is a fresh mesh whatever it held before: only its three arrays are ever set.
    swapGeometry(repaired[model], fresh);
    return true;
}

}  // namespace

void meshToArrays(const tvmesh::Mesh& mesh, MeshArrays& arrays) {
    copyVec3s(arrays.vertexCoords, mesh.vertices);
    copyVec3s(arrays.faceNormals, mesh.normals);
    arrays.indices.assign(mesh.indices.begin(), mesh.indices.end());
}

bool arraysToMesh(tvmesh::Mesh& mesh, const MeshArrays& a) {
    const size_t vertexCount = a.vertexCoords.size() / 3;
    if (a.vertexCoords.size() % 3 != 0 || a.indices.size() % 3 != 0 || a.faceNormals.size() != a.indices.size())
        return false;
    uint32_t largest = 0;
    for (const uint32_t i : a.indices)
        if (i > largest) largest = i;
    if (!a.indices.empty() && largest >= vertexCount) return false;

    copyFloats(mesh.normals, a.faceNormals);
    if (!a.indices.empty() && largest == vertexCount - 1) {
        copyFloats(mesh.vertices, a.vertexCoords);
        mesh.indices.assign(a.indices.begin(), a.indices.end());
    } else {
        renumberUsedVertices(mesh, a, vertexCount);
    }
    return true;
}

int repairMeshModels(RepairedMeshes& repaired, const ModelPtrs& models, ProgressCallback cb, void* user) {
    std::printf("Repair Mesh\n");
    const int result = guardedStatus(OtherException::Plain, [&] {
        int status = LOAD_OK;
        for (const ModelPtr& model : models) {
            const auto meshModel = std::dynamic_pointer_cast<MeshModel>(model);
            if (!meshModel || !meshModel->renderMesh().mesh()) continue;
            if (!repairOne(repaired, meshModel, *meshModel->renderMesh().mesh(), cb, user)) {
                std::printf("Repair Model Fail\n");
                status = LOAD_FAILED;
            }
        }
        return status;
    });
    std::printf("End repair Mesh\n");
    return result;
}

void applyRepairedMeshes(RepairedMeshes& repaired, const ModelPtrs& models, const MeshErrorTest& hasErrors) {
    for (const ModelPtr& model : models) {
        const auto meshModel = std::dynamic_pointer_cast<MeshModel>(model);
        const auto it = meshModel ? repaired.find(meshModel) : repaired.end();
        if (it == repaired.end()) continue;
        tvmesh::Mesh entry;
        swapGeometry(entry, it->second);
        repaired.erase(it);
        const tvmesh::MeshPtr& mesh = meshModel->renderMesh().mesh();
        if (!mesh || entry.vertices.empty() || entry.indices.empty()) continue;
        // The model's mesh object is shared with everything that holds it: it changes in place.
        swapGeometry(*mesh, entry);
        meshModel->setMeshCheckState(hasErrors(mesh) ? MeshModel::MESH_HAS_ERRORS : MeshModel::MESH_SOUND);
        meshModel->rebuildRenderData();
        meshModel->releaseDisplayList();
    }
}

}  // namespace graph
