#pragma once
// What a point cannot see past the edges near it: the directions in which one of those edges hides
// all that lies farther off. Among many holes a point sees far only along the webs between them, so
// a search for the corners it can reach passes over most of the others at the cost of an angle.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <polyclipping/clipper.hpp>

namespace tvslicer {

class Shadows {
public:
    using Edge = std::pair<ClipperLib::IntPoint, ClipperLib::IntPoint>;
    // The shadows that the edges cast from `from` beyond the square of half side `reach` about it.
    Shadows(const ClipperLib::IntPoint& from, ClipperLib::cInt reach, const std::vector<Edge>& edges);

    // q lies outside the square, and the open segment from-q properly crosses one of the edges there.
    bool hides(const ClipperLib::IntPoint& q) const {
        const ClipperLib::cInt dx = q.X - from_.X, dy = q.Y - from_.Y;
        if (std::max(std::abs(dx), std::abs(dy)) <= reach_) return false;
        const double t = turnOf(double(dx), double(dy));
        return hiddenFromTo(t, t);
    }

    // Every point of the box from (minX, minY) to (maxX, maxY) is hidden.
    bool hidesBox(ClipperLib::cInt minX, ClipperLib::cInt minY, ClipperLib::cInt maxX, ClipperLib::cInt maxY) const;

private:
    struct Arc {
        double from, to;  // turns, open at both ends
    };
    // A direction as a turn from 0 to 4 (a quarter turn each, counter-clockwise from +x) that grows
    // with its angle, without trigonometry.
    static double turnOf(double dx, double dy) {
        if (dy >= 0) return dx >= 0 ? dy / (dx + dy) : 1 - dx / (dy - dx);
        return dx < 0 ? 2 - dy / (-dx - dy) : 3 + dx / (dx - dy);
    }
    // One hidden arc holds the turns from low to high.
    bool hiddenFromTo(double low, double high) const {
        const auto after =
            std::upper_bound(hidden_.begin(), hidden_.end(), low, [](double v, const Arc& a) { return v < a.from; });
        return after != hidden_.begin() && high < std::prev(after)->to;
    }

    ClipperLib::IntPoint from_;
    ClipperLib::cInt reach_;
    std::vector<Arc> hidden_;  // merged, ascending
};

}  // namespace tvslicer
