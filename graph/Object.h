#pragma once
// Root of every scene object: visibility, dirty, attached and selectable flags, the selection state
// bits and a name. Every change is turned into one of two hooks so that subclasses can ask for a
// redraw or pass the modified state on; the object itself owns no geometry and knows no OpenGL.
#include <cstdint>
#include <string>

namespace graph {

class Object {
public:
    // State bits set and cleared by the selection.
    static constexpr uint32_t STATE_ACTIVE = 1;
    static constexpr uint32_t STATE_PICKED = 2;

    Object() = default;
    explicit Object(std::string name) : name_(std::move(name)) {}
    // A copy takes the name only: it starts visible, selectable, clean, unattached and unpicked.
    Object(const Object& o) : name_(o.name_) {}
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    virtual bool isVisible() const { return visible_; }
    virtual void show();
    virtual void hide();
    virtual const std::string& name() const { return name_; }
    virtual void setName(const std::string& name);
    virtual uint32_t state() const { return state_; }
    virtual void setState(uint32_t bits);
    // Sets the mask's bits only when none of them is set yet.
    virtual void addState(uint32_t mask);
    // Clears the mask's bits when any of them is set.
    virtual void removeState(uint32_t mask);
    virtual bool isDirty() const { return dirty_; }
    virtual void clean() { dirty_ = false; }
    virtual void markDirty();
    virtual bool isAttached() const { return attached_; }
    virtual void setAttached(bool attached);
    virtual void setSelectable(bool selectable);
    virtual bool isSelectable() const { return selectable_; }
    // Redraw hook: visibility, state bits, selectability or attachment changed.
    virtual void onAppearanceChanged() {}
    // Content hook: the object became dirty or its attachment changed.
    virtual void onModified() {}

private:
    bool visible_ = true;
    bool dirty_ = false;
    bool attached_ = false;
    bool selectable_ = true;
    uint32_t state_ = 0;
    std::string name_;
};

}  // namespace graph
