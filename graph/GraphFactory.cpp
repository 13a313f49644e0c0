/*
 * Ties the manager interfaces to their concrete classes through two templates: create builds an
 * implementation that is handed out as its interface, and release takes the interface pointer back
 * and deletes it as that implementation. The factory keeps no record of what it made.
 */
#include "GraphFactory.h"

#include <cstdio>

#include "MaterialManagerImpl.h"
#include "SceneManagerImpl.h"
#include "graph/edit/EditManagerImpl.h"
#include "graph/io/ModelManagerImpl.h"
#include "graph/io/ProjectManagerImpl.h"

namespace graph {

namespace {

template <typename Impl>
Impl* create(const char* failure) {
    try {
        return new Impl();
    } catch (...) {
        std::printf("%s", failure);
        // Rethrown, so the caller gets either a complete object or the exception, never null.
        throw;
    }
}

// Impl is named at the call and Interface deduced from the argument; the cast needs Interface to
// be polymorphic.
template <typename Impl, typename Interface>
void release(Interface* manager) {
    // A failed cast gives null, and deleting null does nothing.
    delete dynamic_cast<Impl*>(manager);
}

}  // namespace

SceneManager* GraphFactory::createSceneManager() {
    return create<SceneManagerImpl>("Exception When New SceneManager!");
}

MaterialManager* GraphFactory::createMaterialManager() {
    return create<MaterialManagerImpl>("Exception When New MaterialManager!");
}

EditManager* GraphFactory::createEditManager() { return create<EditManagerImpl>("Exception When New EditManager!"); }

ModelManager* GraphFactory::createModelManager() {
    return create<ModelManagerImpl>("Exception When New ModelManagerImpl!");
}

ProjectManager* GraphFactory::createProjectManager() {
    return create<ProjectManagerImpl>("Exception When New ProjectorManager!");
}

void GraphFactory::releaseSceneManager(SceneManager* manager) { release<SceneManagerImpl>(manager); }

void GraphFactory::releaseEditManager(EditManager* manager) { release<EditManagerImpl>(manager); }

void GraphFactory::releaseModelManager(ModelManager* manager) { release<ModelManagerImpl>(manager); }

void GraphFactory::releaseProjectManager(ProjectManager* manager) { release<ProjectManagerImpl>(manager); }

}  // namespace graph
