/*
 * Links neighbouring support routes with slanted struts, then thins the links out. merge makes one
 * SupportNode per route, connect picks attachment layers for a pair and adds the struts that are
 * clear, and pruneLinks decides which links stay. A link is stored in both nodes with the same
 * struts; removing it empties their paths, and compactNodes erases those from the output. routes_,
 * out_ and nodes_ are filled for one merge call only, so an object serves one merge at a time.
 */
#include "BranchMerger.h"

#include <algorithm>
#include <cmath>

namespace support {

namespace {

constexpr float kPi = 3.1415927f;

struct Vec {
    float x, y;
    float length() const { return std::sqrt(x * x + y * y); }
};

Vec between(const SupportNode& from, const SupportNode& to) {
    return {static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y)};
}

// Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. Both vectors
// need a length above zero.
float angleBetween(const Vec& u, const Vec& v) {
    const float c = (u.x * v.x + u.y * v.y) / (v.length() * u.length());
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// A removed link can stay in the list with a null other until compactLinks runs, so links.size()
// may be too high.
size_t liveLinks(const SupportNode& n) {
    return static_cast<size_t>(
        std::count_if(n.links.begin(), n.links.end(), [](const NodeLink& l) { return l.other != nullptr; }));
}

float truncated(double v) { return static_cast<float>(std::trunc(v)); }

}  // namespace

// Lengths are multiplied by 1000 and rounded; heights become layer counts. With pointSpacing 2,
// pairDist is 3000, preferredDist 1000 and distScale 2000; with postDiameter 1 and layerHeight
// 0.25, minRise is 12 and tallSpan 20. distScale and topMargin use other members, which must be
// declared before them.
BranchMerger::BranchMerger(const ModelSliceData& sliceData, const SupportParams& params)
    : touchPlatformOnly(params.touchPlatformOnly),
      minDist(truncated(params.postDiameter * 1.25 * 1000 + 0.5)),
      pairDist(truncated(params.pointSpacing * 1.5 * 1000 + 0.5)),
      loneDist(truncated(params.pointSpacing * 3.5 * 1000 + 0.5)),
      preferredDist(truncated(params.pointSpacing * 0.5 * 1000 + 0.5)),
      distScale(std::max(pairDist - preferredDist, preferredDist)),
      layerUm(truncated(params.layerHeight * 1000.0f + 0.5f)),
      bottomMargin(static_cast<int32_t>(1.0f / params.layerHeight)),
      topMargin(std::max(bottomMargin, params.tipLayers)),
      minRise(static_cast<int32_t>(params.postDiameter * 3.0f / params.layerHeight)),
      tallSpan(static_cast<int32_t>(params.postDiameter * 5.0f / params.layerHeight)),
      sliceData_(sliceData) {}

// Each route needs at least one point, and points run from the top layer down, so span is the
// height in layers. Struts enter nodes while linking; the routes follow after pruning.
void BranchMerger::merge(const std::vector<PathNodePtr>& routes, std::vector<PathNodePtr>& nodes) {
    routes_ = &routes;
    out_ = &nodes;
    nodes_.clear();
    for (const PathNodePtr& route : routes) {
        auto node = std::make_shared<SupportNode>();
        const std::vector<PathPoint>& pts = route->path.points;
        node->x = pts.front().x;
        node->y = pts.front().y;
        node->span = pts.front().layer - pts.back().layer;
        nodes_.push_back(std::move(node));
    }
    const size_t n = routes.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (eligible(i) && eligible(j)) connect(i, j, pairDist);
    // Routes still without a link try again over the longer loneDist. The test comes before the
    // inner loop, so such a route may gain several links, and no pair is linked twice.
    for (size_t i = 0; i < n; ++i) {
        if (!eligible(i) || !nodes_[i]->links.empty()) continue;
        for (size_t j = 0; j < n; ++j)
            if (j != i && eligible(j)) connect(i, j, loneDist);
    }
    pruneLinks();
    nodes.insert(nodes.end(), routes.begin(), routes.end());
    nodes_.clear();
    out_ = nullptr;
    routes_ = nullptr;
}

bool BranchMerger::eligible(size_t i) const {
    return !touchPlatformOnly || (*routes_)[i]->path.points.back().layer == 0;
}

// pa to qa and pb to qb are the layers where each route may take a strut, margins left out. A
// strut climbs rise layers, at least minRise. Both ranges are cut to layers with a partner one
// rise away: 4 to 40 and 30 to 60 with rise 10 become 20 to 40 and 30 to 50.
void BranchMerger::connect(size_t a, size_t b, float maximum) {
    const SupportNode& na = *nodes_[a];
    const SupportNode& nb = *nodes_[b];
    const double d = std::hypot(static_cast<double>(na.x - nb.x), static_cast<double>(na.y - nb.y));
    if (d < minDist || d > maximum) return;
    const int32_t rise =
        std::max(static_cast<int32_t>(std::round(std::tan(strutAngle) * d / layerUm)), minRise);
    const std::vector<PathPoint>& ra = (*routes_)[a]->path.points;
    const std::vector<PathPoint>& rb = (*routes_)[b]->path.points;
    int32_t pa = ra.back().layer + bottomMargin, qa = ra.front().layer - topMargin;
    int32_t pb = rb.back().layer + bottomMargin, qb = rb.front().layer - topMargin;
    if (!((pa < qa || pb < qb) && pa <= qb + rise && pb - rise <= qa)) return;
    if (pa < pb - rise)
        pa = pb - rise;
    else
        pb = std::max(pb, pa - rise);
    if (qb + rise < qa)
        qa = qb + rise;
    else
        qb = std::min(qa + rise, qb);
    std::vector<int32_t> la, lb;
    attachLayers(pa, qa, pb, qb, rise, la, lb);
    if (!la.empty() && !lb.empty()) addStruts(a, b, la, lb);
}

void BranchMerger::attachLayers(int32_t pa, int32_t qa, int32_t pb, int32_t qb, int32_t rise,
                                std::vector<int32_t>& la, std::vector<int32_t>& lb) const {
    const bool aShort = qa - pa < qb - pb;
    const int32_t a = aShort ? pa : pb, b = aShort ? qa : qb;
    const int32_t c = aShort ? pb : pa, e = aShort ? qb : qa;
    std::vector<int32_t>& shortLayers = aShort ? la : lb;
    std::vector<int32_t>& longLayers = aShort ? lb : la;
    // The shorter range is filled first. For 0 to 50 with rise 10 the remainder is 10, so the
    // layers start at 5: 5, 25, 45.
    if (2 * rise < b - a) {
        // Centred in the range, two rises apart.
        for (int32_t v = a + ((b - a) % (2 * rise)) / 2; v <= b; v += 2 * rise) shortLayers.push_back(v);
    } else {
        shortLayers.push_back(singleAttachLayer(a, b, c, e, rise));
    }
    int32_t v = shortLayers.front() - rise;
    // The other route starts one rise below, or above if that is out of range, so the lists
    // alternate. It gets at most one layer more than the short list, as further ones would have no
    // partner.
    if (v < c) v = shortLayers.front() + rise;
    for (; v <= e; v += 2 * rise) {
        if (longLayers.size() > shortLayers.size()) break;
        longLayers.push_back(v);
    }
}

// Finds a layer in a to b with a partner one rise above or below in c to e. Each candidate aims at
// the mean of the range ends, the second range shifted, and is clamped into the overlap; the
// smaller clamping wins and a tie goes to upper. For 30 to 50 against 20 to 40 with rise 10, 30
// and 40 both fit, so 40 is returned.
int32_t BranchMerger::singleAttachLayer(int32_t a, int32_t b, int32_t c, int32_t e, int32_t rise) {
    struct Candidate {
        bool exists = false;
        int32_t layer = 0, deviation = 0;
    };
    auto candidate = [&](int32_t shift) {
        Candidate r;
        const int32_t lo = std::max(a, c + shift), hi = std::min(b, e + shift);
        if (lo > hi) return r;
        const int32_t target = (a + b + (c + shift) + (e + shift)) / 4;
        r.exists = true;
        r.layer = std::clamp(target, lo, hi);
        r.deviation = std::abs(r.layer - target);
        return r;
    };
    const Candidate lower = candidate(-rise), upper = candidate(rise);
    if (lower.exists && (!upper.exists || upper.deviation > lower.deviation)) return lower.layer;
    if (upper.exists) return upper.layer;
    return (a + b) / 2;
}

// With la 5, 25 and lb 15, 35 this gives a zigzag of three struts: b at 15 to a at 5, a at 25 to b
// at 15, b at 35 to a at 25.
void BranchMerger::addStruts(size_t a, size_t b, const std::vector<int32_t>& la, const std::vector<int32_t>& lb) {
    std::vector<PathNodePtr> struts;
    // Each strut runs from the higher attachment down to the next lower one on the other route.
    const bool bFirst = la[0] < lb[0];
    const std::vector<int32_t>& l1 = bFirst ? lb : la;
    const std::vector<int32_t>& l2 = bFirst ? la : lb;
    const size_t r1 = bFirst ? b : a, r2 = bFirst ? a : b;
    for (size_t i = 0; i < l1.size() && i < l2.size(); ++i) {
        addStrut(r1, l1[i], r2, l2[i], struts);
        if (i + 1 < l2.size()) addStrut(r2, l2[i + 1], r1, l1[i], struts);
    }
    if (struts.empty()) return;
    // Both links share the same strut objects, so emptying them through one side is enough.
    nodes_[a]->links.push_back({nodes_[b].get(), struts});
    nodes_[b]->links.push_back({nodes_[a].get(), struts});
}

void BranchMerger::addStrut(size_t u, int32_t uLayer, size_t v, int32_t vLayer, std::vector<PathNodePtr>& struts) {
    const PathNodePtr& ru = (*routes_)[u];
    const PathPoint p = positionAt(ru->path, uLayer);
    const PathPoint q = positionAt((*routes_)[v]->path, vLayer);
    if (!strutIsClear(p, q)) return;
    auto strut = std::make_shared<PathNode>();
    strut->path.points = {p, q};
    strut->path.normal[2] = -1.0f;
    strut->path.topContact = false;
    strut->path.bottomFoot = false;
    strut->path.modelIndex = ru->path.modelIndex;
    strut->setParent(ru);
    out_->push_back(strut);
    struts.push_back(std::move(strut));
}

// Below the last point its x and y are kept. Between x 0 at layer 40 and x 1000 at layer 20, layer
// 25 gives t = 0.25 and x = 1000 - 250 = 750.
PathPoint BranchMerger::positionAt(const SupportPath& route, int32_t layer) {
    const std::vector<PathPoint>& pts = route.points;
    if (layer <= pts.back().layer) return {pts.back().x, pts.back().y, layer};
    size_t k = 1;
    while (k + 1 < pts.size() && pts[k].layer > layer) ++k;
    const PathPoint& lo = pts[k];
    const PathPoint& hi = pts[k - 1];
    if (hi.layer == lo.layer) return {lo.x, lo.y, layer};
    const float t = static_cast<float>(layer - lo.layer) / static_cast<float>(hi.layer - lo.layer);
    return {lo.x + static_cast<int64_t>(static_cast<float>(hi.x - lo.x) * t),
            lo.y + static_cast<int64_t>(static_cast<float>(hi.y - lo.y) * t), layer};
}

bool BranchMerger::strutIsClear(const PathPoint& p, const PathPoint& q) const {
    const PathPoint& lo = p.layer <= q.layer ? p : q;
    const PathPoint& hi = p.layer <= q.layer ? q : p;
    const int64_t steps = hi.layer - lo.layer;
    // Tests each layer the strut crosses, both ends included. Multiplying before dividing keeps
    // the steps even: from 0 to 1000 over 3 layers x is 0, 333, 666, 1000.
    for (int32_t i = lo.layer; i <= hi.layer; ++i) {
        const int64_t f = i - lo.layer;
        const int64_t x = steps == 0 ? lo.x : lo.x + (hi.x - lo.x) * f / steps;
        const int64_t y = steps == 0 ? lo.y : lo.y + (hi.y - lo.y) * f / steps;
        int model = 0;
        if (sliceData_.insideRegion({x, y}, i, true, model)) return false;
    }
    return true;
}

// Nodes with the fewest links above two go first, chosen anew each round because reduceLinks also
// takes links from neighbours. processed keeps a node from being picked twice, so the loop ends.
void BranchMerger::pruneLinks() {
    for (const auto& s : nodes_) removeParallel(*s);
    for (;;) {
        SupportNode* pick = nullptr;
        for (const auto& s : nodes_)
            if (!s->processed && s->links.size() > 2 && (!pick || s->links.size() < pick->links.size()))
                pick = s.get();
        if (!pick) break;
        reduceLinks(*pick);
        pick->processed = true;
    }
    for (const auto& s : nodes_) pruneShort(*s);
    compactNodes();
}

// Blanks the entry in s instead of erasing it, so callers can go on looping by index, but erases
// the neighbour's back link at once. Callers run compactLinks(s) afterwards, since pairScore
// follows other unchecked.
void BranchMerger::removeLink(SupportNode& s, size_t i) {
    NodeLink& link = s.links[i];
    if (!link.other) return;
    std::vector<NodeLink>& back = link.other->links;
    const auto it = std::find_if(back.begin(), back.end(), [&](const NodeLink& l) { return l.other == &s; });
    if (it != back.end()) back.erase(it);
    // Emptied struts are dropped from the output when the nodes are compacted.
    for (const PathNodePtr& strut : link.struts) strut->path.points.clear();
    link.other = nullptr;
}

void BranchMerger::compactLinks(SupportNode& s) {
    s.links.erase(std::remove_if(s.links.begin(), s.links.end(), [](const NodeLink& l) { return !l.other; }),
                  s.links.end());
}

void BranchMerger::removeParallel(SupportNode& s) {
    for (size_t i = 0; i < s.links.size(); ++i) {
        for (size_t j = i + 1; j < s.links.size() && s.links[i].other; ++j) {
            if (!s.links[j].other) continue;
            const Vec u = between(s, *s.links[i].other), v = between(s, *s.links[j].other);
            const float c = (u.x * v.x + u.y * v.y) / (v.length() * u.length());
            // A cosine above 0.995 means less than about 5.7 degrees apart. The negated form also
            // leaves both links on a NaN.
            if (!(c > 0.995f)) continue;
            // Nearly the same direction: keep the nearer neighbour.
            removeLink(s, v.length() <= u.length() ? i : j);
        }
    }
    compactLinks(s);
}

// Keeps the best pair and at most one more link. Needs at least two links, which pruneLinks
// ensures; a k of -1 matches no index.
void BranchMerger::reduceLinks(SupportNode& s) {
    size_t bi = 0, bj = 1;
    int32_t best = 0;
    bool found = false;
    for (size_t i = 0; i < s.links.size(); ++i) {
        for (size_t j = i + 1; j < s.links.size(); ++j) {
            const int32_t score = pairScore(s, i, j);
            if (!found || score > best) best = score, bi = i, bj = j, found = true;
        }
    }
    const int k = thirdLink(s, bi, bj);
    for (size_t l = 0; l < s.links.size(); ++l)
        if (l != bi && l != bj && static_cast<int>(l) != k) removeLink(s, l);
    compactLinks(s);
}

// A tall neighbour with one link adds 11000000, one with two adds 10000000. The geometric part
// adds at most 1000000, so such neighbours weigh more than distance, angle and strut count.
int32_t BranchMerger::pairScore(const SupportNode& s, size_t i, size_t j) const {
    const SupportNode& oi = *s.links[i].other;
    const SupportNode& oj = *s.links[j].other;
    const Vec u = between(s, oi), v = between(s, oj);
    const float alpha = angleBetween(u, v);
    int32_t bonus = 0;
    for (const SupportNode* o : {&oi, &oj}) {
        const size_t links = liveLinks(*o);
        if (links <= 2 && o->span > tallSpan) bonus += (12 - static_cast<int32_t>(links)) * 1000000;
    }
    // Two opposite links at preferredDist with one strut each give 3 + 2 * 0.316 = 3.632, which
    // adds about 726000. The strut terms stop growing at 10 struts.
    const float sum = (1 - std::fabs(preferredDist - v.length()) / distScale) +
                      (1 - std::fabs(preferredDist - u.length()) / distScale) + std::pow(alpha / kPi, 0.75f) +
                      std::sqrt(std::min(0.1f * static_cast<float>(s.links[i].struts.size()), 1.0f)) +
                      std::sqrt(std::min(0.1f * static_cast<float>(s.links[j].struts.size()), 1.0f));
    return bonus - static_cast<int32_t>(sum * -1000000.0f / 5.0f);
}

// Only a neighbour with no other live link qualifies, as dropping this one would leave it
// unconnected. Returns -1 if there is none.
int BranchMerger::thirdLink(const SupportNode& s, size_t i, size_t j) const {
    int best = -1;
    int64_t bestScore = 0;
    for (size_t k = 0; k < s.links.size(); ++k) {
        if (k == i || k == j || liveLinks(*s.links[k].other) >= 2) continue;
        const int64_t score = thirdScore(s, i, j, k);
        if (best < 0 || score > bestScore) best = static_cast<int>(k), bestScore = score;
    }
    return best;
}

// Favours a link near preferredDist that lies evenly between the other two and faces away from
// both: at 120 degrees from each, 1 + 1 + 0.667 gives about 266.7 million.
int64_t BranchMerger::thirdScore(const SupportNode& s, size_t i, size_t j, size_t k) const {
    const Vec u = between(s, *s.links[i].other), v = between(s, *s.links[j].other);
    const Vec w = between(s, *s.links[k].other);
    const float beta = angleBetween(w, u), gamma = angleBetween(w, v);
    const float sum = (1 - std::fabs(preferredDist - w.length()) / distScale) + (1 - std::fabs(beta - gamma) / kPi) +
                      (beta + gamma) / (2 * kPi);
    return static_cast<int64_t>(100000000.0f * sum);
}

// Short supports lose their links to other short ones. A tall neighbour's only live link is kept.
// Removal shrinks the neighbour's list at once, so the order of nodes_ affects the result.
void BranchMerger::pruneShort(SupportNode& s) {
    if (s.span >= tallSpan) return;
    for (size_t i = 0; i < s.links.size(); ++i) {
        SupportNode* o = s.links[i].other;
        if (!o) continue;
        if (o->span < tallSpan) {
            removeLink(s, i);
            continue;
        }
        if (liveLinks(*o) < 2) continue;
        // A short support is dropped by a tall neighbour for which it is the farthest short one.
        const SupportNode* farthest = nullptr;
        float far = -1;
        for (const NodeLink& l : o->links) {
            if (!l.other || l.other->span >= tallSpan) continue;
            const float d = between(*o, *l.other).length();
            if (d > far) far = d, farthest = l.other;
        }
        if (farthest == &s) removeLink(s, i);
    }
    compactLinks(s);
}

// Looks through the whole output, so entries with an empty path that were there before merge are
// erased too.
void BranchMerger::compactNodes() {
    out_->erase(std::remove_if(out_->begin(), out_->end(), [](const PathNodePtr& n) { return n->path.points.empty(); }),
                out_->end());
}

}  // namespace support
