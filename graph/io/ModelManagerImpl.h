#pragma once
// The model manager: loads and queries in ModelManagerImpl.cpp, saving in ModelSaving.cpp, print-file
// previews and their estimate in ModelManagerPreview.cpp.
// Its own state is the last file name and the repaired meshes waiting to be applied; everything
// else it reads from or writes to the scene and the models.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModelManager.h"
#include "graph/MeshModel.h"

namespace graph {

class ModelManagerImpl : public ModelManager {
public:
    ModelManagerImpl() = default;
    ~ModelManagerImpl() override = default;

    int loadModels(ModelPtrs& models, bool& meshError, const QString& path, ProgressCallback cb, void* user) override;
    int loadRelief(ModelPtr& model, bool& meshError, const QImage& image, const QString& name,
                   const ReliefParams& params, ProgressCallback cb, void* user) override;
    int loadGcode(GcodeId& id, const QString& path, ProgressCallback cb, void* user) override;
    int saveModels(const QString& path, const ModelPtrs& models, bool includeSupports, bool binary,
                   ProgressCallback cb, void* user) override;
    int saveSupports(const QString& path, const ModelPtrs& models, bool binary, ProgressCallback cb,
                     void* user) override;
    int saveSlcModel(const QString& path, const ModelPtr& model, ProgressCallback cb, void* user) override;
    bool removeModel(const ModelPtr& model) override;
    int modelExtruder(const ModelPtr& model) const override;
    bool setModelExtruder(const ModelPtr& model, const int& extruder) override;
    ModelPtrs modelsOfExtruder(const int& extruder, bool currentLevelOnly) const override;
    ModelPtrs slcModels(bool currentLevelOnly) const override;
    ModelPtrs scaffoldPlanes() const override;
    bool usesExtruder(const int& extruder) const override;
    int previewLayerCount() const override;
    int previewCurrentLayer() const override;
    void setPreviewLayer(int layer) override;
    float previewPrintTime(float toolChangeSeconds) const override;
    float previewFilament(const int& extruder) const override;
    int estimateGcode(const QString& path, float toolChangeSeconds, float& minutes, float& filamentA,
                      float& filamentB, const std::atomic<bool>* cancel = nullptr) override;
    QStringList modelSuffixes() const override;
    QStringList gcodeSuffixes() const override;
    QStringList gxSuffixes() const override;
    QStringList svgxSuffixes() const override;
    QStringList slcSuffixes() const override;
    QStringList x3gSuffixes() const override;
    QString lastFileName() const override { return lastFileName_; }
    bool hasMeshError(const ModelPtr& model) override;
    int repairModels(const ModelPtrs& models, ProgressCallback cb, void* user) override;
    bool applyRepair(const ModelPtrs& models) override;
    int supportCount(const ModelPtr& model) const override;
    bool isSlcModel(const ModelPtr& model) const override;
    void removeRenderFailedModels() override;

    // The mesh check: true when lib3mf finds the mesh not manifold or not consistently oriented.
    // A mesh counts as sound when the library cannot be used. Meshes that a quick edge test proves
    // sound skip the library, whose verdict on them is the same.
    static bool checkMesh(const tvmesh::MeshPtr& mesh);
    // One mesh of the instances placed in world coordinates; null for an empty list.
    static tvmesh::MeshPtr mergeInstances(const std::vector<tvmesh::MeshInstance>& instances);

private:
    int loadMeshFile(ModelPtrs& models, bool& meshError, const QString& path, ProgressCallback cb, void* user);
    int load3mf(ModelPtrs& models, bool& meshError, const QString& path);
    int loadSlcFile(ModelPtrs& models, const QString& path, ProgressCallback cb, void* user);
    static int writeInstances(const QString& path, const std::vector<tvmesh::MeshInstance>& instances, bool binary,
                              ProgressCallback cb, void* user);
    static int saveModels3mf(const QString& path, const ModelPtrs& models, bool includeSupports);

    QString lastFileName_;
    // Repaired meshes waiting for applyRepair; the map keeps the models it names alive.
    std::map<std::shared_ptr<MeshModel>, tvmesh::Mesh> repairedMeshes_;
};

}  // namespace graph
