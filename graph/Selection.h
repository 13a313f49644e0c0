#pragma once
// The process-wide record of what the user has picked: models, supports and one active object.
// Picking also sets the object's own state bit, and the two sides are kept consistent here.
// GUI thread only.
#include <memory>
#include <vector>

#include "Model.h"
#include "Support.h"

namespace graph {

class Selection {
public:
    // Pick modes: replace the picked models, toggle; any other value adds without toggling.
    static constexpr int PICK_REPLACE = 0;
    static constexpr int PICK_TOGGLE = 1;

    static Selection* instance();

    void pickModel(const ModelPtr& model);
    void pickSupport(const SupportPtr& support);
    bool clearModels();
    bool clearSupports();
    void unpickModel(const ModelPtr& model);
    void unpickSupport(const SupportPtr& support);
    void unpickSupportsOf(const Model* model);
    void setActive(const std::shared_ptr<Object>& object);
    const std::shared_ptr<Object>& active() const { return active_; }
    tvmesh::BBox boundingBox();
    // Forgets everything without touching the objects' state bits (they are about to be discarded).
    void reset();

    int pickMode = PICK_REPLACE;
    const ModelPtrs& pickedModels() const { return models_; }
    const SupportPtrs& pickedSupports() const { return supports_; }
    bool isBoxDirty() const { return boxDirty_; }

private:
    Selection() = default;

    bool boxDirty_ = false;
    tvmesh::BBox box_ = tvmesh::BBox::EMPTY;
    std::shared_ptr<Object> active_;
    ModelPtrs models_;
    SupportPtrs supports_;
};

}  // namespace graph
