#pragma once
// The centre lines of a polygon with holes (micrometres): the inside part of the Voronoi diagram of
// its edges, as a tree straightened at forks near its ends, pruned of short side branches and cut
// into open polylines. One object per call.
#include <memory>
#include <unordered_set>
#include <vector>

#include <boost/polygon/voronoi.hpp>
#include <polyclipping/clipper.hpp>

namespace support {

class MedialAxis {
public:
    // polygon: outer contour first, then its holes. Side branches shorter than minBranch µm are cut.
    void compute(const ClipperLib::Paths& polygon, int minBranch, ClipperLib::Paths& polylines);

    struct Node {
        int vertex;  // index into the diagram's vertices
        int parent;  // -1 for the root
        std::vector<int> children;
    };

private:
    using Diagram = boost::polygon::voronoi_diagram<double>;
    using Edge = Diagram::edge_type;
    using Vertex = Diagram::vertex_type;

    // Colours of the diagram's edges.
    enum : std::size_t { Unmarked = 0, Inside = 1, Outside = 2, InTree = 3 };

    void buildDiagram(const ClipperLib::Paths& polygon);
    void markOutside();
    void markInside();
    void walkMarking(const Vertex* start, std::size_t colour);
    void buildTree();
    void straightenRoot();
    void straightenEnds(const std::vector<int>& rootChildren);
    void prune(int root);
    void emitPolylines(ClipperLib::Paths& polylines) const;

    int vertexIndex(const Vertex* v) const { return static_cast<int>(v - &diagram_->vertices()[0]); }
    std::size_t degree(int node) const;
    void setDegree(int node, std::size_t d);
    bool isLeaf(int node) const { return degree(node) == 1; }
    double x(int node) const { return positions_[2 * nodes_[node].vertex]; }
    double y(int node) const { return positions_[2 * nodes_[node].vertex + 1]; }
    void moveTo(int node, double px, double py);
    double distance(int a, int b) const;

    bool onInputPoint(const Vertex& v) const;

    std::unique_ptr<Diagram> diagram_;
    // The contours' corners, as keys of x and y: a polygon that touches itself does so at one.
    std::unordered_set<uint64_t> corners_;
    std::size_t outerSegments_ = 0;
    int edgeCount_ = 0;
    double minBranch_ = 0;
    // Vertex positions, which the straightening may move: x and y per diagram vertex.
    std::vector<double> positions_;
    std::vector<Node> nodes_;
};

}  // namespace support
