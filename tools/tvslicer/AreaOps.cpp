#include "AreaOps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

#include "LayerSlicer.h"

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

bool segmentsCross(const IntPoint& a, const IntPoint& b, const IntPoint& p, const IntPoint& q) {
    const double d1 = cross(a, b, p), d2 = cross(a, b, q);
    if ((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0) || (d1 == 0 && d2 == 0)) return false;
    const double d3 = cross(p, q, a), d4 = cross(p, q, b);
    return (d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0);
}

double length(const IntPoint& p, const IntPoint& q) { return std::hypot(double(p.X - q.X), double(p.Y - q.Y)); }

// How far a routed travel keeps off the outline at a corner: a way along an edge then lies
// inside the area instead of on its boundary.
constexpr double kCornerInset = 10;

// A corner where the area's inside spans more than half a turn (material lies left of every
// contour, so these turn right), with its neighbours and a point just inside it.
struct Corner {
    IntPoint before, at, after, inside;
};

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

thread_local size_t pointsClipped = 0;

void countPoints(const Paths& area) {
    for (const Path& path : area) pointsClipped += path.size();
}

}  // namespace

size_t clippedPoints() { return pointsClipped; }

Paths offsetArea(const Paths& area, double deltaMm, double miterLimit) {
    countPoints(area);
    ClipperLib::ClipperOffset offset(miterLimit, 0.25 * kMicrons * 0.1);
    offset.AddPaths(area, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    Paths out;
    offset.Execute(out, deltaMm * kMicrons);
    return out;
}

Paths clipAreas(const Paths& a, const Paths& b, ClipperLib::ClipType type) {
    countPoints(a);
    countPoints(b);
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
    countPoints(area);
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

AreaIndex::AreaIndex(Paths area) : area_(std::move(area)) {
    area_.erase(std::remove_if(area_.begin(), area_.end(), [](const Path& p) { return p.size() < 3; }), area_.end());
    for (const Path& path : area_) {
        Box box{path[0].X, path[0].Y, path[0].X, path[0].Y};
        for (const IntPoint& p : path) {
            box.minX = std::min(box.minX, p.X), box.maxX = std::max(box.maxX, p.X);
            box.minY = std::min(box.minY, p.Y), box.maxY = std::max(box.maxY, p.Y);
        }
        boxes_.push_back(box);
        outer_.push_back(ClipperLib::Orientation(path));
    }
}

bool AreaIndex::contains(const IntPoint& p) const {
    int winding = 0;
    for (size_t i = 0; i < area_.size(); ++i) {
        const Box& b = boxes_[i];
        if (p.X < b.minX || p.X > b.maxX || p.Y < b.minY || p.Y > b.maxY) continue;
        if (ClipperLib::PointInPolygon(p, area_[i]) != 0) winding += outer_[i] ? 1 : -1;
    }
    return winding > 0;
}

bool AreaIndex::crossesContour(const IntPoint& a, const IntPoint& b) const {
    const cInt minX = std::min(a.X, b.X), maxX = std::max(a.X, b.X), minY = std::min(a.Y, b.Y),
               maxY = std::max(a.Y, b.Y);
    for (size_t i = 0; i < area_.size(); ++i) {
        const Box& box = boxes_[i];
        if (maxX < box.minX || minX > box.maxX || maxY < box.minY || minY > box.maxY) continue;
        const Path& path = area_[i];
        for (size_t k = 0; k < path.size(); ++k) {
            const IntPoint& p = path[k];
            const IntPoint& q = path[(k + 1) % path.size()];
            if (std::max(p.X, q.X) < minX || std::min(p.X, q.X) > maxX || std::max(p.Y, q.Y) < minY ||
                std::min(p.Y, q.Y) > maxY)
                continue;
            if (segmentsCross(a, b, p, q)) return true;
        }
    }
    return false;
}

bool AreaIndex::containsSegment(const IntPoint& a, const IntPoint& b) const {
    return !crossesContour(a, b) && contains(IntPoint((a.X + b.X) / 2, (a.Y + b.Y) / 2));
}

bool AreaIndex::meetsSegment(const IntPoint& a, const IntPoint& b) const {
    return crossesContour(a, b) || contains(IntPoint((a.X + b.X) / 2, (a.Y + b.Y) / 2));
}

std::optional<Path> AreaIndex::route(const IntPoint& a, const IntPoint& b, double maxLength, size_t maxCorners) const {
    if (length(a, b) > maxLength || !contains(a) || !contains(b)) return std::nullopt;
    if (containsSegment(a, b)) return Path{};
    // A* over the inward corners: the shortest way inside a polygon bends only there, and only at
    // corners it touches in passing (tangent corners), which keeps the graph small.
    const std::vector<Corner> corners = inwardCorners(area_);
    const size_t n = corners.size(), start = n, goal = n + 1, none = n + 2;
    std::vector<IntPoint> at(n + 2);
    for (size_t k = 0; k < n; ++k) at[k] = corners[k].inside;
    at[start] = a, at[goal] = b;
    std::vector<double> cost(n + 2, std::numeric_limits<double>::infinity());
    std::vector<size_t> from(n + 2, none);
    std::vector<bool> done(n + 2, false);
    using Entry = std::pair<double, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[start] = 0;
    open.push({length(a, b), start});
    size_t expanded = 0;
    while (!open.empty() && !done[goal]) {
        const size_t u = open.top().second;
        open.pop();
        if (done[u]) continue;
        done[u] = true;
        if (u == goal || ++expanded > maxCorners) break;
        const auto relax = [&](size_t v) {
            const double through = cost[u] + length(at[u], at[v]);
            if (through >= cost[v] || through + length(at[v], b) > maxLength || !containsSegment(at[u], at[v])) return;
            cost[v] = through, from[v] = u;
            open.push({through + length(at[v], b), v});
        };
        relax(goal);
        for (size_t v = 0; v < n; ++v)
            if (!done[v] && v != u && touches(at[u], corners[v])) relax(v);
    }
    if (!done[goal]) return std::nullopt;
    Path way;
    for (size_t v = from[goal]; v != start; v = from[v]) way.push_back(at[v]);
    std::reverse(way.begin(), way.end());
    return way;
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
