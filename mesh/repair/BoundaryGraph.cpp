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
        const uint32_t a = links[static_cast<size_t>(n.first)].target;
        const uint32_t b = links[static_cast<size_t>(links[static_cast<size_t>(n.first)].next)].target;
        if (!((nodes[a].degree == 1 && nodes[b].degree == 1) || findLink(a, b) >= 0)) continue;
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

void BoundaryGraph::findLoops(std::vector<std::vector<int>>& holes) {
    visited.assign(static_cast<size_t>(nodeCount), 0);
    for (GraphLink& l : links) l.used = 0;
    budget_ = 64 * links.size() + 1024;
    std::vector<int> path, failed;
    std::vector<uint32_t> remembered;
    for (int j = 0; j < nodeCount; ++j) {
        visited[static_cast<size_t>(j)] = 1;
        failed.clear();
        remembered.clear();
        for (int l = nodes[static_cast<size_t>(j)].first; l >= 0; l = links[static_cast<size_t>(l)].next) {
            if (links[static_cast<size_t>(l)].used) continue;
            setUsed(l, true);
            const uint32_t target = links[static_cast<size_t>(l)].target;
            visited[target] = 1;
            path.assign(1, l);
            const bool closed = findPath(static_cast<uint32_t>(j), target, path);
            std::vector<int> loop;
            for (int p : path) {
                const uint32_t t = links[static_cast<size_t>(p)].target;
                remembered.push_back(t);
                if (closed)
                    loop.push_back(static_cast<int>(nodes[t].label));
                else
                    failed.push_back(p);
            }
            if (closed) holes.push_back(std::move(loop));
        }
        for (int l : failed) setUsed(l, false);
        for (uint32_t n : remembered) visited[n] = 0;
        visited[static_cast<size_t>(j)] = 1;
    }
    std::vector<uint8_t>().swap(visited);
}

bool BoundaryGraph::findPath(uint32_t start, uint32_t from, std::vector<int>& path) {
    struct Frame {
        uint32_t node;
        int link;         // next link to try
        bool passedOver;  // some link was skipped because its target was on the path
        bool otherSide;   // the second round over the links: those that run the other way
    };
    const uint8_t sense = path.empty() ? 0 : links[static_cast<size_t>(path.front())].along;
    std::vector<Frame> stack{{from, nodes[from].first, false, false}};
    std::vector<int> setAside;
    bool found = false;
    while (budget_ > 0) {
        Frame& top = stack.back();
        if (top.link < 0 && !top.otherSide) {
            top.otherSide = true;
            top.link = nodes[top.node].first;
            continue;
        }
        if (top.link < 0) {
            if (stack.size() == 1) break;
            const bool passedOver = top.passedOver;
            stack.pop_back();
            const int l = path.back();
            path.pop_back();
            GraphLink& back = links[static_cast<size_t>(l)];
            visited[back.target] = 0;
            const int reverse = findLink(back.target, back.source);
            if (reverse >= 0) links[static_cast<size_t>(reverse)].used = 0;
            // A dead end stays closed for the rest of the search; a link that was only blocked
            // by the path itself may serve again afterwards.
            if (passedOver) setAside.push_back(l);
            continue;
        }
        --budget_;
        const int l = top.link;
        const GraphLink& link = links[static_cast<size_t>(l)];
        top.link = link.next;
        if (link.used || (link.along == sense) == top.otherSide) continue;
        if (link.target == start) {
            setUsed(l, true);
            path.push_back(l);
            found = true;
            break;
        }
        if (visited[link.target]) {
            top.passedOver = true;
            continue;
        }
        setUsed(l, true);
        visited[link.target] = 1;
        path.push_back(l);
        stack.push_back({link.target, nodes[link.target].first, false, false});
    }
    for (int l : setAside) setUsed(l, false);
    return found;
}

}  // namespace tvrepair
