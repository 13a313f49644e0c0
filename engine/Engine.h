#pragma once
// One slice run and its result codes. A run owns its own scene-library managers (made through the
// factory, released with the run), so it never shares manager state with the user interface.
#include <QImage>
#include <QString>
#include <atomic>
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
    virtual void resetManagers();

protected:
    std::atomic<bool> aborted_{false};
    std::atomic<bool> paused_{false};
    ProgressCallback callback_ = nullptr;
    void* userData_ = nullptr;
    graph::SceneManager* sceneMgr_ = nullptr;
    graph::ModelManager* modelMgr_ = nullptr;
    graph::EditManager* editMgr_ = nullptr;

private:
    void createManagers();
    void releaseManagers();
};

}  // namespace engine
