#pragma once
// The caps of slice-contour layers: each layer's contours tessellated by the GLU tessellator under
// the odd winding rule (holes stay open), as triangles by index into the layer's cap points: every
// contour's points but the first, which a closed contour repeats last. Tessellating needs no
// OpenGL context, so the layers are shared out among threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "mesh/Mesh.h"

namespace graph {

// Points of the layer's caps.
size_t capPointCount(const tvmesh::SlcLayer& layer);

// The triangles of `count` layers starting at `layers`, layer k at height z[k], one vector per
// layer. Throws std::runtime_error("gluNewTess") when no tessellator can be made.
std::vector<std::vector<uint32_t>> tessellateCaps(const tvmesh::SlcLayer* layers, const float* z, size_t count);

// Threads that spreadOverThreads uses for `count` items: one per core, no more than items.
size_t spreadThreadCount(size_t count);
// Calls work(i, thread) for every i below count, thread t of spreadThreadCount(count) taking
// i = t, t + threads, ...; rethrows the first exception a thread threw once all have ended.
void spreadOverThreads(size_t count, const std::function<void(size_t, size_t)>& work);

}  // namespace graph
