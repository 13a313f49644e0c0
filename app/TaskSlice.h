#pragma once
// Slices the plate with our slicing engine and writes the print file. The models are a snapshot
// taken in the GUI thread when the job is filled (clones sharing the meshes), so edits while the
// engine runs cannot race with the files it writes.
#include <QImage>
#include <QString>

#include <condition_variable>
#include <mutex>

#include "TaskBase.h"
#include "engine/Engine.h"
#include "engine/SliceJob.h"
#include "graph/Model.h"

class TaskSlice : public TaskBase {
    Q_OBJECT
public:
    static TaskSlice& instance();

    // GUI thread, while no job runs. Takes the thumbnail over (when given), leaving it empty.
    void setJob(const SliceJob& job, const QString& outputFile, QImage* thumbnail);
    bool hasJob() const { return hasJob_; }

    // GUI thread, during the run: asks the engine to stop. Once the print file has taken its name
    // the slice has finished, and an abort changes nothing.
    void abort() override;
    // GUI thread, while the user is asked whether to abort the slice: the run does not put its
    // print file in place until releaseFinish or an abort, so that Yes finds it unfinished. False
    // (and nothing held) when the file is already in place.
    bool holdFinish();
    void releaseFinish();
    // Whether the run has ended and waits for the held finish.
    bool isWaitingToFinish();
    bool isAbortable() const override { return true; }
    QString name() const override;
    void run() override;

    static void onProgress(int percent, void* job);
    // The run's finish check: waits while the finish is held; false when the slice was aborted.
    static bool mayFinish(void* job);
    // The message of a failed slice: the general text, then what went wrong on a line of its own,
    // with what the run's detail tells (of a part beginning in the air: its model and height).
    static QString failureText(int result, const engine::FailureDetail& detail, const SliceJob& job,
                               const QString& outputFile);
    // The general text followed by the cause (when there is one) on a line of its own.
    static QString withCause(const QString& cause);

private:
    TaskSlice() = default;

    SliceJob job_;
    QString outputFile_;
    bool hasThumbnail_ = false;
    QImage thumbnail_;
    graph::ModelPtrs models_;
    bool hasJob_ = false;

    // Between the GUI thread (hold, abort) and the task thread (the finish check); set back for
    // each job by setJob.
    std::mutex finishMutex_;
    std::condition_variable finishChanged_;
    bool finishHeld_ = false;
    bool abortRequested_ = false;
    bool finished_ = false;
    bool waiting_ = false;
};
