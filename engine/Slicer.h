#pragma once
// The slicing interface of the engine bridge and its one implementation, which makes one engine
// per slice, forwards abort requests to it and names the result codes.
#include <QImage>
#include <QString>
#include <memory>
#include <mutex>

#include "Engine.h"

namespace engine {

class Slicer {
public:
    virtual ~Slicer() = default;
    // finish, when given, is asked before the print file takes its name (see FinishCheck).
    virtual int slice(const QString& outPath, const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1,
                      const QImage* image2, ProgressCallback cb, void* userData, FinishCheck finish = nullptr) = 0;
    // From another thread than slice: asks the running slice to stop; 0.
    virtual int abort() = 0;
    // Empty for a code without text.
    virtual QString errorText(int code) const = 0;
    // Of the last slice, from the thread that ran it (see Engine::failureDetail).
    virtual FailureDetail failureDetail() const = 0;
};

class SlicerImpl : public Slicer {
public:
    SlicerImpl();
    ~SlicerImpl() override;
    int slice(const QString& outPath, const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1,
              const QImage* image2, ProgressCallback cb, void* userData, FinishCheck finish) override;
    int abort() override;
    QString errorText(int code) const override;
    FailureDetail failureDetail() const override { return failureDetail_; }

private:
    static void initErrorTexts();

    // Guards the replacement of the engine against an abort forwarded at the same moment: an
    // abort never reaches an engine being destroyed.
    std::mutex engineMutex_;
    std::shared_ptr<Engine> engine_;
    FailureDetail failureDetail_;  // only the slicing thread reads and writes it
};

// A new SlicerImpl owned by the caller, or null (with a message) when it cannot be made.
Slicer* createSlicer();

}  // namespace engine
