#include "MedialAxis.h"

#include <algorithm>
#include <cmath>

#include <boost/polygon/point_data.hpp>
#include <boost/polygon/segment_data.hpp>

namespace support {

namespace {

using Segment = boost::polygon::segment_data<int>;
using Point = boost::polygon::point_data<int>;

struct Direction {
    double x = 0, y = 0;
    bool valid = false;
};

Direction unitFrom(double fromX, double fromY, double toX, double toY) {
    const double dx = toX - fromX, dy = toY - fromY;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0)) return {};
    return {dx / len, dy / len, true};
}

uint64_t cornerKey(int64_t x, int64_t y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

}  // namespace

void MedialAxis::compute(const ClipperLib::Paths& polygon, int minBranch, ClipperLib::Paths& polylines) {
    polylines.clear();
    minBranch_ = static_cast<double>(minBranch);
    buildDiagram(polygon);
    markOutside();
    markInside();
    if (edgeCount_ > 0) {
        buildTree();
        std::vector<int> rootChildren = nodes_[0].children;
        straightenRoot();
        straightenEnds(rootChildren);
        prune(0);
        emitPolylines(polylines);
    }
    diagram_.reset();
    corners_.clear();
    nodes_.clear();
    positions_.clear();
    edgeCount_ = 0;
}

void MedialAxis::buildDiagram(const ClipperLib::Paths& polygon) {
    std::vector<Segment> segments;
    outerSegments_ = 0;
    for (size_t c = 0; c < polygon.size(); ++c) {
        const ClipperLib::Path& path = polygon[c];
        for (size_t k = 0; k < path.size(); ++k) {
            const ClipperLib::IntPoint& a = path[k == 0 ? path.size() - 1 : k - 1];
            const ClipperLib::IntPoint& b = path[k];
            // A repeated point would be a segment without length, which the diagram cannot take.
            if (a == b) continue;
            segments.emplace_back(Point(static_cast<int>(a.X), static_cast<int>(a.Y)),
                                  Point(static_cast<int>(b.X), static_cast<int>(b.Y)));
            if (c == 0) ++outerSegments_;
            corners_.insert(cornerKey(b.X, b.Y));
        }
    }
    diagram_ = std::make_unique<Diagram>();
    boost::polygon::construct_voronoi(segments.begin(), segments.end(), diagram_.get());
    positions_.resize(2 * diagram_->vertices().size());
    for (size_t k = 0; k < diagram_->vertices().size(); ++k) {
        positions_[2 * k] = diagram_->vertices()[k].x();
        positions_[2 * k + 1] = diagram_->vertices()[k].y();
    }
}

// Everything connected to infinity lies outside the polygon (or in its holes' outside).
void MedialAxis::markOutside() {
    for (const Edge& e : diagram_->edges()) {
        if (!e.is_primary() || e.color() != Unmarked || (e.vertex0() && e.vertex1())) continue;
        e.color(Outside);
        const Vertex* finite = e.vertex0() ? e.vertex0() : e.vertex1();
        // Collinear input can leave an edge without any vertex: nothing to walk from.
        if (finite) walkMarking(finite, Outside);
    }
}

// The one connected graph next to the outer contour; regions inside holes stay unmarked.
void MedialAxis::markInside() {
    for (const Edge& e : diagram_->edges()) {
        if (!e.is_primary() || e.color() != Unmarked || e.cell()->source_index() >= outerSegments_) continue;
        if (e.vertex0()) walkMarking(e.vertex0(), Inside);
        return;
    }
}

bool MedialAxis::onInputPoint(const Vertex& v) const {
    const double rx = std::round(v.x()), ry = std::round(v.y());
    return std::fabs(v.x() - rx) < 1e-6 && std::fabs(v.y() - ry) < 1e-6 &&
           corners_.count(cornerKey(static_cast<int64_t>(rx), static_cast<int64_t>(ry))) != 0;
}

// The outside walk stops at the contours' corners: where a polygon touches itself, the outside and
// the inside meet in one such vertex, and walking on would mark the inside as outside. The inside
// walk goes on through it, so that both parts of a pinched polygon get their centre lines.
void MedialAxis::walkMarking(const Vertex* start, std::size_t colour) {
    std::vector<const Vertex*> stack{start};
    while (!stack.empty()) {
        const Vertex* v = stack.back();
        stack.pop_back();
        if (colour == Outside && v != start && onInputPoint(*v)) continue;
        const Edge* e = v->incident_edge();
        do {
            if (e->is_primary() && e->color() == Unmarked) {
                e->color(colour);
                e->twin()->color(colour);
                if (colour == Inside) {
                    ++edgeCount_;
                    for (const Vertex* end : {e->vertex0(), e->vertex1()})
                        if (end) end->color(end->color() + 1);
                }
                if (e->vertex1()) stack.push_back(e->vertex1());
            }
            e = e->rot_next();
        } while (e != v->incident_edge());
    }
}

void MedialAxis::buildTree() {
    nodes_.reserve(static_cast<size_t>(edgeCount_) + 1);
    for (const Edge& e : diagram_->edges()) {
        if (e.color() != Inside) continue;
        const Vertex* root = e.vertex0()->color() >= 2 ? e.vertex0() : e.vertex1();
        nodes_.push_back({vertexIndex(root), -1, {}});
        break;
    }
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        const Vertex* v = &diagram_->vertices()[nodes_[n].vertex];
        const Edge* e = v->incident_edge();
        do {
            if (e->color() == Inside) {
                e->color(InTree);
                e->twin()->color(InTree);
                const int child = static_cast<int>(nodes_.size());
                nodes_.push_back({vertexIndex(e->vertex1()), n, {}});
                nodes_[n].children.push_back(child);
                stack.push_back(child);
            }
            e = e->rot_next();
        } while (e != v->incident_edge());
    }
}

std::size_t MedialAxis::degree(int node) const { return diagram_->vertices()[nodes_[node].vertex].color(); }

void MedialAxis::setDegree(int node, std::size_t d) { diagram_->vertices()[nodes_[node].vertex].color(d); }

void MedialAxis::moveTo(int node, double px, double py) {
    positions_[2 * nodes_[node].vertex] = px;
    positions_[2 * nodes_[node].vertex + 1] = py;
}

double MedialAxis::distance(int a, int b) const { return std::hypot(x(b) - x(a), y(b) - y(a)); }

// Forks of leaves at the root become one straight line (a star) or a straight extension of the
// one branch that leaves the root.
void MedialAxis::straightenRoot() {
    Node& root = nodes_[0];
    std::vector<int> leaves, branches;
    for (const int c : root.children) (isLeaf(c) ? leaves : branches).push_back(c);
    const double rx = x(0), ry = y(0);
    if (branches.empty()) {
        int s = -1;
        double farthest = -1;
        for (const int c : root.children) {
            const double d = distance(0, c);
            if (d > farthest) farthest = d, s = c;
        }
        const Direction toS = unitFrom(rx, ry, x(s), y(s));
        int t = -1;
        double best = -1000000.0;
        for (const int c : root.children) {
            if (c == s) continue;
            const double p = (x(c) - rx) * toS.x + (y(c) - ry) * toS.y;
            if (p >= best) best = p, t = c;
        }
        // A root with one edge keeps it.
        if (t < 0) return;
        const double midX = (x(s) + x(t)) / 2, midY = (y(s) + y(t)) / 2;
        const Direction u = unitFrom(midX, midY, rx, ry);
        if (!u.valid) return;
        int k = -1;
        double f = 0;
        for (const int c : root.children) {
            if (c == s || c == t) continue;
            const double p = (x(c) - rx) * u.x + (y(c) - ry) * u.y;
            if (p > f) f = p, k = c;
        }
        if (k < 0) return;
        moveTo(s, midX, midY);
        moveTo(k, rx + u.x * f, ry + u.y * f);
        root.children = {s, k};
        setDegree(0, 2);
    } else if (branches.size() == 1 && leaves.size() > 1) {
        const Direction u = unitFrom(x(branches[0]), y(branches[0]), rx, ry);
        if (!u.valid) return;
        double b = 0;
        bool found = false;
        for (const int c : leaves) {
            const double p = (x(c) - rx) * u.x + (y(c) - ry) * u.y;
            if (p > b) b = p, found = true;
        }
        if (!found) return;
        moveTo(0, rx + u.x * b, ry + u.y * b);
        root.children = {branches[0]};
        setDegree(0, 1);
    }
}

// A node whose only links are its parent and two or more leaves is pulled out along the line from
// its parent as far as its leaves reach, and loses the leaves: the line then meets the boundary
// instead of forking into corners.
void MedialAxis::straightenEnds(const std::vector<int>& rootChildren) {
    std::vector<int> stack(rootChildren.rbegin(), rootChildren.rend());
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        Node& node = nodes_[n];
        const bool allLeaves =
            std::all_of(node.children.begin(), node.children.end(), [&](int c) { return isLeaf(c); });
        if (allLeaves && node.children.size() >= 2 && degree(n) <= node.children.size() + 1) {
            const Direction u = unitFrom(x(node.parent), y(node.parent), x(n), y(n));
            double c = 0;
            bool found = false;
            for (const int child : node.children) {
                const double p = (x(child) - x(n)) * u.x + (y(child) - y(n)) * u.y;
                if (u.valid && p > c) c = p, found = true;
            }
            if (found) {
                moveTo(n, x(n) + u.x * c, y(n) + u.y * c);
                node.children.clear();
                setDegree(n, 1);
                continue;
            }
        }
        stack.insert(stack.end(), node.children.rbegin(), node.children.rend());
    }
}

// Post-order: each node's length is its longest way down; children are sorted longest first and
// cut where they stay below minBranch.
void MedialAxis::prune(int root) {
    std::vector<int> order;
    std::vector<int> stack{root};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        order.push_back(n);
        stack.insert(stack.end(), nodes_[n].children.begin(), nodes_[n].children.end());
    }
    std::vector<double> length(nodes_.size(), 0.0);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const int n = *it;
        Node& node = nodes_[n];
        if (node.children.empty()) {
            // A node that closes a loop around a hole has edges but no children: never prune to it.
            length[n] = degree(n) <= 1 ? 0.0 : minBranch_;
            continue;
        }
        std::vector<std::pair<double, int>> totals;
        for (const int c : node.children) totals.emplace_back(distance(n, c) + length[c], c);
        std::stable_sort(totals.begin(), totals.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        const size_t keep = n == root ? 2 : (degree(n) <= node.children.size() + 1 ? 1 : 0);
        node.children.clear();
        for (size_t k = 0; k < totals.size(); ++k) {
            if (k >= keep && totals[k].first < minBranch_) break;
            node.children.push_back(totals[k].second);
        }
        length[n] = keep == 0 ? std::max(totals[0].first, minBranch_) : totals[0].first;
    }
}

// One polyline per way from a fork to a leaf; the first two ways from the root make one line
// through it.
void MedialAxis::emitPolylines(ClipperLib::Paths& polylines) const {
    auto pointOf = [&](int n) {
        return ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::trunc(x(n) + 0.5)),
                                    static_cast<ClipperLib::cInt>(std::trunc(y(n) + 0.5)));
    };
    std::vector<int> stack{0};
    ClipperLib::Path current;
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        current.push_back(pointOf(n));
        if (!nodes_[n].children.empty()) {
            stack.insert(stack.end(), nodes_[n].children.begin(), nodes_[n].children.end());
            continue;
        }
        if (!polylines.empty() && polylines.front().front() == current.front()) {
            ClipperLib::Path& first = polylines.front();
            first.insert(first.begin(), current.rbegin(), current.rend() - 1);
        } else {
            polylines.push_back(std::move(current));
        }
        current.clear();
        if (!stack.empty()) current.push_back(pointOf(nodes_[stack.back()].parent));
    }
}

}  // namespace support
