/*
 * Slices the scene as a background job. setJob gathers models, settings and thumbnail, run()
 * passes them to SliceMgr, and a result that is neither done nor aborted becomes an error text
 * with its cause. The end of a run is settled under finishMutex_: mayFinish, handed to SliceMgr as
 * a callback, waits while holdFinish is in force, until releaseFinish or abort wakes it. Once it
 * has set finished_, abort does nothing and holdFinish returns false.
 */
#include "TaskSlice.h"

#include <QDir>

#include <cmath>

#include "SceneGateway.h"
#include "UiTextTable.h"
#include "engine/SliceMgr.h"

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Millimetres to the hundredth, without trailing zeros: the engine's layer heights need no more.
QString millimetres(double value) { return QString::number(std::round(value * 100) / 100); }

// Why the print would begin in the air, with the model and the height where the run knows them.
QString inAirText(int result, const engine::FailureDetail& detail) {
    if (!detail.heightMm) return UiTextTable::text(result == engine::kBeginsInAir ? 692 : 693);
    // Rounding hides the noise of floating point: 0.2999 is shown as 0.3.
    const QString height = millimetres(*detail.heightMm);
    if (result == engine::kSupportsBeginInAir) return UiTextTable::text(695).arg(height);
    if (detail.model.empty()) return UiTextTable::text(692);
    // Both values go in with one call, so a "%2" within a model's name is not taken for the place
    // of the height.
    return UiTextTable::text(694).arg(QString::fromStdString(detail.model), height);
}

}  // namespace

QString TaskSlice::failureText(int result, const engine::FailureDetail& detail, const SliceJob& job,
                               const QString& outputFile) {
    // Stays empty for a result not listed below; withCause then gives the general failure text
    // alone.
    QString cause;
    switch (result) {
    case engine::kConversionFailed: cause = UiTextTable::text(689).arg(native(outputFile)); break;
    case engine::kFileFailed:
    case engine::kParamsFailed: cause = UiTextTable::text(688).arg(native(job.tempDir)); break;
    case engine::kStartFailed: cause = UiTextTable::text(682).arg(native(job.enginePath)); break;
    case engine::kEngineCrashed: cause = UiTextTable::text(684); break;
    case engine::kEngineFailed: cause = UiTextTable::text(685); break;
    case engine::kModelsOutsideVolume: cause = UiTextTable::text(686); break;
    case engine::kOutputOutsideVolume: cause = UiTextTable::text(490); break;
    case engine::kNothingToPrint: cause = UiTextTable::text(690); break;
    case engine::kBeginsInAir:
    case engine::kSupportsBeginInAir: cause = inAirText(result, detail); break;
    default: break;
    }
    return withCause(cause);
}

QString TaskSlice::withCause(const QString& cause) {
    return cause.isEmpty() ? UiTextTable::text(529) : UiTextTable::text(529) + "\n" + cause;
}

TaskSlice& TaskSlice::instance() {
    static TaskSlice* const job = new TaskSlice;
    return *job;
}

void TaskSlice::setJob(const SliceJob& job, const QString& outputFile, QImage* thumbnail) {
    job_ = job;
    outputFile_ = outputFile;
    hasThumbnail_ = thumbnail != nullptr;
    thumbnail_ = QImage();
    // The swap takes the image without copying it and leaves the caller with an empty one.
    if (thumbnail) thumbnail_.swap(*thumbnail);
    models_.clear();
    if (const SceneGateway* gateway = SceneGateway::instance()) {
        for (const graph::ModelPtr& model : gateway->collectSliceModels()) {
            // Where no clone comes back, the gateway's own pointer goes into the list, which so
            // keeps its length and order.
            graph::ModelPtr copy = model ? model->clone() : nullptr;
            models_.push_back(copy ? copy : model);
        }
    }
    hasJob_ = true;
    std::lock_guard<std::mutex> lock(finishMutex_);
    // An abort request left from the last run would make mayFinish refuse the new one straight
    // away.
    finishHeld_ = abortRequested_ = finished_ = false;
}

QString TaskSlice::name() const { return UiTextTable::text(194); }

void TaskSlice::abort() {
    {
        std::lock_guard<std::mutex> lock(finishMutex_);
        if (finished_) return;
        abortRequested_ = true;
    }
    // Wakes mayFinish if the run is already waiting there; the call to SliceMgr is for slicing
    // still under way.
    finishChanged_.notify_all();
    SliceMgr::instance()->abort();
}

bool TaskSlice::holdFinish() {
    std::lock_guard<std::mutex> lock(finishMutex_);
    // Under the same lock as the decision in mayFinish, so either the hold comes first and the run
    // waits, or the run has finished and the caller learns that nothing is held. A hold that
    // succeeded must be followed by releaseFinish or abort, or the task thread stays blocked.
    finishHeld_ = !finished_;
    return finishHeld_;
}

bool TaskSlice::isWaitingToFinish() {
    std::lock_guard<std::mutex> lock(finishMutex_);
    return waiting_;
}

void TaskSlice::releaseFinish() {
    {
        std::lock_guard<std::mutex> lock(finishMutex_);
        finishHeld_ = false;
    }
    finishChanged_.notify_all();
}

bool TaskSlice::mayFinish(void* job) {
    auto* self = static_cast<TaskSlice*>(job);
    std::unique_lock<std::mutex> lock(self->finishMutex_);
    self->waiting_ = true;
    // An abort ends the wait even while the finish is held, and it decides the outcome: with both
    // a release and an abort, the run does not finish.
    self->finishChanged_.wait(lock, [self] { return !self->finishHeld_ || self->abortRequested_; });
    self->waiting_ = false;
    self->finished_ = !self->abortRequested_;
    return self->finished_;
}

void TaskSlice::onProgress(int percent, void* job) {
    auto* self = static_cast<TaskSlice*>(job);
    // run() has already reported 0, so a first callback with 0 percent is not passed on.
    self->reportProgressChange(percent, self->name());
}

void TaskSlice::run() {
    reportProgress(0, name());
    const int result = SliceMgr::instance()->slice(models_, job_, hasThumbnail_ ? &thumbnail_ : nullptr, outputFile_,
                                                   &TaskSlice::onProgress, this, &TaskSlice::mayFinish);
    if (result == engine::kAborted) emit aborted();
    else if (result != engine::kDone)
        reportError(8, failureText(result, SliceMgr::instance()->lastFailureDetail(), job_, outputFile_));
}
