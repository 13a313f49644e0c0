#pragma once
// One slice run and its result codes. A run owns its own scene-library managers (made through the
// factory, released with the run), so it never shares manager state with the user interface.
#include <QImage>
#include <QString>
#include <atomic>
#include <optional>
#include <string>

#include "SliceJob.h"
#include "graph/Model.h"

namespace graph {
class EditManager;
class ModelManager;
class SceneManager;
}  // namespace graph

namespace engine {

using ProgressCallback = void (*)(int percent, void* userData);
// Asked, with the progress callback's user pointer, right before a run puts its print file in place:
// true lets it, false ends the run as aborted. It may wait (for the user's answer to a question
// about aborting the slice); the run then waits with it.
using FinishCheck = bool (*)(void* userData);

// The results of a run. The user is told which of the failures it was; the log holds the details.
enum Result {
    kFailed = -1,             // an unexpected failure
    kDone = 0,
    kAborted = 1,
    kConversionFailed = 2,    // the print file could not be written
    kFileFailed = 3,          // a temporary model file could not be written
    kStartFailed = 4,         // the engine program could not be started
    kParamsFailed = 5,        // the engine parameter file could not be written
    kEngineCrashed = 6,       // the engine program ended abnormally
    kEngineFailed = 7,        // the engine program ended with a non-zero exit code
    kModelsOutsideVolume = 8, // the engine refused models that lie outside the machine's volume
    kOutputOutsideVolume = 9, // the engine wrote moves outside the machine's volume
    kNothingToPrint = 10,     // the models leave no layer that prints anything
    kBeginsInAir = 11,        // a part of the models would begin too far above the plate to stick to it
    kSupportsBeginInAir = 12, // so would a part of the supports
};

// What the user is told of a failed run besides its code, where the run knows more: of a print
// that would begin in the air, which model the part is of and how high its underside lies.
struct FailureDetail {
    std::string model;               // the name the user knows the model by; empty for the supports or unknown
    std::optional<double> heightMm;  // the part's underside over the plate, a raft's height included
};

// A failure inside a run: the run prints the message and returns the code.
struct Exception {
    int code;
    std::string message;
};

class Engine {
public:
    Engine();
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    virtual int run(const QString& outPath, const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1,
                    const QImage* image2) = 0;
    // Called from another thread than the run: the flags are atomic.
    virtual int abort();
    virtual int pause();
    virtual int resume();
    virtual void setUserData(void* userData) { userData_ = userData; }
    virtual void setCallback(ProgressCallback callback) { callback_ = callback; }
    void setFinishCheck(FinishCheck check) { finishCheck_ = check; }
    virtual void resetManagers();
    // Of the last run; empty after a run that succeeded or whose failure has no more to tell.
    const FailureDetail& failureDetail() const { return failureDetail_; }

protected:
    std::atomic<bool> aborted_{false};
    std::atomic<bool> paused_{false};
    ProgressCallback callback_ = nullptr;
    FinishCheck finishCheck_ = nullptr;
    void* userData_ = nullptr;
    FailureDetail failureDetail_;
    graph::SceneManager* sceneMgr_ = nullptr;
    graph::ModelManager* modelMgr_ = nullptr;
    graph::EditManager* editMgr_ = nullptr;

private:
    void createManagers();
    void releaseManagers();
};

}  // namespace engine
