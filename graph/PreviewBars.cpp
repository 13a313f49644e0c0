#include "PreviewBars.h"

#include <malloc.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <new>
#include <stdexcept>

#include "GlError.h"

namespace graph {

namespace {

// The unit bar: along x from 0 to 1, 1 wide and 1 high, the ends open.
constexpr float kCorners[8][3] = {{0, -0.5f, -0.5f}, {1, -0.5f, -0.5f}, {1, -0.5f, 0.5f}, {0, -0.5f, 0.5f},
                                  {0, 0.5f, -0.5f},  {1, 0.5f, -0.5f},  {1, 0.5f, 0.5f},  {0, 0.5f, 0.5f}};
// Per corner, the side whose normal it carries: the matrix column across that side and its sign.
// Only corners 2, 6, 3 and 5 end triangles; the others carry a side of theirs too.
constexpr int kSideColumn[8] = {1, 2, 1, 2, 1, 2, 1, 2};
constexpr float kSideSign[8] = {-1, -1, -1, 1, 1, -1, 1, 1};

// Free memory kept at the top of the heap, bytes.
constexpr int KEEP_FREE_HEAP_TOP = 64 << 20;
// Grid steps from a block's centre to its farthest corner, and the packed normal's unit.
constexpr float GRID_REACH = 32767;
constexpr float NORMAL_SCALE = 32767;
// Blocks drawn before the drawing waits for what it asked. llvmpipe bins triangles faster than its
// threads fill them in and queues the binned work, tens of megabytes per queued part: a 10-million
// bar preview's frame held 1.5 GB of it. Waiting every 128 blocks (a million triangles) keeps the
// queue short; llvmpipe drew the frames no slower (bench_gcode_preview), and a graphics card draws
// a million triangles in about a millisecond, so its few waits a frame hardly count either.
constexpr size_t BLOCKS_PER_WAIT = 128;

}  // namespace

void keepFreedDrawingMemory() { mallopt(M_TRIM_THRESHOLD, KEEP_FREE_HEAP_TOP); }

// Two triangles per side (-y, +y, +z, -z), each side's ending at one corner: 2, 6, 3 and 5.
const uint16_t BAR_TRIANGLES[PreviewBars::INDICES] = {0, 1, 2, 3, 0, 2, 5, 4, 6, 4, 7, 6,
                                                      2, 6, 3, 6, 7, 3, 1, 0, 5, 0, 4, 5};

std::array<BarVertex, PreviewBars::CORNERS> barCorners(const GcodePath& path) {
    const std::array<float, 16> matrix = path.matrix();
    const float* m = matrix.data();
    std::array<BarVertex, PreviewBars::CORNERS> out;
    for (int k = 0; k < 8; ++k) {
        const float* c = kCorners[k];
        const float* column = m + 4 * kSideColumn[k];
        const float length = std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
        // A bar of no height (a move without thickness) has no column to take its top's normal
        // from: zero keeps it finite, and such a bar has no sides to light.
        const float scale = length > 0 ? kSideSign[k] / length : 0;
        for (int i = 0; i < 3; ++i) {
            out[k].position[i] = m[i] * c[0] + m[4 + i] * c[1] + m[8 + i] * c[2] + m[12 + i];
            out[k].normal[i] = column[i] * scale;
        }
    }
    return out;
}

void PreviewBars::addLayer(const PathLayer& layer) {
    if (!indices_.isCreated()) makeIndices();
    const size_t blocksBefore = blocks_.size();
    try {
        std::array<uint32_t, PASSES> ends{};
        std::vector<BarVertex> corners;
        for (int pass = 0; pass < PASSES; ++pass) {
            addPass(corners, pass < 2 ? layer.modelRuns() : layer.supportRuns(), pass % 2 == 0 ? 2 : 1);
            ends[static_cast<size_t>(pass)] = static_cast<uint32_t>(blocks_.size());
        }
        ends_.push_back(ends);
    } catch (...) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(blocksBefore), blocks_.end());
        throw;
    }
}

void PreviewBars::addPass(std::vector<BarVertex>& corners, const std::vector<SegmentRun>& runs, int extruder) {
    corners.clear();
    for (const SegmentRun& run : runs)
        for (const GcodePath& path : run.segments) {
            if (path.skip || path.extruder != extruder) continue;
            const std::array<BarVertex, CORNERS> bar = barCorners(path);
            corners.insert(corners.end(), bar.begin(), bar.end());
            if (corners.size() < BARS_PER_BLOCK * CORNERS) continue;
            addBlock(corners);
            corners.clear();
        }
    if (!corners.empty()) addBlock(corners);
}

namespace {

// A buffer of the current context's share group holding the bytes.
QOpenGLBuffer makeBuffer(QOpenGLBuffer::Type type, const void* data, size_t bytes) {
    QOpenGLBuffer buffer(type);
    glErrorCode();
    if (!buffer.create()) throw std::runtime_error("no OpenGL buffer");
    buffer.bind();
    buffer.allocate(data, static_cast<int>(bytes));
    buffer.release();
    if (glErrorCode() == GL_OUT_OF_MEMORY) throw std::bad_alloc();
    return buffer;
}

}  // namespace

void PreviewBars::makeIndices() {
    std::vector<uint16_t> indices(BARS_PER_BLOCK * INDICES);
    for (size_t bar = 0; bar < BARS_PER_BLOCK; ++bar)
        for (int k = 0; k < INDICES; ++k)
            indices[bar * INDICES + static_cast<size_t>(k)] = static_cast<uint16_t>(bar * CORNERS + BAR_TRIANGLES[k]);
    indices_ = makeBuffer(QOpenGLBuffer::IndexBuffer, indices.data(), indices.size() * sizeof(uint16_t));
}

void PreviewBars::addBlock(const std::vector<BarVertex>& corners) {
    Block block;
    block.bars = static_cast<int>(corners.size() / CORNERS);
    // The grid is centred on the block's corners and reaches the farthest of them in 32,767 steps.
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const BarVertex& c : corners)
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], c.position[i]);
            high[i] = std::max(high[i], c.position[i]);
        }
    float reach = 0;
    for (int i = 0; i < 3; ++i) {
        block.origin[i] = (low[i] + high[i]) / 2;
        reach = std::max(reach, (high[i] - low[i]) / 2);
    }
    block.step = reach > 0 ? reach / GRID_REACH : 1;
    std::vector<PackedBarVertex> packed(corners.size());
    for (size_t k = 0; k < corners.size(); ++k)
        for (int i = 0; i < 3; ++i) {
            const float steps = std::round((corners[k].position[i] - block.origin[i]) / block.step);
            packed[k].position[i] = static_cast<int16_t>(std::min(std::max(steps, -GRID_REACH), GRID_REACH));
            packed[k].normal[i] = static_cast<int16_t>(std::lround(corners[k].normal[i] * NORMAL_SCALE));
        }
    block.vertices = makeBuffer(QOpenGLBuffer::VertexBuffer, packed.data(), packed.size() * sizeof(PackedBarVertex));
    blocks_.push_back(std::move(block));
}

void PreviewBars::draw(int pass, size_t layers) {
    if (blocks_.empty() || !indices_.isCreated()) return;
    const size_t shown = std::min(layers, ends_.size());
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    indices_.bind();
    // The grid's scale reaches the normals too; they are lit only once made unit length again.
    glPushAttrib(GL_TRANSFORM_BIT);
    glEnable(GL_NORMALIZE);
    glMatrixMode(GL_MODELVIEW);
    const auto p = static_cast<size_t>(pass);
    size_t drawn = 0;
    for (size_t i = 0; i < shown; ++i) {
        const uint32_t begin = p > 0 ? ends_[i][p - 1] : i > 0 ? ends_[i - 1][PASSES - 1] : 0;
        for (uint32_t b = begin; b < ends_[i][p]; ++b) {
            Block& block = blocks_[b];
            block.vertices.bind();
            glVertexPointer(3, GL_SHORT, sizeof(PackedBarVertex), nullptr);
            glNormalPointer(GL_SHORT, sizeof(PackedBarVertex),
                            reinterpret_cast<const void*>(offsetof(PackedBarVertex, normal)));
            glPushMatrix();
            glTranslatef(block.origin[0], block.origin[1], block.origin[2]);
            glScalef(block.step, block.step, block.step);
            glDrawElements(GL_TRIANGLES, block.bars * INDICES, GL_UNSIGNED_SHORT, nullptr);
            glPopMatrix();
            if (++drawn % BLOCKS_PER_WAIT == 0) glFinish();
        }
    }
    glPopAttrib();
    QOpenGLBuffer::release(QOpenGLBuffer::VertexBuffer);
    indices_.release();
    glPopClientAttrib();
}

size_t PreviewBars::bytes() const {
    size_t total = indices_.isCreated() ? BARS_PER_BLOCK * INDICES * sizeof(uint16_t) : 0;
    for (const Block& b : blocks_) total += static_cast<size_t>(b.bars) * CORNERS * sizeof(PackedBarVertex);
    return total;
}

}  // namespace graph
