#include "TaskSlice.h"

#include "SceneGateway.h"
#include "UiTextTable.h"
#include "engine/SliceMgr.h"

namespace {
constexpr int kAborted = 1;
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
    if (thumbnail) thumbnail_.swap(*thumbnail);
    models_.clear();
    if (const SceneGateway* gateway = SceneGateway::instance()) {
        for (const graph::ModelPtr& model : gateway->collectSliceModels()) {
            graph::ModelPtr copy = model ? model->clone() : nullptr;
            models_.push_back(copy ? copy : model);
        }
    }
    hasJob_ = true;
}

QString TaskSlice::name() const { return UiTextTable::text(194); }

void TaskSlice::abort() { SliceMgr::instance()->abort(); }

void TaskSlice::onProgress(int percent, void* job) {
    auto* self = static_cast<TaskSlice*>(job);
    self->reportProgressChange(percent, self->name());
}

void TaskSlice::run() {
    reportProgress(0, name());
    const int result = SliceMgr::instance()->slice(models_, job_, hasThumbnail_ ? &thumbnail_ : nullptr, outputFile_,
                                                   &TaskSlice::onProgress, this);
    if (result == kAborted) emit aborted();
    else if (result != 0) reportError(8, UiTextTable::text(529));
}
