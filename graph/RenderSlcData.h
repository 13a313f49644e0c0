#pragma once
// The drawable and selectable form of one part's slice contours: vertex buffers that draw every
// layer as a slab (both caps tessellated, holes left open by the odd winding rule, and the side
// walls), the part's box, and per layer its contours grouped into outer contours with their holes,
// each with a box so that selection can reject layers and groups without touching contours.
// Several models share one instance.
#include <QOpenGLBuffer>

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/Mesh.h"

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
    // A new chunk of buffers is begun before a layer once the current one holds more than this
    // many drawn points (three per contour point), so that no single buffer grows huge.
    static constexpr int POINTS_PER_CHUNK = 20000;
    // Layers tessellated together, spread over threads, before their buffers are filled.
    static constexpr size_t CAP_BATCH = 256;

    // Needs a current OpenGL context. Throws std::runtime_error("gluNewTess") without a
    // tessellator and std::bad_alloc when OpenGL runs out of memory building the buffers.
    explicit RenderSlcData(tvmesh::SlcDataPtr data);
    RenderSlcData(const RenderSlcData&) = delete;
    RenderSlcData& operator=(const RenderSlcData&) = delete;
    ~RenderSlcData();

    // Builds the buffers when there are none (after a failed build), then draws them. A build that
    // runs out of memory leaves the error flag set and draws nothing.
    void draw();
    // 0, or the OpenGL error that stopped the build (no buffer is then left); throws
    // std::bad_alloc on GL_OUT_OF_MEMORY after setting the error flag.
    int buildBuffers();

    const tvmesh::SlcDataPtr& data() const { return data_; }
    const tvmesh::BBox& boundingBox() const { return box_; }
    bool hasRenderError() const { return renderError_; }
    const std::vector<SlcLayerRecord>& layers() const { return layers_; }
    // Chunks of layers, each with one vertex and one index buffer.
    size_t chunkCount() const { return chunks_.size(); }
    // Bytes held in buffers.
    size_t bufferBytes() const;
    // Bottom of layer i, mm.
    float layerZ(int i) const { return data_->minZ + static_cast<float>(i) * data_->layerThickness; }

private:
    // Where one layer lies in its chunk's buffers.
    struct LayerSpan {
        size_t capVertices = 0;  // byte offset of the bottom cap's points; the top cap's follow
        size_t capPoints = 0;
        size_t capIndices = 0;  // byte offset of the caps' triangles, into both caps' points
        size_t capIndexCount = 0;
        size_t walls = 0;  // byte offset of the walls' strip: position and normal per vertex
        size_t wallVertices = 0;
    };

    struct Chunk {
        QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
        size_t bytes = 0;
        std::vector<LayerSpan> layers;
    };
    // A chunk's contents before it goes into buffers.
    struct Staging {
        std::vector<float> vertices;
        std::vector<uint32_t> indices;
        std::vector<LayerSpan> layers;
    };

    void computeBox();
    void buildLayerRecords();
    // The caps' triangles, both caps' points (bottom, then top) and the walls' strip of one layer.
    void addLayer(Staging& staging, const tvmesh::SlcLayer& layer, float z, float thickness,
                  const std::vector<uint32_t>& caps);
    // 0, or the OpenGL error code; the chunk is kept only without one.
    unsigned addChunk(const Staging& staging);
    // Drops every chunk after the error; throws std::bad_alloc after setting the error flag when
    // OpenGL ran out of memory, else returns the code.
    int failed(unsigned code);
    void drawChunk(Chunk& chunk);

    bool renderError_ = false;
    bool built_ = false;
    tvmesh::BBox box_;
    tvmesh::SlcDataPtr data_;
    std::vector<Chunk> chunks_;
    std::vector<SlcLayerRecord> layers_;
};

}  // namespace graph
