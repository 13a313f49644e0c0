#pragma once
// A uniform grid over a box, for questions of what lies near a point, a box or a segment: items are
// filed under the cells they meet, and a question looks only in the cells it meets.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <polyclipping/clipper.hpp>

namespace tvslicer {

class CellGrid {
public:
    CellGrid() = default;
    // Over the box from (minX, minY) to (maxX, maxY), with about as many cells as items.
    CellGrid(ClipperLib::cInt minX, ClipperLib::cInt minY, ClipperLib::cInt maxX, ClipperLib::cInt maxY, size_t items);

    size_t cells() const { return size_t(cols_) * size_t(rows_); }
    double side() const { return side_; }
    // The cell holding p; a point off the grid goes to the nearest cell.
    size_t cellOf(const ClipperLib::IntPoint& p) const;
    // Calls visit(cell) for each cell that the box meets.
    template <class Visit>
    void inBox(ClipperLib::cInt minX, ClipperLib::cInt minY, ClipperLib::cInt maxX, ClipperLib::cInt maxY,
               Visit&& visit) const;
    // Calls visit(cell) for each cell that the segment a-b meets (and a few beside it where it runs
    // along a border), from a's end on, until visit returns true; true then. Two segments that share
    // a point visit one cell in common.
    template <class Visit>
    bool alongSegment(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, Visit&& visit) const;
    // Calls visit(cell) for each cell k rows or columns (whichever more) from the cell of p: what
    // lies in those and farther cells is more than k - 1 cells' sides from p. False when no such
    // cell lies on the grid.
    template <class Visit>
    bool ring(const ClipperLib::IntPoint& p, long k, Visit&& visit) const;

private:
    // Rounding in the rows of a column is far below this (cells are a unit at least).
    static constexpr double kSlack = 1e-6;

    // In cells from the grid's corner.
    double cellX(ClipperLib::cInt x) const { return double(x - minX_) / side_; }
    double cellY(ClipperLib::cInt y) const { return double(y - minY_) / side_; }
    long column(double x) const { return long(std::clamp(std::floor(x), 0.0, double(cols_ - 1))); }
    long row(double y) const { return long(std::clamp(std::floor(y), 0.0, double(rows_ - 1))); }

    ClipperLib::cInt minX_ = 0, minY_ = 0;
    double side_ = 1;
    long cols_ = 0, rows_ = 0;
};

// Items filed by cell.
class CellLists {
public:
    CellLists() = default;
    // From (cell, item) pairs; each cell's items in the order of its pairs.
    CellLists(size_t cells, const std::vector<std::pair<uint32_t, uint32_t>>& filed);

    const uint32_t* begin(size_t cell) const { return items_.data() + start_[cell]; }
    const uint32_t* end(size_t cell) const { return items_.data() + start_[cell + 1]; }

private:
    std::vector<uint32_t> start_, items_;
};

template <class Visit>
void CellGrid::inBox(ClipperLib::cInt minX, ClipperLib::cInt minY, ClipperLib::cInt maxX, ClipperLib::cInt maxY,
                     Visit&& visit) const {
    const long c0 = column(cellX(minX)), c1 = column(cellX(maxX)), r0 = row(cellY(minY)), r1 = row(cellY(maxY));
    for (long r = r0; r <= r1; ++r)
        for (long c = c0; c <= c1; ++c) visit(size_t(r) * size_t(cols_) + size_t(c));
}

template <class Visit>
bool CellGrid::alongSegment(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, Visit&& visit) const {
    const double ax = cellX(a.X), ay = cellY(a.Y), bx = cellX(b.X), by = cellY(b.Y);
    const double lo = std::min(ax, bx), hi = std::max(ax, bx);
    if (cols_ == 0 || hi < 0 || lo > double(cols_) || std::max(ay, by) < 0 || std::min(ay, by) > double(rows_))
        return false;
    // Column by column from a's: the part of the segment over the column, and the rows it spans.
    // A point shared by two segments lies in the same column and row of both.
    const long first = column(ax), last = column(bx), step = first <= last ? 1 : -1;
    const double slope = bx != ax ? (by - ay) / (bx - ax) : 0;
    for (long c = first;; c += step) {
        const double x0 = std::max(lo, double(c)), x1 = std::min(hi, double(c + 1));
        double y0 = ay, y1 = by;
        if (bx != ax) y0 = ay + (x0 - ax) * slope, y1 = ay + (x1 - ax) * slope;
        long r0 = row(std::min(y0, y1) - kSlack), r1 = row(std::max(y0, y1) + kSlack), rowStep = 1;
        if (ay > by) std::swap(r0, r1), rowStep = -1;
        for (long r = r0;; r += rowStep) {
            if (visit(size_t(r) * size_t(cols_) + size_t(c))) return true;
            if (r == r1) break;
        }
        if (c == last) break;
    }
    return false;
}

template <class Visit>
bool CellGrid::ring(const ClipperLib::IntPoint& p, long k, Visit&& visit) const {
    const long c = column(cellX(p.X)), r = row(cellY(p.Y));
    if (c - k < 0 && c + k >= cols_ && r - k < 0 && r + k >= rows_) return false;
    const auto at = [&](long i, long j) { visit(size_t(j) * size_t(cols_) + size_t(i)); };
    for (long j = std::max(r - k, 0L); j <= std::min(r + k, rows_ - 1); ++j) {
        if (j == r - k || j == r + k) {
            for (long i = std::max(c - k, 0L); i <= std::min(c + k, cols_ - 1); ++i) at(i, j);
            continue;
        }
        if (c - k >= 0) at(c - k, j);
        if (c + k < cols_) at(c + k, j);
    }
    return true;
}

}  // namespace tvslicer
