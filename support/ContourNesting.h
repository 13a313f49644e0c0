#pragma once
// Turns the closed contours of one model in one layer so that their orientation follows their
// nesting: outer contours and islands counter-clockwise, holes clockwise. The contours keep their
// order; only the order of their points may be reversed.
#include <utility>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "Polygons.h"

namespace support {

class ContourNesting {
public:
    void orient(ClipperLib::Paths& contours);

private:
    void findParents();
    void reverseMisoriented();

    // Contour and its signed area before any turning, smallest absolute area first.
    std::vector<std::pair<ClipperLib::Path*, double>> entries_;
    std::vector<IntBox> boxes_;
    std::vector<int> parents_;
    std::vector<std::vector<int>> children_;
};

}  // namespace support
