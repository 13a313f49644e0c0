#include "Shadows.h"

#include <algorithm>

namespace tvslicer {

using ClipperLib::IntPoint;

namespace {

// Arcs shrink by this at their ends, far more than the rounding of their turns: a direction on the
// border of a shadow is taken as open.
constexpr double kMargin = 1e-9;

// The part of the segment a-b within the square [-r, r]², if any: a and b move to its ends.
bool clipToSquare(double& ax, double& ay, double& bx, double& by, double r) {
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax + r, r - ax, ay + r, r - ay};
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 >= t1) return false;
    const double x = ax, y = ay;
    ax = x + t0 * dx, ay = y + t0 * dy;
    bx = x + t1 * dx, by = y + t1 * dy;
    return true;
}

}  // namespace

Shadows::Shadows(const IntPoint& from, ClipperLib::cInt reach, const std::vector<Edge>& edges)
    : from_(from), reach_(reach) {
    std::vector<Arc> arcs;
    for (const auto& [p, q] : edges) {
        double ax = double(p.X - from.X), ay = double(p.Y - from.Y), bx = double(q.X - from.X), by = double(q.Y - from.Y);
        // Exact for whole units. From a point on its line an edge hides nothing: a leg along it or
        // from it does not cross it.
        const double turn = ax * by - ay * bx;
        if (turn == 0 || !clipToSquare(ax, ay, bx, by, double(reach))) continue;
        double a = turnOf(ax, ay), b = turnOf(bx, by);
        if (turn < 0) std::swap(a, b);
        // Counter-clockwise from a to b; past 4 it goes on from 0.
        if (a <= b) arcs.push_back({a + kMargin, b - kMargin});
        else arcs.push_back({a + kMargin, 4}), arcs.push_back({0, b - kMargin});
    }
    std::sort(arcs.begin(), arcs.end(), [](const Arc& l, const Arc& r) { return l.from < r.from; });
    for (const Arc& arc : arcs) {
        if (!(arc.from < arc.to)) continue;
        // Open arcs that only touch leave their common direction open.
        if (!hidden_.empty() && arc.from < hidden_.back().to) hidden_.back().to = std::max(hidden_.back().to, arc.to);
        else hidden_.push_back(arc);
    }
}

bool Shadows::hidesBox(ClipperLib::cInt minX, ClipperLib::cInt minY, ClipperLib::cInt maxX, ClipperLib::cInt maxY) const {
    const ClipperLib::cInt x = from_.X, y = from_.Y;
    if (!(minX > x + reach_ || maxX < x - reach_ || minY > y + reach_ || maxY < y - reach_)) return false;
    // Seen from outside, a box spans the directions between its corners, unless it lies across the
    // direction +x, where turns start again from 0.
    if (minY <= y && y <= maxY && maxX > x) return false;
    const double turns[4] = {turnOf(double(minX - x), double(minY - y)), turnOf(double(maxX - x), double(minY - y)),
                             turnOf(double(minX - x), double(maxY - y)), turnOf(double(maxX - x), double(maxY - y))};
    return hiddenFromTo(std::min({turns[0], turns[1], turns[2], turns[3]}),
                        std::max({turns[0], turns[1], turns[2], turns[3]}));
}

}  // namespace tvslicer
