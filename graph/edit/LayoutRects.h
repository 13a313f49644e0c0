#pragma once
// Axis-aligned rectangles on the build plate seen from above (x, y in mm) and the free-rectangle
// list that the automatic layout splits and merges as it places footprints. Every comparison allows
// 0.001 mm, so that footprints that only touch count as apart.
#include <vector>

namespace graph {

struct Rect {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
    float centerX() const { return (minX + maxX) * 0.5f; }
    float centerY() const { return (minY + maxY) * 0.5f; }
    bool operator==(const Rect& o) const {
        return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY;
    }
};

using Rects = std::vector<Rect>;

struct Point2 {
    float x = 0, y = 0;
};

// b lies within a.
bool rectContains(const Rect& a, const Rect& b);
// Overlap of a positive area; rectangles that only touch do not overlap.
bool rectsOverlap(const Rect& f, const Rect& o);
// The smallest rectangle holding both.
Rect rectUnion(const Rect& a, const Rect& b);
// The up to four maximal parts of f outside o: left, right, bottom, top.
Rects splitRect(const Rect& f, const Rect& o);
// Removes every free rectangle that overlaps the occupied one and appends its parts to pieces.
void splitFreeRects(Rects& free, Rects& pieces, const Rect& occupied);
// Puts the pieces back into the free list, dropping those another rectangle holds and widening
// free rectangles that a piece continues in line.
void mergeFreeRects(Rects& free, const Rects& pieces);
// Drops free rectangles too narrow or too low for the footprint m plus spacing, unless they lie at
// the bounds' side in that direction (there the footprint may stick out).
void pruneFreeRects(Rects& free, const Rect& m, const Rect& bounds, float spacing);
// Rectangles where the footprint plus spacing fits, and the rest that lie on a side of the bounds.
void classifyFreeRects(const Rects& free, Rects& fitting, Rects& border, const Rect& m, const Rect& bounds,
                       float spacing);
// The centre for the footprint in the rectangle nearest to the origin; (0, 0) for no rectangle.
Point2 bestPosition(const Rects& rects, const Rect& m, const Rect& bounds, float spacing);
// Index of the lowest free rectangle the footprint fits into (no spacing), -1 for none.
int chooseRect(const Rect& m, const Rects& free);

}  // namespace graph
