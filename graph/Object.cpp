/*
 * Stores an object's flags and state bits and calls the hooks on a change. Setting a flag to the
 * value it already has returns before a hook runs. The state, attached and selectable setters
 * store first, so a hook reads the new value.
 */
#include "Object.h"

namespace graph {

// show and hide notify before storing: a redraw request may look at the old visibility.
void Object::show() {
    if (visible_) return;
    onAppearanceChanged();
    visible_ = true;
}

void Object::hide() {
    if (!visible_) return;
    onAppearanceChanged();
    visible_ = false;
}

void Object::setName(const std::string& name) {
    if (&name != &name_) name_ = name;
}

void Object::setState(uint32_t bits) {
    if (bits == state_) return;
    state_ = bits;
    onAppearanceChanged();
}

void Object::addState(uint32_t mask) {
    if (state_ & mask) return;
    state_ |= mask;
    onAppearanceChanged();
}

void Object::removeState(uint32_t mask) {
    if (!(state_ & mask)) return;
    state_ &= ~mask;
    onAppearanceChanged();
}

// Only the step from clean to dirty calls onModified here; further calls stay silent until clean()
// resets the flag.
void Object::markDirty() {
    if (dirty_) return;
    dirty_ = true;
    onModified();
}

void Object::setAttached(bool attached) {
    if (attached == attached_) return;
    attached_ = attached;
    onModified();
    onAppearanceChanged();
}

void Object::setSelectable(bool selectable) {
    if (selectable == selectable_) return;
    selectable_ = selectable;
    onAppearanceChanged();
}

}  // namespace graph
