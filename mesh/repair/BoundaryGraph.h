#pragma once
// The graph of the boundary edges of the repair topology: one node per boundary vertex, a link in
// each direction per boundary edge. It finds the three-edge holes and the closed hole loops.
#include <cstdint>
#include <vector>

#include "mesh/Vec.h"

namespace tvrepair {

struct GraphLink {
    uint32_t target;
    uint32_t edgeId;
    uint32_t source;
    uint8_t used = 0;
    uint8_t along = 0;  // the edge's face runs from source to target
    uint32_t weight = 0;
    int next = -1;  // next link of the source, -1 at the end
};

class BoundaryGraph {
public:
    struct Node {
        uint32_t label = 0;  // vertex id
        int first = -1;      // links, a singly linked list in order of addition
        int last = -1;
        int degree = 0;
    };

    BoundaryGraph(int capacity, const tvmesh::Vec3* coords);

    // Labels the next node; returns its index.
    int addNode(uint32_t label);
    // False when source already has a link to target; otherwise appends the link.
    bool addLink(uint32_t source, uint32_t target, uint32_t weight, uint32_t edgeId);
    // Removes a->b and, in a two-way graph, b->a.
    bool removeLink(uint32_t a, uint32_t b);
    // Index of the link a->b, or -1.
    int findLink(uint32_t a, uint32_t b) const;

    // Appends a triangle (three vertex ids) for every node closing a three-edge hole, and takes its
    // links out of the graph. True when it took any.
    bool takeTriangles(std::vector<std::vector<int>>& holes);
    // Appends every closed loop of boundary edges as its vertex ids; an edge joins at most one loop,
    // and every loop runs the same way round the faces along it.
    void findLoops(std::vector<std::vector<int>>& holes);

    std::vector<Node> nodes;
    int nodeCount = 0;
    int linkCount = 0;
    int capacity;
    uint32_t kind = 2;  // every link has its reverse
    const tvmesh::Vec3* coords;
    std::vector<GraphLink> links;  // storage; a removed link is only unhooked from its list

private:
    void setUsed(int link, bool used);  // with its reverse
    void unhook(uint32_t source, uint32_t target);
};

}  // namespace tvrepair
