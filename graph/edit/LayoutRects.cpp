/*
 * Maintains the list of free rectangles and picks spots from it. An occupied rectangle is first
 * cut out of the list, the resulting pieces are merged back, and useless leftovers are pruned.
 * Free rectangles may overlap one another, so an occupied area has to be cut from all of them, not
 * just from the one that was chosen.
 */
#include "LayoutRects.h"

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

constexpr float kTol = 0.001f;

bool near(float a, float b) { return std::fabs(a - b) <= kTol; }

// Stretches [lo, hi] of s to take in [nLo, nHi] where that reaches further by more than the tolerance.
bool stretch(float& lo, float& hi, float nLo, float nHi) {
    bool stretched = false;
    if (nLo < lo - kTol) {
        lo = nLo;
        stretched = true;
    }
    if (nHi > hi + kTol) {
        hi = nHi;
        stretched = true;
    }
    return stretched;
}

// True when s drops or takes the piece n.
bool absorb(Rect& s, const Rect& n) {
    // Expects overlapping rectangles, since stretching across a gap would claim room that is not
    // free. With equal x sides, y 0 to 20 and y 15 to 30 join to 0 to 30. Rectangles offset in
    // both directions have no rectangular union, so both stay.
    if (rectContains(s, n)) return true;
    if (rectContains(n, s)) {
        s = n;
        return true;
    }
    if (near(s.minX, n.minX) && near(s.maxX, n.maxX)) return stretch(s.minY, s.maxY, n.minY, n.maxY);
    if (near(s.minY, n.minY) && near(s.maxY, n.maxY)) return stretch(s.minX, s.maxX, n.minX, n.maxX);
    return false;
}

// The footprint plus spacing fits the rectangle's width (x) or height (y).
bool fitsWidth(const Rect& r, const Rect& m, float s) { return r.width() - (m.width() + s) >= -kTol; }
bool fitsHeight(const Rect& r, const Rect& m, float s) { return r.height() - (m.height() + s) >= -kTol; }

}  // namespace

bool rectContains(const Rect& a, const Rect& b) {
    // Sides may each be off by the tolerance; the size checks stop two such errors from adding up.
    return a.width() - b.width() >= -kTol && a.height() - b.height() >= -kTol && a.minX - b.minX <= kTol &&
           a.minY - b.minY <= kTol && a.maxX - b.maxX >= -kTol && a.maxY - b.maxY >= -kTol;
}

bool rectsOverlap(const Rect& f, const Rect& o) {
    return !(f.minX - o.maxX >= -kTol || f.maxX - o.minX <= kTol || f.minY - o.maxY >= -kTol ||
             f.maxY - o.minY <= kTol);
}

Rect rectUnion(const Rect& a, const Rect& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

// Needs overlapping input, or a part could reach beyond f. Cutting 4 to 6 in both directions from
// a 10 x 10 square gives two full-height and two full-width strips that share the corners.
Rects splitRect(const Rect& f, const Rect& o) {
    Rects parts;
    if (o.minX - f.minX > kTol) parts.push_back({f.minX, f.minY, o.minX, f.maxY});
    if (o.maxX - f.maxX < -kTol) parts.push_back({o.maxX, f.minY, f.maxX, f.maxY});
    if (o.minY - f.minY > kTol) parts.push_back({f.minX, f.minY, f.maxX, o.minY});
    if (o.maxY - f.maxY < -kTol) parts.push_back({f.minX, o.maxY, f.maxX, f.maxY});
    return parts;
}

void splitFreeRects(Rects& free, Rects& pieces, const Rect& occupied) {
    Rects kept;
    kept.reserve(free.size());
    for (const Rect& f : free) {
        if (!rectsOverlap(f, occupied)) {
            kept.push_back(f);
            continue;
        }
        const Rects parts = splitRect(f, occupied);
        pieces.insert(pieces.end(), parts.begin(), parts.end());
    }
    free.swap(kept);
}

void mergeFreeRects(Rects& free, const Rects& pieces) {
    for (const Rect& n : pieces) {
        // Read anew for each piece, so a piece added earlier can absorb a later one.
        const size_t count = free.size();
        bool taken = false;
        for (size_t i = 0; i < count && !taken; ++i)
            if (rectsOverlap(free[i], n)) taken = absorb(free[i], n);
        if (!taken) free.push_back(n);
    }
}

void pruneFreeRects(Rects& free, const Rect& m, const Rect& b, float s) {
    const auto tooSmall = [&](const Rect& r) {
        const bool xOk = fitsWidth(r, m, s) || near(r.minX, b.minX) || near(r.maxX, b.maxX);
        const bool yOk = fitsHeight(r, m, s) || near(r.minY, b.minY) || near(r.maxY, b.maxY);
        return !(xOk && yOk);
    };
    free.erase(std::remove_if(free.begin(), free.end(), tooSmall), free.end());
}

void classifyFreeRects(const Rects& free, Rects& fitting, Rects& border, const Rect& m, const Rect& b, float s) {
    fitting.clear();
    border.clear();
    // A rectangle that neither fits nor touches a side of the bounds ends up in neither list.
    for (const Rect& r : free) {
        if (fitsWidth(r, m, s) && fitsHeight(r, m, s))
            fitting.push_back(r);
        else if (near(r.minX, b.minX) || near(r.maxX, b.maxX) || near(r.minY, b.minY) || near(r.maxY, b.maxY))
            border.push_back(r);
    }
}

Point2 bestPosition(const Rects& rects, const Rect& m, const Rect& b, float s) {
    Point2 best;
    float bestDistance = 0;
    bool any = false;
    for (const Rect& r : rects) {
        // For x 0 to 50, width 20 and spacing 5, the centre is 50 - 5 - 10 = 35 at the bounds' low
        // side and 0 + 5 + 10 = 15 elsewhere.
        const float halfW = m.width() * 0.5f, halfH = m.height() * 0.5f;
        // At the bounds' low side the footprint goes to the far end, next to what is already placed.
        const Point2 p{near(r.minX, b.minX) ? r.maxX - s - halfW : r.minX + s + halfW,
                       near(r.minY, b.minY) ? r.maxY - s - halfH : r.minY + s + halfH};
        const float d = p.x * p.x + p.y * p.y;
        // The flag marks the first candidate, as 0 is also a real distance. Ties keep the earlier
        // rectangle.
        if (!any || d < bestDistance) {
            best = p;
            bestDistance = d;
            any = true;
        }
    }
    return best;
}

int chooseRect(const Rect& m, const Rects& free) {
    int best = -1;
    for (size_t i = 0; i < free.size(); ++i) {
        const Rect& r = free[i];
        if (r.width() < m.width() - kTol || r.height() < m.height() - kTol) continue;
        // Strictly lower, so among equally low rectangles the first in the list wins.
        if (best < 0 || r.minY < free[best].minY) best = static_cast<int>(i);
    }
    return best;
}

}  // namespace graph
