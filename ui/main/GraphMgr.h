#pragma once
// The one door of the user interface and of the background jobs to the scene. It owns the five
// scene managers, forwards every request to one manager operation and then says what changed
// through its signals. The long operations run on the task thread; their results travel to the
// GUI thread through the internal signals (leading underscore) and are applied there, each as one
// undoable command where it changes the scene. Every other operation belongs to the GUI thread.
//
// View points (x, y) are pixels with the origin at the bottom left of the view.
#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

#include "app/SceneGateway.h"
#include "graph/ImageOptions.h"
#include "graph/Model.h"
#include "graph/OverlayLabel.h"
#include "graph/PrintPreview.h"
#include "graph/ReliefParams.h"
#include "graph/io/Project.h"
#include "mesh/Progress.h"
#include "support/SupportParams.h"

namespace graph {
class EditManager;
class GraphFactory;
class MaterialManager;
class ModelManager;
class ProjectManager;
class SceneManager;
}  // namespace graph

Q_DECLARE_METATYPE(graph::ModelPtr)
Q_DECLARE_METATYPE(graph::ModelPtrs)
Q_DECLARE_METATYPE(graph::SupportPtrs)

class GraphMgr : public QObject, public SceneGateway {
    Q_OBJECT
public:
    // Created on first use in the GUI thread, with the view's OpenGL context current; never
    // destroyed. A manager that cannot be made throws out of the first call.
    static GraphMgr& instance();

    // Change signals, emitted in the order listed.
    using Signals = std::initializer_list<void (GraphMgr::*)()>;

    // --- camera and display ---
    void rotateViewZ(float angle);
    void tiltView(float angle);
    void panView(int x0, int y0, int x1, int y1);
    void zoomView(float ratio);
    void zoomViewAt(int x, int y, float factor);
    void setViewport(int x, int y, int width, int height);
    void setOrthographic(bool orthographic);
    void clickVolumeFace(int x, int y);
    void setOverhangAngle(float degrees);
    void setLayerClipHeight(float height);
    void setHeightLine(float height, float r, float g, float b);
    void hideHeightLine() override;
    void setShowLayerHeights(bool show);
    // (layer height as a relative value, normalised position) stops of the colour ramp.
    void setLayerHeights(const std::vector<std::pair<float, float>>& stops);
    void setRenderOption(int option) override;
    void setFaceMarkerMode(int mode) override;
    void setBuildVolume(float x, float y, float z) override;
    void setExtruderDistance(float distance) override;
    // Inside the view's paint; may throw std::bad_alloc when display lists cannot be built.
    void render();
    bool renderImage(QImage* out, int width, int height, const graph::ImageOptions& options);
    void removeRenderFailedModels();
    // 0 model editing, 1 print-file preview, 2 support editing, 3 scaffold editing.
    void setSceneMode(int mode) override;
    int sceneMode() const;

    // --- picking and selection ---
    bool pick(int x, int y, bool hoverOnly);
    bool pickModel(int x, int y, bool hoverOnly);
    bool pickInRect(int x0, int y0, int x1, int y1);
    void pickFaceAt(int x, int y);
    // 0 replace, 1 toggle, 2 add.
    void setPickType(int type);
    void clearPicked();
    void clearPickedSupports() override;
    void resetPickedSupports() override;
    void pickedModels(graph::ModelPtrs& out) const;
    int pickedCount() const;
    // Centre in x and y, bottom in z of the picked models' box; returns the number picked.
    int pickedPosition(float* x, float* y, float* z) const;
    int pickedSize(float* x, float* y, float* z) const;
    int pickedModelSupportCount() const;
    int pickedSlcModelCount() const;
    bool hasPickedSupport() const;

    // --- edit commands, each one undoable step ---
    bool movePickedModel(float dx, float dy, float dz);
    bool rotatePickedModel(float axisX, float axisY, float axisZ, float degrees);
    bool scalePickedModel(float sx, float sy, float sz);
    int mirrorPickedModel(int axis);  // 0 x, 1 y, 2 z
    bool deleteModels(const graph::ModelPtrs& models);
    bool centerAndDropModels(const graph::ModelPtrs& models);
    // Places the models in free room on the plate: 0 moved.
    int moveModels(const graph::ModelPtrs& models);
    // Turns the model onto its base face: 0 done.
    int levelModel(const graph::ModelPtr& model);
    // Lays the face under the point onto the platform; refused when the model carries supports.
    bool orientModel(int x, int y, bool* refused);
    // Mode 0: the picked models; any other mode: every model (duplicate or mirror printing).
    bool setPickedModelExtruder(int extruder, int mode);
    bool canUndo() const;
    bool canRedo() const;
    void clearUndo();

    // --- edit tool (gizmo) and mouse ---
    void setEditTool(int tool) override;  // 0 none, 1 move, 2 rotate, 3 scale
    bool beginToolDrag(int x, int y);
    void dragTool(int x, int y, bool flags);
    void endToolDrag();
    // Appends the shown dimension labels in the order x, y, z.
    void dimensionLabels(std::vector<graph::OverlayLabel>& labels) const;
    // A tree support drawn by dragging: the press (true when a drag starts), the drag and the
    // release (addSupportAt).
    bool mousePress(int x, int y);
    bool mouseDrag(int x, int y, const SupportParams& params);

    // --- supports by hand ---
    // The press of support editing: picks or places a support at the point.
    bool supportPressAt(int x, int y, const SupportParams& params, bool quiet);
    // Hover: the height line and the preview support under the point.
    bool hoverSupportAt(int x, int y, const SupportParams& params, bool showHeight, bool activate);
    bool addSupportAt(int x, int y, const SupportParams& params);
    bool removeSupportAt(int x, int y);
    void clearActiveSupport() override;
    void clearAllSupports(bool undoable);
    void clearPickedModelSupports(bool undoable);
    // 0 tree-like, 1 line, 2 tree node variant.
    int supportType() const override;
    int totalSupportCount() const override;

    // --- cut plane ---
    void showCutPlane(int direction);  // 1 x, 2 y, 3 z
    // Through a line drawn on the view.
    void setCutPlane(float x0, float y0, float x1, float y1);
    void setCutPlanePos(float position);
    // The plane's position along its normal; 0 while no plane is shown.
    float cutPlane() const;
    void hideCutPlane();
    // Whether the point lies on the cut plane, so that a drag can start.
    bool hoverCutPlane(float x, float y);
    void dragCutPlane(float x, float y);
    void endCutPlaneDrag();

    // --- queries ---
    int modelCount() const;
    bool hasSlcModel() const;
    int sceneBoundingBox(float min[3], float max[3], bool worldBoxes) const;
    // On the platform, and inside the build volume or centred on the plate.
    bool modelsPlaced(const graph::ModelPtrs& models) const;
    bool allModelsPlaced() const;
    bool hasMeshError(const graph::ModelPtr& model) const;
    int extruderMode() const;
    void usedExtruders(bool* usesSecond, bool* usesFirst) const;
    QColor color(int extruder) const;
    bool gcodeInfo(graph::GcodeInfo* out) const;
    void previewEstimate(float* minutes, float* filament2, float* filament1, float secondsPerLayer) const;
    int previewLayerCount() const;
    void setPreviewLayer(int layer);
    bool previewInVolume() const;
    bool isProjectModified() const override;
    // Whether the models were changed since the last save, also while a print file is previewed
    // (when the project does not count as modified).
    bool isSceneModified() const;
    bool isProjectUntitled() const;
    QString projectName() const override;
    // The default name of save dialogs: the last loaded model file while the project is untitled.
    QString currentFileName() const;
    QStringList modelSuffixes() const override;
    QStringList gcodeSuffixes() const override;
    QStringList gxSuffixes() const override;
    QStringList slcSuffixes() const override;
    QStringList x3gSuffixes() const override;
    QStringList projectSuffixes() const override;
    QStringList imageSuffixes() const;

    // --- long operations, task thread: 0 success, 2 out of memory, another value a failure ---
    int loadModels(const QString& path, ProgressCallback callback, void* user) override;
    int loadGcode(const QString& path, ProgressCallback callback, void* user) override;
    int loadProject(const QString& path, ProgressCallback callback, void* user) override;
    int loadRelief(const QImage& image, const QString& name, const ReliefParams& params) override;
    int repairModels(const graph::ModelPtrs& models, ProgressCallback callback, void* user) override;
    // GUI thread: the shown cut plane and the picked models it crosses, as placed now.
    graph::CutSnapshot cutSnapshot() const;
    // The task thread waits until the GUI thread has put the pieces in, or refused to (1) because a
    // cut model was moved, turned, scaled, removed or given another extruder meanwhile, which the
    // user's edit then keeps.
    int cutModels(const graph::CutSnapshot& snapshot, bool keepPartsPos, ProgressCallback callback,
                  void* user) override;
    int generateSupports(const SupportParams& params, ProgressCallback callback, void* user) override;
    int generatePickedSupports(const SupportParams& params, ProgressCallback callback, void* user) override;
    int saveModels(const QString& path) override;
    int saveProject(const QImage& preview) override;
    int saveProjectAs(const QString& path, const QImage& preview) override;
    // All models of every level, then the scaffold planes.
    graph::ModelPtrs collectSliceModels() const override;

public slots:
    void setHomeView();
    void setTopView();
    void setBottomView();
    void setLeftView();
    void setRightView();
    void setFrontView();
    void setBackView();
    void setShowOutline(bool show);
    void setShowOverhang(bool show);
    void setVisualSlice(bool show);
    void newProj();
    bool centerPickedModel();
    bool deletePickedModel();
    bool deletePickedSupport();
    int duplicatePickedModel();
    bool layoutModel(float space);
    bool maximizePickedModel();
    bool onPlatformPickedModel();
    void pickAll();
    bool redoEdit();
    bool resetModelExtruder();
    bool resetPickedModelExtruder();
    bool resetPickedModelPos();
    bool resetPickedModelRotation();
    bool resetPickedModelSize();
    bool undoEdit();

signals:
    void cutPosChanged();
    void gcodeLoaded();
    void modelLoaded(graph::ModelPtrs idList);
    void modelRepaired();
    void modelCntChanged();
    void pickedModelChanged();
    void pickedModelMoved();
    void pickedModelRotated();
    void pickedModelScaled();
    void pickedSupportChanged();
    void projLoaded();
    void projStateUpdated();
    void sceneUpdated();
    void undoRedoEdit();

    // Hand-over from the task thread to the GUI thread.
    void _gcodeLoaded(graph::GcodeId id);
    void _modelLoaded(graph::ModelPtrs idList);
    void _modelRepaired(graph::ModelPtrs idList);
    void _projectLoaded(graph::ProjectPtr ptr);
    void _supportGenerated(graph::SupportPtrs idList);

private slots:
    void onLoadGcode(graph::GcodeId id);
    void onLoadModel(graph::ModelPtrs idList);
    void onRepairModel(graph::ModelPtrs idList);
    void onLoadProject(graph::ProjectPtr ptr);
    void onSupportGenerated(graph::SupportPtrs idList);

private:
    GraphMgr();
    // Emit the signals when the manager changed something (true, or 0 for a result code) and pass
    // the manager's answer on.
    bool notify(bool changed, Signals emitted);
    int notifyDone(int result, Signals emitted);
    void applyViewPreset(int preset);
    // Puts the pieces in for the cut models, one undoable step, when every cut model is still in
    // the scene where the snapshot saw it, with the same extruder.
    bool applyCut(const graph::CutSnapshot& snapshot, const graph::ModelPtrs& cut, const graph::ModelPtrs& pieces);
    void setDefaultColors();

    graph::GraphFactory* factory_ = nullptr;
    graph::SceneManager* sceneManager_ = nullptr;
    graph::MaterialManager* materialManager_ = nullptr;
    graph::ModelManager* modelManager_ = nullptr;
    graph::ProjectManager* projectManager_ = nullptr;
    graph::EditManager* editManager_ = nullptr;
};
