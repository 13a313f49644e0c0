#pragma once
// The scene library's door for files: mesh and slice-contour files become scene models, pictures
// become relief models, print files become a layer preview with a print-time estimate, and models
// with their supports go out as mesh and slice-contour files; besides, mesh repair and queries about
// models, extruders and the shown preview. Loaded models go back to the caller, which adds them to
// the scene; the manager never does. Load, save and repair operations return a load status
// (LoadStatus.h) and print what went wrong on standard output.
#include <QImage>
#include <QString>
#include <QStringList>
#include <atomic>

#include "graph/Model.h"
#include "graph/PrintPreview.h"
#include "graph/ReliefParams.h"
#include "mesh/Progress.h"

namespace graph {

class ModelManager {
public:
    virtual ~ModelManager() = default;

    // STL, OBJ, 3MF or SLC by the path's suffix; models are appended. meshError: a loaded mesh
    // failed the mesh check.
    virtual int loadModels(ModelPtrs& models, bool& meshError, const QString& path, ProgressCallback cb,
                           void* user) = 0;
    virtual int loadRelief(ModelPtr& model, bool& meshError, const QImage& image, const QString& name,
                           const ReliefParams& params, ProgressCallback cb, void* user) = 0;
    // The receiver owns the preview put into `id`.
    virtual int loadGcode(GcodeId& id, const QString& path, ProgressCallback cb, void* user) = 0;
    // STL, OBJ, TVM or 3MF by the path's suffix, in world coordinates (level heights included).
    virtual int saveModels(const QString& path, const ModelPtrs& models, bool includeSupports, bool binary,
                           ProgressCallback cb, void* user) = 0;
    // Only the supports of the models. What gathering them throws reaches the caller.
    virtual int saveSupports(const QString& path, const ModelPtrs& models, bool binary, ProgressCallback cb,
                             void* user) = 0;
    // Writes a slice-contour model as SLC; 0 without writing for any other model.
    virtual int saveSlcModel(const QString& path, const ModelPtr& model, ProgressCallback cb, void* user) = 0;
    // Removes the model from the current level; always false.
    virtual bool removeModel(const ModelPtr& model) = 0;
    virtual int modelExtruder(const ModelPtr& model) const = 0;
    // True when the scene has a redraw pending afterwards.
    virtual bool setModelExtruder(const ModelPtr& model, const int& extruder) = 0;
    // Extruder 0 takes every model.
    virtual ModelPtrs modelsOfExtruder(const int& extruder, bool currentLevelOnly) const = 0;
    virtual ModelPtrs slcModels(bool currentLevelOnly) const = 0;
    // The slab and the columns of every level, in level order.
    virtual ModelPtrs scaffoldPlanes() const = 0;
    // Models on the default extruder count as extruder 2.
    virtual bool usesExtruder(const int& extruder) const = 0;
    virtual int previewLayerCount() const = 0;
    virtual int previewCurrentLayer() const = 0;
    virtual void setPreviewLayer(int layer) = 0;
    virtual float previewPrintTime(float toolChangeSeconds) const = 0;
    virtual float previewFilament(const int& extruder) const = 0;
    // Gives up (with a failure) as soon as *cancel is set, from whichever thread.
    virtual int estimateGcode(const QString& path, float toolChangeSeconds, float& minutes, float& filamentA,
                              float& filamentB, const std::atomic<bool>* cancel = nullptr) = 0;
    virtual QStringList modelSuffixes() const = 0;
    virtual QStringList gcodeSuffixes() const = 0;
    virtual QStringList gxSuffixes() const = 0;
    virtual QStringList svgxSuffixes() const = 0;
    virtual QStringList slcSuffixes() const = 0;
    virtual QStringList x3gSuffixes() const = 0;
    // The path of the last successful model load, or the name of the last relief.
    virtual QString lastFileName() const = 0;
    // Runs the mesh check at most once per mesh model; false for every other model.
    virtual bool hasMeshError(const ModelPtr& model) = 0;
    virtual int repairModels(const ModelPtrs& models, ProgressCallback cb, void* user) = 0;
    virtual bool applyRepair(const ModelPtrs& models) = 0;
    // The model's own supports, their children not counted.
    virtual int supportCount(const ModelPtr& model) const = 0;
    virtual bool isSlcModel(const ModelPtr& model) const = 0;
    // Takes out of the current level every model whose drawing data ran out of memory.
    virtual void removeRenderFailedModels() = 0;
};

}  // namespace graph
