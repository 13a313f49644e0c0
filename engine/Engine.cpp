/*
 * Holds the flags and the scene, model and edit managers that a slice run works with. The managers
 * are created and released together, and abort, pause and resume only set flags, which the run
 * itself has to look at.
 */
#include "Engine.h"

#include "graph/GraphFactory.h"

namespace engine {

Engine::Engine() { createManagers(); }

Engine::~Engine() { releaseManagers(); }

int Engine::abort() {
    aborted_ = true;
    return 0;
}

int Engine::pause() {
    paused_ = true;
    return 0;
}

int Engine::resume() {
    paused_ = false;
    return 0;
}

void Engine::resetManagers() {
    releaseManagers();
    createManagers();
}

void Engine::createManagers() {
    graph::GraphFactory factory;
    // Released by the destructor even when a later creation throws out of the constructor.
    struct Guard {
        Engine* engine;
        bool done = false;
        ~Guard() {
            if (!done) engine->releaseManagers();
        }
    } guard{this};
    sceneMgr_ = factory.createSceneManager();
    modelMgr_ = factory.createModelManager();
    editMgr_ = factory.createEditManager();
    guard.done = true;
}

void Engine::releaseManagers() {
    graph::GraphFactory factory;
    factory.releaseSceneManager(sceneMgr_);
    factory.releaseModelManager(modelMgr_);
    factory.releaseEditManager(editMgr_);
    // Cleared so that a creation that throws during resetManagers() does not make the guard
    // release the old managers a second time.
    sceneMgr_ = nullptr;
    modelMgr_ = nullptr;
    editMgr_ = nullptr;
}

}  // namespace engine
