#include "CellGrid.h"

#include <cmath>

namespace tvslicer {

CellGrid::CellGrid(ClipperLib::cInt minX, ClipperLib::cInt minY, ClipperLib::cInt maxX, ClipperLib::cInt maxY,
                   size_t items)
    : minX_(minX), minY_(minY) {
    const double w = double(maxX - minX), h = double(maxY - minY), n = double(std::max<size_t>(items, 1));
    // About n square cells over the box; a long thin box gets at most n in a row.
    side_ = std::max({std::sqrt(w * h / n), std::max(w, h) / n, 1.0});
    cols_ = long(w / side_) + 1;
    rows_ = long(h / side_) + 1;
}

size_t CellGrid::cellOf(const ClipperLib::IntPoint& p) const {
    return size_t(row(cellY(p.Y))) * size_t(cols_) + size_t(column(cellX(p.X)));
}

CellLists::CellLists(size_t cells, const std::vector<std::pair<uint32_t, uint32_t>>& filed)
    : start_(cells + 1, 0), items_(filed.size()) {
    // Counted, then placed: a pass each, the order of the pairs kept within each cell.
    for (const auto& [cell, item] : filed) ++start_[cell + 1];
    for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
    std::vector<uint32_t> next(start_.begin(), start_.end() - 1);
    for (const auto& [cell, item] : filed) items_[next[cell]++] = item;
}

}  // namespace tvslicer
