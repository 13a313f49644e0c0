#pragma once
// The slice run with our engine program: the scene models go out as temporary mesh and
// slice-contour files, the engine program computes the paths while the run follows its progress,
// and the converter turns its output into the print file.
#include <vector>

#include "Engine.h"
#include "ModelFile.h"
#include "TVCaller.h"

namespace engine {

class TVEngine : public Engine {
public:
    // 0 done, 1 aborted, -1 failure without a code, 2 to 4 the code of an Exception.
    int run(const QString& outPath, const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1,
            const QImage* image2) override;

    // The files handed to the engine, for the tests.
    const std::vector<ModelFile>& modelFiles() const { return files_; }

private:
    void prepare(const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1, const QImage* image2);
    void makeTempNames();
    void saveModels(const graph::ModelPtrs& models, const SliceJob& job);
    // True when the engine ended by itself, false when the run was aborted.
    bool pollProgress(int base, int span);
    void convertOutput(const QString& outPath, const SliceJob& job);
    void removeTempFiles();
    void report(int percent) const {
        if (callback_) callback_(percent, userData_);
    }

    bool filament_ = true;
    bool x3g_ = false;
    QString thumb1_, thumb2_, engineOutput_, configPath_;
    std::vector<ModelFile> files_;
    TVCaller caller_;
};

}  // namespace engine
