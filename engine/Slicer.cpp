/*
 * Runs each slice in a fresh engine and keeps that engine reachable, so another thread can ask it
 * to stop. slice() configures the engine, swaps it into engine_ under engineMutex_, runs it
 * without the lock and then copies out its failure detail; abort() takes the same lock to forward
 * the request. The codes are named through one map shared by the slicers, which construction
 * fills.
 */
#include "Slicer.h"

#include <QMap>
#include <cstdio>

#include "TVEngine.h"

namespace engine {
namespace {

// Filled by the first slicer; the program's one map from result code to text.
QMap<int, QString>& errorTexts() {
    static QMap<int, QString> texts;
    return texts;
}

}  // namespace

// Filling the map again is harmless: insert replaces the value under an existing key.
SlicerImpl::SlicerImpl() { initErrorTexts(); }

SlicerImpl::~SlicerImpl() = default;

void SlicerImpl::initErrorTexts() {
    QMap<int, QString>& texts = errorTexts();
    texts.insert(0, QString());
    texts.insert(-1, QStringLiteral("Unknown Fail"));
    texts.insert(4, QStringLiteral("Process Operation Fail"));
    texts.insert(2, QStringLiteral("Gcode Converter Fail"));
    texts.insert(5, QStringLiteral("Parse Config File Fail"));
    texts.insert(3, QStringLiteral("File Operation Fail"));
    texts.insert(kEngineCrashed, QStringLiteral("Engine Crashed"));
    texts.insert(kEngineFailed, QStringLiteral("Engine Failed"));
    texts.insert(kModelsOutsideVolume, QStringLiteral("Models Out Of Volume"));
    texts.insert(kOutputOutsideVolume, QStringLiteral("Print File Out Of Volume"));
    texts.insert(kNothingToPrint, QStringLiteral("Nothing To Print"));
    texts.insert(kBeginsInAir, QStringLiteral("Print Begins In The Air"));
    texts.insert(kSupportsBeginInAir, QStringLiteral("Supports Begin In The Air"));
}

int SlicerImpl::slice(const QString& outPath, const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1,
                      const QImage* image2, ProgressCallback cb, void* userData, FinishCheck finish) {
    auto engine = std::make_shared<TVEngine>();
    engine->setUserData(userData);
    engine->setCallback(cb);
    engine->setFinishCheck(finish);
    std::shared_ptr<Engine> previous;
    {
        std::lock_guard<std::mutex> lock(engineMutex_);
        previous = std::move(engine_);
        engine_ = engine;
    }
    previous.reset();  // destroyed outside the lock: killing its child may take a moment
    // Runs outside the lock, since abort() needs engineMutex_ and would otherwise wait until the
    // slice had ended.
    const int result = engine->run(outPath, models, job, image1, image2);
    failureDetail_ = engine->failureDetail();
    return result;
}

int SlicerImpl::abort() {
    std::lock_guard<std::mutex> lock(engineMutex_);
    // Null until the first slice; afterwards the finished engine stays here until the next slice
    // replaces it.
    if (engine_) engine_->abort();
    return 0;
}

// An unknown code yields a default QString, so it reads the same as code 0.
QString SlicerImpl::errorText(int code) const { return errorTexts().value(code); }

Slicer* createSlicer() {
    try {
        return new SlicerImpl();
    } catch (...) {
        std::printf("Fail To Create Slicer Instance!\n");
        return nullptr;
    }
}

}  // namespace engine
