#pragma once
// What a point cannot see past the edges near it: the directions in which one of those edges hides
// all that lies farther off. Among many holes a point sees far only along the webs between them, so
// a search for the corners it can reach passes over most of the others at the cost of an angle.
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
    bool hides(const ClipperLib::IntPoint& q) const;

private:
    struct Arc {
        double from, to;  // turns (see turnOf in the source), open at both ends
    };

    ClipperLib::IntPoint from_;
    ClipperLib::cInt reach_;
    std::vector<Arc> hidden_;  // merged, ascending
};

}  // namespace tvslicer
