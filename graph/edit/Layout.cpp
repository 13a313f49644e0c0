/*
 * Turns bounding boxes into translations that stand them on the plate side by side. Corner packing
 * grows a used rectangle from (0, 0) and carries one free list along, while packing around the
 * centre, like placing a new block, works the free room out afresh from the occupied footprints. A
 * box goes into free room if there is some, else it extends the arrangement. The box functions
 * know nothing of models; the two at the end collect the boxes and pass the result on.
 */
#include "Layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace graph {

using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

Rect footprint(const BBox& b) { return {b.min.x, b.min.y, b.max.x, b.max.y}; }

Rect centredAt(const Rect& m, const Point2& p) {
    const float hw = m.width() * 0.5f, hh = m.height() * 0.5f;
    return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}

// Indices of the boxes, largest first. The keys are compared exactly, so the order is a strict weak
// ordering and boxes of equal key keep their input order.
std::vector<size_t> sortedBySize(const std::vector<BBox>& boxes, bool heightFirst) {
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    // Heights are compared in whole micrometres, so that float noise does not outrank the size.
    const auto heightKey = [&](size_t i) { return std::llround(boxes[i].size().z * 1000.0); };
    const auto sizeKey = [&](size_t i) { return boxes[i].size().squaredLength(); };
    // Heights 10.0002 and 10.0004 both round to 10000, so the diagonal decides between them;
    // 10.001 gives 10001 and goes first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (heightFirst && heightKey(a) != heightKey(b)) return heightKey(a) > heightKey(b);
        return sizeKey(a) > sizeKey(b);
    });
    return order;
}

// The spot right beside the bounds for footprint m: on the far side from the plate centre, along
// the direction in which the arrangement is shorter relative to the plate.
Point2 besidePosition(const PlatformSize& platform, const Rect& bounds, const Rect& m, float s) {
    const float cx = bounds.centerX(), cy = bounds.centerY();
    // With bounds from -10 to 30 the centre is at 10, so a 20 wide footprint with spacing 5 goes
    // left: x = -10 - 5 - 10 = -25, which spans -35 to -15.
    const float x = cx <= 0 ? bounds.maxX + s + m.width() * 0.5f : bounds.minX - s - m.width() * 0.5f;
    const float y = cy <= 0 ? bounds.maxY + s + m.height() * 0.5f : bounds.minY - s - m.height() * 0.5f;
    // Compares how much of the plate each direction would use. On a 200 x 100 plate, bounds of 60
    // x 40 and a 20 x 20 footprint give 0.4 in x and 0.6 in y, so the footprint goes beside in x.
    // A tie goes to y.
    if ((bounds.width() + m.width()) / platform.width >= (bounds.height() + m.height()) / platform.depth)
        return {cx, y};
    return {x, cy};
}

float aspect(const Rect& r) { return r.width() / r.height(); }

// Long side over short side: 2:1 and 1:2 both give 2, a square gives 1.
float squareness(const Rect& r) {
    const float a = aspect(r);
    return a < 1 ? 1 / a : a;
}

// The free rectangles inside the bounds once every occupied rectangle is taken out, pruned for m.
Rects freeRectsAround(const Rect& bounds, const Rects& occupied, const Rect& m, float s) {
    // The whole bounds start as one free rectangle and each footprint is cut out in turn. Pruning
    // inside the loop drops leftovers of no use for m before they are cut further.
    Rects free{bounds};
    for (const Rect& o : occupied) {
        Rects pieces;
        splitFreeRects(free, pieces, o);
        mergeFreeRects(free, pieces);
        pruneFreeRects(free, m, bounds, s);
    }
    return free;
}

// Places the footprint to the right of or above the used rectangle and records the gap it leaves.
Rect placeOutside(const PlatformSize& platform, CornerPacking& p, float w, float h, float s) {
    Rect& u = p.used;
    const float a = u.maxX + s + w;
    const float v = u.maxY + s + h;
    // Picks the side that keeps the larger extent smaller, unless only the other one stays on the
    // plate. With a 200 x 100 plate, used 90 x 80, a 30 x 30 footprint and spacing 5, a is 125 and
    // v is 115; up would be smaller, but 115 exceeds the depth, so it goes right.
    const bool right = v >= a ? !(a > platform.width && v <= platform.depth) : (v > platform.depth && a <= platform.width);
    Rect placement, gap;
    if (right) {
        placement = {u.maxX + s, 0, a, h};
        // The gap lies above the shorter of the two neighbours and already leaves out the spacing.
        // Used 90 x 80 with a 30 x 30 footprint at spacing 5 leaves x 95 to 125, y 35 to 80. It
        // needs the old extents, so it comes before u grows. Equal heights give no positive gap,
        // which the check below drops.
        gap = u.maxY > h ? Rect{u.maxX + s, h + s, a, u.maxY} : Rect{0, u.maxY + s, u.maxX, h};
        u.maxX = a;
        u.maxY = std::max(u.maxY, h);
    } else {
        placement = {0, u.maxY + s, w, v};
        gap = u.maxX > w ? Rect{w + s, u.maxY + s, u.maxX, v} : Rect{u.maxX + s, 0, w, u.maxY};
        u.maxY = v;
        u.maxX = std::max(u.maxX, w);
    }
    if (gap.width() > 0 && gap.height() > 0) mergeFreeRects(p.free, {gap});
    return placement;
}

std::vector<Vec3> packAroundCentre(const PlatformSize& platform, const std::vector<BBox>& boxes, float s) {
    std::vector<Vec3> translations(boxes.size());
    // Starts as a point at the origin. The first footprint is centred there and covers it, so the
    // union below does not stretch the bounds.
    Rect bounds;
    Rects occupied;
    for (size_t i : sortedBySize(boxes, true)) {
        const BBox& box = boxes[i];
        const Rect f = footprint(box);
        Point2 pos;
        if (!occupied.empty()) {
            const Rects free = freeRectsAround(bounds, occupied, f, s);
            Rects fitting, border;
            classifyFreeRects(free, fitting, border, f, bounds, s);
            if (!fitting.empty()) {
                pos = bestPosition(fitting, f, bounds, s);
            } else {
                pos = besidePosition(platform, bounds, f, s);
                if (!border.empty()) {
                    const Point2 alt = bestPosition(border, f, bounds, s);
                    if (aspect(rectUnion(bounds, centredAt(f, pos))) > aspect(rectUnion(bounds, centredAt(f, alt))))
                        pos = alt;
                }
            }
        }
        const Vec3 t{pos.x - box.center().x, pos.y - box.center().y, -box.min.z};
        // Boxes are visited by size but stored under their input index, so the caller can match
        // translations to boxes.
        translations[i] = t;
        const Rect moved{f.minX + t.x, f.minY + t.y, f.maxX + t.x, f.maxY + t.y};
        occupied.push_back(moved);
        bounds = rectUnion(bounds, moved);
    }
    return translations;
}

}  // namespace

CornerPacking packFromCorner(const PlatformSize& platform, const std::vector<BBox>& boxes, float s) {
    CornerPacking p;
    p.placements.resize(boxes.size());
    if (boxes.empty()) return p;
    const std::vector<size_t> order = sortedBySize(boxes, false);
    const auto sizeOf = [&](size_t i) { return Rect{0, 0, boxes[i].size().x, boxes[i].size().y}; };
    // Gaps are pruned against the last box in the order, the one with the smallest diagonal.
    const Rect m0 = sizeOf(order.back());
    p.used = sizeOf(order.front());
    p.placements[order.front()] = p.used;
    for (size_t k = 1; k < order.size(); ++k) {
        const Rect m = sizeOf(order[k]);
        const float w = m.width(), h = m.height();
        const int r = chooseRect(m, p.free);
        if (r >= 0) {
            const Rect at = p.free[r];
            p.placements[order[k]] = {at.minX, at.minY, at.minX + w, at.minY + h};
            Rects pieces;
            // The cut includes the spacing on the right and above, so the remaining room can be
            // filled without adding it again. A 20 x 10 footprint in a free 50 x 30 at (0, 0) with
            // spacing 5 leaves x 25 to 50 at full height and y 15 to 30 at full width.
            splitFreeRects(p.free, pieces, {at.minX, at.minY, at.minX + w + s, at.minY + h + s});
            mergeFreeRects(p.free, pieces);
        } else {
            p.placements[order[k]] = placeOutside(platform, p, w, h, s);
            pruneFreeRects(p.free, m0, p.used, s);
        }
    }
    return p;
}

std::vector<Vec3> layoutBoxes(const PlatformSize& platform, const std::vector<BBox>& boxes, int mode, float s) {
    if (boxes.empty()) return {};
    if (mode == 1) return packAroundCentre(platform, boxes, s);
    if (mode != 0) return {};
    const CornerPacking p = packFromCorner(platform, boxes, s);
    // Centred when the arrangement fits the plate, else aligned to its corner.
    const float offX = platform.width > p.used.width() ? -p.used.width() / 2 : -platform.width / 2;
    // On a plate 100 deep, an arrangement of 60 gets -30 and spans -30 to 30; one of 120 gets -50
    // and spans -50 to 70.
    const float offY = platform.depth > p.used.height() ? -p.used.height() / 2 : -platform.depth / 2;
    std::vector<Vec3> translations(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Rect& at = p.placements[i];
        const Vec3 c = boxes[i].center();
        translations[i] = {at.centerX() + offX - c.x, at.centerY() + offY - c.y, -boxes[i].min.z};
    }
    return translations;
}

Vec3 placeBlock(const PlatformSize& platform, const std::vector<BBox>& othersWithSupports,
                const std::vector<BBox>& othersWithoutSupports, const BBox& block, float s) {
    const Vec3 c = block.center();
    if (othersWithSupports.empty()) return {-c.x, -c.y, -block.min.z};
    const Rect m = footprint(block);
    // Seeded with a real footprint, because a default Rect would pull the origin into the union
    // even when all the models stand away from it.
    Rect bounds = footprint(othersWithSupports.front());
    for (const BBox& b : othersWithSupports) bounds = rectUnion(bounds, footprint(b));
    Rects occupied;
    for (const BBox& b : othersWithoutSupports) occupied.push_back(footprint(b));
    const Rects free = freeRectsAround(bounds, occupied, m, s);
    Rects fitting, border;
    classifyFreeRects(free, fitting, border, m, bounds, s);
    Point2 pos;
    if (!fitting.empty()) {
        pos = bestPosition(fitting, m, bounds, s);
    } else {
        pos = besidePosition(platform, bounds, m, s);
        if (!border.empty()) {
            const Point2 alt = bestPosition(border, m, bounds, s);
            // The border spot wins only if it leaves the whole arrangement closer to a square: 80
            // x 100 (1.25) beats 100 x 50 (2). A tie keeps the spot beside the bounds.
            if (squareness(rectUnion(bounds, centredAt(m, pos))) > squareness(rectUnion(bounds, centredAt(m, alt))))
                pos = alt;
        }
    }
    return {pos.x - c.x, pos.y - c.y, -block.min.z};
}

void layoutModels(const PlatformSize& platform, std::vector<Vec3>& translations, const ModelPtrs& models, int mode,
                  float spacing) {
    if (models.empty() || (mode != 0 && mode != 1)) return;
    std::vector<BBox> boxes;
    boxes.reserve(models.size());
    for (const ModelPtr& m : models) boxes.push_back(m->worldBoundingBox());
    translations = layoutBoxes(platform, boxes, mode, spacing);
}

void placeNewModel(const PlatformSize& platform, Vec3& translation, const ModelPtrs& others,
                   const ModelPtrs& newModels, float spacing) {
    std::vector<BBox> with, without;
    with.reserve(others.size());
    without.reserve(others.size());
    for (const ModelPtr& m : others) {
        with.push_back(m->worldBoundingBox());
        without.push_back(m->localBoundingBox());
    }
    // The new models get one translation from their joint box, so applying it to each of them
    // keeps their places relative to one another.
    translation = placeBlock(platform, with, without, modelsBoundingBox(newModels, true), spacing);
}

}  // namespace graph
