#include "AreaOps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

#include "LayerSlicer.h"
#include "NearIndex.h"
#include "Shadows.h"

namespace tvslicer {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// Turns points by angleDeg about the origin.
void turn(Paths& paths, double angleDeg) {
    const double a = angleDeg * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    for (Path& path : paths)
        for (IntPoint& p : path) {
            const double x = c * double(p.X) - s * double(p.Y), y = s * double(p.X) + c * double(p.Y);
            p.X = std::llround(x);
            p.Y = std::llround(y);
        }
}

struct Bounds {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};

// Open rows made in a frame turned by -angleDeg (rows run along x there), clipped to the area and
// turned back.
Paths clipRows(const Paths& area, double angleDeg, const std::function<Paths(const Bounds&)>& makeRows) {
    if (area.empty()) return {};
    Paths turned = area;
    turn(turned, -angleDeg);
    Bounds b;
    for (const Path& path : turned)
        for (const IntPoint& p : path) {
            b.minX = std::min(b.minX, double(p.X)), b.maxX = std::max(b.maxX, double(p.X));
            b.minY = std::min(b.minY, double(p.Y)), b.maxY = std::max(b.maxY, double(p.Y));
        }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(makeRows(b), ClipperLib::ptSubject, false);
    clipper.AddPaths(turned, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    Paths rows;
    ClipperLib::OpenPathsFromPolyTree(tree, rows);
    // Sorted along y then x, every other row reversed: a zigzag without long travel.
    for (Path& row : rows)
        if (row.front().X > row.back().X) std::reverse(row.begin(), row.end());
    std::sort(rows.begin(), rows.end(), [](const Path& l, const Path& r) {
        return l.front().Y != r.front().Y ? l.front().Y < r.front().Y : l.front().X < r.front().X;
    });
    bool flip = false;
    cInt row = rows.empty() ? 0 : rows.front().front().Y;
    for (Path& line : rows) {
        if (line.front().Y != row) {
            row = line.front().Y;
            flip = !flip;
        }
        if (flip) std::reverse(line.begin(), line.end());
    }
    turn(rows, angleDeg);
    return rows;
}

double cross(const IntPoint& o, const IntPoint& a, const IntPoint& b) {
    return double(a.X - o.X) * double(b.Y - o.Y) - double(a.Y - o.Y) * double(b.X - o.X);
}

}  // namespace

bool segmentsCross(const IntPoint& a, const IntPoint& b, const IntPoint& p, const IntPoint& q) {
    const double d1 = cross(a, b, p), d2 = cross(a, b, q);
    if ((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0) || (d1 == 0 && d2 == 0)) return false;
    const double d3 = cross(p, q, a), d4 = cross(p, q, b);
    return (d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0);
}

namespace {

double length(const IntPoint& p, const IntPoint& q) { return std::hypot(double(p.X - q.X), double(p.Y - q.Y)); }

// How far a routed travel keeps off the outline at a corner: a way along an edge then lies
// inside the area instead of on its boundary.
constexpr double kCornerInset = 10;

using Corner = AreaIndex::Corner;

std::vector<Corner> inwardCorners(const Paths& area) {
    std::vector<Corner> corners;
    for (const Path& path : area)
        for (size_t k = 0; k < path.size(); ++k) {
            const IntPoint& p = path[(k + path.size() - 1) % path.size()];
            const IntPoint& v = path[k];
            const IntPoint& n = path[(k + 1) % path.size()];
            const double la = length(p, v), lb = length(v, n);
            if (!(cross(p, v, n) < 0) || la == 0 || lb == 0) continue;
            // Along the sum of both edges' left normals: into the material.
            const double dx = -double(v.Y - p.Y) / la - double(n.Y - v.Y) / lb;
            const double dy = double(v.X - p.X) / la + double(n.X - v.X) / lb, d = std::hypot(dx, dy);
            if (d == 0) continue;
            corners.push_back({p, v, n,
                               IntPoint(v.X + std::llround(kCornerInset * dx / d), v.Y + std::llround(kCornerInset * dy / d))});
        }
    return corners;
}

// A way from p bends at the corner only if it touches it: both neighbours lie on one side of the line.
bool touches(const IntPoint& p, const Corner& c) { return cross(p, c.at, c.before) * cross(p, c.at, c.after) >= 0; }

// Points in square blocks, so that a block hidden from a place is passed over at once.
struct PointBlocks {
    struct Block {
        cInt minX, minY, maxX, maxY;  // of its points
        size_t first, last;           // its points: order[first] to order[last - 1]
    };
    // The first n points, in blocks of the given side.
    PointBlocks(const std::vector<IntPoint>& points, size_t n, double side) {
        if (n == 0) return;
        cInt minX = points[0].X, minY = points[0].Y, maxX = minX, maxY = minY;
        for (size_t k = 0; k < n; ++k) {
            minX = std::min(minX, points[k].X), maxX = std::max(maxX, points[k].X);
            minY = std::min(minY, points[k].Y), maxY = std::max(maxY, points[k].Y);
        }
        const size_t cols = size_t(double(maxX - minX) / side) + 1, rows = size_t(double(maxY - minY) / side) + 1;
        std::vector<size_t> key(n), start(cols * rows + 1, 0);
        for (size_t k = 0; k < n; ++k) {
            key[k] = size_t(double(points[k].Y - minY) / side) * cols + size_t(double(points[k].X - minX) / side);
            ++start[key[k] + 1];
        }
        for (size_t b = 0; b < cols * rows; ++b) start[b + 1] += start[b];
        order.resize(n);
        std::vector<size_t> next(start.begin(), start.end() - 1);
        for (size_t k = 0; k < n; ++k) order[next[key[k]]++] = uint32_t(k);
        for (size_t b = 0; b < cols * rows; ++b) {
            if (start[b] == start[b + 1]) continue;
            const IntPoint& p = points[order[start[b]]];
            Block block{p.X, p.Y, p.X, p.Y, start[b], start[b + 1]};
            for (size_t k = start[b]; k < start[b + 1]; ++k) {
                const IntPoint& q = points[order[k]];
                block.minX = std::min(block.minX, q.X), block.maxX = std::max(block.maxX, q.X);
                block.minY = std::min(block.minY, q.Y), block.maxY = std::max(block.maxY, q.Y);
            }
            blocks.push_back(block);
        }
    }
    std::vector<Block> blocks;
    std::vector<uint32_t> order;
};

double distanceToBox(const IntPoint& p, const PointBlocks::Block& box) {
    const double dx = double(std::max({box.minX - p.X, p.X - box.maxX, cInt(0)}));
    const double dy = double(std::max({box.minY - p.Y, p.Y - box.maxY, cInt(0)}));
    return std::hypot(dx, dy);
}

void addIslands(const ClipperLib::PolyNode& node, std::vector<Paths>& out) {
    for (const ClipperLib::PolyNode* outer : node.Childs) {
        Paths island{outer->Contour};
        for (const ClipperLib::PolyNode* hole : outer->Childs) {
            island.push_back(hole->Contour);
            addIslands(*hole, out);
        }
        out.push_back(std::move(island));
    }
}

thread_local size_t pointsClipped = 0, callsMade = 0;

// One call of an area operation on these areas.
void countWork(const Paths& area, const Paths& other = {}) {
    ++callsMade;
    for (const Path& path : area) pointsClipped += path.size();
    for (const Path& path : other) pointsClipped += path.size();
}

// Whether every contour is narrower than the width, along x or y: an area shrunk by more than half
// of that keeps nothing, as each contour keeps only what lies that far inside it and a hole only
// takes away. The offset sweeps each contour whole, so sparing it matters most for small islands:
// the inner rings of a support's thin columns and branches.
bool narrowerThan(const Paths& area, double widthUnits) {
    for (const Path& contour : area) {
        const UnitBox box = boxOf(contour);
        if (!(double(std::min(box.maxX - box.minX, box.maxY - box.minY)) < widthUnits)) return false;
    }
    return true;
}

}  // namespace

size_t clippedPoints() { return pointsClipped; }

size_t areaCalls() { return callsMade; }

Paths offsetArea(const Paths& area, double deltaMm, double miterLimit) {
    // A few units spare the offset's rounding, which might leave a speck of an area just that wide.
    constexpr double kRoundingUnits = 4;
    if (deltaMm < 0 && narrowerThan(area, 2 * -deltaMm * kMicrons - kRoundingUnits)) return {};
    countWork(area);
    ClipperLib::ClipperOffset offset(miterLimit, 0.25 * kMicrons * 0.1);
    offset.AddPaths(area, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    Paths out;
    offset.Execute(out, deltaMm * kMicrons);
    return out;
}

Paths grownRegions(const Paths& area, double deltaMm) {
    constexpr size_t kGroup = 16;
    if (area.size() <= 2 * kGroup || !(deltaMm > 0)) return offsetArea(area, deltaMm);
    // A hole grown apart from its outline would grow the wrong way: an area with holes (contours
    // wound both ways) is grown whole.
    const bool wound = ClipperLib::Orientation(area.front());
    for (const Path& path : area)
        if (ClipperLib::Orientation(path) != wound) return offsetArea(area, deltaMm);
    const auto floorDiv = [](cInt a, cInt b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    std::vector<IntPoint> middles;
    std::vector<size_t> regions;
    for (size_t k = 0; k < area.size(); ++k) {
        if (area[k].empty()) continue;
        const UnitBox box = boxOf(area[k]);
        middles.push_back({box.minX + (box.maxX - box.minX) / 2, box.minY + (box.maxY - box.minY) / 2});
        regions.push_back(k);
    }
    // Joined a few at a time, the grown regions are swept once for each join, which costs more than
    // one sweep unless they cross many neighbours. Two pillars whose middles share a cell as wide as
    // the growth on both sides overlap once grown: where such pairs are few, the area is grown whole.
    constexpr size_t kCrowded = 2;  // such neighbours a region has on average
    const cInt cell = std::max<cInt>(1, cInt(2 * deltaMm * kMicrons));
    std::vector<std::pair<cInt, cInt>> cells;
    for (const IntPoint& m : middles) cells.push_back({floorDiv(m.X, cell), floorDiv(m.Y, cell)});
    std::sort(cells.begin(), cells.end());
    size_t pairs = 0;
    for (size_t k = 0, run = 1; k < cells.size(); ++k, ++run) {
        if (k + 1 < cells.size() && cells[k + 1] == cells[k]) continue;
        pairs += run * (run - 1);
        run = 0;
    }
    if (pairs < kCrowded * cells.size()) return offsetArea(area, deltaMm);
    // Neighbours together: in rows ten growths tall, left to right.
    const cInt row = 5 * cell;
    std::vector<std::pair<std::pair<cInt, cInt>, size_t>> order;
    for (size_t k = 0; k < regions.size(); ++k) order.push_back({{floorDiv(middles[k].Y, row), middles[k].X}, regions[k]});
    std::sort(order.begin(), order.end());
    std::vector<Paths> parts;
    for (size_t first = 0; first < order.size(); first += kGroup) {
        Paths group;
        for (size_t k = first; k < std::min(order.size(), first + kGroup); ++k) group.push_back(area[order[k].second]);
        parts.push_back(offsetArea(group, deltaMm));
    }
    while (parts.size() > 1) {
        std::vector<Paths> joined;
        for (size_t k = 0; k + 1 < parts.size(); k += 2) joined.push_back(clipAreas(parts[k], parts[k + 1], ClipperLib::ctUnion));
        if (parts.size() % 2) joined.push_back(std::move(parts.back()));
        parts = std::move(joined);
    }
    return parts.empty() ? Paths{} : std::move(parts.front());
}

Paths clipAreas(const Paths& a, const Paths& b, ClipperLib::ClipType type) {
    countWork(a, b);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptClip, true);
    Paths out;
    clipper.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

double areaMm2(const Paths& area) {
    double sum = 0;
    for (const Path& path : area) sum += ClipperLib::Area(path);
    return sum / (kMicrons * kMicrons);
}

std::vector<Paths> splitIslands(const Paths& area) {
    countWork(area);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(area, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    std::vector<Paths> islands;
    addIslands(tree, islands);
    return islands;
}

Paths fillLines(const Paths& area, double spacingMm, double angleDeg) {
    if (!(spacingMm > 0)) return {};
    const double step = spacingMm * kMicrons;
    return clipRows(area, angleDeg, [step](const Bounds& b) {
        // On a grid fixed to the plate, so that the lines of alternate layers cross the same way.
        Paths rows;
        for (long k = long(std::ceil(b.minY / step)); k <= long(std::floor(b.maxY / step)); ++k) {
            const cInt y = std::llround(double(k) * step);
            rows.push_back({{cInt(b.minX) - 10, y}, {cInt(b.maxX) + 10, y}});
        }
        return rows;
    });
}

Paths fillHexagons(const Paths& area, double sideMm, double widthMm, double angleDeg) {
    if (!(sideMm > 0)) return {};
    const double a = sideMm * kMicrons, h = a * std::sqrt(3.0) / 2, shift = widthMm * kMicrons;
    return clipRows(area, angleDeg, [a, h, shift](const Bounds& b) {
        // Row k runs low at 2h * ceil(k / 2) and high at h * (2 * floor(k / 2) + 1): neighbouring
        // rows close the cells between them. Odd rows move up by a path width, so that the walls
        // two rows share lie side by side instead of printing twice on one place.
        Paths rows;
        const long firstK = long(std::floor(b.minY / h)) - 2, lastK = long(std::ceil(b.maxY / h)) + 1;
        const long firstP = long(std::floor(b.minX / (3 * a))) - 1, lastP = long(std::ceil(b.maxX / (3 * a)));
        for (long k = firstK; k <= lastK; ++k) {
            const long half = long(std::floor(double(k) / 2)), odd = k - 2 * half;
            const double lowY = 2 * h * double(half + odd) + double(odd) * shift;
            const double highY = h * double(2 * half + 1) + double(odd) * shift;
            Path row;
            for (long p = firstP; p <= lastP; ++p) {
                const double x0 = double(p) * 3 * a;
                row.emplace_back(std::llround(x0), std::llround(lowY));
                row.emplace_back(std::llround(x0 + a), std::llround(lowY));
                row.emplace_back(std::llround(x0 + 1.5 * a), std::llround(highY));
                row.emplace_back(std::llround(x0 + 2.5 * a), std::llround(highY));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    });
}

Paths fillTriangles(const Paths& area, double spacingMm, double angleDeg) {
    Paths lines;
    for (int k = 0; k < 3; ++k) {
        Paths set = fillLines(area, spacingMm, angleDeg + 60.0 * k);
        lines.insert(lines.end(), std::make_move_iterator(set.begin()), std::make_move_iterator(set.end()));
    }
    return lines;
}

namespace {

thread_local size_t looked = 0;

}  // namespace

size_t AreaIndex::lookedAt() { return looked; }

AreaIndex::AreaIndex(Paths area) : area_(std::move(area)) {
    area_.erase(std::remove_if(area_.begin(), area_.end(), [](const Path& p) { return p.size() < 3; }), area_.end());
    if (area_.empty()) return;
    Box all{area_[0][0].X, area_[0][0].Y, area_[0][0].X, area_[0][0].Y};
    for (const Path& path : area_) {
        Box box{path[0].X, path[0].Y, path[0].X, path[0].Y};
        for (const IntPoint& p : path) {
            box.minX = std::min(box.minX, p.X), box.maxX = std::max(box.maxX, p.X);
            box.minY = std::min(box.minY, p.Y), box.maxY = std::max(box.maxY, p.Y);
        }
        for (size_t k = 0; k < path.size(); ++k) edges_.emplace_back(path[k], path[(k + 1) % path.size()]);
        boxes_.push_back(box);
        outer_.push_back(ClipperLib::Orientation(path));
        all = {std::min(all.minX, box.minX), std::min(all.minY, box.minY), std::max(all.maxX, box.maxX),
               std::max(all.maxY, box.maxY)};
    }
    corners_ = inwardCorners(area_);
    grid_ = CellGrid(all.minX, all.minY, all.maxX, all.maxY, edges_.size());
    // Each edge under the cells it passes through, each contour under those its box meets, each
    // corner under the cell of the point just inside it.
    std::vector<std::pair<uint32_t, uint32_t>> filed;
    for (uint32_t e = 0; e < edges_.size(); ++e)
        grid_.alongSegment(edges_[e].first, edges_[e].second, [&](size_t cell) {
            filed.emplace_back(uint32_t(cell), e);
            return false;
        });
    edgeCells_ = CellLists(grid_.cells(), filed);
    filed.clear();
    for (uint32_t i = 0; i < boxes_.size(); ++i)
        grid_.inBox(boxes_[i].minX, boxes_[i].minY, boxes_[i].maxX, boxes_[i].maxY,
                    [&](size_t cell) { filed.emplace_back(uint32_t(cell), i); });
    contourCells_ = CellLists(grid_.cells(), filed);
    filed.clear();
    for (uint32_t c = 0; c < corners_.size(); ++c) filed.emplace_back(uint32_t(grid_.cellOf(corners_[c].inside)), c);
    cornerCells_ = CellLists(grid_.cells(), filed);
}

bool AreaIndex::contains(const IntPoint& p) const {
    if (area_.empty()) return false;
    int winding = 0;
    const size_t cell = grid_.cellOf(p);
    size_t seen = 0;
    for (const uint32_t* i = contourCells_.begin(cell); i != contourCells_.end(cell); ++i) {
        const Box& b = boxes_[*i];
        ++seen;
        if (p.X < b.minX || p.X > b.maxX || p.Y < b.minY || p.Y > b.maxY) continue;
        seen += area_[*i].size();
        if (ClipperLib::PointInPolygon(p, area_[*i]) != 0) winding += outer_[*i] ? 1 : -1;
    }
    looked += seen;
    return winding > 0;
}

bool AreaIndex::crossesContour(const IntPoint& a, const IntPoint& b) const {
    const cInt minX = std::min(a.X, b.X), maxX = std::max(a.X, b.X), minY = std::min(a.Y, b.Y),
               maxY = std::max(a.Y, b.Y);
    size_t seen = 0;
    const bool crosses = grid_.alongSegment(a, b, [&](size_t cell) {
        ++seen;
        for (const uint32_t* e = edgeCells_.begin(cell); e != edgeCells_.end(cell); ++e) {
            ++seen;
            const IntPoint& p = edges_[*e].first;
            const IntPoint& q = edges_[*e].second;
            if (std::max(p.X, q.X) < minX || std::min(p.X, q.X) > maxX || std::max(p.Y, q.Y) < minY ||
                std::min(p.Y, q.Y) > maxY)
                continue;
            if (segmentsCross(a, b, p, q)) return true;
        }
        return false;
    });
    looked += seen;
    return crosses;
}

bool AreaIndex::containsSegment(const IntPoint& a, const IntPoint& b) const {
    return !crossesContour(a, b) && contains(IntPoint((a.X + b.X) / 2, (a.Y + b.Y) / 2));
}

bool AreaIndex::meetsSegment(const IntPoint& a, const IntPoint& b) const {
    return crossesContour(a, b) || contains(IntPoint((a.X + b.X) / 2, (a.Y + b.Y) / 2));
}

Shadows AreaIndex::shadowsAround(const IntPoint& p) const {
    const cInt reach = cInt(std::ceil(4 * grid_.side()));
    std::vector<Shadows::Edge> edges;
    grid_.inBox(p.X - reach, p.Y - reach, p.X + reach, p.Y + reach, [&](size_t cell) {
        for (const uint32_t* e = edgeCells_.begin(cell); e != edgeCells_.end(cell); ++e) edges.push_back(edges_[*e]);
    });
    looked += edges.size();
    return Shadows(p, reach, edges);
}

std::vector<uint32_t> AreaIndex::cornersWithin(const IntPoint& a, const IntPoint& b, double bound) const {
    // The box round the ellipse of the points whose distances to a and b add up to bound, grown by
    // a few units for the rounding of those distances.
    const double l = length(a, b), major = bound / 2, minor = std::sqrt(std::max(0.0, major * major - l * l / 4));
    const double cx = l > 0 ? double(b.X - a.X) / l : 1, cy = l > 0 ? double(b.Y - a.Y) / l : 0;
    const double halfX = std::hypot(major * cx, minor * cy) + 2, halfY = std::hypot(major * cy, minor * cx) + 2;
    const double middleX = (double(a.X) + double(b.X)) / 2, middleY = (double(a.Y) + double(b.Y)) / 2;
    std::vector<uint32_t> near;
    grid_.inBox(cInt(std::floor(middleX - halfX)), cInt(std::floor(middleY - halfY)), cInt(std::ceil(middleX + halfX)),
                cInt(std::ceil(middleY + halfY)), [&](size_t cell) {
                    for (const uint32_t* c = cornerCells_.begin(cell); c != cornerCells_.end(cell); ++c)
                        if (length(a, corners_[*c].inside) + length(corners_[*c].inside, b) <= bound + 2) near.push_back(*c);
                });
    std::sort(near.begin(), near.end());
    looked += near.size();
    return near;
}

AreaIndex::Search AreaIndex::search(const IntPoint& a, const IntPoint& b, double bound, size_t maxCorners) const {
    // A* over the inward corners: the shortest way inside a polygon bends only there, and only at
    // corners it touches in passing (tangent corners), which keeps the graph small. The corners that
    // the edges near a corner hide from it are passed over before the costlier test of the leg.
    // Corners in ascending order: among ways of one length, the corner first in the area's order
    // comes up first.
    const std::vector<uint32_t> near = cornersWithin(a, b, bound);
    const size_t n = near.size(), start = n, goal = n + 1, none = n + 2;
    std::vector<Corner> corners(n);
    std::vector<IntPoint> at(n + 2);
    for (size_t k = 0; k < n; ++k) corners[k] = corners_[near[k]], at[k] = corners[k].inside;
    at[start] = a, at[goal] = b;
    std::vector<double> left(n + 2);
    for (size_t k = 0; k < n + 2; ++k) left[k] = length(at[k], b);
    const PointBlocks blocks(at, n, 4 * grid_.side());
    std::vector<double> cost(n + 2, std::numeric_limits<double>::infinity());
    std::vector<size_t> from(n + 2, none);
    std::vector<bool> done(n + 2, false);
    // The legs to corners are tested when a corner comes up, not when it is offered: most of the
    // corners seen from a corner lie off the way and never come up. A corner offered by several
    // corners comes up first by the shortest way through it, then by the corner taken first; so the
    // way found, and the corners taken up to maxCorners, are those of testing each leg as offered.
    struct Entry {
        double estimate, through;   // the way's length past the corner to b, and up to it
        size_t corner, order, via;  // via: the corner taken order-th, the one before on the way
        bool operator>(const Entry& o) const {
            return estimate != o.estimate ? estimate > o.estimate : corner != o.corner ? corner > o.corner : order > o.order;
        }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[start] = 0;
    open.push({length(a, b), 0, start, 0, none});
    size_t expanded = 0, seen = 0;
    // Few corners are tested faster than their shadows are cast.
    constexpr size_t kFewCorners = 64;
    Search result{std::nullopt, true};
    while (!open.empty()) {
        const Entry e = open.top();
        open.pop();
        const size_t u = e.corner;
        if (done[u]) continue;
        if (u != start && u != goal) {
            if (!containsSegment(at[u], at[e.via])) continue;
            cost[u] = e.through, from[u] = e.via;
        }
        done[u] = true;
        if (u == goal) break;
        if (++expanded > maxCorners) {
            result.exhausted = false;
            break;
        }
        // b's leg is tested at once: the way found bounds the corners offered, as no way through a
        // corner longer than it is taken (the search takes b before such a corner).
        const double throughGoal = cost[u] + left[u];
        if (throughGoal < cost[goal] && throughGoal <= bound && containsSegment(b, at[u])) {
            cost[goal] = throughGoal, from[goal] = u;
            bound = throughGoal;
            open.push({throughGoal, throughGoal, goal, expanded, u});
        }
        const auto offer = [&](size_t v) {
            // No shorter than the larger of its sides: what that rules out needs no square root.
            const double least = cost[u] + double(std::max(std::abs(at[u].X - at[v].X), std::abs(at[u].Y - at[v].Y)));
            if (least + left[v] > bound) return;
            const double through = cost[u] + length(at[u], at[v]);
            if (through + left[v] <= bound) open.push({through + left[v], through, v, expanded, u});
        };
        const std::optional<Shadows> shadows =
            n > kFewCorners ? std::optional<Shadows>(shadowsAround(at[u])) : std::nullopt;
        for (const PointBlocks::Block& block : blocks.blocks) {
            ++seen;
            // A unit off for the rounding of the sums: no corner of the block can be offered.
            if (cost[u] + distanceToBox(at[u], block) + distanceToBox(b, block) - 1 > bound) continue;
            if (shadows && shadows->hidesBox(block.minX, block.minY, block.maxX, block.maxY)) continue;
            seen += block.last - block.first;
            for (size_t k = block.first; k < block.last; ++k) {
                const size_t v = blocks.order[k];
                if (!done[v] && v != u && touches(at[u], corners[v]) && !(shadows && shadows->hides(at[v]))) offer(v);
            }
        }
    }
    looked += seen;
    if (done[goal]) {
        result.exhausted = false;
        result.way = Path();
        for (size_t v = from[goal]; v != start; v = from[v]) result.way->push_back(at[v]);
        std::reverse(result.way->begin(), result.way->end());
    }
    return result;
}

std::optional<Path> AreaIndex::route(const IntPoint& a, const IntPoint& b, double maxLength, size_t maxCorners) const {
    if (length(a, b) > maxLength || !contains(a) || !contains(b)) return std::nullopt;
    if (containsSegment(a, b)) return Path{};
    // The search within maxLength takes its corners in the order of the way's length through them:
    // the corners it takes until a way no longer than kFirstBound times a-b (and a little) is found
    // are those of a search that leaves out the corners farther off. Only when that search runs out
    // of corners is the wide one needed; the narrow one looks at the corners of a thin ellipse
    // round a-b instead of the whole area within maxLength.
    constexpr double kFirstBound = 1.25, kFirstSlack = 2 * kMicrons;
    const double first = std::min(maxLength, kFirstBound * length(a, b) + kFirstSlack);
    Search found = search(a, b, first, maxCorners);
    if (found.exhausted && first < maxLength) found = search(a, b, maxLength, maxCorners);
    return found.way;
}

std::optional<IntPoint> AreaIndex::nearestInside(const IntPoint& p) const {
    std::optional<IntPoint> best;
    double bestD = std::numeric_limits<double>::infinity();
    for (const Path& path : area_)
        for (size_t k = 0; k < path.size(); ++k) {
            const IntPoint& a = path[k];
            const IntPoint& b = path[(k + 1) % path.size()];
            const double dx = double(b.X - a.X), dy = double(b.Y - a.Y), l2 = dx * dx + dy * dy;
            if (l2 == 0) continue;
            const double t = std::clamp((double(p.X - a.X) * dx + double(p.Y - a.Y) * dy) / l2, 0.0, 1.0);
            const double x = double(a.X) + t * dx, y = double(a.Y) + t * dy, d = std::hypot(x - double(p.X), y - double(p.Y));
            if (d >= bestD) continue;
            // Off the edge to its left, into the material.
            const double l = std::sqrt(l2);
            const IntPoint in(std::llround(x - kCornerInset * dy / l), std::llround(y + kCornerInset * dx / l));
            if (contains(in)) bestD = d, best = in;
        }
    return best;
}

}  // namespace tvslicer
