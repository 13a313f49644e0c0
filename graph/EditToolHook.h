#pragma once
// What the scene needs of the on-screen edit tool installed in it: to tell the tool which scene it
// draws in, to ask which gizmo it shows, and to let it draw that gizmo in model editing.
namespace graph {

class Scene;

class EditToolHook {
public:
    virtual ~EditToolHook() = default;
    virtual void setScene(Scene* scene) = 0;
    // 0 none, 1 move, 2 rotate, 3 scale.
    virtual int kind() const = 0;
    virtual void render() = 0;
};

}  // namespace graph
