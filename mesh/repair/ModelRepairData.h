#pragma once
// The working model of the mesh repair: a pooled vertex, edge and face topology built once from
// the input arrays and then changed in place by the repair steps. Faces are never freed during a
// repair: a removed face is flagged deleted and detached, and the output leaves it out.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ModelData.h"
#include "RepairNodes.h"

namespace tvrepair {

struct MeshArrays;
class BoundaryGraph;

class ModelRepairData final : public ModelData {
public:
    // Copies the arrays and builds the topology. Throws (std::bad_alloc, std::out_of_range, or
    // std::invalid_argument for a corner number that names no vertex) with nothing left allocated.
    explicit ModelRepairData(const MeshArrays& input);
    // The same, taking the arrays over: the mesh is never held twice.
    explicit ModelRepairData(MeshArrays&& input);
    ~ModelRepairData();

    bool buildTriangleLists() override { return true; }

    // The repair steps, in the order the repair runs them; each returns its count.
    int removeSmallComponents(int limit);
    int repairCrowdedEdges();
    int repairTripleEdges();
    int removeFoldedFaces();
    int removeSpikeFaces();
    int fillSmallHoles();
    int fillHole();
    // True when it turned any face.
    bool fixOrientation();

    // Whether every edge has as many faces running along it one way as the other: no hole is left
    // open and no neighbours are wound against each other.
    bool isClosed() const;
    // Writes every vertex and every face that is not deleted, in list order.
    void writeResult(MeshArrays& out) const;
    // Frees the vertex and edge nodes, which the output does not need, so that the output arrays
    // do not add to the repair's peak memory. The data is spent then: no step may run on it again.
    void releaseTopology();
    bool isSpent() const { return spent_; }

    // Range-checked node access by id.
    RepairVertex& vertex(int64_t id) const { return *at(vertexNodes, id); }
    RepairEdge& edge(int64_t id) const { return *at(edgeNodes, id); }
    RepairFace& face(int64_t id) const { return *at(faceNodes, id); }

    // Measures.
    float cornerCosine(const RepairFace& f, uint32_t v) const;
    float oppositeCosine(const RepairFace& f, uint32_t e) const;
    int oppositeCorner(const RepairFace& f, uint32_t e) const;
    Vec3 vertexNormal(uint32_t v) const;
    Vec3 vertexUmbrella(uint32_t v) const;
    // findBoundaryEdge over the edges of a, searched through the shorter edge list of the two
    // ends: every one-face edge is listed at both of its ends, so a single match is the same.
    int boundaryEdgeFrom(uint32_t a, uint32_t b) const;
    // Whether an edge that is not deleted joins a and b.
    bool hasLiveEdge(uint32_t a, uint32_t b) const {
        for (int e : vertex(a).edges)
            if (!edge(e).isDeleted() && edge(e).joins(a, b)) return true;
        return false;
    }
    // The first listed edge with exactly one face that joins a and b; -1 if none.
    template <class List>
    int findBoundaryEdge(const List& edgeIds, uint32_t a, uint32_t b) const {
        for (int e : edgeIds) {
            const RepairEdge& ed = edge(e);
            if (ed.faces.size() == 1 && ed.joins(a, b)) return e;
        }
        return -1;
    }
    // The face to delete of two coplanar faces overlapping across the edge, or -1.
    int overlapVictim(const RepairEdge& e, const RepairFace& f, const RepairFace& g) const;
    bool isDangling(const RepairFace& f, uint32_t e) const;

    // Edge listings: flag and list the edges with one face, folded pairs, three faces, more.
    void collectBoundaryEdges();
    void collectFoldedEdges();
    void collectTripleEdges();
    void collectCrowdedEdges();

    // Topology changes. detachFaces takes faces already flagged deleted out of every list;
    // attachFaces links faces made by makeFace into the topology.
    void detachFaces(const std::vector<int>& faceIds);
    void attachFaces(const std::vector<int>& faceIds);
    // Makes a face in the pool and appends it to faceNodes (not yet linked in).
    RepairFace& makeFace(uint32_t a, uint32_t b, uint32_t c);
    // Turns a new face so that its sides run opposite to the faces across them. knownFaces[k], when
    // not -1, is the face across side k where the topology does not know it yet.
    void orientNewFace(RepairFace& f, const int knownFaces[3]);

    void removeDanglingFaces(std::vector<int>& edgeIds, std::vector<int>& removed);
    void removeSliverFaces(const std::vector<int>& edgeIds, float limit, std::vector<int>& removed);

    std::unique_ptr<BoundaryGraph> buildBoundaryGraph();
    void addTriangles(const std::vector<std::vector<int>>& triangles);

    NodeList<RepairVertex> vertexNodes;
    NodeList<RepairFace> faceNodes;
    NodeList<RepairEdge> edgeNodes;
    NodePool<RepairVertex> vertexPool;
    NodePool<RepairEdge> edgePool;
    NodePool<RepairFace> facePool;
    std::vector<int> boundaryEdges;
    std::vector<int> foldedEdges;
    std::vector<int> tripleEdges;
    std::vector<int> crowdedEdges;
    std::vector<std::vector<int>> holes;  // triangles to add, or closed hole loops

private:
    template <class T>
    static T* at(const NodeList<T>& list, int64_t id) {
        if (id < 0 || static_cast<uint64_t>(id) >= list.size()) throw std::out_of_range("invalid vector<T> subscript");
        return list[static_cast<size_t>(id)];
    }

    static constexpr uint32_t kNoNode = 0xFFFFFFFFu;
    std::vector<uint32_t> graphVertices_;  // the vertices of the last boundary graph, by node
    std::vector<uint32_t> graphNodeOf_;    // each vertex's node in that graph, or kNoNode
    bool spent_ = false;  // the topology has been freed for the output
    // Edges whose face list changed since the boundary edges, and since the folded edges, were
    // last listed (touchEdge records a change for both). Edges made since a listing are known by
    // their ids, from the number of edges then; an older one is recorded once, as its flag tells.
    bool boundaryListed_ = false;
    size_t boundaryEdgeCount_ = 0;
    std::vector<uint32_t> edgesTouched_;
    bool foldedListed_ = false;
    size_t foldedEdgeCount_ = 0;
    std::vector<uint32_t> foldedTouched_;
    void touchEdge(RepairEdge& e) {
        if (boundaryListed_ && e.id < boundaryEdgeCount_ && !(e.flags & RepairEdge::BOUNDARY_PENDING)) {
            e.flags |= RepairEdge::BOUNDARY_PENDING;
            edgesTouched_.push_back(e.id);
        }
        if (foldedListed_ && e.id < foldedEdgeCount_ && !(e.flags & RepairEdge::FOLDED_PENDING)) {
            e.flags |= RepairEdge::FOLDED_PENDING;
            foldedTouched_.push_back(e.id);
        }
    }
    bool isFolded(const RepairEdge& e) const;
    bool needsTurning(const RepairFace& f) const;

    // The orientation pass decides a face from its own normal and its neighbours' normals and
    // flags only. After the first full walk, later walks visit just the faces where one of those
    // changed (and the deleted faces, whose neighbours no longer list them), which gives the same
    // turns as walking every face.
    bool orientationWalked_ = false;
    std::vector<uint8_t> orientationDirty_;
    std::vector<int> orientationPending_;
    std::vector<int> deletedFaces_;
    void markForOrientation(int faceId);

    void init();
    void createTopology();
    void makeEdges();
    void linkNeighbours();
    void listVertexEdges();
    void releaseNodes();
    RepairEdge& makeEdge(uint32_t a, uint32_t b);
    // Takes a face out of its edges' face lists (emptied edges are flagged deleted and leave the
    // edge list of the corner at that side) and out of its corners' face lists.
    void unlinkFace(RepairFace& f);
    void unlinkFromNeighbours(const RepairFace& f);
    template <class Pred>
    void listEdges(std::vector<int>& list, uint32_t flag, bool clearFlag, Pred&& pred);
    // The edge repairs' shared passes over overlapping faces.
    int removeCrowdedOverlaps();
    int thinCrowdedEdges();
    void splitTripleEdges();
    void splitEdge(RepairEdge& e);
};

}  // namespace tvrepair
