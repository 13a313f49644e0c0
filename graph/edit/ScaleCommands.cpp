/*
 * Scales models about one anchor, measured from their joint box at construction, and undoes this
 * with reciprocal factors or recorded scales. The maximizing command derives its factors from the
 * box size measured along with the anchor. Sharing the anchor keeps the models' relative placement
 * in proportion.
 */
#include "ScaleCommands.h"

#include <algorithm>

namespace graph {

using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

// An extent this small cannot be measured, so it is not scaled to fit.
constexpr float kMinExtent = 0.001f;

Vec3 reciprocal(const Vec3& f) { return {1 / f.x, 1 / f.y, 1 / f.z}; }

}  // namespace

void ScaleCommandBase::updateAnchor() {
    const BBox box = modelsBoundingBox(models_, true);
    anchor_ = {box.center().x, box.center().y, box.min.z};
    size_ = box.size();
}

void ScaleCommandBase::scaleModel(Model& model, const Vec3& factors) {
    model.scaleBy(factors, Model::PIVOT_POINT, anchor_);
}

void ScaleCommandBase::resizeModel(Model& model, const Vec3& scale) {
    model.setSize(scale, Model::PIVOT_POINT, anchor_);
}

ScaleCommand::ScaleCommand(ModelPtrs models, const Vec3& factors)
    : ScaleCommandBase(std::move(models)), factors_(factors) {
    updateAnchor();
}

bool ScaleCommand::isInvertible(const Vec3& f) { return f.x != 0 && f.y != 0 && f.z != 0; }

void ScaleCommand::redo() {
    // A zero factor would make undo divide by zero, so both directions skip it.
    if (!isInvertible(factors_)) return;
    for (const ModelPtr& m : models_) scaleModel(*m, factors_);
}

void ScaleCommand::undo() {
    if (!isInvertible(factors_)) return;
    for (const ModelPtr& m : models_) scaleModel(*m, reciprocal(factors_));
}

ScaleResetCommand::ScaleResetCommand(ModelPtrs models) : ScaleCommandBase(std::move(models)) { updateAnchor(); }

void ScaleResetCommand::redo() {
    // Cleared first so that a repeated redo keeps scales_ matched to models_ by position.
    scales_.clear();
    for (const ModelPtr& m : models_) {
        scales_.push_back(m->scale());
        resizeModel(*m, Vec3::UNIT_SCALE);
    }
}

void ScaleResetCommand::undo() {
    for (size_t i = 0; i < models_.size() && i < scales_.size(); ++i) resizeModel(*models_[i], scales_[i]);
}

ScaleMaximizeCommand::ScaleMaximizeCommand(ModelPtrs models, const Vec3& targetSize, bool uniform, float margin)
    : ScaleCommandBase(std::move(models)), uniform_(uniform), margin_(margin < 0 ? 0.01f : margin),
      target_(targetSize) {
    updateAnchor();
}

bool ScaleMaximizeCommand::computeFactors(Vec3& f) const {
    if (models_.empty()) return false;
    // The margin counts on both sides: a target of 200 x 200 x 150 with margin 5 leaves 190 x 190
    // x 150. A box of 95 x 38 x 50 then gets the factors 2, 5 and 3, or 2 throughout when uniform.
    const Vec3 room{target_.x - 2 * margin_, target_.y - 2 * margin_, target_.z};
    f = Vec3::UNIT_SCALE;
    bool anyAxis = false;
    float smallest = 0;
    for (int a = 0; a < 3; ++a) {
        if (size_[a] <= kMinExtent) continue;
        f[a] = room[a] / size_[a];
        // Written as a negation so that NaN is refused too.
        if (!(f[a] > 0)) return false;
        smallest = anyAxis ? std::min(smallest, f[a]) : f[a];
        anyAxis = true;
    }
    // The smallest factor fits every measured axis; axes too thin to measure take it as well.
    if (uniform_ && anyAxis) f = {smallest, smallest, smallest};
    return true;
}

void ScaleMaximizeCommand::redo() {
    Vec3 f;
    if (!computeFactors(f)) return;
    for (const ModelPtr& m : models_) scaleModel(*m, f);
    applied_ = f;
}

void ScaleMaximizeCommand::undo() {
    // Until a redo succeeds, applied_ holds 1 on each axis, so undoing a refused redo keeps the
    // size.
    for (const ModelPtr& m : models_) scaleModel(*m, reciprocal(applied_));
}

}  // namespace graph
