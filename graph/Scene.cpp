#include "Scene.h"

#include <algorithm>

#include "Selection.h"

namespace graph {

Scene* Scene::instance() {
    static Scene* scene = new Scene;
    return scene;
}

void Scene::setModified(bool modified) {
    modified_ = modified;
    if (!modified)
        for (const ModelPtr& m : models_) m->clean();
}

bool Scene::isModified() const {
    return modified_ || std::any_of(models_.begin(), models_.end(), [](const ModelPtr& m) { return m->isDirty(); });
}

void Scene::addModel(const ModelPtr& model) {
    if (!model) return;
    model->attachToScene(this, 0.0f);
    models_.push_back(model);
    modified_ = true;
}

void Scene::removeModel(const ModelPtr& model) {
    const auto it = std::find(models_.begin(), models_.end(), model);
    if (!model || it == models_.end()) return;
    model->attachToScene(nullptr, 0.0f);
    Selection::instance()->unpickModel(model);
    models_.erase(it);
    modified_ = true;
}

}  // namespace graph
