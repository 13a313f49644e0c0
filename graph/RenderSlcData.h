#pragma once
// The drawable and selectable form of one part's slice contours: display lists that draw every
// layer as a slab (both caps tessellated, holes left open by the odd winding rule, and the side
// walls), the part's box, and per layer its contours grouped into outer contours with their holes,
// each with a box so that selection can reject layers and groups without touching contours.
// Several models share one instance.
#include <cfloat>
#include <cstdint>
#include <vector>

#include "mesh/Mesh.h"

class GLUtesselator;

namespace graph {

// An x, y box; a fresh one is empty (minimum above maximum).
struct SlcBox {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;

    void merge(const SlcBox& o);
    bool contains(const SlcBox& o) const {
        return minX <= o.minX && minY <= o.minY && maxX >= o.maxX && maxY >= o.maxY;
    }
    bool containsPoint(float x, float y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
};

struct SlcContourRecord {
    int32_t index = 0;  // within the layer
    SlcBox box;
};

// An outer contour (always the first record) with its direct holes.
struct SlcContourGroup {
    SlcBox box;
    std::vector<SlcContourRecord> records;
};

struct SlcLayerRecord {
    SlcBox box;
    std::vector<SlcContourGroup> groups;
};

// Groups a layer's contours by nesting: contours at even depth (0 for a contour inside no other)
// are outer contours, each heading a group with its direct children as holes; an island inside a
// hole heads a group of its own. Nesting is by DE-9IM covered-by, tested only after the boxes nest.
std::vector<SlcContourGroup> groupContours(const tvmesh::SlcLayer& layer);
SlcBox contourBox(const tvmesh::Contour& contour);

class RenderSlcData {
public:
    // A new list is begun before a layer once the current one holds more than this many drawn
    // points (three per contour point), so that no single list grows huge.
    static constexpr int POINTS_PER_LIST = 20000;

    // Needs a current OpenGL context. Throws std::runtime_error("gluNewTess") without a
    // tessellator and std::bad_alloc when OpenGL runs out of memory building the lists.
    explicit RenderSlcData(tvmesh::SlcDataPtr data);
    RenderSlcData(const RenderSlcData&) = delete;
    RenderSlcData& operator=(const RenderSlcData&) = delete;
    ~RenderSlcData();

    // Builds the lists when there are none (after a failed build), then calls them. A build that
    // runs out of memory leaves the error flag set and draws nothing.
    void draw();
    // 0, or the OpenGL error that stopped the build (no list is then left); throws std::bad_alloc
    // on GL_OUT_OF_MEMORY after setting the error flag.
    int buildDisplayLists();

    const tvmesh::SlcDataPtr& data() const { return data_; }
    const tvmesh::BBox& boundingBox() const { return box_; }
    bool hasRenderError() const { return renderError_; }
    const std::vector<SlcLayerRecord>& layers() const { return layers_; }
    const std::vector<uint32_t>& displayLists() const { return lists_; }
    // Bottom of layer i, mm.
    float layerZ(int i) const { return data_->minZ + static_cast<float>(i) * data_->layerThickness; }

private:
    void computeBox();
    void buildLayerRecords();
    // The bottom cap facing down and the top cap facing up, from one tessellation.
    void drawCaps(const tvmesh::SlcLayer& layer, float z, float thickness);
    static void drawWalls(const tvmesh::SlcLayer& layer, float z, float thickness);
    void deleteLists();

    bool renderError_ = false;
    tvmesh::BBox box_;
    tvmesh::SlcDataPtr data_;
    std::vector<uint32_t> lists_;
    std::vector<SlcLayerRecord> layers_;
    GLUtesselator* tess_ = nullptr;
    // The tessellator reads vertices by address when a polygon ends: reserved per layer, never moved.
    std::vector<double> vertices_;
};

}  // namespace graph
