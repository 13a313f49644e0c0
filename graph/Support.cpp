#include "Support.h"

namespace graph {

void Support::transform(const tvmesh::Mat4& m) {
    matrix_ = m.mul(matrix_);
    markDirty();
}

SupportPtr Support::clone(Model* owner, Support* parent) const {
    auto copy = std::make_shared<Support>(*this);
    copy->model_ = owner;
    copy->parent_ = parent;
    return copy;
}

}  // namespace graph
