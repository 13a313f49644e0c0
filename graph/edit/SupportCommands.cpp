#include "SupportCommands.h"

#include "SupportEditor.h"
#include "graph/Scene.h"

namespace graph {

namespace {

constexpr float kTolerance = 0.001f;

SupportEditor* editor() { return SupportEditor::instance(); }

// A support with neither parent nor model is one of the editor's unattached supports (a picked
// column removed with the others): it leaves and returns to the editor's list.
void attach(const SupportPtr& s) {
    if (SupportPtr parent = s->parent()) parent->addChild(s);
    else if (Model* m = s->model()) m->addSupport(s);
    else editor()->addUnattached(s);
}

void detach(const SupportPtr& s) {
    if (SupportPtr parent = s->parent()) parent->removeChild(s);
    else if (Model* m = s->model()) m->removeSupport(s);
    else editor()->removeUnattached(s);
}

void attachUnattached(const SupportPtr& s) {
    if (SupportPtr parent = s->parent()) parent->addChild(s);
    else editor()->addUnattached(s);
}

void detachUnattached(const SupportPtr& s) {
    if (SupportPtr parent = s->parent()) parent->removeChild(s);
    else editor()->removeUnattached(s);
}

// Models that do not move are left untouched (a move, even by nothing, marks them changed).
void raise(const ModelPtrs& models, const std::vector<float>& heights, float sign, bool withSupports) {
    for (size_t i = 0; i < models.size() && i < heights.size(); ++i)
        if (heights[i] != 0) models[i]->translate({0, 0, sign * heights[i]}, withSupports);
}

}  // namespace

SupportAddCommand::SupportAddCommand(SupportPtrs supports, bool lift)
    : models_(Scene::instance()->models(true)), supports_(std::move(supports)) {
    const float height = editor()->workingParams.liftHeight;
    for (const ModelPtr& m : models_)
        lifts_.push_back(lift && height > kTolerance ? height - m->localBoundingBox().min.z : 0.0f);
}

void SupportAddCommand::redo() {
    raise(models_, lifts_, 1, true);
    editor()->markAdded(supports_);
    for (const SupportPtr& s : supports_) attach(s);
}

void SupportAddCommand::undo() {
    editor()->markRemoved(supports_);
    for (const SupportPtr& s : supports_) detach(s);
    raise(models_, lifts_, -1, true);
}

SupportRemoveCommand::SupportRemoveCommand(SupportPtrs supports)
    : working_(editor()->workingParams), supports_(std::move(supports)) {}

void SupportRemoveCommand::redo() {
    editor()->markRemoved(supports_);
    for (const SupportPtr& s : supports_) detach(s);
}

void SupportRemoveCommand::undo() {
    editor()->markAdded(supports_);
    editor()->workingParams = working_;
    for (const SupportPtr& s : supports_) attach(s);
}

SupportUpdateCommand::SupportUpdateCommand(SupportPtrs added, SupportPtrs removed)
    : committed_(editor()->committedParams), working_(editor()->workingParams), added_(std::move(added)),
      removed_(std::move(removed)), models_(Scene::instance()->models(true)) {
    const std::vector<float>& before = editor()->modelBottoms();
    for (size_t i = 0; i < models_.size(); ++i) {
        const float now = models_[i]->localBoundingBox().min.z;
        bottoms_.push_back(now);
        lifts_.push_back(i < before.size() ? now - before[i] : 0.0f);
    }
}

// The models move with the supports they keep: those were raised with them when the edit lifted
// them, while the added supports were made for the raised models and are attached only after the
// move (and taken off before it on undo).
void SupportUpdateCommand::redo() {
    for (const SupportPtr& s : removed_) detach(s);
    std::vector<float> back;
    for (size_t i = 0; i < models_.size(); ++i) back.push_back(bottoms_[i] - models_[i]->localBoundingBox().min.z);
    raise(models_, back, 1, true);
    for (const SupportPtr& s : added_) attach(s);
    // Both parameter sets as the edit left them, whatever the lists hold: supports made with the
    // edit's parameters, or removed under them, are described by that set.
    editor()->workingParams = working_;
    editor()->committedParams = committed_;
}

void SupportUpdateCommand::undo() {
    for (const SupportPtr& s : added_) detach(s);
    raise(models_, lifts_, -1, true);
    for (const SupportPtr& s : removed_) attach(s);
    editor()->workingParams = committed_;
    editor()->committedParams = working_;
}

ModelSupportClearCommand::ModelSupportClearCommand(ModelPtrs models)
    : working_(editor()->workingParams), models_(std::move(models)), unattached_(editor()->unattachedSupports()) {
    for (const ModelPtr& m : models_) supports_.push_back(m->supports());
}

void ModelSupportClearCommand::redo() {
    for (size_t i = 0; i < models_.size(); ++i) {
        editor()->markRemoved(supports_[i]);
        models_[i]->clearSupports();
    }
    editor()->clearUnattached();
}

void ModelSupportClearCommand::undo() {
    for (size_t i = 0; i < models_.size(); ++i) {
        editor()->markAdded(supports_[i]);
        for (const SupportPtr& s : supports_[i]) models_[i]->addSupport(s);
    }
    for (const SupportPtr& s : unattached_) editor()->addUnattached(s);
    editor()->workingParams = working_;
}

void UnattachedSupportAddCommand::redo() { editor()->addUnattached(support_); }

void UnattachedSupportAddCommand::undo() { editor()->removeUnattached(support_); }

void UnattachedSupportRemoveCommand::redo() {
    editor()->markRemoved(supports_);
    for (const SupportPtr& s : supports_) detachUnattached(s);
}

void UnattachedSupportRemoveCommand::undo() {
    editor()->markAdded(supports_);
    for (const SupportPtr& s : supports_) attachUnattached(s);
}

}  // namespace graph
