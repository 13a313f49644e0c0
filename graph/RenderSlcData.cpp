/*
 * Turns a stack of sliced layers into OpenGL buffers and draws it as thin slabs, two flat caps and
 * a strip of walls per layer. The constructor works out the extent, fills the buffers and then
 * groups the contours of each layer by how they nest. On the way to the buffers, layers are
 * tessellated in batches, laid out in a staging area and uploaded in chunks, and the byte offsets
 * noted per layer let drawing find the data again. Drawing first repeats a build that did not
 * finish. Building and drawing both need a current OpenGL context.
 */
#include "RenderSlcData.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <boost/geometry.hpp>
#include <cstdio>
#include <exception>
#include <new>

#include "GlError.h"
#include "SlcCaps.h"

namespace graph {

namespace bg = boost::geometry;

namespace {

using Point = bg::model::d2::point_xy<double>;
using Ring = bg::model::ring<Point>;

// Every contour's wall as one strip: per point its bottom and its top, each with the normal of the
// edge that ends at the point (outward of a counter-clockwise contour; the scene normalises it),
// closed by the first point again. Under flat shading a quad takes the normal of the edge it
// spans. The contours' strips are joined by repeating the last vertex of one and the first of the
// next; each strip has an even count, so the joined strip keeps every triangle's winding.
size_t appendWalls(std::vector<float>& out, const tvmesh::SlcLayer& layer, float z, float thickness) {
    // Floats per wall vertex: three of position, then three of normal; drawChunk's stride and
    // normal offset rely on this layout.
    constexpr size_t STRIDE = 6;
    size_t count = 0;
    // A square of 4 points takes 2 * (4 + 1) = 10 vertices; a triangle after it takes 8 plus 2
    // joining ones, 20 in all. The count must match what the loop below writes, since that loop
    // goes through a raw pointer.
    for (const tvmesh::Contour& c : layer)
        if (!c.empty()) count += 2 * (c.size() + 1) + (count > 0 ? 2 : 0);
    const size_t first = out.size();
    out.resize(first + count * STRIDE);
    float* v = out.data() + first;
    auto put = [&v](const tvmesh::Vec2& p, float height, const std::array<float, 2>& n) {
        *v++ = p.x, *v++ = p.y, *v++ = height, *v++ = n[0], *v++ = n[1], *v++ = 0;
    };
    const float top = z + thickness;
    for (const tvmesh::Contour& c : layer) {
        const size_t n = c.size();
        if (n == 0) continue;
        auto normal = [&](size_t i) {
            // Point 0 takes the last point as its predecessor, so the closing edge gets a normal
            // too. The edge from (0,0) to (1,0) gives (0,-1), which points out of a contour lying
            // above it.
            const tvmesh::Vec2& p = c[i == 0 ? n - 1 : i - 1];
            return std::array<float, 2>{c[i].y - p.y, -(c[i].x - p.x)};
        };
        if (v != out.data() + first) {
            std::copy(v - STRIDE, v, v);
            v += STRIDE;
            put(c[0], z, normal(0));
        }
        // The extra step i == n writes point 0 again and so spans the last quad, from point n - 1
        // back to point 0.
        for (size_t i = 0; i <= n; ++i) {
            const size_t k = i == n ? 0 : i;
            const std::array<float, 2> m = normal(k);
            put(c[k], z, m);
            put(c[k], top, m);
        }
    }
    return count;
}

// Room for one point more than the contour has, because the correction may append the first point
// to close the ring.
Ring toRing(const tvmesh::Contour& contour) {
    Ring ring;
    ring.reserve(contour.size() + 1);
    for (const tvmesh::Vec2& p : contour) ring.emplace_back(p.x, p.y);
    // Orientation and closure as the relation expects, whichever way the file winds the contour.
    bg::correct(ring);
    return ring;
}

}  // namespace

void SlcBox::merge(const SlcBox& o) {
    minX = std::min(minX, o.minX);
    minY = std::min(minY, o.minY);
    maxX = std::max(maxX, o.maxX);
    maxY = std::max(maxY, o.maxY);
}

// An empty contour returns the box as default-constructed, so merging it relies on that state
// being neutral.
SlcBox contourBox(const tvmesh::Contour& contour) {
    SlcBox b;
    for (const tvmesh::Vec2& p : contour) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// Splits a layer into groups of one outer contour and its direct holes. Nesting depth decides:
// even depth opens a group, odd depth joins the parent's group. An outline (0) with a hole (1)
// that holds an island (2) gives two groups, the outline with its hole and the island alone.
std::vector<SlcContourGroup> groupContours(const tvmesh::SlcLayer& layer) {
    const size_t n = layer.size();
    std::vector<SlcContourRecord> sorted(n);
    for (size_t k = 0; k < n; ++k) sorted[k] = {static_cast<int32_t>(k), contourBox(layer[k])};
    auto diagonal = [](const SlcBox& b) {
        const float dx = b.maxX - b.minX, dy = b.maxY - b.minY;
        // The squared length orders boxes just as the length would, so no root is taken.
        return dx * dx + dy * dy;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const SlcContourRecord& a, const SlcContourRecord& b) {
        return diagonal(a.box) < diagonal(b.box);
    });

    // The first larger contour that covers a contour is its smallest enclosing one: its direct parent.
    std::vector<Ring> rings(n);
    std::vector<bool> ringMade(n, false);
    // Rings are converted on first use, since many contours may never get past the box test. The
    // vector has its full size from the start, so the two references handed to one covered_by call
    // stay valid.
    auto ring = [&](int32_t k) -> const Ring& {
        if (!ringMade[static_cast<size_t>(k)]) {
            rings[static_cast<size_t>(k)] = toRing(layer[static_cast<size_t>(k)]);
            ringMade[static_cast<size_t>(k)] = true;
        }
        return rings[static_cast<size_t>(k)];
    };
    std::vector<int32_t> parent(n, -1);
    for (size_t i = 0; i < n; ++i) {
        // A parent is searched only further on in the sorted order. Two identical contours
        // therefore cannot become each other's parent, which would make the depth walk below
        // endless.
        for (size_t j = i + 1; j < n; ++j) {
            // The cheap box test comes first and spares most far-apart pairs the polygon test.
            if (!sorted[j].box.contains(sorted[i].box)) continue;
            if (!bg::covered_by(ring(sorted[i].index), ring(sorted[j].index))) continue;
            parent[static_cast<size_t>(sorted[i].index)] = sorted[j].index;
            break;
        }
    }

    // Depth by walking up; parents are strictly larger, so the walk ends.
    std::vector<int> depth(n, 0);
    for (size_t k = 0; k < n; ++k)
        for (int32_t p = parent[k]; p >= 0; p = parent[static_cast<size_t>(p)]) ++depth[k];

    // Back to the layer's own order, so that groups follow the file's contours and not their size.
    std::vector<SlcContourRecord> byIndex(n);
    for (const SlcContourRecord& r : sorted) byIndex[static_cast<size_t>(r.index)] = r;
    std::vector<int> groupOf(n, -1);
    std::vector<SlcContourGroup> groups;
    for (size_t k = 0; k < n; ++k) {
        if (depth[k] % 2 != 0) continue;
        groupOf[k] = static_cast<int>(groups.size());
        groups.emplace_back();
        groups.back().records.push_back(byIndex[k]);
        groups.back().box = byIndex[k].box;
    }
    // A second pass, because a hole may come before its outer contour in the layer. An odd depth
    // means that a parent exists and has even depth, so its group was made above.
    for (size_t k = 0; k < n; ++k) {
        if (depth[k] % 2 == 0) continue;
        SlcContourGroup& g = groups[static_cast<size_t>(groupOf[static_cast<size_t>(parent[k])])];
        g.records.push_back(byIndex[k]);
        g.box.merge(byIndex[k].box);
    }
    return groups;
}

// Null data becomes an empty set of layers, so the other methods use data_ unchecked. Running out
// of OpenGL memory while the buffers are built leaves the constructor as std::bad_alloc.
RenderSlcData::RenderSlcData(tvmesh::SlcDataPtr data) : data_(std::move(data)) {
    if (!data_) data_ = std::make_shared<tvmesh::slc_data_t>();
    computeBox();
    buildBuffers();
    buildLayerRecords();
}

RenderSlcData::~RenderSlcData() { std::printf("Destory RenderSlcData\n"); }

size_t RenderSlcData::bufferBytes() const {
    size_t total = 0;
    for (const Chunk& c : chunks_) total += c.bytes;
    return total;
}

void RenderSlcData::computeBox() {
    SlcBox xy;
    for (const tvmesh::SlcLayer& layer : data_->layers)
        for (const tvmesh::Contour& c : layer) xy.merge(contourBox(c));
    const float top = data_->minZ + static_cast<float>(data_->layers.size()) * data_->layerThickness;
    box_ = tvmesh::BBox({xy.minX, xy.minY, data_->minZ}, {xy.maxX, xy.maxY, top});
}

void RenderSlcData::buildLayerRecords() {
    // Sized before the work is spread: each call then writes just its own element, and none moves
    // meanwhile.
    layers_.assign(data_->layers.size(), SlcLayerRecord());
    spreadOverThreads(layers_.size(), [this](size_t i, size_t) {
        SlcLayerRecord& record = layers_[i];
        record.groups = groupContours(data_->layers[i]);
        for (const SlcContourGroup& g : record.groups) record.box.merge(g.box);
    });
}

// Returns 0 or the OpenGL error code. built_ turns true only at the end, so after any early exit
// the next draw builds again from the start.
int RenderSlcData::buildBuffers() {
    // The result is dropped on purpose: an error still pending from earlier calls must not count
    // against this build.
    glErrorCode();
    chunks_.clear();
    built_ = false;

    const std::vector<tvmesh::SlcLayer>& layers = data_->layers;
    const float thickness = data_->layerThickness;
    std::vector<float> z(layers.size());
    for (size_t i = 0; i < z.size(); ++i) z[i] = i == 0 ? data_->minZ : z[i - 1] + thickness;
    size_t count = 0;
    Staging staging;
    // Tessellated a batch at a time, so that only one batch's triangles wait for their buffers.
    for (size_t first = 0; first < layers.size(); first += CAP_BATCH) {
        const size_t n = std::min(CAP_BATCH, layers.size() - first);
        const std::vector<std::vector<uint32_t>> caps = tessellateCaps(&layers[first], &z[first], n);
        for (size_t k = 0; k < n; ++k) {
            // Tested before a layer is added, so a layer is never split and a chunk may exceed the
            // limit by its last layer. A layer of 1,000 cap points counts as 3,000.
            if (count > static_cast<size_t>(POINTS_PER_CHUNK)) {
                if (const unsigned code = addChunk(staging)) return failed(code);
                // Cleared, not freed: the next chunk reuses the memory.
                staging.vertices.clear();
                staging.indices.clear();
                staging.layers.clear();
                count = 0;
            }
            addLayer(staging, layers[first + k], z[first + k], thickness, caps[k]);
            count += 3 * capPointCount(layers[first + k]);
        }
    }
    if (!staging.layers.empty())
        if (const unsigned code = addChunk(staging)) return failed(code);
    built_ = true;
    return 0;
}

// Gives up the whole build, dropping the chunks already uploaded. Running out of memory sets the
// flag and throws; other errors go back to the caller as their code.
int RenderSlcData::failed(unsigned code) {
    std::printf("[%s, %d]: OpenGL Error, ErrorCode = %d, ErrorString = %s\n", __FILE__, __LINE__,
                static_cast<int>(code), reinterpret_cast<const char*>(gluErrorString(code)));
    chunks_.clear();
    if (code == GL_OUT_OF_MEMORY) {
        renderError_ = true;
        throw std::bad_alloc();
    }
    return static_cast<int>(code);
}

// Appends one layer as bottom cap points, top cap points, then walls with normals. The span
// records where each part starts, in bytes, as OpenGL wants offsets into a bound buffer.
void RenderSlcData::addLayer(Staging& staging, const tvmesh::SlcLayer& layer, float z, float thickness,
                             const std::vector<uint32_t>& caps) {
    LayerSpan span;
    span.capIndices = staging.indices.size() * sizeof(uint32_t);
    span.capIndexCount = caps.size();
    staging.indices.insert(staging.indices.end(), caps.begin(), caps.end());

    std::vector<float>& out = staging.vertices;
    span.capVertices = out.size() * sizeof(float);
    span.capPoints = capPointCount(layer);
    const auto top = static_cast<float>(static_cast<double>(z) + thickness);
    out.resize(out.size() + 2 * 3 * span.capPoints);
    // Taken after the resize, which may move the storage.
    float* v = out.data() + span.capVertices / sizeof(float);
    // Point 0 of each contour is left out, so capPointCount and the cap indices must number the
    // points the same way. A 5-point contour gives 4 points per cap, 2 * 3 * 4 = 24 floats for
    // both.
    for (const float height : {z, top})
        for (const tvmesh::Contour& c : layer)
            for (size_t k = 1; k < c.size(); ++k) *v++ = c[k].x, *v++ = c[k].y, *v++ = height;

    span.walls = out.size() * sizeof(float);
    span.wallVertices = appendWalls(out, layer, z, thickness);
    staging.layers.push_back(span);
}

// Returns 0 or an error code; a buffer that cannot be created is reported as GL_INVALID_OPERATION.
// The chunk joins chunks_ only after both uploads passed the error check.
unsigned RenderSlcData::addChunk(const Staging& staging) {
    Chunk chunk;
    if (!chunk.vertices.create() || !chunk.indices.create()) return GL_INVALID_OPERATION;
    chunk.vertices.bind();
    chunk.vertices.allocate(staging.vertices.data(), static_cast<int>(staging.vertices.size() * sizeof(float)));
    chunk.vertices.release();
    chunk.indices.bind();
    chunk.indices.allocate(staging.indices.data(), static_cast<int>(staging.indices.size() * sizeof(uint32_t)));
    chunk.indices.release();
    if (const unsigned code = glErrorCode()) return code;
    chunk.bytes = staging.vertices.size() * sizeof(float) + staging.indices.size() * sizeof(uint32_t);
    chunk.layers = staging.layers;
    // Copies of a QOpenGLBuffer share one buffer object, so this copies no vertex data and the
    // buffers outlive the local chunk.
    chunks_.push_back(chunk);
    return 0;
}

void RenderSlcData::draw() {
    if (!built_) {
        // Drawing happens inside the view's passes: a failed build stays visible as the render
        // error flag (out of memory), which the scene acts on, instead of unwinding through the
        // pass; without a tessellator the part is not drawn.
        try {
            buildBuffers();
        } catch (const std::exception&) {
            return;
        }
    }
    // Also the way out after a build that returned an error code, since failed has emptied the
    // chunks.
    if (chunks_.empty()) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (Chunk& chunk : chunks_) drawChunk(chunk);
    // With a buffer still bound, later code that passes plain memory pointers would have them read
    // as offsets.
    QOpenGLBuffer::release(QOpenGLBuffer::VertexBuffer);
    QOpenGLBuffer::release(QOpenGLBuffer::IndexBuffer);
    glPopClientAttrib();
}

void RenderSlcData::drawChunk(Chunk& chunk) {
    chunk.vertices.bind();
    chunk.indices.bind();
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    for (const LayerSpan& span : chunk.layers) {
        // Cap vertices carry no normals; with the array off, the single glNormal3f value holds for
        // the whole cap.
        glDisableClientState(GL_NORMAL_ARRAY);
        const auto count = static_cast<GLsizei>(span.capIndexCount);
        // The bottom cap facing down, then the top cap facing up, both by the same triangles.
        glNormal3f(0, 0, -1);
        glVertexPointer(3, GL_FLOAT, 0, at(span.capVertices));
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, at(span.capIndices));
        glNormal3f(0, 0, 1);
        // The top points follow the bottom ones in the same order: with 4 points per cap they
        // start 4 * 3 * 4 = 48 bytes later.
        glVertexPointer(3, GL_FLOAT, 0, at(span.capVertices + span.capPoints * 3 * sizeof(float)));
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, at(span.capIndices));
        glEnableClientState(GL_NORMAL_ARRAY);
        // Walls interleave position and normal, so both pointers step 24 bytes and the normals
        // start 12 bytes in.
        glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), at(span.walls));
        glNormalPointer(GL_FLOAT, 6 * sizeof(float), at(span.walls + 3 * sizeof(float)));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(span.wallVertices));
    }
}

}  // namespace graph
