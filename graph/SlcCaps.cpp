/*
 * Turns the contours of slice layers into index triangles, spreading the layers over threads.
 * tessellateCaps makes one Tessellator per thread and gives spreadOverThreads a job that writes a
 * layer's triangles to that layer's own slot. GLU calls back into tessBegin, tessVertex and
 * tessEnd, which share a CapTriangles passed as polygon data. The indices follow the order in
 * which capPointCount counts points, so both must skip the same ones.
 */
#include "SlcCaps.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace graph {

namespace {

// The most threads the caps are shared out among, however many cores there are.
constexpr size_t MAX_THREADS = 8;

// The tessellator's output for one layer. Strips and fans are unrolled into triangles wound as
// OpenGL winds them.
struct CapTriangles {
    const GLdouble* points = nullptr;  // the layer's vertex buffer
    GLenum type = GL_TRIANGLES;
    std::vector<uint32_t> primitive;
    std::vector<uint32_t>* out = nullptr;
};

void GLAPIENTRY tessBegin(GLenum type, void* data) {
    auto* cap = static_cast<CapTriangles*>(data);
    cap->type = type;
    cap->primitive.clear();
}

// The vertex data is the address handed to gluTessVertex, so its distance from the buffer's start
// gives the index: 12 doubles in is point 4.
void GLAPIENTRY tessVertex(void* vertex, void* data) {
    auto* cap = static_cast<CapTriangles*>(data);
    cap->primitive.push_back(static_cast<uint32_t>((static_cast<const GLdouble*>(vertex) - cap->points) / 3));
}

// In a strip, odd k swaps the first two corners to keep the winding: points 0, 1, 2, 3 give (0, 1,
// 2), then (2, 1, 3). Separate triangles are taken at k = 2, 5, 8 and so on.
void GLAPIENTRY tessEnd(void* data) {
    auto* cap = static_cast<CapTriangles*>(data);
    const std::vector<uint32_t>& p = cap->primitive;
    for (size_t k = 2; k < p.size(); ++k) {
        if (cap->type == GL_TRIANGLE_FAN)
            cap->out->insert(cap->out->end(), {p[0], p[k - 1], p[k]});
        else if (cap->type == GL_TRIANGLE_STRIP && k % 2 == 1)
            cap->out->insert(cap->out->end(), {p[k - 1], p[k - 2], p[k]});
        else if (cap->type == GL_TRIANGLE_STRIP || k % 3 == 2)
            cap->out->insert(cap->out->end(), {p[k - 2], p[k - 1], p[k]});
    }
}

class Tessellator {
public:
    Tessellator() : tess_(gluNewTess()) {
        if (!tess_) throw std::runtime_error("gluNewTess");
        gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(tessBegin));
        gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(tessVertex));
        gluTessCallback(tess_, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(tessEnd));
    }
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;
    ~Tessellator() { gluDeleteTess(tess_); }

    std::vector<uint32_t> triangles(const tvmesh::SlcLayer& layer, float z) {
        // The tessellator reads vertices by address when the polygon ends: reserved, never moved.
        vertices_.clear();
        vertices_.reserve(3 * capPointCount(layer));
        std::vector<uint32_t> out;
        CapTriangles cap;
        cap.points = vertices_.data();
        cap.out = &out;
        gluTessBeginPolygon(tess_, &cap);
        for (const tvmesh::Contour& c : layer) {
            gluTessBeginContour(tess_);
            for (size_t k = 1; k < c.size(); ++k) {
                vertices_.insert(vertices_.end(), {c[k].x, c[k].y, z});
                double* v = &vertices_[vertices_.size() - 3];
                gluTessVertex(tess_, v, v);
            }
            gluTessEndContour(tess_);
        }
        gluTessEndPolygon(tess_);
        return out;
    }

private:
    GLUtesselator* tess_;
    std::vector<double> vertices_;
};

}  // namespace

// Empty contours are tested for because size() - 1 would wrap around. A closed square stored as 5
// points counts 4.
size_t capPointCount(const tvmesh::SlcLayer& layer) {
    size_t n = 0;
    for (const tvmesh::Contour& c : layer) n += c.empty() ? 0 : c.size() - 1;
    return n;
}

std::vector<std::vector<uint32_t>> tessellateCaps(const tvmesh::SlcLayer* layers, const float* z, size_t count) {
    std::vector<std::unique_ptr<Tessellator>> tessellators;
    // spreadOverThreads uses the same count, so each thread index has its own tessellator and
    // vertex buffer.
    for (size_t t = 0; t < spreadThreadCount(count); ++t) tessellators.push_back(std::make_unique<Tessellator>());
    std::vector<std::vector<uint32_t>> out(count);
    spreadOverThreads(count, [&](size_t i, size_t t) { out[i] = tessellators[t]->triangles(layers[i], z[i]); });
    return out;
}

size_t spreadThreadCount(size_t count) {
    // hardware_concurrency may return 0 when it cannot tell. With no items the result is still 1.
    const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
    return std::max<size_t>(1, std::min({count, cores, MAX_THREADS}));
}

void spreadOverThreads(size_t count, const std::function<void(size_t, size_t)>& work) {
    const size_t threads = spreadThreadCount(count);
    // One slot per thread, so no lock is needed. A thread that throws drops the rest of its own
    // share while the others go on.
    std::vector<std::exception_ptr> errors(threads);
    auto run = [&](size_t t) {
        try {
            for (size_t i = t; i < count; i += threads) work(i, t);
        } catch (...) {
            errors[t] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) {
        // Without another thread, this one does that thread's share.
        try {
            pool.emplace_back(run, t);
        } catch (const std::system_error&) {
            run(t);
        }
    }
    // The calling thread takes share 0. run lets no exception out, so the joins are reached;
    // destroying a joinable std::thread would end the program.
    run(0);
    for (std::thread& thread : pool) thread.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace graph
