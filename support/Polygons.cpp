/*
 * Clips, offsets, measures and thins integer contours for support generation. The Boolean
 * functions and offsets hand their input to a Clipper object, which copies the points before the
 * result is written, so one path set can be both input and output. Thinning takes two passes:
 * PathThinner walks the closed path and marks points, then simplifyPath closes the gaps in place.
 */
#include "Polygons.h"

#include <algorithm>
#include <cmath>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace support {

namespace {

constexpr double kMiterLimit = 2.0;
constexpr double kArcTolerance = 0.25;

// Even-odd filling makes a contour nested in another a hole whichever way it runs, so orientation
// does not matter here.
void clipPaths(const Paths& subject, const Paths& clip, ClipperLib::ClipType op, Paths& out) {
    ClipperLib::Clipper c;
    c.AddPaths(subject, ClipperLib::ptSubject, true);
    c.AddPaths(clip, ClipperLib::ptClip, true);
    c.Execute(op, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
}

// Tree levels alternate between outlines and holes, so a hole's child starts a polygon of its own.
// A ring around a disc gives the disc, then the ring with its hole.
void flattenOuter(const ClipperLib::PolyNode& outer, Polygons& out) {
    Paths polygon{outer.Contour};
    for (const ClipperLib::PolyNode* hole : outer.Childs) {
        polygon.push_back(hole->Contour);
        for (const ClipperLib::PolyNode* island : hole->Childs) flattenOuter(*island, out);
    }
    out.push_back(std::move(polygon));
}

double edgeLength(const IntPoint& a, const IntPoint& b) {
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    return std::sqrt(dx * dx + dy * dy);
}

// Twice the area of the triangle (o, p, q), unsigned.
double doubledArea(const IntPoint& o, const IntPoint& p, const IntPoint& q) {
    const double ux = static_cast<double>(p.X - o.X), uy = static_cast<double>(p.Y - o.Y);
    const double vx = static_cast<double>(q.X - o.X), vy = static_cast<double>(q.Y - o.Y);
    return std::fabs(ux * vy - uy * vx);
}

double squaredDistance(const IntPoint& a, const IntPoint& b) {
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    return dx * dx + dy * dy;
}

}  // namespace

// A fresh box is inverted, its minimum above its maximum, so the first point sets all four sides.
void IntBox::merge(const IntPoint& p) {
    minX = std::min<int64_t>(minX, p.X);
    minY = std::min<int64_t>(minY, p.Y);
    maxX = std::max<int64_t>(maxX, p.X);
    maxY = std::max<int64_t>(maxY, p.Y);
}

void IntBox::merge(const IntBox& o) {
    minX = std::min(minX, o.minX);
    minY = std::min(minY, o.minY);
    maxX = std::max(maxX, o.maxX);
    maxY = std::max(maxY, o.maxY);
}

IntBox pathBox(const Path& path) {
    IntBox box;
    for (const IntPoint& p : path) box.merge(p);
    return box;
}

IntBox pathsBox(const Paths& paths) {
    IntBox box;
    for (const Path& path : paths)
        for (const IntPoint& p : path) box.merge(p);
    return box;
}

void subtractPaths(const Paths& subject, const Paths& clip, Paths& out) {
    clipPaths(subject, clip, ClipperLib::ctDifference, out);
}

void intersectPaths(const Paths& subject, const Paths& clip, Paths& out) {
    clipPaths(subject, clip, ClipperLib::ctIntersection, out);
}

// Non-zero filling fuses overlapping contours that run the same way, where even-odd would cut out
// their overlap; holes survive only if they run against their outline.
void unionPaths(const Paths& in, Paths& out) {
    ClipperLib::Clipper c;
    c.AddPaths(in, ClipperLib::ptSubject, true);
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
}

void unionToPolygons(const Paths& in, Polygons& out) {
    ClipperLib::Clipper c;
    // Polygons that touch themselves at a point would leave a hole joined to its outline there,
    // which the medial axis cannot tell from the outside.
    c.StrictlySimple(true);
    c.AddPaths(in, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    for (const ClipperLib::PolyNode* outer : tree.Childs) flattenOuter(*outer, out);
}

void offsetPaths(const Paths& in, int delta, Paths& out) {
    ClipperLib::ClipperOffset offset(kMiterLimit, kArcTolerance);
    offset.AddPaths(in, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    offset.Execute(out, delta);
}

void offsetOutline(const Path& path, int delta, Paths& out) {
    ClipperLib::ClipperOffset offset(kMiterLimit, kArcTolerance);
    offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedLine);
    offset.Execute(out, delta);
}

void offsetTwice(const Paths& in, int first, int second, Paths& out) {
    // With first negative and second its opposite, parts narrower than twice that distance vanish
    // and the rest grows back: -50 then 50 removes necks under 100 wide.
    offsetPaths(in, first, out);
    offsetPaths(out, second, out);
}

bool containsPoint(const Path& path, const IntPoint& p) {
    return ClipperLib::PointInPolygon(p, path) != 0;
}

double pathLength(const Path& path, bool closed) {
    float sum = 0.0f;
    for (size_t k = 1; k < path.size(); ++k) sum = static_cast<float>(sum + edgeLength(path[k - 1], path[k]));
    if (closed && !path.empty()) sum = static_cast<float>(sum + edgeLength(path.back(), path.front()));
    return sum;
}

double lengthAlong(const Path& path, size_t from, size_t to) {
    const size_t n = path.size();
    if (n == 0 || from >= n || to >= n) return 0.0;
    float sum = 0.0f;
    // The loop tests after the step so that from == to still walks the full round. With four
    // points, 3 to 1 adds the edges 3-0 and 0-1.
    size_t k = from;
    do {
        const size_t next = (k + 1) % n;
        sum = static_cast<float>(sum + edgeLength(path[k], path[next]));
        k = next;
    } while (k != to);
    return sum;
}

namespace {

// The tolerances were tuned with their squares held in 32 bits.
double squareIn32Bits(int v) {
    return static_cast<double>(static_cast<int32_t>(static_cast<int64_t>(v) * v));
}

// The walk over one closed path; see simplifyPath.
class PathThinner {
public:
    PathThinner(const Path& path, int areaTolerance, int distanceTolerance)
        : p_(path),
          n_(path.size()),
          areaSq_(squareIn32Bits(areaTolerance)),
          distSq_(squareIn32Bits(distanceTolerance)),
          removed_(path.size(), false) {}

    // Returns whether the path must be compacted.
    bool run() {
        // e is the last kept point, i the one being judged, d the next after it. The path's last
        // point serves as e at first, before it is judged itself.
        size_t e = n_ - 1, i = 0, d = 1;
        for (;;) {
            double area = doubledArea(p_[e], p_[i], p_[d]);
            // The area adds up over a run of removed points, so a gentle curve is not thinned away
            // bit by bit. With areaTolerance 10 the limit is 100: of three triangles of 40, two
            // cost a point and the third, at 120, ends the run.
            while (area < areaSq_) {
                if (!removeAndStep(e, i, d)) return true;
                area += doubledArea(p_[e], p_[i], p_[d]);
            }
            // i goes if it crowds e, or if the path returns close to e right after it, which makes
            // i the tip of a spike.
            while (squaredDistance(p_[e], p_[i]) < distSq_ || squaredDistance(p_[e], p_[d]) < areaSq_)
                if (!removeAndStep(e, i, d)) return true;
            if (!advance(d, e)) return changed_;
            e = i;
            if (++i == n_) return changed_;
        }
    }

    const std::vector<bool>& removed() const { return removed_; }
    double areaSq() const { return areaSq_; }

private:
    // Steps d to the next kept point; false when it reaches e.
    bool advance(size_t& d, size_t e) const {
        // Skipping removed points matters once d wraps past the end; the stop at e bounds the loop
        // when no other point is left.
        do {
            d = (d + 1) % n_;
        } while (d != e && removed_[d]);
        return d != e;
    }

    bool removeAndStep(size_t e, size_t& i, size_t& d) {
        removed_[i] = true;
        changed_ = true;
        if (++i == n_) return false;
        return advance(d, e);
    }

    const Path& p_;
    const size_t n_;
    const double areaSq_;
    const double distSq_;
    std::vector<bool> removed_;
    bool changed_ = false;
};

}  // namespace

void simplifyPath(Path& path, int areaTolerance, int distanceTolerance) {
    if (path.size() < 3) return;
    PathThinner thinner(path, areaTolerance, distanceTolerance);
    if (!thinner.run()) return;
    // kept never overtakes k, so each point is read before its slot is overwritten. The path had
    // at least three points, so its first two slots exist even if fewer were kept.
    size_t kept = 0;
    for (size_t k = 0; k < path.size(); ++k)
        if (!thinner.removed()[k]) path[kept++] = path[k];
    // Entries past the kept ones still hold old points; the first two decide as they stand.
    if (kept < 3 && squaredDistance(path[0], path[1]) < thinner.areaSq())
        path.clear();
    else
        path.resize(kept);
}

void simplifyPaths(Paths& paths, int areaTolerance, int distanceTolerance) {
    for (Path& path : paths) simplifyPath(path, areaTolerance, distanceTolerance);
    dropShortPaths(paths, 3);
}

void dropShortPaths(Paths& paths, size_t minimum) {
    paths.erase(std::remove_if(paths.begin(), paths.end(), [&](const Path& p) { return p.size() < minimum; }),
                paths.end());
}

// The absolute area is compared, so small holes go too, which leaves their region solid. A minimum
// of zero or less drops nothing.
void dropSmallPaths(Paths& paths, int minimumArea) {
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [&](const Path& p) { return std::fabs(ClipperLib::Area(p)) < minimumArea; }),
                paths.end());
}

}  // namespace support
