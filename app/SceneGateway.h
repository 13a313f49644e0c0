#pragma once
// The scene operations that the background jobs and the UI state call. The scene gateway of the
// main window lies above this library and registers its implementation at start-up. Long operations
// run on the task thread and return 0 on success, 2 when memory ran out, another code on failure;
// they change the scene only by handing their results to the GUI thread.
#include <QImage>
#include <QString>
#include <QStringList>

#include "graph/CutSnapshot.h"
#include "graph/Model.h"
#include "mesh/Progress.h"

struct ReliefParams;
struct SupportParams;

class SceneGateway {
public:
    virtual ~SceneGateway() = default;

    // Lower-case suffixes without the dot.
    virtual QStringList projectSuffixes() const = 0;
    virtual QStringList modelSuffixes() const = 0;
    virtual QStringList slcSuffixes() const = 0;
    virtual QStringList gcodeSuffixes() const = 0;
    virtual QStringList gxSuffixes() const = 0;
    virtual QStringList x3gSuffixes() const = 0;

    virtual int loadProject(const QString& file, ProgressCallback callback, void* user) = 0;
    virtual int loadModels(const QString& file, ProgressCallback callback, void* user) = 0;
    virtual int loadGcode(const QString& file, ProgressCallback callback, void* user) = 0;
    virtual int saveProject(const QImage& preview) = 0;
    virtual int saveProjectAs(const QString& file, const QImage& preview) = 0;
    virtual int saveModels(const QString& file) = 0;
    virtual QString projectName() const = 0;
    virtual int repairModels(const graph::ModelPtrs& models, ProgressCallback callback, void* user) = 0;
    // Cuts the models of the snapshot by its plane; the pieces replace them only if they are still
    // in the scene as they were when the snapshot was taken.
    virtual int cutModels(const graph::CutSnapshot& snapshot, bool keepPartsPos, ProgressCallback callback,
                          void* user) = 0;
    virtual int generateSupports(const SupportParams& params, ProgressCallback callback, void* user) = 0;
    virtual int generatePickedSupports(const SupportParams& params, ProgressCallback callback, void* user) = 0;
    // All models, then the scaffold planes, as they are to be sliced; GUI thread.
    virtual graph::ModelPtrs collectSliceModels() const = 0;
    virtual int loadRelief(const QImage& image, const QString& fileName, const ReliefParams& params) = 0;

    // Quick scene settings that the UI state moves along, GUI thread (the scene mode also on the
    // task thread after a print file loaded).
    virtual void setSceneMode(int mode) = 0;
    virtual void setEditTool(int tool) = 0;          // 0 none, 1 move, 2 rotate, 3 scale
    virtual void setFaceMarkerMode(int mode) = 0;
    virtual void setRenderOption(int option) = 0;
    virtual void clearPickedSupports() = 0;
    virtual void resetPickedSupports() = 0;
    virtual void clearActiveSupport() = 0;
    virtual void hideHeightLine() = 0;
    virtual void setBuildVolume(float x, float y, float z) = 0;
    virtual void setExtruderDistance(float distance) = 0;

    // What the questions after a change ask about, GUI thread.
    virtual int totalSupportCount() const = 0;
    virtual int supportType() const = 0;  // of the loaded project: 0 tree-like, 1 line, 2 tree node variant
    virtual bool isProjectModified() const = 0;

    // Registered once at start-up, before any job runs; null when none is.
    static void setInstance(SceneGateway* gateway);
    static SceneGateway* instance();
};
