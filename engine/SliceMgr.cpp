/*
 * Forwards slice and abort calls to one engine::Slicer made at construction, and keeps the error
 * text and failure detail of the latest slice. Each slice overwrites both, so they must be read
 * before the next one. The calls also work with a null slicer_.
 */
#include "SliceMgr.h"

SliceMgr::SliceMgr() : slicer_(engine::createSlicer()) {}

int SliceMgr::slice(const graph::ModelPtrs& models, const SliceJob& job, const QImage* image, const QString& outPath,
                    engine::ProgressCallback cb, void* userData, engine::FinishCheck finish) {
    return sliceWithTwoImages(models, job, image, nullptr, outPath, cb, userData, finish);
}

int SliceMgr::sliceWithTwoImages(const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1,
                                 const QImage* image2, const QString& outPath, engine::ProgressCallback cb,
                                 void* userData, engine::FinishCheck finish) {
    // Without a slicer every slice fails as an unknown failure, with its usual text.
    const int result = slicer_ ? slicer_->slice(outPath, models, job, image1, image2, cb, userData, finish) : -1;
    lastFailureDetail_ = slicer_ ? slicer_->failureDetail() : engine::FailureDetail();
    // The cast makes negative results large: -1 becomes 4294967295 and counts as a failure.
    if (static_cast<unsigned>(result) > 1)
        lastError_ = slicer_ ? slicer_->errorText(result) : QStringLiteral("Unknown Fail");
    else
        lastError_.clear();
    return result;
}

int SliceMgr::abort() { return slicer_ ? slicer_->abort() : 0; }
