#pragma once
// One segment of a routed tree support: a path with the node below it (parent) and the one or two
// nodes above that run into it. Children own; the parent link does not, so that finished trees
// hold no reference cycles. Whoever plans a node keeps it alive until a child reaches it.
#include <cmath>
#include <memory>

#include "SupportRecords.h"

namespace support {

class PathNode;
using PathNodePtr = std::shared_ptr<PathNode>;

class PathNode {
public:
    // No points, topContact set: the target of a routing step or merge before it is filled in.
    PathNode() { path.topContact = true; }
    explicit PathNode(const SupportPath& p) : path(p) {}

    PathNodePtr parent() const { return parent_.lock(); }
    const PathNodePtr& firstChild() const { return firstChild_; }
    const PathNodePtr& secondChild() const { return secondChild_; }
    void setParent(const PathNodePtr& node) { parent_ = node; }
    void setFirstChild(const PathNodePtr& node) { firstChild_ = node; }
    void setSecondChild(const PathNodePtr& node) { secondChild_ = node; }

    // Horizontal distance between the last points of both paths.
    float endDistance(const PathNode& other) const {
        const PathPoint& a = path.points.back();
        const PathPoint& b = other.path.points.back();
        return static_cast<float>(
            std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y)));
    }

    SupportPath path;

private:
    std::weak_ptr<PathNode> parent_;
    PathNodePtr firstChild_;
    PathNodePtr secondChild_;
};

struct IntVec {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const IntVec& o) const { return x == o.x && y == o.y; }
};

inline IntVec pointDiff(const IntVec& a, const IntVec& b) { return {a.x - b.x, a.y - b.y}; }
inline IntVec pointAdd(const IntVec& a, const IntVec& v) { return {a.x + v.x, a.y + v.y}; }
inline IntVec scalePoint(const IntVec& v, double s) {
    return {static_cast<int64_t>(static_cast<double>(v.x) * s), static_cast<int64_t>(static_cast<double>(v.y) * s)};
}

}  // namespace support
