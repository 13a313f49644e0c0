#pragma once
// The slice run with our engine program: the scene models go out as temporary mesh and
// slice-contour files, the engine program computes the paths while the run follows its progress,
// and the converter turns its output into the print file.
#include <memory>
#include <string>
#include <vector>

#include "Engine.h"
#include "ModelFile.h"
#include "TVCaller.h"

namespace base {
class ReplacingFile;
}

namespace engine {

class TVEngine : public Engine {
public:
    // One of the results in Engine.h. However the run ends, it leaves none of its temporary files.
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
    // Why the engine did not succeed, with what it said on its error output in the log.
    int engineFailure(const graph::ModelPtrs& models, const SliceJob& job);
    // A print refused for beginning in the air: the log says where, and of which model (by the name
    // the user knows it by) or of the supports the part is; the result tells models from supports,
    // the failure's detail holds the model's name and the part's height for the user's box.
    int beginsInAir(const std::string& errorOutput, const graph::ModelPtrs& models, const SliceJob& job);
    // Throws the abort when one was asked for: every phase looks at it between its steps.
    void checkAborted() const;
    // The model writers' progress: where a long write hears an abort (the writers let the
    // exception through and leave no half-written file).
    static void abortPoint(unsigned percent, void* engine);
    void checkOutputVolume(const SliceJob& job);
    // The print file, complete under its temporary name.
    std::unique_ptr<base::ReplacingFile> convertOutput(const QString& outPath, const SliceJob& job);
    // Gives the print file its name, unless the run was aborted or the finish check refuses.
    void putInPlace(base::ReplacingFile& printFile);
    void removeTempFiles();
    void report(int percent) const {
        if (callback_) callback_(percent, userData_);
    }

    bool filament_ = true;
    bool x3g_ = false;
    QString thumb1_, thumb2_, engineOutput_, configPath_, engineErrors_;
    std::vector<ModelFile> files_;
    std::vector<graph::ModelPtrs> modelsInFile_;  // of each of files_: a support file's, the models they hold up
    TVCaller caller_;
};

}  // namespace engine
