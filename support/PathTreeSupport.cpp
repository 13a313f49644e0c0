/*
 * Grows tree supports downwards one layer at a time, joining branches on the way. A branch is a
 * node whose parent holds the point it is heading for; on arrival the parent becomes the active
 * branch and goes on. Branches that land on a model or reach the platform are collected in roots,
 * from which each tree is reached upwards through the children. Afterwards unbranched chains are
 * folded into single paths and the lower ends are shaped. setParams() has to come before route(),
 * because the reach of a step and the cost of a merge depend on its tangents.
 */
#include "PathTreeSupport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace support {

namespace {

// Shortens a diagonal step to the length of a step along an axis.
constexpr float kInvSqrt2 = 0.70710678f;

// Clears the parent's link to child (first when it is child, else second).
void unlinkChild(PathNode& parent, const PathNode* child) {
    if (parent.firstChild().get() == child)
        parent.setFirstChild(nullptr);
    else if (parent.secondChild().get() == child)
        parent.setSecondChild(nullptr);
}

// Sets both directions of the link. The child's link to its parent does not own it, so the parent
// has to be held elsewhere, as newNode() does. first must not be null; second may be.
void link(const PathNodePtr& parent, const PathNodePtr& first, const PathNodePtr& second) {
    parent->setFirstChild(first);
    parent->setSecondChild(second);
    first->setParent(parent);
    if (second) second->setParent(parent);
}

}  // namespace

// Interpolates on the line from a to b. The ends are returned exactly, without passing through
// float, so that a branch meets its target to the micrometre. From layer 100 to layer 90, layer 95
// gives the midpoint. A level segment gives the position of a.
PathPoint pointAtLayer(const PathPoint& a, const PathPoint& b, int32_t k) {
    if (k == a.layer || a.layer == b.layer) return {a.x, a.y, k};
    if (k == b.layer) return {b.x, b.y, k};
    const float f = static_cast<float>(k - a.layer) / static_cast<float>(b.layer - a.layer);
    return {a.x + static_cast<int64_t>(static_cast<float>(b.x - a.x) * f),
            a.y + static_cast<int64_t>(static_cast<float>(b.y - a.y) * f), k};
}

// Replaces the last point when the new one runs on along the same line seen from above; the layers
// do not enter the test. For (0, 0), (100, 50) and (300, 150) both products are 10000, so the
// middle point goes. With keep set, or on layer 0, the point is added in any case, which preserves
// bends that mark a tip or a foot.
void appendPathPoint(SupportPath& path, const PathPoint& p, bool keep) {
    std::vector<PathPoint>& pts = path.points;
    if (pts.size() >= 2 && !keep && p.layer != 0) {
        const PathPoint& last = pts.back();
        const PathPoint& prev = pts[pts.size() - 2];
        if ((p.y - last.y) * (last.x - prev.x) == (last.y - prev.y) * (p.x - last.x)) {
            pts.back() = p;
            return;
        }
    }
    pts.push_back(p);
}

void PathTreeSupport::setParams(const SupportParams& p) {
    params = p;
    // Capped at 45 degrees, so a branch moves sideways by no more than it descends. The angle must
    // be above zero, because cotAngle is the reciprocal.
    tanAngle = std::tan(std::min(p.overhangAngle, 45.0f) * 3.1415927f / 180.0f);
    cotAngle = 1.0f / tanAngle;
}

// Used as a divisor in the merges, so the layer height must come to at least one micrometre.
int64_t PathTreeSupport::layerUm() const { return static_cast<int64_t>(params.layerHeight * 1000.0f + 0.5f); }

bool PathTreeSupport::inside(int64_t x, int64_t y, int32_t layer, Test test) const {
    int model = 0;
    return sliceData->insideRegion({x, y}, layer, test == Test::Clearance, model);
}

// made_ keeps planned nodes alive: until a child arrives, only weak parent links and candidate
// lists of limited life point to them.
PathNodePtr PathTreeSupport::newNode() {
    made_.push_back(std::make_shared<PathNode>());
    return made_.back();
}

// An empty input returns at once and leaves out and roots as they were. Otherwise roots is rebuilt
// and copied to out.
int PathTreeSupport::route(const std::vector<SupportPath>& paths, std::vector<PathNodePtr>& out,
                           ProgressCallback callback, void* user, int from, int to) {
    if (paths.empty()) return 0;
    roots.clear();
    std::vector<SupportPath> work = paths;
    stepLayers = 10;
    // For a 1 mm post the layer boxes are widened by 650 µm, and pairs that cost 8000 µm or more
    // are not merged.
    boxMargin = static_cast<int64_t>(params.postDiameter * 0.65f * 1000.0f + 0.5f);
    maxPairCost = static_cast<int64_t>(params.postDiameter * 1000.0f + 0.5f) * 8;
    addTips(work);
    const int start = from + (to - from) / 10;
    if (callback) callback(static_cast<unsigned>(start), user);
    routeLayers(work, callback, user, start, to);
    // Folded before the ends are shaped, so that shapeEnds sees an unbranched run as one path and
    // not as a chain of short steps.
    for (const PathNodePtr& root : roots) collapseNode(root);
    shapeEnds();
    out = roots;
    // Released last. From here on only nodes that a root reaches through its children stay alive.
    active_.clear();
    made_.clear();
    return 0;
}

// Gives each downward-facing contact a second point one tip height lower. Paths that still have a
// single point afterwards, because of their normal or for want of a free place, are removed.
void PathTreeSupport::addTips(std::vector<SupportPath>& paths) const {
    const int32_t tipLayers = params.tipLayers;
    for (SupportPath& path : paths) {
        if (path.normal[2] >= -0.001f || path.points.empty()) continue;
        const PathPoint& first = path.points.front();
        // A slanted surface: the tip leaves along the normal's horizontal part, as far as the tip
        // height takes it, but never farther than a post diameter.
        float sx = 0, sy = 0;
        const float horizontal = std::hypot(path.normal[0], path.normal[1]);
        if (horizontal > 0) {
            // Dividing by the vertical part gives the length at which the normal has dropped by
            // the tip height. For a tip of 1 mm, a normal of (0.6, 0, -0.8) and a post of 0.5 mm,
            // along is 1.25 and the limit 0.833, so the tip moves 0.5 mm sideways. The drop in
            // layers stays the same.
            const float along = static_cast<float>(tipLayers) * params.layerHeight / std::fabs(path.normal[2]);
            const float scale = std::min(along, params.postDiameter / horizontal);
            sx = path.normal[0] * scale;
            sy = path.normal[1] * scale;
        }
        const PathPoint tip{first.x + std::lround(sx * 1000.0f), first.y + std::lround(sy * 1000.0f),
                            std::max(0, path.points.back().layer - tipLayers)};
        // The tip along the normal may run into a model; then a free place within reach of the
        // contact is tried.
        if (!inside(tip.x, tip.y, tip.layer, Test::Model)) {
            appendPathPoint(path, tip, path.topContact);
        } else if (const auto target = findStepTarget(first, tipLayers, Test::Model)) {
            appendPathPoint(path, *target, path.topContact);
        }
    }
    paths.erase(std::remove_if(paths.begin(), paths.end(), [](const SupportPath& p) { return p.points.size() < 2; }),
                paths.end());
}

// Looks for a place dl layers further down that a branch at p can reach within the overhang angle.
// Near the platform the drop is shortened, and the reach with it. Ten layers of 0.05 mm and a
// tangent of 0.5 give a reach of 250 µm.
std::optional<PathPoint> PathTreeSupport::findStepTarget(const PathPoint& p, int32_t dl, Test test) const {
    int32_t t = p.layer - dl;
    if (t < 0) {
        t = 0;
        dl = p.layer;
    }
    const int64_t s = static_cast<int64_t>(
        static_cast<float>(static_cast<int64_t>(static_cast<float>(dl) * params.layerHeight * 1000.0f + 0.5f)) *
        tanAngle);
    const IntBox here = sliceData->layerBox(p.layer, boxMargin);
    // Outside the widened box of the layer the branch is drawn back towards it, without a test
    // against the models. An empty box, whose minimum is not below its maximum, does not count.
    if (here.minX < here.maxX && here.minY < here.maxY && !here.contains(ClipperLib::IntPoint(p.x, p.y))) {
        PathPoint target{p.x, p.y, t};
        if (p.x < here.minX) target.x += s;
        if (p.x > here.maxX) target.x -= s;
        if (p.y < here.minY) target.y += s;
        if (p.y > here.maxY) target.y -= s;
        return target;
    }
    const int64_t e = static_cast<int64_t>(static_cast<float>(s) * kInvSqrt2);
    // The order is the preference: straight down, then along the axes, then diagonally.
    const int64_t offsets[9][2] = {{0, 0}, {s, 0}, {-s, 0}, {0, s}, {0, -s}, {e, e}, {e, -e}, {-e, e}, {-e, -e}};
    const IntBox below = sliceData->layerBox(t, boxMargin);
    for (const auto& o : offsets) {
        const int64_t x = p.x + o[0], y = p.y + o[1];
        // The new place must be free on the layer of p as well as on the target layer. Layers in
        // between are not tested here; advance() meets obstacles there when it gets to them.
        if (below.contains(ClipperLib::IntPoint(x, y)) && !inside(x, y, t, test) && !inside(x, y, p.layer, test))
            return PathPoint{x, y, t};
    }
    return std::nullopt;
}

// Looks for a model at the point itself and on a circle of a fifth of the post diameter, 200 µm
// for a 1 mm post. The first place inside a model is returned, and advance() uses it as the
// landing.
std::optional<PathPoint> PathTreeSupport::probeModel(int64_t x, int64_t y, int32_t layer) const {
    const int64_t q = static_cast<int64_t>(params.postDiameter * 0.25f * 0.8f * 1000.0f + 0.5f);
    const int64_t e = static_cast<int64_t>(static_cast<float>(q) * kInvSqrt2);
    const int64_t offsets[9][2] = {{0, 0}, {q, 0}, {-q, 0}, {0, q}, {0, -q}, {e, e}, {-e, -e}, {-e, e}, {e, -e}};
    for (const auto& o : offsets)
        if (inside(x + o[0], y + o[1], layer, Test::Model)) return PathPoint{x + o[0], y + o[1], layer};
    return std::nullopt;
}

void PathTreeSupport::routeLayers(const std::vector<SupportPath>& paths, ProgressCallback callback, void* user,
                                  int start, int to) {
    active_.clear();
    int32_t top = -1;
    for (const SupportPath& path : paths) {
        made_.push_back(std::make_shared<PathNode>(path));
        active_.push_back(made_.back());
        top = std::max(top, path.points.back().layer);
    }
    double acc = 0;
    int reported = 0;
    // Stops at layer 1, since each pass looks one layer ahead. top is at least 1 inside the loop,
    // so the division for the progress holds.
    for (int32_t k = top; k >= 1; --k) {
        if (!active_.empty()) routeLayer(k);
        acc += static_cast<double>(to - start) / top;
        // The callback runs only when the progress has grown by a whole unit.
        if (callback && static_cast<int>(acc) > reported) {
            reported = static_cast<int>(acc);
            callback(static_cast<unsigned>(start + reported), user);
        }
    }
    finishActive();
    // After finishActive() a node with a single point is a target on layer 0 that was reached but
    // never extended. Its branches already end there, so they become roots in its place.
    for (const PathNodePtr& n : active_) {
        if (n->path.points.size() >= 2) {
            n->path.bottomFoot = true;
            roots.push_back(n);
            continue;
        }
        for (const PathNodePtr& child : {n->firstChild(), n->secondChild()}) {
            if (!child) continue;
            child->path.bottomFoot = true;
            child->setParent(nullptr);
            roots.push_back(child);
        }
    }
    active_.clear();
}

// Branches still running when the layers are done go on to the model below them or the platform.
void PathTreeSupport::finishActive() {
    for (const PathNodePtr& n : active_) {
        SupportPath& path = n->path;
        if (path.points.empty() || path.points.back().layer <= 0) continue;
        const PathPoint last = path.points.back();
        const PathNodePtr m = n->parent();
        // Without a target the branch falls vertically onto the first model found from its own
        // layer down, or onto the platform.
        if (!m) {
            path.bottomFoot = true;
            int32_t layer = 0;
            for (int32_t i = last.layer; i >= 0; --i) {
                if (inside(last.x, last.y, i, Test::Model)) {
                    layer = i;
                    break;
                }
            }
            path.points.push_back({last.x, last.y, layer});
            continue;
        }
        const PathPoint& target = m->path.points.front();
        if (target.layer == last.layer) {
            path.points.push_back({target.x, target.y, 0});
            continue;
        }
        // The planned segment drawn on down to the platform.
        const float t = static_cast<float>(last.layer) / static_cast<float>(last.layer - target.layer);
        const IntVec from{last.x, last.y};
        const IntVec end = pointAdd(from, scalePoint(pointDiff({target.x, target.y}, from), t));
        path.points.push_back({end.x, end.y, 0});
    }
}

// Gives each running branch a target and then moves it by one layer. Merges come first; a branch
// still without a target gets a plain step. A branch that starts below layer k waits until the
// loop comes down to it.
void PathTreeSupport::routeLayer(int32_t k) {
    const int64_t r = static_cast<int64_t>(params.postDiameter * 0.5f * 1000.0f + 0.5f);
    mergeClose(k, r);
    mergePairs();
    for (size_t c = 0; c < active_.size(); ++c) {
        const PathNodePtr& n = active_[c];
        if (n->path.points.back().layer >= k && !n->parent()) addStepNode(n);
    }
    // Reached targets join the active list in the order they were reached.
    std::vector<PathNodePtr> reached;
    const size_t count = active_.size();
    // Entries are only set to null while the loop runs, because it works by index. Reached targets
    // are held back, so none is moved in the layer in which it was reached.
    for (size_t c = 0; c < count; ++c) advance(c, k, reached);
    active_.erase(std::remove(active_.begin(), active_.end(), nullptr), active_.end());
    active_.insert(active_.end(), reached.begin(), reached.end());
}

// Checks where the branch will stand on layer k - 1 and acts on what it finds. Points are added
// only where the branch lands, turns away or reaches its target; free layers in between leave no
// trace in the path.
void PathTreeSupport::advance(size_t c, int32_t k, std::vector<PathNodePtr>& reached) {
    const int32_t d = k - 1;
    const PathNodePtr n = active_[c];
    if (!n || !n->parent() || n->path.points.back().layer < d) return;
    SupportPath& path = n->path;
    PathNodePtr m = n->parent();
    const PathPoint p = pointAtLayer(path.points.back(), m->path.points.front(), d);
    if (const auto hit = probeModel(p.x, p.y, d)) {
        // The node has no length yet, so landing it would give a root with a single point.
        if (path.points.size() == 1 && path.points[0].layer == k) {
            // A target that ends on the model at once: its branches end there themselves.
            for (const PathNodePtr& u : {n->firstChild(), n->secondChild()}) {
                if (!u) continue;
                u->path.points.back().x = hit->x;
                u->path.points.back().y = hit->y;
                roots.push_back(u);
                u->path.bottomFoot = true;
                detachBelow(u, k);
            }
        } else {
            // The branch ends on layer k, one above the layer where the model was met, at the
            // place the probe found. An end already on layer k is shifted instead of doubled.
            if (path.points.back().layer > k)
                appendPathPoint(path, {hit->x, hit->y, k}, path.topContact);
            else
                path.points.back().x = hit->x, path.points.back().y = hit->y;
            path.bottomFoot = true;
            // The nodes below were planned for a branch that now ends here, so it has to leave
            // that plan before it becomes a root.
            detachBelow(n, k);
            roots.push_back(n);
        }
        active_[c] = nullptr;
        return;
    }
    // The target would lead too close to a model. The path is first fixed at layer k, since
    // addStepNode() plans the new step from the last point.
    if (inside(p.x, p.y, d, Test::Clearance)) {
        if (path.points.back().layer > k)
            appendPathPoint(path, pointAtLayer(path.points.back(), m->path.points.front(), k), path.topContact);
        detachBelow(n, k);
        addStepNode(n);
        m = n->parent();
    }
    if (m->path.points.front().layer >= d) {
        appendPathPoint(path, m->path.points.front(), path.topContact);
        // Both branches of a merge can arrive in the same layer, but their common target must
        // become active only once.
        if (std::find(reached.begin(), reached.end(), m) == reached.end()) reached.push_back(m);
        active_[c] = nullptr;
    }
}

// Plans one step of stepLayers layers. If no place is free it goes straight down, and advance()
// deals with a model in the way.
void PathTreeSupport::addStepNode(const PathNodePtr& n) {
    const PathPoint& last = n->path.points.back();
    const auto target = findStepTarget(last, stepLayers, Test::Clearance);
    const PathNodePtr m = newNode();
    m->path.points.push_back(target ? *target : PathPoint{last.x, last.y, std::max(0, last.layer - 10)});
    m->path.modelIndex = n->path.modelIndex;
    m->path.topContact = false;
    link(m, n, nullptr);
}

// Where node stands at layer k for close merging: its end, or its position on the way to its target.
bool PathTreeSupport::closePosition(const PathNodePtr& node, int32_t k, int64_t r, bool skipRule,
                                    IntVec& at) const {
    const PathPoint& last = node->path.points.back();
    const PathNodePtr m = node->parent();
    if (!m) {
        at = {last.x, last.y};
        return true;
    }
    const PathPoint& target = m->path.points.front();
    // A branch that is about to arrive at a merge is left alone: with r at 500 µm and 0.05 mm
    // layers, that is when ten or fewer layers remain.
    if (skipRule && m->firstChild() && m->secondChild() &&
        static_cast<int64_t>(static_cast<float>(k - target.layer) * params.layerHeight * 1000.0f + 0.5f) <= r)
        return false;
    const PathPoint p = pointAtLayer(last, target, k);
    at = {p.x, p.y};
    return true;
}

// Joins branches that stand closer than half a post diameter on layer k, even if that breaks up
// merges already planned. Each outer branch takes the first partner that passes and then stops
// looking.
void PathTreeSupport::mergeClose(int32_t k, int64_t r) {
    const double r2 = static_cast<double>(r) * static_cast<double>(r);
    const int64_t h = layerUm();
    for (size_t i = 0; i < active_.size(); ++i) {
        const PathNodePtr a = active_[i];
        IntVec pa;
        if (a->path.points.back().layer < k || !closePosition(a, k, r, true, pa)) continue;
        for (size_t j = 0; j < active_.size(); ++j) {
            const PathNodePtr b = active_[j];
            IntVec pb;
            if (b == a || b->path.points.back().layer < k) continue;
            closePosition(b, k, r, false, pb);
            const double dx = static_cast<double>(pa.x - pb.x), dy = static_cast<double>(pa.y - pb.y);
            const double d2 = dx * dx + dy * dy;
            if (!(d2 < r2)) continue;
            // A target at least as near as the other branch wins. This also leaves a fresh pair
            // alone: two branches ending on layer k, 400 µm apart, have their new target 200 µm
            // away.
            if (const PathNodePtr parent = a->parent()) {
                const PathPoint& t = parent->path.points.front();
                const double tx = static_cast<double>(t.x - pa.x), ty = static_cast<double>(t.y - pa.y);
                if (tx * tx + ty * ty <= d2) continue;
            }
            detachBelow(a, k);
            detachBelow(b, k);
            const PathNodePtr m = newNode();
            m->path.topContact = false;
            m->path.modelIndex = a->path.modelIndex;
            // Each branch covers half the distance, and the cotangent turns that into height. For
            // 400 µm, a cotangent of 1 and layers of 50 µm the drop is 200 µm, so from layer 100
            // they meet at layer 96.
            const float drop = static_cast<float>(static_cast<int>(std::sqrt(d2))) * 0.5f * cotAngle;
            m->path.points.push_back({(pa.x + pb.x) / 2, (pa.y + pb.y) / 2,
                                      static_cast<int32_t>(static_cast<float>(k) - drop / static_cast<float>(h))});
            link(m, a, b);
            break;
        }
    }
}

// Takes a branch out of its plan. The loop follows the parents all the way down, because each
// later merge was worked out with this branch in it, and frees every planned node from the next.
void PathTreeSupport::detachBelow(const PathNodePtr& node, int32_t k) {
    PathNodePtr n = node;
    while (PathNodePtr m = n->parent()) {
        unlinkChild(*m, n.get());
        n->setParent(nullptr);
        // node has just been unlinked, so what is left is its sibling, if there is one.
        const PathNodePtr s = m->firstChild() ? m->firstChild() : m->secondChild();
        if (s) {
            const PathPoint& target = m->path.points.front();
            const PathPoint& last = s->path.points.back();
            const bool reachedTarget = last.x == target.x && last.y == target.y && last.layer == target.layer;
            if (last.layer < k) {
                // A sibling that has already reached the target stays on it: the target carries it on.
                if (!reachedTarget) {
                    s->setParent(nullptr);
                    unlinkChild(*m, s.get());
                }
            } else {
                // A sibling that is under way is fixed where it stands on layer k and keeps the
                // old target as its own next step.
                appendPathPoint(s->path, pointAtLayer(last, target, k), s->path.topContact);
            }
        }
        n = m;
    }
}

// Plans merges ahead, cheapest pair first. Besides free branches, the targets of running branches
// take part, so a branch can be joined to a merge that has not been reached yet. Each new node
// becomes a candidate itself, which lets whole trees form in one call. Every round replaces two
// candidates by one, so the loop ends.
void PathTreeSupport::mergePairs() {
    std::vector<PathNodePtr> candidates;
    for (const PathNodePtr& n : active_)
        if (!n->path.points.empty() && n->path.points.back().layer > params.baseLayers && !n->parent())
            candidates.push_back(n);
    // Targets alone do not start a round; at least one active branch above the base layers must be
    // without a plan.
    if (candidates.empty()) return;
    std::vector<PathNode*> parents;
    for (const PathNodePtr& n : active_) {
        const PathNodePtr m = n->parent();
        if (m && std::find(parents.begin(), parents.end(), m.get()) == parents.end()) {
            parents.push_back(m.get());
            candidates.push_back(m);
        }
    }
    while (const auto pair = findBestPair(candidates)) {
        const PathNodePtr m = newNode();
        m->path.points.push_back(pair->target);
        m->path.topContact = false;
        m->path.modelIndex = pair->first->path.modelIndex;
        link(m, pair->first, pair->second);
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const PathNodePtr& c) { return c == pair->first || c == pair->second; }),
                         candidates.end());
        candidates.push_back(m);
    }
}

// Compares all pairs up to 250 candidates. Longer lists are searched in blocks to limit the
// quadratic work, so 600 candidates give blocks of 250, 250 and 100. A pair split between blocks
// is not seen in that round, but the blocks shift as merges shorten the list.
std::optional<PathTreeSupport::Pair> PathTreeSupport::findBestPair(const std::vector<PathNodePtr>& candidates) const {
    if (candidates.empty()) return std::nullopt;
    if (candidates.size() < 251) return findBestPairIn(candidates.data(), candidates.size());
    std::optional<Pair> best;
    for (size_t g = 0; g < candidates.size(); g += 250) {
        const auto found = findBestPairIn(candidates.data() + g, std::min<size_t>(250, candidates.size() - g));
        if (found && (!best || found->cost < best->cost)) best = found;
    }
    return best;
}

// Finds the cheapest pair without parents whose meeting point is allowed. Lengths are in
// micrometres.
std::optional<PathTreeSupport::Pair> PathTreeSupport::findBestPairIn(const PathNodePtr* group, size_t count) const {
    float best = FLT_MAX;
    std::optional<Pair> result;
    const float hf = static_cast<float>(layerUm());
    for (size_t i = 0; i < count; ++i) {
        const PathNodePtr& a = group[i];
        if (a->parent()) continue;
        const PathPoint& la = a->path.points.back();
        for (size_t j = 0; j < count; ++j) {
            const PathNodePtr& b = group[j];
            if (b == a || b->parent()) continue;
            const PathPoint& lb = b->path.points.back();
            // Too far apart on one axis alone to beat the best pair: no square root needed.
            if (static_cast<float>(std::llabs(la.x - lb.x)) > best ||
                static_cast<float>(std::llabs(la.y - lb.y)) > best)
                continue;
            const float dist = a->endDistance(*b);
            float cost = dist, rest = dist;
            if (la.layer != lb.layer) {
                // How far the higher branch can move sideways while it comes down to the layer of
                // the lower one. rest is the distance that both then still have to close.
                const float v = static_cast<float>(static_cast<int64_t>(std::abs(la.layer - lb.layer)) * 1000) *
                                params.layerHeight * tanAngle;
                cost = dist + v;
                rest = dist - v;
            }
            // A cost of zero means two ends in the same place on the same layer, which is no pair
            // to join.
            if (!(cost < best && cost > 0 && cost < static_cast<float>(maxPairCost))) continue;
            const bool aHigher = la.layer >= lb.layer;
            const PathPoint& u = aHigher ? la : lb;
            const PathPoint& l = aHigher ? lb : la;
            // The higher branch can all but reach the lower one by itself, so they meet one layer
            // beneath the lower end.
            PathPoint target{l.x, l.y, l.layer - 1};
            if (rest > hf) {
                // For dist 1000, four layers of 50 µm between the ends and a tangent of 1, v is
                // 200, cost 1200 and rest 800. f is 0.6, so the higher branch moves 600 µm and the
                // lower one 400 µm, and they meet eight layers below the lower end. dist exceeds
                // hf here, so it is never zero.
                const float f = cost * 0.5f / dist;
                target.x = u.x + static_cast<int64_t>(static_cast<float>(l.x - u.x) * f);
                target.y = u.y + static_cast<int64_t>(static_cast<float>(l.y - u.y) * f);
                target.layer = l.layer - static_cast<int32_t>((hf + rest) * cotAngle * 0.5f / hf);
            }
            // Only the meeting point is tested, and a rejected pair leaves best unchanged.
            // Obstacles on the way are left to advance().
            if (target.layer >= params.baseLayers && !inside(target.x, target.y, target.layer, Test::Model)) {
                best = cost;
                result = Pair{a, b, target, cost};
            }
        }
    }
    return result;
}

// Folds each chain of nodes with a single child into its lowest node, then goes on with both
// children at a fork. The lowest node survives, so pointers in roots stay valid. An explicit stack
// replaces recursion.
void PathTreeSupport::collapseNode(const PathNodePtr& start) const {
    std::vector<PathNodePtr> stack{start};
    while (!stack.empty()) {
        const PathNodePtr n = stack.back();
        stack.pop_back();
        while ((n->firstChild() != nullptr) != (n->secondChild() != nullptr)) {
            // A copy, which keeps the child alive once its parent lets go of it below.
            const PathNodePtr c = n->firstChild() ? n->firstChild() : n->secondChild();
            n->setFirstChild(nullptr);
            n->setSecondChild(nullptr);
            c->setParent(nullptr);
            std::vector<PathPoint> points = c->path.points;
            // Starts at 1, because the first point of a node is the target at which its child
            // already ends.
            for (size_t i = 1; i < n->path.points.size(); ++i) {
                const PathPoint& p = n->path.points[i];
                if (points.size() >= 2) {
                    const PathPoint& q0 = points[points.size() - 2];
                    const PathPoint& q1 = points.back();
                    const int64_t dl = p.layer - q1.layer, ql = q1.layer - q0.layer;
                    // Unlike appendPathPoint(), this compares the sideways move per layer, so a
                    // point goes only if direction and slope both stay the same. Cross-multiplying
                    // keeps the test in whole numbers.
                    if ((q1.x - q0.x) * dl == (p.x - q1.x) * ql && (q1.y - q0.y) * dl == (p.y - q1.y) * ql) {
                        points.back() = p;
                        continue;
                    }
                }
                points.push_back(p);
            }
            n->path.points = std::move(points);
            // The upper end now comes from the child, while the foot stays that of the lower node.
            n->path.topContact = c->path.topContact;
            n->setFirstChild(c->firstChild());
            n->setSecondChild(c->secondChild());
            if (n->firstChild()) n->firstChild()->setParent(n);
            if (n->secondChild()) n->secondChild()->setParent(n);
        }
        if (n->secondChild()) stack.push_back(n->secondChild());
        if (n->firstChild()) stack.push_back(n->firstChild());
    }
}

// Refills roots through shapeEnd(), which may replace a root by its branches or drop it.
void PathTreeSupport::shapeEnds() {
    const int32_t tip = params.tipLayers, base = params.baseLayers;
    std::vector<PathNodePtr> old;
    old.swap(roots);
    for (const PathNodePtr& q : old) {
        SupportPath& path = q->path;
        if (path.points.empty()) continue;
        const int32_t e = path.points.back().layer, f = path.points.front().layer;
        // A short support from the model to the model.
        if (e >= 1 && path.topContact && f - e < 2 * tip) continue;
        if (path.bottomFoot && e == 0 && base == 0) path.bottomFoot = false;
        // The height of the end piece: the base layers on the platform, the tip layers on a model.
        int32_t a = e < 1 ? base : tip;
        // The support is too short for the full piece. With 10 base layers and 4 tip layers, a
        // support from layer 8 down to 0 gets a piece of 4 layers, which leaves 4 for the tip at
        // its contact.
        if (f <= a) {
            a = f;
            if (path.topContact) a = f - tip;
        }
        shapeEnd(q, path.points.back(), a);
    }
}

// Makes the support run into end through a last piece of a layers. end is passed by value because
// the points it comes from are cut off here. Returns whether a root was kept.
bool PathTreeSupport::shapeEnd(const PathNodePtr& n, const PathPoint end, int32_t a) {
    SupportPath& path = n->path;
    const int32_t c = end.layer + a;
    // The node starts below the top of the end piece, so it is given up and each of its branches
    // is led to the same end on its own. A node without branches gives false and is dropped.
    if (path.points.front().layer < c) {
        bool kept = false;
        for (const PathNodePtr& u : {n->firstChild(), n->secondChild()}) {
            if (!u) continue;
            u->path.bottomFoot = path.bottomFoot;
            if (shapeEnd(u, end, a)) {
                kept = true;
            } else {
                u->setParent(nullptr);
                unlinkChild(*n, u.get());
            }
        }
        return kept;
    }
    const bool keep = path.topContact || path.bottomFoot;
    // Finds the last point at or above layer c, leaving out the final point; what follows it is
    // replaced by a straight line to the end.
    size_t i = 0;
    for (size_t k = 0; k + 1 < path.points.size(); ++k)
        if (path.points[k].layer >= c) i = k;
    if (path.points[i].layer > 0 && a > 0) {
        const PathPoint from = path.points[i];
        path.points.resize(i + 1);
        // The point on layer c lies on that line. With keep it stays as a point of its own and
        // marks where the end piece begins; otherwise the line may be joined into one segment.
        appendPathPoint(path, pointAtLayer(from, end, c), keep);
        appendPathPoint(path, end, keep);
    }
    if (path.points.back().layer > end.layer) appendPathPoint(path, end, keep);
    roots.push_back(n);
    return true;
}

// Tests the centre line against the models without clearance. It begins tipLayers below the first
// point, since the tip touches a model, and stops above the last layer. A path no longer than the
// tip is never tested and counts as clear.
bool PathTreeSupport::isPathClear(const std::vector<PathPoint>& points) const {
    if (points.empty()) return true;
    const size_t count = points.size();
    int32_t k = points.front().layer - params.tipLayers;
    size_t j = 0;
    while (points.back().layer < k) {
        if (j + 1 < count && k < points[j + 1].layer) ++j;
        if (j + 1 >= count) return true;
        const PathPoint& a = points[j];
        const PathPoint& b = points[j + 1];
        if (a.layer != b.layer) {
            const PathPoint p = pointAtLayer(a, b, k);
            if (inside(p.x, p.y, k, Test::Model)) return false;
        }
        --k;
    }
    return true;
}

}  // namespace support
