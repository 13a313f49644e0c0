/*
 * Tracks the net difference between the supports found when an edit begins and those reported
 * since. beginEdit takes the baseline into current_; markAdded and markRemoved check each support
 * against it and cancel an earlier opposite entry. changes copies the result out and must be read
 * before endEdit empties it. The unattached list outlives that cycle.
 */
#include "SupportEditor.h"

#include <algorithm>

#include "graph/Scene.h"

namespace graph {

namespace {

void eraseFirst(SupportPtrs& list, const SupportPtr& s) {
    const auto it = std::find(list.begin(), list.end(), s);
    if (it != list.end()) list.erase(it);
}

}  // namespace

SupportEditor* SupportEditor::instance() {
    // Never deleted, so the address of unattached_ that the constructor hands to the scene stays
    // valid.
    static SupportEditor* editor = new SupportEditor;
    return editor;
}

SupportEditor::SupportEditor() { Scene::instance()->setFreeSupports(&unattached_); }

void SupportEditor::setParams(const SupportParams& params) {
    // The order matters: with A committed, setParams(B) leaves A working and B committed.
    workingParams = committedParams;
    committedParams = params;
}

void SupportEditor::beginEdit() {
    Scene* scene = Scene::instance();
    scene->setFreeSupports(&unattached_);
    const ModelPtrs models = scene->models(true);
    modelBottoms_.resize(models.size());
    for (size_t i = 0; i < models.size(); ++i) {
        // Appends without clearing, so endEdit has to run between two edits.
        current_.insert(current_.end(), models[i]->supports().begin(), models[i]->supports().end());
        modelBottoms_[i] = models[i]->localBoundingBox().min.z;
    }
}

void SupportEditor::endEdit() {
    SupportPtrs().swap(current_);
    SupportPtrs().swap(added_);
    SupportPtrs().swap(removed_);
    std::vector<float>().swap(modelBottoms_);
}

bool SupportEditor::isCovered(const Support* support, const SupportPtrs& list) {
    return std::any_of(list.begin(), list.end(),
                       [support](const SupportPtr& s) { return s.get() == support || s->contains(support); });
}

void SupportEditor::markAdded(const SupportPtrs& supports) {
    for (const SupportPtr& s : supports) {
        // A support from the start that was removed and comes back is covered, so it only leaves
        // removed_.
        if (!isCovered(s.get(), current_)) added_.push_back(s);
        eraseFirst(removed_, s);
    }
}

void SupportEditor::markRemoved(const SupportPtrs& supports) {
    for (const SupportPtr& s : supports) {
        if (isCovered(s.get(), current_)) removed_.push_back(s);
        eraseFirst(added_, s);
    }
}

void SupportEditor::addUnattached(const SupportPtr& support) {
    if (std::find(unattached_.begin(), unattached_.end(), support) == unattached_.end())
        unattached_.push_back(support);
}

void SupportEditor::removeUnattached(const SupportPtr& support) { eraseFirst(unattached_, support); }

bool SupportEditor::resolveOwner(Support& support) {
    if (support.model()) return true;
    for (const SupportPtr& c : support.children()) {
        if (Model* m = c->model()) {
            support.setModel(m);
            return true;
        }
    }
    return false;
}

SupportPtrs SupportEditor::ownedUnattached() {
    SupportPtrs owned;
    // resolveOwner stores a borrowed model in the support, so this call can change supports that
    // stay in unattached_.
    for (const SupportPtr& s : unattached_)
        if (resolveOwner(*s)) owned.push_back(s);
    return owned;
}

void SupportEditor::changes(SupportPtrs& added, SupportPtrs& removed) const {
    added = added_;
    removed = removed_;
}

}  // namespace graph
