// Face clean-up and orientation repair: the first five repair steps and the orientation pass.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <queue>
#include <string>

#include "ModelRepairData.h"

namespace tvrepair {

// Queues a face for the next fixOrientation pass. The byte per face keeps repeats out of
// orientationPending_, so the two must change together: fixOrientation clears the bytes of the
// pending faces before it empties the list.
void ModelRepairData::markForOrientation(int faceId) {
    const auto id = static_cast<size_t>(faceId);
    // Faces made since the last growth lie beyond the end, so the array grows to the present face
    // count in one go.
    if (id >= orientationDirty_.size()) orientationDirty_.resize(std::max(faceNodes.size(), id + 1), 0);
    if (orientationDirty_[id]) return;
    orientationDirty_[id] = 1;
    orientationPending_.push_back(faceId);
}

// Orientation follows edge consistency: a face whose shared sides all run opposite to its live
// neighbours' keeps its winding, one whose shared sides all run the same way is turned. Only where
// its neighbours disagree does the normal test decide (turn when every live neighbour's normal
// points against the face's). Decided by the normals alone, a thin ear wound consistently but
// folded over its neighbours would be turned against all of them.
bool ModelRepairData::needsTurning(const RepairFace& f) const {
    int live = 0, against = 0, along = 0, reversed = 0;
    for (int n : f.neighbours) {
        const RepairFace& g = face(n);
        if (g.isDeleted()) continue;
        ++live;
        if (static_cast<double>(g.normal.dot(f.normal)) < -0.8) ++against;
        // A neighbour votes once, by the first side found in both faces: along when it runs the
        // other way in g, reversed when it runs the same way.
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = f.corners[k], b = f.corners[(k + 1) % 3];
            if (g.runsFrom(b, a)) {
                ++along;
                break;
            }
            if (g.runsFrom(a, b)) {
                ++reversed;
                break;
            }
        }
    }
    if (reversed == 0 && along > 0) return false;
    if (along == 0 && reversed > 0) return true;
    // Reached on a split vote, or when no shared side was found. For unit normals, a dot product
    // below -0.8 means more than about 143 degrees apart. The second test keeps a face without
    // live neighbours as it is.
    return against == live && against >= 1;
}

// Makes one walk in ascending face id and tells whether a face was turned. The first call tries
// all faces; later calls try those marked since and the deleted ones.
bool ModelRepairData::fixOrientation() {
    std::vector<int> candidates;
    if (!orientationWalked_) {
        candidates.resize(faceNodes.size());
        std::iota(candidates.begin(), candidates.end(), 0);
        orientationWalked_ = true;
    } else {
        // An id can be entered here twice: removeSmallComponents, for one, unlinks a face itself
        // and again through detachFaces.
        std::sort(deletedFaces_.begin(), deletedFaces_.end());
        deletedFaces_.erase(std::unique(deletedFaces_.begin(), deletedFaces_.end()), deletedFaces_.end());
        candidates = orientationPending_;
        candidates.insert(candidates.end(), deletedFaces_.begin(), deletedFaces_.end());
        std::sort(candidates.begin(), candidates.end());
    }
    // Cleared before the walk, so that marks made during it are kept for the next call.
    for (int id : orientationPending_) orientationDirty_[static_cast<size_t>(id)] = 0;
    orientationPending_.clear();

    // Faces after a turned face meet its new normal in this walk; faces before it in the next one.
    std::priority_queue<int, std::vector<int>, std::greater<int>> reached;
    size_t next = 0;
    int last = -1;
    bool turned = false;
    for (;;) {
        int id;
        // Merges two ascending sources. Only ids above the present one are pushed, so repeats come
        // out side by side and comparing with last is enough to skip them. If face 4 turns and has
        // neighbours 2 and 9, then 9 is tried later in this walk and 2 is marked for the next
        // call.
        if (next < candidates.size() && (reached.empty() || candidates[next] <= reached.top())) {
            id = candidates[next++];
        } else if (!reached.empty()) {
            id = reached.top();
            reached.pop();
        } else {
            break;
        }
        if (id == last) continue;
        last = id;
        RepairFace& f = face(id);
        if (f.neighbours.size() <= 1) continue;
        if (!needsTurning(f)) continue;
        f.flip(points.data());
        turned = true;
        markForOrientation(id);
        for (int n : f.neighbours) {
            if (n > id)
                reached.push(n);
            else
                markForOrientation(n);
        }
    }
    return turned;
}

// A flood fill over the neighbour lists gathers each connected group of live faces, and groups
// smaller than limit are deleted: with a limit of 10, a group of nine goes and one of ten stays.
// Returns the number of faces deleted.
int ModelRepairData::removeSmallComponents(int limit) {
    for (RepairFace* f : faceNodes)
        if (!f->isDeleted()) f->flags &= ~RepairFace::REACHED;
    std::vector<int> removed, group, stack;
    for (RepairFace* seed : faceNodes) {
        if (seed->flags & (RepairFace::REACHED | RepairFace::DELETED)) continue;
        group.clear();
        seed->flags |= RepairFace::REACHED;
        stack.assign(1, static_cast<int>(seed->id));
        while (!stack.empty()) {
            RepairFace& f = face(stack.back());
            stack.pop_back();
            group.push_back(static_cast<int>(f.id));
            for (int n : f.neighbours) {
                RepairFace& g = face(n);
                if (g.flags & (RepairFace::REACHED | RepairFace::DELETED)) continue;
                // Flagged when pushed rather than when popped, so a face reached from two sides
                // enters the stack once.
                g.flags |= RepairFace::REACHED;
                stack.push_back(n);
            }
        }
        if (static_cast<int>(group.size()) >= limit) continue;
        for (int id : group) {
            RepairFace& f = face(id);
            f.flags |= RepairFace::DELETED | RepairFace::SMALL_GROUP;
            removed.push_back(id);
            unlinkFace(f);
        }
    }
    report = "del isolate face:" + std::to_string(removed.size());
    detachFaces(removed);
    buildTriangleLists();
    return static_cast<int>(removed.size());
}

// Deletes at most one face per edge: the first of its leading three whose two other sides touch no
// other face. Such an edge then leaves the list, so the caller's later steps skip it.
void ModelRepairData::removeDanglingFaces(std::vector<int>& edgeIds, std::vector<int>& removed) {
    // Removing an entry moves the next one into its place: a compaction keeps the walk linear.
    size_t kept = 0;
    for (size_t i = 0; i < edgeIds.size(); ++i) {
        const RepairEdge& e = edge(edgeIds[i]);
        bool cut = false;
        if (e.faces.size() >= 3) {
            for (int k = 0; k < 3; ++k) {
                RepairFace& f = face(e.faces[k]);
                if (!isDangling(f, e.id)) continue;
                f.flags |= RepairFace::DELETED;
                removed.push_back(static_cast<int>(f.id));
                unlinkFace(f);
                cut = true;
                // unlinkFace has just shortened e.faces, so the loop must not read on: of three
                // faces two are left, and index 2 would be past the end.
                break;
            }
        }
        if (!cut) edgeIds[kept++] = edgeIds[i];
    }
    edgeIds.resize(kept);
    detachFaces(removed);
}

// Judges an edge by the mean cosine of the angles opposite it. For cosines 0.9995, 0.2 and 0.3 the
// mean is about 0.5, so with a limit of 0.999 the first face goes. With 0.9995 three times the
// mean exceeds 0.99 and the edge is left alone.
void ModelRepairData::removeSliverFaces(const std::vector<int>& edgeIds, float limit, std::vector<int>& removed) {
    for (int id : edgeIds) {
        const RepairEdge& e = edge(id);
        if (e.faces.size() < 2) continue;
        float sum = 0.0f;
        for (int f : e.faces) sum += oppositeCosine(face(f), e.id);
        if (static_cast<double>(sum / static_cast<float>(e.faces.size())) > 0.99) continue;
        for (int fid : e.faces) {
            RepairFace& f = face(fid);
            // The absolute value catches both a needle, with an angle near 0, and a flat cap, with
            // one near 180 degrees; 0.999 is about 2.6 degrees from either.
            if (std::fabs(oppositeCosine(f, e.id)) > limit) {
                f.flags |= RepairFace::DELETED;
                removed.push_back(fid);
            }
        }
    }
    // Done only after the walk, because unlinking shortens the face lists that the loops read.
    detachFaces(removed);
}

// Of each pair of nearly coplanar faces folded onto each other across a crowded edge, one goes.
int ModelRepairData::removeCrowdedOverlaps() {
    int count = 0;
    std::vector<int> removed;
    for (int id : crowdedEdges) {
        const RepairEdge& e = edge(id);
        // Holds through both loops below, since faces are only flagged there and leave e.faces in
        // detachFaces.
        const size_t n = e.faces.size();
        if (n < 3) continue;
        removed.clear();
        for (size_t i = 0; i < n; ++i) {
            RepairFace& f = face(e.faces[i]);
            if (f.isDeleted()) continue;
            for (size_t j = i + 1; j < n; ++j) {
                RepairFace& g = face(e.faces[j]);
                if (g.isDeleted()) continue;
                // Within about 5.7 degrees of parallel, whichever way the two faces are wound.
                if (!(std::fabs(static_cast<double>(f.normal.dot(g.normal))) > 0.995)) continue;
                // Negative when the far corners lie on different sides of the edge, as in a flat
                // surface running across it. Otherwise it names the face with the narrower angle
                // opposite the edge.
                const int victim = overlapVictim(e, f, g);
                if (victim < 0) continue;
                face(victim).flags |= RepairFace::DELETED;
                removed.push_back(victim);
                // Once f itself is the victim it is compared no further; when g was, f goes on to
                // the next face.
                if (victim == static_cast<int>(f.id)) break;
            }
        }
        detachFaces(removed);
        count += static_cast<int>(removed.size());
    }
    return count;
}

// Deletes faces from each crowded edge until three are left, preferring faces with a wide angle
// opposite the edge whose far corner has few faces.
int ModelRepairData::thinCrowdedEdges() {
    int count = 0;
    std::vector<int> removed;
    for (int id : crowdedEdges) {
        RepairEdge& e = edge(id);
        removed.clear();
        // Stops at three faces, the count that repairTripleEdges collects and settles afterwards.
        while (e.faces.size() > 3) {
            auto weight = [&](const RepairFace& f, bool absolute) {
                const float c = oppositeCosine(f, e.id);
                const int far = oppositeCorner(f, e.id);
                return clampedAcos(absolute ? std::fabs(c) : c) / static_cast<float>(vertex(far).faces.size());
            };
            RepairFace* chosen = &face(e.faces[0]);
            float best = weight(*chosen, false);
            for (size_t k = 1; k < e.faces.size(); ++k) {
                RepairFace& f = face(e.faces[k]);
                if (f.isDeleted()) continue;
                const float w = weight(f, true);
                // The smallest weight is cut. Among these faces, an angle of 0.6 radians at a
                // corner with 6 faces weighs 0.1 and goes before an angle of 0.9 at a corner with
                // 3, which weighs 0.3.
                if (w < best) {
                    best = w;
                    chosen = &f;
                }
            }
            chosen->flags |= RepairFace::DELETED;
            removed.push_back(static_cast<int>(chosen->id));
            // Taken out here so that the loop makes progress. The other links wait for
            // detachFaces, so the face counts of the far corners hold still while this edge is
            // thinned.
            removeId(e.faces, static_cast<int>(chosen->id));
            touchEdge(e);
            if (e.faces.empty()) e.flags |= RepairEdge::DELETED;
        }
        detachFaces(removed);
        count += static_cast<int>(removed.size());
    }
    return count;
}

// The edges are listed once, so the helpers test face counts again as earlier deletions shrink
// them. The first two helpers share removed, whose size covers both; the other two return counts
// of their own.
int ModelRepairData::repairCrowdedEdges() {
    collectCrowdedEdges();
    std::vector<int> removed;
    removeDanglingFaces(crowdedEdges, removed);
    removeSliverFaces(crowdedEdges, 0.999f, removed);
    int count = static_cast<int>(removed.size());
    count += removeCrowdedOverlaps();
    count += thinCrowdedEdges();
    buildTriangleLists();
    return count;
}

// Moves the face Q of a three-face edge that belongs with neither of the other two onto a copy of
// the edge, leaving the other two on the original.
void ModelRepairData::splitEdge(RepairEdge& e) {
    // The faces are compared by the direction from the middle of the edge to their far corners.
    // The smallest dot product marks the pair lying most nearly opposite each other, which stays
    // together, and the third face moves. For directions at 0, 170 and 60 degrees in one plane,
    // d01 is about -0.98 and the smallest, so pick is 2. A tie for the smallest leaves pick at 1.
    const Vec3 mid = (points[e.lowVertex] + points[e.highVertex]) * 0.5f;
    Vec3 d[3];
    for (int k = 0; k < 3; ++k) {
        const RepairFace& f = face(e.faces[static_cast<size_t>(k)]);
        d[k] = snapNormalized(points[static_cast<size_t>(oppositeCorner(f, e.id))] - mid);
    }
    const float d01 = d[0].dot(d[1]), d12 = d[1].dot(d[2]), d02 = d[0].dot(d[2]);
    int pick = 1;
    if (d01 < d12 && d01 < d02)
        pick = 2;
    else if (d12 < d01 && d12 < d02)
        pick = 0;
    RepairFace& q = face(e.faces[static_cast<size_t>(pick)]);
    RepairEdge& copy = makeEdge(e.lowVertex, e.highVertex);
    // With this one face the copy counts as a boundary edge, which collectBoundaryEdges will list,
    // while e keeps two faces.
    copy.faces.push_back(static_cast<int>(q.id));
    touchEdge(copy);
    touchEdge(e);
    copy.flags |= RepairEdge::SPLIT_COPY;
    q.replaceEdge(e.id, copy.id, e.faces);
    removeId(e.faces, static_cast<int>(q.id));
    markForOrientation(static_cast<int>(q.id));
    // q has left e.faces by now, so this loop meets just the two faces that stay.
    for (int g : e.faces) {
        removeId(face(g).neighbours, static_cast<int>(q.id));
        markForOrientation(g);
    }
    // Both vertices now list two edges with the same ends, so a vertex pair alone no longer names
    // one edge.
    vertex(copy.lowVertex).addEdge(static_cast<int>(copy.id));
    vertex(copy.highVertex).addEdge(static_cast<int>(copy.id));
}

// Brings a listed edge with three faces down to two, by deleting one face of an overlapping pair
// or, where no pair overlaps, by splitting the edge.
void ModelRepairData::splitTripleEdges() {
    static const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int id : tripleEdges) {
        RepairEdge& e = edge(id);
        // Work on an earlier edge may have taken a face from this one since the listing.
        if (e.faces.size() < 3) continue;
        int victim = -1;
        for (const auto& pr : pairs) {
            const RepairFace& f = face(e.faces[static_cast<size_t>(pr[0])]);
            const RepairFace& g = face(e.faces[static_cast<size_t>(pr[1])]);
            if (f.isDeleted()) continue;
            if (!(std::fabs(static_cast<double>(f.normal.dot(g.normal))) > 0.995)) continue;
            victim = overlapVictim(e, f, g);
            if (victim >= 0) break;
        }
        if (victim < 0) {
            splitEdge(e);
            continue;
        }
        RepairFace& v = face(victim);
        v.flags |= RepairFace::DELETED;
        // Unlinked at once rather than in a batch, so that the edges still to come show their
        // present face counts.
        unlinkFace(v);
        unlinkFromNeighbours(v);
    }
}

int ModelRepairData::repairTripleEdges() {
    collectTripleEdges();
    std::vector<int> removed;
    removeDanglingFaces(tripleEdges, removed);
    removeSliverFaces(tripleEdges, 0.9995f, removed);
    splitTripleEdges();
    buildTriangleLists();
    // Counts the dangling and sliver faces; those deleted by splitTripleEdges are not included.
    return static_cast<int>(removed.size());
}

int ModelRepairData::removeFoldedFaces() {
    collectFoldedEdges();
    std::vector<int> removed;
    for (int id : foldedEdges) {
        RepairEdge& e = edge(id);
        if (e.faces.size() != 2) continue;
        RepairFace& f = face(e.faces[0]);
        RepairFace& g = face(e.faces[1]);
        // A larger cosine means a sharper angle: with 30 and 80 degrees opposite the edge, 0.87
        // beats 0.17 and f goes. On a tie g goes.
        RepairFace& victim = oppositeCosine(f, e.id) > oppositeCosine(g, e.id) ? f : g;
        victim.flags |= RepairFace::DELETED;
        removed.push_back(static_cast<int>(victim.id));
        e.flags &= ~RepairEdge::FOLDED;
    }
    detachFaces(removed);
    buildTriangleLists();
    return static_cast<int>(removed.size());
}

// Deletes narrow faces that hang on by a single neighbour. Losing one can leave that neighbour
// with a single neighbour in turn, so up to three passes follow such a chain inwards.
int ModelRepairData::removeSpikeFaces() {
    int total = 0;
    std::vector<int> removed, edgeIds;
    for (int pass = 0; pass < 3; ++pass) {
        // Only an edge with a face of one neighbour can name a spike: those edges are found through
        // the faces, a short walk in the order the faces lie in memory, and then taken in id order
        // as a walk over every edge would take them.
        edgeIds.clear();
        for (const RepairFace* f : faceNodes)
            if (f->neighbours.size() == 1) edgeIds.insert(edgeIds.end(), f->edges, f->edges + 3);
        std::sort(edgeIds.begin(), edgeIds.end());
        edgeIds.erase(std::unique(edgeIds.begin(), edgeIds.end()), edgeIds.end());
        removed.clear();
        for (int id : edgeIds) {
            const RepairEdge& e = edge(id);
            // The list holds all three sides of the faces found, including open sides with one
            // face.
            if (e.faces.size() != 2) continue;
            RepairFace& f = face(e.faces[0]);
            RepairFace& g = face(e.faces[1]);
            RepairFace* spike = nullptr;
            // When f has a single neighbour, f alone is judged, even if it proves too wide; g is
            // looked at only otherwise. A cosine of 0.95 is an angle of about 18 degrees.
            if (f.neighbours.size() == 1) {
                if (static_cast<double>(oppositeCosine(f, e.id)) > 0.95) spike = &f;
            } else if (g.neighbours.size() == 1 && static_cast<double>(oppositeCosine(g, e.id)) > 0.95) {
                spike = &g;
            }
            if (!spike) continue;
            spike->flags |= RepairFace::DELETED;
            removed.push_back(static_cast<int>(spike->id));
        }
        detachFaces(removed);
        total += static_cast<int>(removed.size());
        // Nothing was detached, so another pass would find the same faces and links.
        if (removed.empty()) break;
    }
    buildTriangleLists();
    return total;
}

}  // namespace tvrepair
