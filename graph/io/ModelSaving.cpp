// The model manager's saving: scene models become placed meshes (mesh models with their world
// matrix, scaffold slabs and columns with theirs, supports in world coordinates) and go to one
// file chosen by suffix: STL, OBJ and TVM through the mesh writers, 3MF through lib3mf, and a
// slice-contour model to SLC.
#include <QFileInfo>

#include <cstdio>
#include <typeinfo>

#include "Lib3mfAdapter.h"
#include "LoadStatus.h"
#include "ModelManagerImpl.h"
#include "NativePath.h"
#include "base/FileUtil.h"
#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"
#include "graph/Scene.h"
#include "graph/SlcModel.h"
#include "graph/edit/SupportEditor.h"
#include "mesh/MeshIo.h"

namespace graph {

using tvmesh::MeshInstance;

namespace {

constexpr int kLineSupport = 1;

bool isMeshModel(const ModelPtr& model) { return model && typeid(*model) == typeid(MeshModel); }

// The placed meshes of one model in world coordinates, level height included; none for a
// slice-contour model, nor for a slab of a kind without mesh.
void appendInstances(const ModelPtr& model, std::vector<MeshInstance>& out) {
    std::vector<MeshInstance> placed;
    if (isMeshModel(model))
        placed.push_back({static_cast<const MeshModel&>(*model).renderMesh().mesh(), model->worldMatrix(true)});
    else if (auto* plane = dynamic_cast<ScaffoldPlane*>(model.get()))
        placed.push_back(plane->meshInstance());
    else if (auto* column = dynamic_cast<ScaffoldSupport*>(model.get()))
        placed = column->columnInstances();
    for (MeshInstance& instance : placed)
        if (instance.mesh) out.push_back(std::move(instance));
}

void appendSupportInstances(const ModelPtrs& models, std::vector<MeshInstance>& out) {
    std::vector<MeshInstance> supports;
    for (const ModelPtr& model : models) {
        if (!model) continue;
        model->collectSupportInstances(supports);
        out.insert(out.end(), supports.begin(), supports.end());
    }
}

// While supports are being edited the set in force is the one saved before editing began.
int supportTypeInForce() {
    const SupportEditor* editor = SupportEditor::instance();
    return Scene::instance()->mode() == Scene::MODE_SUPPORT ? editor->workingParams.type
                                                             : editor->committedParams.type;
}

}  // namespace

int ModelManagerImpl::saveModels(const QString& path, const ModelPtrs& models, bool includeSupports, bool binary,
                                 ProgressCallback cb, void* user) {
    if (QFileInfo(path).suffix().toLower() == "3mf") return saveModels3mf(path, models, includeSupports);
    return guardedStatus(OtherException::Plain, [&] {
        std::vector<MeshInstance> instances;
        for (const ModelPtr& model : models) appendInstances(model, instances);
        // The supports follow every model, slab and column in the file.
        if (includeSupports) appendSupportInstances(models, instances);
        return writeInstances(path, instances, binary, cb, user);
    });
}

int ModelManagerImpl::saveModels3mf(const QString& path, const ModelPtrs& models, bool includeSupports) {
    return guardedStatus(OtherException::Plain, [&] {
        // Line supports are left out of 3MF files.
        const bool withSupports = includeSupports && supportTypeInForce() != kLineSupport;
        std::vector<MeshInstance> instances;
        std::vector<MeshInstance> supports;
        for (const ModelPtr& model : models) {
            appendInstances(model, instances);
            // A model and its supports become one object, so that other programs keep them together.
            if (withSupports && isMeshModel(model) && model->collectSupportInstances(supports) > 0) {
                supports.insert(supports.begin(), instances.back());
                instances.back() = {mergeInstances(supports), tvmesh::Mat4::IDENTITY};
            }
        }
        return Lib3mfAdapter().writeInstances(instances, path);
    });
}

tvmesh::MeshPtr ModelManagerImpl::mergeInstances(const std::vector<MeshInstance>& instances) {
    if (instances.empty()) return nullptr;
    auto merged = std::make_shared<tvmesh::Mesh>();
    size_t vertexCount = 0, indexCount = 0;
    for (const MeshInstance& instance : instances) {
        vertexCount += instance.mesh->vertices.size();
        indexCount += instance.mesh->indices.size();
    }
    merged->vertices.reserve(vertexCount);
    merged->normals.reserve(indexCount / 3);
    merged->indices.reserve(indexCount);
    for (const MeshInstance& instance : instances) {
        const tvmesh::Mesh& mesh = *instance.mesh;
        const auto offset = static_cast<uint32_t>(merged->vertices.size());
        for (const tvmesh::Vec3& v : mesh.vertices) merged->vertices.push_back(instance.matrix.transformPoint(v));
        // A mirroring placement turns the triangles inside out; reversing them keeps them facing outward.
        const bool mirrored = instance.matrix.determinant() < 0.0f;
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            merged->indices.insert(merged->indices.end(),
                                   {offset + a, offset + (mirrored ? c : b), offset + (mirrored ? b : c)});
        }
        merged->normals.insert(merged->normals.end(), mesh.normals.begin(), mesh.normals.end());
    }
    return merged;
}

int ModelManagerImpl::writeInstances(const QString& path, const std::vector<MeshInstance>& instances, bool binary,
                                     ProgressCallback cb, void* user) {
    const std::string suffix = base::toLowerCopy(base::fileSuffix(nativePath(path)));
    return guardedStatus(OtherException::Plain, [&] {
        if (suffix == "stl" || suffix == "obj" || suffix == "tvm")
            return tvmesh::saveMesh(nativePath(path), instances, binary, cb, user);
        if (suffix == "3mf") return Lib3mfAdapter().writeInstances(instances, path);
        std::printf("Unsupport File Type(%s)!\n", suffix.c_str());
        return LOAD_UNSUPPORTED;
    });
}

int ModelManagerImpl::saveSupports(const QString& path, const ModelPtrs& models, bool binary, ProgressCallback cb,
                                   void* user) {
    std::vector<MeshInstance> instances;
    appendSupportInstances(models, instances);
    return writeInstances(path, instances, binary, cb, user);
}

int ModelManagerImpl::saveSlcModel(const QString& path, const ModelPtr& model, ProgressCallback cb, void* user) {
    if (!model || typeid(*model) != typeid(SlcModel)) return LOAD_OK;
    return guardedStatus(OtherException::Plain, [&] {
        const auto& slc = static_cast<const SlcModel&>(*model);
        return tvmesh::saveSlc(slc.renderData()->data(), nativePath(path), model->worldMatrix(true), cb, user);
    });
}

}  // namespace graph
