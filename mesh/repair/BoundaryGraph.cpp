#include "BoundaryGraph.h"

namespace tvrepair {

BoundaryGraph::BoundaryGraph(int nodeCapacity, const tvmesh::Vec3* coordArray)
    : nodes(static_cast<size_t>(nodeCapacity)), capacity(nodeCapacity), coords(coordArray) {
    links.reserve(static_cast<size_t>(nodeCapacity) * 2);
}

int BoundaryGraph::addNode(uint32_t label) {
    nodes.at(static_cast<size_t>(nodeCount)).label = label;
    return nodeCount++;
}

int BoundaryGraph::findLink(uint32_t a, uint32_t b) const {
    for (int l = nodes[a].first; l >= 0; l = links[static_cast<size_t>(l)].next)
        if (links[static_cast<size_t>(l)].target == b) return l;
    return -1;
}

bool BoundaryGraph::addLink(uint32_t source, uint32_t target, uint32_t weight, uint32_t edgeId) {
    if (findLink(source, target) >= 0) return false;
    GraphLink link;
    link.target = target;
    link.edgeId = edgeId;
    link.source = source;
    link.weight = weight;
    links.push_back(link);
    const int id = static_cast<int>(links.size() - 1);
    Node& n = nodes[source];
    if (n.last >= 0)
        links[static_cast<size_t>(n.last)].next = id;
    else
        n.first = id;
    n.last = id;
    ++n.degree;
    return true;
}

void BoundaryGraph::unhook(uint32_t source, uint32_t target) {
    Node& n = nodes[source];
    int prev = -1;
    for (int l = n.first; l >= 0; prev = l, l = links[static_cast<size_t>(l)].next) {
        if (links[static_cast<size_t>(l)].target != target) continue;
        const int next = links[static_cast<size_t>(l)].next;
        if (prev >= 0)
            links[static_cast<size_t>(prev)].next = next;
        else
            n.first = next;
        if (n.last == l) n.last = prev;
        --n.degree;
        return;
    }
}

bool BoundaryGraph::removeLink(uint32_t a, uint32_t b) {
    unhook(a, b);
    if (kind == 2) unhook(b, a);
    --linkCount;
    return true;
}

bool BoundaryGraph::takeTriangles(std::vector<std::vector<int>>& holes) {
    bool took = false;
    for (int i = 0; i < nodeCount; ++i) {
        const Node& n = nodes[static_cast<size_t>(i)];
        if (n.degree != 2) continue;
        const GraphLink& toA = links[static_cast<size_t>(n.first)];
        const uint32_t a = toA.target;
        const uint32_t b = links[static_cast<size_t>(toA.next)].target;
        const int ab = findLink(a, b);
        if (!((nodes[a].degree == 1 && nodes[b].degree == 1) || ab >= 0)) continue;
        // The sides must run one way round the triangle, i to a to b and back, each against its
        // face (or each along it): where holes touch at a corner, three edges of two holes can meet
        // in a triangle that no face matches.
        const int bi = findLink(b, static_cast<uint32_t>(i));
        if (bi < 0 || links[static_cast<size_t>(bi)].along != toA.along) continue;
        if (ab >= 0 && links[static_cast<size_t>(ab)].along != toA.along) continue;
        holes.push_back({static_cast<int>(n.label), static_cast<int>(nodes[a].label), static_cast<int>(nodes[b].label)});
        removeLink(static_cast<uint32_t>(i), a);
        removeLink(static_cast<uint32_t>(i), b);
        removeLink(a, b);
        took = true;
    }
    return took;
}

void BoundaryGraph::setUsed(int link, bool used) {
    GraphLink& l = links[static_cast<size_t>(link)];
    l.used = used;
    const int reverse = findLink(l.target, l.source);
    if (reverse >= 0) links[static_cast<size_t>(reverse)].used = used;
}

// Each boundary edge is walked one way only, against its face (the link whose `along` is 0; links
// that know no face are all walkable), so that every loop runs the same way round its faces: a loop
// that changed direction where holes touch could be matched by no filling. Around a consistently
// wound surface every boundary vertex has as many edges coming in as going out, so a walk can only
// get stuck where the surface is not; the edge into such a vertex can never close a loop and stays
// out. Where the walk comes back to a vertex it has passed, the stretch in between is a loop.
void BoundaryGraph::findLoops(std::vector<std::vector<int>>& holes) {
    for (GraphLink& l : links) l.used = 0;
    // The next link of each node still to try; links only ever become used, so it only moves on.
    std::vector<int> cursor(static_cast<size_t>(nodeCount));
    for (int n = 0; n < nodeCount; ++n) cursor[static_cast<size_t>(n)] = nodes[static_cast<size_t>(n)].first;
    auto nextLink = [&](uint32_t n) {
        int& l = cursor[n];
        while (l >= 0 && (links[static_cast<size_t>(l)].used || links[static_cast<size_t>(l)].along)) l = links[static_cast<size_t>(l)].next;
        return l;
    };
    std::vector<int> onWalk(static_cast<size_t>(nodeCount), -1);  // the node's place on the walk, or -1
    std::vector<int> walk;                                        // links, each from the previous one's target
    for (int s = 0; s < nodeCount; ++s) {
        onWalk[static_cast<size_t>(s)] = 0;
        for (;;) {
            const uint32_t at = walk.empty() ? static_cast<uint32_t>(s) : links[static_cast<size_t>(walk.back())].target;
            const int l = nextLink(at);
            if (l < 0) {
                onWalk[at] = -1;
                if (walk.empty()) break;
                walk.pop_back();
                continue;
            }
            setUsed(l, true);
            const uint32_t target = links[static_cast<size_t>(l)].target;
            const int place = onWalk[target];
            if (place < 0) {
                walk.push_back(l);
                onWalk[target] = static_cast<int>(walk.size());
                continue;
            }
            walk.push_back(l);
            std::vector<int> loop;
            loop.reserve(walk.size() - static_cast<size_t>(place));
            for (size_t i = static_cast<size_t>(place); i < walk.size(); ++i) {
                const uint32_t t = links[static_cast<size_t>(walk[i])].target;
                loop.push_back(static_cast<int>(nodes[t].label));
                if (t != target) onWalk[t] = -1;
            }
            walk.resize(static_cast<size_t>(place));
            holes.push_back(std::move(loop));
        }
    }
}

}  // namespace tvrepair
