// Hole closing: three-edge holes through the boundary graph, the loop census, and ring filling.
#include <cstdio>

#include "BoundaryGraph.h"
#include "HoleFiller.h"
#include "ModelRepairData.h"

namespace tvrepair {

std::unique_ptr<BoundaryGraph> ModelRepairData::buildBoundaryGraph() {
    // Bit 1 of an edge is never set, so clearing it is left out. A vertex has a node only while it
    // ends a boundary edge, so only the last graph's vertices need their node forgotten.
    graphNodeOf_.resize(vertexNodes.size(), kNoNode);
    for (uint32_t v : graphVertices_) graphNodeOf_[v] = kNoNode;
    graphVertices_.clear();
    // Nodes in the order in which the edges first reach their ends, the low end first; they are
    // numbered once all are known, as the graph is made for their count.
    for (int id : boundaryEdges) {
        const RepairEdge& e = edge(id);
        for (uint32_t v : {e.lowVertex, e.highVertex}) {
            if (graphNodeOf_[v] != kNoNode) continue;
            graphNodeOf_[v] = static_cast<uint32_t>(graphVertices_.size());
            graphVertices_.push_back(v);
        }
    }
    auto graph = std::make_unique<BoundaryGraph>(static_cast<int>(graphVertices_.size()), points.data());
    for (uint32_t v : graphVertices_) graph->addNode(v);
    for (int id : boundaryEdges) {
        const RepairEdge& e = edge(id);
        const uint32_t f = graphNodeOf_[e.lowVertex], g = graphNodeOf_[e.highVertex];
        const bool forward = !e.faces.empty() && face(e.faces[0]).runsFrom(e.lowVertex, e.highVertex);
        if (graph->addLink(f, g, 0, e.id)) graph->links.back().along = forward;
        if (graph->addLink(g, f, 0, e.id)) graph->links.back().along = !forward;
        ++graph->linkCount;
    }
    return graph;
}

void ModelRepairData::addTriangles(const std::vector<std::vector<int>>& triangles) {
    static const int unknown[3] = {-1, -1, -1};
    std::vector<int> made;
    made.reserve(triangles.size());
    for (const std::vector<int>& t : triangles) {
        RepairFace& f = makeFace(static_cast<uint32_t>(t.at(0)), static_cast<uint32_t>(t.at(1)), static_cast<uint32_t>(t.at(2)));
        made.push_back(static_cast<int>(f.id));
        orientNewFace(f, unknown);
    }
    attachFaces(made);
}

int ModelRepairData::fillSmallHoles() {
    collectBoundaryEdges();
    std::unique_ptr<BoundaryGraph> graph = buildBoundaryGraph();
    bool added = false;
    for (int pass = 0; pass < 5; ++pass) {
        holes.clear();
        if (!graph->takeTriangles(holes)) break;
        addTriangles(holes);
        added = true;
    }
    if (added) graph.reset();  // out of date: its memory goes before the orientation pass
    buildTriangleLists();
    const bool turned = fixOrientation();

    holes.clear();
    // With no face added and none turned, the boundary and the way its faces run are those the
    // graph was built from (and a big hole's graph is not built twice).
    if (added || turned) {
        graph.reset();
        collectBoundaryEdges();
        graph = buildBoundaryGraph();
    }
    graph->findLoops(holes);
    return static_cast<int>(holes.size());
}

int ModelRepairData::fillHole() {
    for (int pass = 0; pass < 2; ++pass) {
        std::printf("ModelRepairData::fillHole --- %d\n", pass);
        {
            // Gone before the census below builds its graph: the two are the largest passing
            // blocks of a big hole.
            HoleFiller filler(*this);
            filler.buildRings(holes);
            filler.fillRings();
        }
        if (pass == 0) removeFoldedFaces();
        buildTriangleLists();
        if (fillSmallHoles() == 0) break;
    }
    if (!holes.empty()) {
        HoleFiller filler(*this);
        filler.buildRings(holes);
        filler.fillRings();
        buildTriangleLists();
    }
    return fillSmallHoles();
}

}  // namespace tvrepair
