#pragma once
// A G-code preview's bars in vertex buffers, made once when the preview is made: per layer and
// drawing pass, blocks of up to BARS_PER_BLOCK bars of eight packed corners each, all drawn through
// one index buffer that every block shares. A frame then takes a few calls per layer shown instead of
// a matrix and a call per segment, and the triangles, their order and their colours stay those of
// one unit bar placed by each segment's matrix.
#include <QOpenGLBuffer>

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GcodePath.h"

namespace graph {

// One corner of a bar: where it lies and the normal it is lit with.
struct BarVertex {
    float position[3];
    float normal[3];
};

// A corner as the buffers keep it, at half the size of a BarVertex (a preview holds millions): the
// position in steps of its block's grid, which spans the block's bars in 65,535 steps (under 5 um
// on a plate of 300 mm, far below a pixel), and the unit normal times 32,767.
struct PackedBarVertex {
    int16_t position[3];
    int16_t normal[3];
};

class PreviewBars {
public:
    // Model paths of extruder 2, of extruder 1, then support paths of extruder 2, of extruder 1.
    static constexpr int PASSES = 4;
    // Bars per block, and so per draw call. A 16-bit index reaches 8,192 bars; llvmpipe drew a
    // 100 MB print's preview somewhat faster in calls of 1,024 (2.8 against 3.5 s a frame).
    static constexpr size_t BARS_PER_BLOCK = 1024;
    static constexpr int CORNERS = 8;
    static constexpr int INDICES = 24;

    // Appends the layer's drawn segments. Needs a current OpenGL context: the buffers belong to
    // its share group. Throws std::bad_alloc when OpenGL runs out of memory and std::runtime_error
    // when no buffer can be made; the layer is then not added.
    void addLayer(const PathLayer& layer);
    // One pass over the first `layers` layers, with the material and state the caller set. Needs a
    // context sharing objects with the one the buffers were made in.
    void draw(int pass, size_t layers);
    size_t layerCount() const { return ends_.size(); }
    // Bytes held in buffers.
    size_t bytes() const;

private:
    struct Block {
        QOpenGLBuffer vertices;
        int bars = 0;
        // Where the grid's step 0 lies and the step, mm.
        float origin[3] = {0, 0, 0};
        float step = 1;
    };

    void makeIndices();
    // The pass's bars of the runs, a block whenever `corners` (reused, as scratch) holds a full one.
    void addPass(std::vector<BarVertex>& corners, const std::vector<SegmentRun>& runs, int extruder);
    void addBlock(const std::vector<BarVertex>& corners);

    QOpenGLBuffer indices_{QOpenGLBuffer::IndexBuffer};
    std::vector<Block> blocks_;
    // Per layer and pass, one past the pass's last block; blocks run layer by layer, pass by pass.
    std::vector<std::array<uint32_t, PASSES>> ends_;
};

// Lets the process keep freed memory at the top of its heap instead of handing it back at once.
// llvmpipe frees memory there after each draw, and glibc's malloc, which returns a free top above
// 128 KB to the system, then had it asked for again on the next draw: a 100 MB print's preview
// took 11 to 32 s a frame instead of 2.6 s, most of it in page faults (bench_gcode_preview).
void keepFreedDrawingMemory();

// The unit bar's triangles by corner, in drawing order.
extern const uint16_t BAR_TRIANGLES[PreviewBars::INDICES];

// The unit bar's eight corners under the segment's matrix. Under flat shading a triangle takes the
// colour lit at its last corner; the bar's triangles are ordered so that the four faces end at
// four different corners, and those corners carry their face's normal.
std::array<BarVertex, PreviewBars::CORNERS> barCorners(const GcodePath& path);

}  // namespace graph
