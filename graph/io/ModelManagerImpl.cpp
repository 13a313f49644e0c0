#include "ModelManagerImpl.h"

#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "Lib3mfAdapter.h"
#include "LoadStatus.h"
#include "MeshRepairDriver.h"
#include "NativePath.h"
#include "base/FileNameText.h"
#include "base/FileUtil.h"
#include "graph/Scene.h"
#include "graph/SlcModel.h"
#include "graph/io/relief/ReliefModel.h"
#include "mesh/MeshIo.h"
#include "mesh/MeshSoundness.h"

namespace graph {

namespace {

// Within this of straight down the mesh already rests on its best face and keeps the default plane.
constexpr float kFacingDownTolerance = 1e-5f;
// Models on the default extruder print with this one.
constexpr int kDefaultExtruderPrints = 2;

template <typename T>
bool isExactly(const ModelPtr& model) {
    return model && typeid(*model) == typeid(T);
}

std::string suffixOf(const std::string& path) { return base::toLowerCopy(base::fileSuffix(path)); }

ModelPtrs sceneModels(bool currentLevelOnly) { return Scene::instance()->models(currentLevelOnly); }

}  // namespace

int ModelManagerImpl::loadModels(ModelPtrs& models, bool& meshError, const QString& path, ProgressCallback cb,
                                 void* user) {
    meshError = false;
    const std::string suffix = suffixOf(nativePath(path));
    return guardedStatus(OtherException::Unknown, [&] {
        if (suffix == "stl" || suffix == "obj") return loadMeshFile(models, meshError, path, cb, user);
        if (suffix == "3mf") return load3mf(models, meshError, path);
        if (suffix == "slc") return loadSlcFile(models, path, cb, user);
        // The mesh reader knows TVM too, but that is the slicing engine's input, not a user's file.
        std::printf("Unsupport File Type(%s)!\n", suffix.c_str());
        return LOAD_UNSUPPORTED;
    });
}

int ModelManagerImpl::loadMeshFile(ModelPtrs& models, bool& meshError, const QString& path, ProgressCallback cb,
                                   void* user) {
    const std::string file = nativePath(path);
    const tvmesh::MeshPtr mesh = tvmesh::loadMesh(file, cb, user);
    if (!mesh) {
        std::printf("Fail To Load Model From File(%s)!\n", base::shownFileName(file).c_str());
        return LOAD_FAILED;
    }
    tvmesh::Plane plane;
    if (mesh->findBasePlane(plane) && std::fabs(plane.normal.z + 1.0f) > kFacingDownTolerance)
        mesh->setBasePlane(plane);
    const bool broken = checkMesh(mesh);
    std::printf("End check error\n");
    auto model = std::make_shared<MeshModel>(mesh);
    model->setMeshCheckState(broken ? MeshModel::MESH_HAS_ERRORS : MeshModel::MESH_SOUND);
    models.push_back(std::move(model));
    meshError = broken;
    lastFileName_ = path;
    return LOAD_OK;
}

int ModelManagerImpl::load3mf(ModelPtrs& models, bool& meshError, const QString& path) {
    ModelPtrs read;
    if (Lib3mfAdapter().readModels(read, path) != Lib3mfAdapter::READ_OK) {
        std::printf("Fail To Load Models From File(%s)!\n", base::shownFileName(nativePath(path)).c_str());
        return LOAD_FAILED;
    }
    for (const ModelPtr& model : read) {
        const auto& meshModel = static_cast<const MeshModel&>(*model);
        if (meshModel.meshCheckState() == MeshModel::MESH_HAS_ERRORS) meshError = true;
        // As a mesh file's mesh does, each keeps the path it came from: the name its model is known by.
        const tvmesh::MeshPtr& mesh = meshModel.renderMesh().mesh();
        if (mesh && mesh->name.empty()) mesh->name = nativePath(path);
    }
    models.insert(models.end(), read.begin(), read.end());
    lastFileName_ = path;
    return LOAD_OK;
}

int ModelManagerImpl::loadSlcFile(ModelPtrs& models, const QString& path, ProgressCallback cb, void* user) {
    const std::string file = nativePath(path);
    const tvmesh::SlcDataPtr data = tvmesh::loadSlc(file, cb, user);
    if (!data) return LOAD_FAILED;
    auto model = std::make_shared<SlcModel>(file);
    model->setRenderData(std::make_shared<RenderSlcData>(data));
    models.push_back(std::move(model));
    lastFileName_ = path;
    return LOAD_OK;
}

bool ModelManagerImpl::checkMesh(const tvmesh::MeshPtr& mesh) {
    // Every mesh the quick test proves closed and consistently wound passes the library's test as
    // well, which takes many times longer: seconds for a million triangles. The library judges the
    // rest, so its verdict stays the one given.
    if (mesh && tvmesh::provesClosedAndOriented(*mesh)) return false;
    bool valid = true;
    guardedStatus(OtherException::Plain, [&] { return Lib3mfAdapter().checkMesh(mesh, valid); });
    return !valid;
}

bool ModelManagerImpl::hasMeshError(const ModelPtr& model) {
    if (!isExactly<MeshModel>(model)) return false;
    auto& meshModel = static_cast<MeshModel&>(*model);
    if (meshModel.meshCheckState() == MeshModel::MESH_UNCHECKED) {
        const bool broken = checkMesh(meshModel.renderMesh().mesh());
        meshModel.setMeshCheckState(broken ? MeshModel::MESH_HAS_ERRORS : MeshModel::MESH_SOUND);
    }
    return meshModel.meshCheckState() == MeshModel::MESH_HAS_ERRORS;
}

bool ModelManagerImpl::removeModel(const ModelPtr& model) {
    if (model) Scene::instance()->removeModel(model);
    return false;
}

int ModelManagerImpl::modelExtruder(const ModelPtr& model) const { return model ? model->extruder() : 0; }

bool ModelManagerImpl::setModelExtruder(const ModelPtr& model, const int& extruder) {
    if (model) model->setExtruder(extruder);
    return Scene::instance()->updateReason() != 0;
}

ModelPtrs ModelManagerImpl::modelsOfExtruder(const int& extruder, bool currentLevelOnly) const {
    ModelPtrs found;
    for (const ModelPtr& model : sceneModels(currentLevelOnly))
        if (extruder == 0 || model->extruder() == extruder) found.push_back(model);
    return found;
}

ModelPtrs ModelManagerImpl::slcModels(bool currentLevelOnly) const {
    ModelPtrs found;
    for (const ModelPtr& model : sceneModels(currentLevelOnly))
        if (isExactly<SlcModel>(model)) found.push_back(model);
    return found;
}

ModelPtrs ModelManagerImpl::scaffoldPlanes() const { return Scene::instance()->scaffoldObjects(); }

bool ModelManagerImpl::usesExtruder(const int& extruder) const {
    for (const ModelPtr& model : sceneModels(false)) {
        const int e = model->extruder();
        if (e == extruder || (e == 0 && extruder == kDefaultExtruderPrints)) return true;
    }
    return false;
}

QStringList ModelManagerImpl::modelSuffixes() const { return {"stl", "obj", "3mf"}; }
// The file dialogs, the command line, drops and the desktop's open requests take the print files by
// these lists; "gx" has a list of its own, which the slicing output offers first.
QStringList ModelManagerImpl::gcodeSuffixes() const { return {"gcode", "g"}; }
QStringList ModelManagerImpl::gxSuffixes() const { return {"gx"}; }
QStringList ModelManagerImpl::svgxSuffixes() const { return {"svgx"}; }
QStringList ModelManagerImpl::slcSuffixes() const { return {"slc"}; }
QStringList ModelManagerImpl::x3gSuffixes() const { return {"x3g"}; }

int ModelManagerImpl::supportCount(const ModelPtr& model) const {
    return model ? static_cast<int>(model->supports().size()) : 0;
}

bool ModelManagerImpl::isSlcModel(const ModelPtr& model) const { return isExactly<SlcModel>(model); }

void ModelManagerImpl::removeRenderFailedModels() {
    Scene* scene = Scene::instance();
    for (const ModelPtr& model : scene->models(false))
        if (model->hasRenderError()) scene->removeModel(model);
}

// The relief builder reports no progress and makes closed solids, so it never sets the mesh error.
int ModelManagerImpl::loadRelief(ModelPtr& model, bool& meshError, const QImage& image, const QString& name,
                                 const ReliefParams& params, ProgressCallback, void*) {
    meshError = false;
    const int status = loadReliefModel(model, image, params);
    if (status == LOAD_OK) lastFileName_ = name;
    return status;
}

int ModelManagerImpl::repairModels(const ModelPtrs& models, ProgressCallback cb, void* user) {
    return repairMeshModels(repairedMeshes_, models, cb, user);
}

bool ModelManagerImpl::applyRepair(const ModelPtrs& models) {
    applyRepairedMeshes(repairedMeshes_, models, checkMesh);
    return true;
}

}  // namespace graph
