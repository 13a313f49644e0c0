#pragma once
// The process-wide door to the slicing engine bridge: slices run on the task thread, abort
// requests come from the GUI thread.
#include <QObject>
#include <QString>
#include <memory>

#include "Slicer.h"
#include "base/Singleton.h"

class SliceMgr : public QObject, public base::Singleton<SliceMgr> {
public:
    // finish, when given, decides whether the finished slice puts its print file in place.
    int slice(const graph::ModelPtrs& models, const SliceJob& job, const QImage* image, const QString& outPath,
              engine::ProgressCallback cb, void* userData, engine::FinishCheck finish = nullptr);
    int sliceWithTwoImages(const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1,
                           const QImage* image2, const QString& outPath, engine::ProgressCallback cb, void* userData,
                           engine::FinishCheck finish = nullptr);
    // Does nothing when no slicer could be made.
    int abort();
    // The text of the last result; empty after 0 and 1.
    QString lastError() const { return lastError_; }
    // What the last slice's failure tells besides its code (see engine::FailureDetail); empty after a
    // success. Read on the thread that sliced, before it slices again.
    const engine::FailureDetail& lastFailureDetail() const { return lastFailureDetail_; }

private:
    friend class base::Singleton<SliceMgr>;
    SliceMgr();
    ~SliceMgr() override = default;

    std::unique_ptr<engine::Slicer> slicer_;
    QString lastError_;
    engine::FailureDetail lastFailureDetail_;
};
