/*
 * Keeps the lists of picked objects in step with the state bits on the objects themselves. Picking
 * appends an object and sets its bit; unpicking and clearing undo both, while reset() drops the
 * lists alone. Changes to the picked models also raise a flag that boundingBox() lowers. Objects
 * are compared by pointer, so each is listed at most once.
 */
#include "Selection.h"

#include <algorithm>

namespace graph {

namespace {

// Removes item from list by identity; true when it was there.
template <class Ptr>
bool eraseOne(std::vector<Ptr>& list, const Ptr& item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// The result tells whether anything was picked, which lets clearModels() leave the box flag alone
// for an empty list.
template <class Ptr>
bool clearPicked(std::vector<Ptr>& list) {
    for (const Ptr& p : list) p->removeState(Object::STATE_PICKED);
    const bool any = !list.empty();
    list.clear();
    return any;
}

}  // namespace

// Never deleted, so static destruction at exit does not release the objects it holds.
Selection* Selection::instance() {
    static Selection* selection = new Selection;
    return selection;
}

void Selection::pickModel(const ModelPtr& model) {
    if (!model) return;
    if (std::find(models_.begin(), models_.end(), model) == models_.end()) {
        if (pickMode == PICK_REPLACE) clearModels();
        models_.push_back(model);
        model->addState(Object::STATE_PICKED);
    } else if (pickMode == PICK_TOGGLE) {
        model->removeState(Object::STATE_PICKED);
        eraseOne(models_, model);
    }
    boxDirty_ = true;
}

void Selection::pickSupport(const SupportPtr& support) {
    if (!support) return;
    if (std::find(supports_.begin(), supports_.end(), support) == supports_.end()) {
        if (pickMode == PICK_REPLACE) clearModels();
        supports_.push_back(support);
        support->addState(Object::STATE_PICKED);
    } else if (pickMode == PICK_TOGGLE) {
        support->removeState(Object::STATE_PICKED);
        eraseOne(supports_, support);
    }
}

bool Selection::clearModels() {
    const bool any = clearPicked(models_);
    if (any) boxDirty_ = true;
    return any;
}

bool Selection::clearSupports() { return clearPicked(supports_); }

void Selection::unpickModel(const ModelPtr& model) {
    if (!model) return;
    // The bit is cleared only if the model was in the list.
    if (eraseOne(models_, model)) model->removeState(Object::STATE_PICKED);
    boxDirty_ = true;
}

void Selection::unpickSupport(const SupportPtr& support) {
    if (support && eraseOne(supports_, support)) support->removeState(Object::STATE_PICKED);
}

void Selection::unpickSupportsOf(const Model* model) {
    if (!model) return;
    auto owned = [model](const SupportPtr& s) { return s->model() == model; };
    // Bits are cleared before remove_if, which leaves unspecified values in the tail that is then
    // erased.
    for (const SupportPtr& s : supports_)
        if (owned(s)) s->removeState(Object::STATE_PICKED);
    supports_.erase(std::remove_if(supports_.begin(), supports_.end(), owned), supports_.end());
}

// Null is allowed and leaves no active object.
void Selection::setActive(const std::shared_ptr<Object>& object) {
    if (object == active_) return;
    if (active_) active_->removeState(Object::STATE_ACTIVE);
    active_ = object;
    if (active_) active_->addState(Object::STATE_ACTIVE);
}

tvmesh::BBox Selection::boundingBox() {
    // Picked models move, turn and scale without the selection hearing of it, so the box is measured
    // afresh on every call (each model keeps its own box cached, so this stays cheap).
    box_ = modelsBoundingBox(models_, true);
    // The flag does not gate the measurement; it only feeds isBoxDirty().
    boxDirty_ = false;
    return box_;
}

void Selection::reset() {
    boxDirty_ = true;
    models_.clear();
    supports_.clear();
    // pickMode survives a reset.
    active_.reset();
}

}  // namespace graph
