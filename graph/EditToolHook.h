#pragma once
// What the scene and its manager need of the on-screen edit tool installed in the scene: to tell the
// tool which scene it draws in, to ask which gizmo it shows, to let it draw that gizmo in model
// editing, to ask whether a press lands on its handle and to let it follow the picked models.
namespace graph {

class Scene;

class EditToolHook {
public:
    virtual ~EditToolHook() = default;
    virtual void setScene(Scene* scene) = 0;
    // 0 none, 1 move, 2 rotate, 3 scale.
    virtual int kind() const = 0;
    virtual void render() = 0;
    // The handle under the window point (0: none), which takes a press before any pick.
    virtual int hitTest(const float windowPoint[2]) = 0;
    // The picked models changed: the gizmo follows them.
    virtual void refresh() = 0;
};

}  // namespace graph
