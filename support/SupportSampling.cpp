// Support point sampling of the tree-support areas: rings from the outside in, corners, the model's
// outline and the centre lines of thin regions; then thinning and clearing of the layers above.
#include <algorithm>
#include <cmath>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>

#include "BoostPolygon.h"
#include "MedialAxis.h"
#include "Polygons.h"
#include "SupportAreas.h"

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace support {

namespace {

namespace bg = boost::geometry;

// Angles of sampled corners are measured with pi in single precision.
constexpr double kPi = 3.1415927410125732;
// The two users measure differently: sampleCornered compares the interior angle itself, so a line
// must turn by more than 10 degrees, while sampleFirstRing compares 90 plus half of it, so between
// equal edges a ring must turn by more than 20.
constexpr double kCornerDeg = 170.0;

double distance(const IntPoint& a, const IntPoint& b) {
    return std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
}

// Angle in degrees between the vectors a and b; 0 for a zero vector.
double angleDeg(double ax, double ay, double bx, double by) {
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (!(la > 0) || !(lb > 0)) return 0.0;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    const double c = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
    return std::acos(c) * 180.0 / kPi;
}

// Starts a path with its contact point only; layer 0 is a placeholder, and sampleLayers fills in
// the layer, model index and normal afterwards.
void appendPoint(SupportPoints& out, int64_t x, int64_t y) {
    SupportPath path;
    path.points.push_back({x, y, 0});
    path.topContact = true;
    out.push_back(std::move(path));
}

}  // namespace

// Works from the bottom up, because the points kept on layer i cut away area on the layers above
// before those are sampled. Layer 0 gets no points. New points always form the tail of out, and
// the counts returned by the samplers are the only record of where that tail starts, so each
// sampler must return exactly what it appended.
void SupportAreas::sampleLayers(AreaStack& regions, SupportPoints& out) {
    const size_t layers = regions.size();
    for (size_t i = 1; i < layers; ++i) {
        size_t count = 0;
        for (ModelAreas& entry : regions[i]) {
            for (AreaRegion& region : entry.regions) {
                if (region.area.empty()) continue;
                const size_t k = sampleArea(region, out);
                for (size_t p = out.size() - k; p < out.size(); ++p) {
                    out[p].points[0].layer = static_cast<int32_t>(i);
                    out[p].modelIndex = entry.modelIndex;
                    out[p].normal[0] = out[p].normal[1] = 0.0f;
                    out[p].normal[2] = -1.0f;
                }
                count += k;
            }
        }
        // The tail holds the points of all models on this layer, so thinning also works across
        // neighbouring models.
        const size_t kept = thinPoints(out, count, clearStep);
        coverNextLayers(regions, i, out, kept);
        report(mark2_ + static_cast<int>(static_cast<int64_t>(to_ - mark2_) * static_cast<int64_t>(i) /
                                         static_cast<int64_t>(layers - 1)));
    }
}

// Peels the area from the outside in. Each pass samples the rings s, then the leftovers q that s
// grown by c does not cover, and steps inwards by ringStep. An area too narrow for the first
// inset, or one that yields no rings, is sampled as a strip instead. The count also tells the
// first pass, which looks for corners, from the later ones, which space points evenly.
size_t SupportAreas::sampleArea(AreaRegion& region, SupportPoints& out) {
    const int a = outlineSampling ? tipRadius : halfRing;
    Paths p;
    offsetPaths(region.area, -a, p);
    if (p.empty()) return sampleStrip(region.area, region, false, out);
    Paths s;
    offsetTwice(p, -halfRing, halfRing, s);
    size_t count = 0;
    const int c = outlineSampling ? halfRing : tipRadius + halfRing;
    while (!s.empty()) {
        Paths r, q;
        offsetPaths(s, c, r);
        if (count == 0) {
            subtractPaths(region.area, r, q);
            count = sampleFirstRing(s, out);
            count += sampleStrip(q, region, false, out);
        } else {
            subtractPaths(p, r, q);
            for (const Path& ring : s) count += sampleRing(ring, out);
            count += sampleThin(q, out);
        }
        offsetPaths(s, -ringStep, p);
        // No room for another ring, so a smaller inset keeps the core for sampleThin below. With
        // ringStep 1000 and halfRing 500, a region 1600 wide vanishes at the full step but leaves
        // a core 600 wide at the half step.
        if (p.empty()) {
            offsetPaths(s, -halfRing, p);
            break;
        }
        offsetTwice(p, -halfRing, halfRing, s);
    }
    if (!p.empty()) {
        if (count > 0)
            count += sampleThin(p, out);
        else
            count = sampleStrip(region.area, region, false, out);
    }
    return count;
}

// Without outline sampling each part gets points on its centre lines. With it, a whole piece goes
// to sampleIsland and other parts follow the outline. sampleIsland calls back here with
// forceOutline set, which keeps the two from calling each other endlessly.
size_t SupportAreas::sampleStrip(const Paths& q, AreaRegion& region, bool forceOutline, SupportPoints& out) {
    Polygons parts;
    unionToPolygons(q, parts);
    size_t count = 0;
    for (const Paths& g : parts) {
        if (!outlineSampling)
            count += sampleMedial(g, spacingUm, false, halfRing, out);
        else if (!forceOutline && region.wholePiece)
            count += sampleIsland(g, region, out);
        else
            count += followOutline(g, region, out);
    }
    return count;
}

// The parts of g's contours that run along the model's outline, sampled like polylines.
size_t SupportAreas::followOutline(const Paths& g, AreaRegion& region, SupportPoints& out) {
    // Built on first use and kept in the region, since several strips of one region may need the
    // same bands.
    if (region.outlineBands.empty()) {
        for (const Path& contour : region.piece) {
            region.outlineBands.emplace_back();
            offsetOutline(contour, 10, region.outlineBands.back());
        }
    }
    size_t count = 0;
    for (const Path& contour : g) {
        BgLine line;
        appendPoints(line, contour);
        if (line.size() < 2) continue;
        for (const Paths& band : region.outlineBands) {
            if (band.empty()) continue;
            // The band as a polygon with its outer boundary first.
            Polygons bandPolygons;
            unionToPolygons(band, bandPolygons);
            for (const Paths& bandPolygon : bandPolygons) {
                bg::model::multi_linestring<BgLine> pieces;
                const BgPolygon shape =
                    toBoostPolygon(bandPolygon.size(), [&](size_t c) -> const Path& { return bandPolygon[c]; });
                bg::intersection(line, shape, pieces);
                for (const BgLine& piece : pieces) {
                    Path t;
                    for (const BgPoint& p : piece)
                        t.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x())),
                                       static_cast<ClipperLib::cInt>(std::llround(p.y())));
                    if (t.size() < 2) continue;
                    count += sampleCornered(t, 0, t.size() - 1, halfSpacing, out);
                }
            }
        }
    }
    // Nothing ran along the outline, so the centre lines are tried instead; this can still give no
    // points for a sliver.
    if (count == 0) count = sampleThin(g, out);
    return count;
}

// Splits g into wide parts w, which survive opening by halfClear and are sampled along the
// outline, and the narrow rest t, sampled on its centre lines. The wide parts are grown by
// halfSpacing before they are cut out, so that centre line points keep away from them. If nothing
// is wide, all of g counts as narrow.
size_t SupportAreas::sampleIsland(const Paths& g, AreaRegion& region, SupportPoints& out) {
    Paths w, t;
    openArea(g, halfClear, w);
    size_t count = 0;
    if (w.empty()) {
        t = g;
    } else {
        Paths grown;
        offsetPaths(w, halfSpacing, grown);
        subtractPaths(g, grown, t);
        count = sampleStrip(w, region, true, out);
    }
    simplifyPaths(t, openRadius, 10);
    Polygons parts;
    unionToPolygons(t, parts);
    for (const Paths& h : parts) count += sampleMedial(h, halfSpacing, false, tipRadius, out);
    return count;
}

// The opening drops slivers narrower than about twice openRadius, so leftovers between rings do
// not each earn a point. The gap of 0 passed on is not read when spans are sampled.
size_t SupportAreas::sampleThin(const Paths& t, SupportPoints& out) {
    Paths opened;
    offsetTwice(t, -openRadius, openRadius, opened);
    simplifyPaths(opened, openRadius, 10);
    if (opened.empty()) return 0;
    Polygons parts;
    unionToPolygons(opened, parts);
    size_t count = 0;
    for (const Paths& h : parts) count += sampleMedial(h, halfSpacing, true, 0, out);
    return count;
}

// The centre lines of one polygon, sampled as spans (spans set) or with corners at the gap; a
// polygon with several holes has crossing lines, whose points are thinned before they are kept.
size_t SupportAreas::sampleMedial(const Paths& polygon, int minBranch, bool spans, int gap, SupportPoints& out) {
    Paths lines;
    MedialAxis().compute(polygon, minBranch, lines);
    // The first path is the outer contour, so three paths mean at least two holes. The separate
    // list keeps the thinning away from points already in out.
    const bool thin = polygon.size() >= 3;
    SupportPoints local;
    SupportPoints& target = thin ? local : out;
    const size_t n = spans ? sampleBranches(lines, target) : sampleCorneredAll(lines, gap, target);
    if (!thin) return n;
    const size_t kept = thinPoints(local, local.size(), halfSpacing);
    out.insert(out.end(), std::make_move_iterator(local.begin()), std::make_move_iterator(local.end()));
    return kept;
}

size_t SupportAreas::sampleCorneredAll(const Paths& polylines, int gap, SupportPoints& out) {
    size_t count = 0;
    for (const Path& s : polylines)
        if (!s.empty()) count += sampleCornered(s, 0, s.size() - 1, gap, out);
    return count;
}

size_t SupportAreas::sampleBranches(const Paths& polylines, SupportPoints& out) {
    size_t count = 0;
    for (size_t k = 0; k < polylines.size(); ++k) {
        if (polylines[k].empty()) continue;
        // Only the line at index 0 may start as close as tipRadius to its end; the others begin
        // halfSpacing in.
        count += sampleSpan(polylines[k], 0, polylines[k].size() - 1, k == 0 ? tipRadius : halfSpacing, tipRadius,
                            out);
    }
    return count;
}

size_t SupportAreas::sampleFirstRing(const Paths& rings, SupportPoints& out) {
    size_t count = 0;
    for (const Path& s : rings) {
        const size_t n = s.size();
        if (n == 0) continue;
        std::vector<size_t> corners;
        for (size_t b = 0; b < n; ++b) {
            const IntPoint& p = s[(b + n - 1) % n];
            const IntPoint& q = s[(b + 1) % n];
            // Only the edge into b is tested for length. A short edge out of b brings the angle
            // close to 180, so such a vertex is passed over as well.
            if (distance(p, s[b]) < clearStep) continue;
            // Between the chord over b and the edge into b: 90 + half the interior angle.
            const double angle = angleDeg(static_cast<double>(q.X - p.X), static_cast<double>(q.Y - p.Y),
                                          static_cast<double>(p.X - s[b].X), static_cast<double>(p.Y - s[b].Y));
            if (angle < kCornerDeg) {
                corners.push_back(b);
                appendPoint(out, s[b].X, s[b].Y);
            }
        }
        if (corners.empty()) {
            count += sampleRing(s, out);
            continue;
        }
        count += corners.size();
        // Corners already hold points, hence -1 at both ends; the modulo closes the ring from the
        // last corner to the first.
        for (size_t j = 0; j < corners.size(); ++j)
            count += sampleSpan(s, corners[j], corners[(j + 1) % corners.size()], -1, -1, out);
    }
    return count;
}

size_t SupportAreas::sampleRing(const Path& s, SupportPoints& out) {
    if (s.empty()) return 0;
    const double length = pathLength(s, true);
    // With spacingUm 3600 and halfSpacing 1800, a ring of 10000 gets 11800 / 3600 = 3 points, 3333
    // apart. Starting one step before zero puts the first of them on s[0].
    const int n = static_cast<int>((halfSpacing + length) / spacingUm);
    if (n > 1) return placePoints(s, 0, -length / n, length / n, n, out);
    appendPoint(out, s[0].X, s[0].Y);
    return 1;
}

// Walks from vertex i to j, wrapping at the end of s, and places a point at each corner between
// them. The stretches between corners are filled by sampleSpan; gap applies only at the outer ends
// i and j.
size_t SupportAreas::sampleCornered(const Path& s, size_t i, size_t j, int gap, SupportPoints& out) {
    const size_t n = s.size();
    if (n == 0) return 0;
    if ((i + 1) % n == j) return sampleSpan(s, i, j, gap, gap, out);
    std::vector<size_t> corners;
    for (size_t v = (i + 1) % n; v != j; v = (v + 1) % n) {
        const IntPoint& p = s[(v + n - 1) % n];
        const IntPoint& q = s[(v + 1) % n];
        if (distance(p, s[v]) < clearStep && distance(s[v], q) < clearStep) continue;
        const double angle = angleDeg(static_cast<double>(q.X - s[v].X), static_cast<double>(q.Y - s[v].Y),
                                      static_cast<double>(p.X - s[v].X), static_cast<double>(p.Y - s[v].Y));
        if (angle < kCornerDeg) {
            corners.push_back(v);
            appendPoint(out, s[v].X, s[v].Y);
        }
    }
    if (corners.empty()) return sampleSpan(s, i, j, gap, gap, out);
    size_t count = corners.size();
    // An end stretch whose corner lies within clearStep of the end gets no further points.
    if (distance(s[i], s[corners.front()]) > clearStep) count += sampleSpan(s, i, corners.front(), gap, -1, out);
    for (size_t k = 0; k + 1 < corners.size(); ++k) count += sampleSpan(s, corners[k], corners[k + 1], -1, -1, out);
    if (distance(s[corners.back()], s[j]) > clearStep) count += sampleSpan(s, corners.back(), j, -1, gap, out);
    return count;
}

// Spreads points evenly from vertex i to j. e and g are the distances of the first and last point
// from the ends; a negative value means that end already has a point. With length 10000,
// halfSpacing 1800 and spacingUm 3600, e = g = 500 gives 10800 / 3600 + 1 = 4 points at 500, 3500,
// 6500 and 9500, while two occupied ends give 2 points at 3333 and 6667.
size_t SupportAreas::sampleSpan(const Path& s, size_t i, size_t j, double e, double g, SupportPoints& out) {
    const double length = lengthAlong(s, i, j);
    const double h = halfSpacing + length, d = spacingUm;
    const bool hasStart = e >= 0, hasEnd = g >= 0;
    if (hasStart && hasEnd) {
        const int n = static_cast<int>((h - e - g) / d + 1);
        if (n < 2) return placePoints(s, i, 0, length / 2, 1, out);
        const double t = (length - e - g) / (n - 1);
        return placePoints(s, i, e - t, t, n, out);
    }
    if (hasStart) {
        const int n = static_cast<int>((h - e) / d);
        if (n <= 0) return 0;
        const double t = (length - e) / n;
        return placePoints(s, i, e - t, t, n, out);
    }
    if (hasEnd) {
        const int n = static_cast<int>((h - g) / d);
        if (n <= 0) return 0;
        return placePoints(s, i, 0, (length - g) / n, n, out);
    }
    const int n = static_cast<int>(h / d - 1);
    if (n <= 0) return 0;
    return placePoints(s, i, 0, length / (n + 1), n, out);
}

// x is the position of the previous point measured from the start of the current edge, so it turns
// negative when carried to the next edge. With edges 4000 and 6000, x = 0 and t = 3000, the first
// point is at 3000, x becomes -1000, and the second lies 2000 along the next edge. The tolerance
// of 10 keeps rounding from losing a point at the end.
size_t SupportAreas::placePoints(const Path& s, size_t i, double x, double t, int n, SupportPoints& out) {
    const size_t count = s.size();
    if (count == 0 || n <= 0) return 0;
    int left = n;
    // One full turn at most: a polyline's points all lie on its own edges.
    for (size_t step = 0, a = i % count; step < count && left > 0; ++step, a = (a + 1) % count) {
        const IntPoint& pa = s[a];
        const IntPoint& pb = s[(a + 1) % count];
        const double edge = distance(pa, pb);
        while (left > 0 && edge - x >= t - 10) {
            x += t;
            const double f = edge > 0 ? x / edge : 0.0;
            appendPoint(out, pa.X + static_cast<int64_t>(static_cast<double>(pb.X - pa.X) * f),
                        pa.Y + static_cast<int64_t>(static_cast<double>(pb.Y - pa.Y) * f));
            --left;
        }
        x -= edge;
    }
    return static_cast<size_t>(n - left);
}

// Thins the last count paths by walking from each kept point to its nearest unvisited one,
// dropping whatever is closer than d on the way. Points at 0, 50 and 120 with d = 100 leave 0 and
// 120. The first path survives even if marked, and the rest keep their order. With outline
// sampling nothing is thinned.
size_t SupportAreas::thinPoints(SupportPoints& out, size_t count, int d) const {
    if (outlineSampling || count == 0) return count;
    const size_t base = out.size() - count;
    auto squared = [&](size_t a, size_t b) {
        const PathPoint& p = out[base + a].points[0];
        const PathPoint& q = out[base + b].points[0];
        const int64_t dx = p.x - q.x, dy = p.y - q.y;
        return dx * dx + dy * dy;
    };
    const int64_t limit = static_cast<int64_t>(d) * d;
    std::vector<char> removed(count, 0), visited(count, 0);
    size_t current = 0;
    for (;;) {
        for (size_t q = 0; q < count; ++q)
            if (q != current && !removed[q] && squared(current, q) < limit) removed[q] = 1;
        size_t next = count;
        int64_t best = 0;
        for (size_t q = 0; q < count; ++q) {
            if (q == current || removed[q] || visited[q]) continue;
            const int64_t d2 = squared(current, q);
            if (next == count || d2 < best) next = q, best = d2;
        }
        if (next == count) break;
        current = next;
        // The first path is never marked, so the walk may come back to it.
        if (next != 0) visited[next] = 1;
    }
    size_t kept = 0;
    for (size_t k = 0; k < count; ++k) {
        if (k != 0 && removed[k]) continue;
        if (kept != k) out[base + kept] = std::move(out[base + k]);
        ++kept;
    }
    out.resize(base + kept);
    return kept;
}

Path SupportAreas::pointSquare(const SupportPath& path, int64_t half) {
    const int64_t x = path.points[0].x, y = path.points[0].y;
    return {{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}};
}

// Cuts a square around each of the last k points out of the layers above, whichever model they
// belong to, so nearby overhangs reuse the support. With halfSpacing 1800 and layerUm 200 this
// reaches 9 layers up with a half side of 2700. Whole pieces lose only the halfClear square, and
// only up to the halfClear height. layerUm must not be zero.
void SupportAreas::coverNextLayers(AreaStack& regions, size_t i, const SupportPoints& out, size_t k) const {
    const int32_t layersCovered = halfSpacing / layerUm;
    const int32_t wholeCovered = halfClear / layerUm;
    const int64_t wide = static_cast<int64_t>(halfSpacing * 1.5);
    for (size_t p = out.size() - k; p < out.size(); ++p) {
        const Paths s1{pointSquare(out[p], wide)};
        const Paths s2{pointSquare(out[p], halfClear)};
        for (int32_t j = 1; j <= layersCovered && i + j < regions.size(); ++j) {
            for (ModelAreas& entry : regions[i + j]) {
                for (AreaRegion& region : entry.regions) {
                    if (region.area.empty()) continue;
                    if (region.wholePiece && j > wholeCovered) continue;
                    subtractPaths(region.area, region.wholePiece ? s2 : s1, region.area);
                    // Clears the slivers left by the cut, which would otherwise be sampled as
                    // areas of their own.
                    openArea(region.area, openRadius, region.area);
                }
            }
        }
    }
}

}  // namespace support
