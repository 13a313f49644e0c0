#pragma once
// The jobs that load, save, repair, cut and add supports to the scene, each through one long
// operation of the scene gateway. Each turns the operation's result into its own error code and
// text; a result of 2 (memory ran out) adds a line saying so.
#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

#include "MachineDef.h"
#include "TaskBase.h"
#include "graph/CutSnapshot.h"
#include "graph/Model.h"
#include "graph/ReliefParams.h"

class SceneGateway;

// Base of the scene jobs: the progress function that long operations call.
class SceneTask : public TaskBase {
    Q_OBJECT
public:
    static void onProgress(unsigned percent, void* job);

protected:
    // The job's progress text.
    virtual QString progressText() const { return name(); }
    // Reports a failed result with the code and message, plus the out-of-memory line for 2.
    void reportResult(int result, int code, const QString& message);
};

// Loads only regular files: a fifo blocks in its open and a device such as /dev/zero never ends.
// Abortable, so that no file, however large, keeps the window from closing: the load stops at its
// next progress report, and the files after it are not begun.
class TaskLoadFile : public SceneTask {
    Q_OBJECT
public:
    static TaskLoadFile& instance();
    // Also clears an abort request left from the run before.
    void setFiles(const QStringList& files) {
        files_ = files;
        abortRequested_ = false;
    }
    void abort() override { abortRequested_ = true; }
    bool isAbortable() const override { return true; }
    bool isSceneTask() const override { return true; }
    QString name() const override;
    void run() override;

protected:
    QString progressText() const override;

private:
    TaskLoadFile() = default;
    // Throws out of the load once an abort is requested.
    static void onLoadProgress(unsigned percent, void* job);
    int loadOne(SceneGateway& gateway, const QString& file);

    QStringList files_;
    QString currentFile_;
    std::atomic<bool> abortRequested_{false};
};

class TaskSaveFile : public SceneTask {
    Q_OBJECT
public:
    static TaskSaveFile& instance();
    // Takes the preview over, leaving the caller's image empty.
    void setParams(QImage& preview, const QString& fileName, bool saveAs);
    // The writers read the scene on the task thread: the window must not change it meanwhile.
    bool isSceneTask() const override { return true; }
    QString name() const override;
    void run() override;

protected:
    QString progressText() const override;

private:
    TaskSaveFile() = default;

    QImage preview_;
    QString fileName_;
    bool saveAs_ = false;
};

class TaskRepairModel : public SceneTask {
    Q_OBJECT
public:
    static TaskRepairModel& instance();
    void setModels(const graph::ModelPtrs& models) { models_ = models; }
    bool isSceneTask() const override { return true; }
    QString name() const override;
    void run() override;

private:
    TaskRepairModel() = default;
    graph::ModelPtrs models_;
};

class TaskCut : public SceneTask {
    Q_OBJECT
public:
    static TaskCut& instance();
    // The snapshot is taken in the GUI thread when the cut is asked for.
    void setParams(const graph::CutSnapshot& snapshot, bool keepPartsPos);
    bool isSceneTask() const override { return true; }
    QString name() const override;
    void run() override;

private:
    TaskCut() = default;
    graph::CutSnapshot snapshot_;
    bool keepPartsPos_ = false;
};

class TaskGenSupport : public SceneTask {
    Q_OBJECT
public:
    static TaskGenSupport& instance();
    void setParams(const SupportSettings& settings, bool pickedOnly);
    bool isSceneTask() const override { return true; }
    QString name() const override;
    void run() override;

private:
    TaskGenSupport() = default;
    SupportSettings settings_;
    bool pickedOnly_ = false;
};

class TaskLoadAnaglyph : public SceneTask {
    Q_OBJECT
public:
    static TaskLoadAnaglyph& instance();
    // Takes the image over, leaving the caller's image empty; the job holds it until its run ends.
    void setParams(QImage& image, const QString& fileName, const ReliefParams& params);
    bool hasImage() const { return image_ != nullptr; }
    bool isSceneTask() const override { return true; }
    QString name() const override;
    void run() override;

private:
    TaskLoadAnaglyph() = default;
    std::unique_ptr<QImage> image_;
    QString fileName_;
    ReliefParams params_;
};
