#include "Tessellator.h"

#include <GL/glu.h>

#include <cstdint>
#include <exception>
#include <stdexcept>

namespace graph {

namespace {

constexpr GLenum kOutsidePrimitive = 0xFFFFFFFFu;

// GLU calls back through plain functions, so what they collect lives here, for the run in progress.
struct CallbackState {
    GLenum type = kOutsidePrimitive;
    size_t header = 0;  // position of the running fan's or strip's vertex count
    std::vector<int32_t>* triangles = nullptr;
    std::vector<int32_t>* fans = nullptr;
    std::vector<int32_t>* strips = nullptr;
    bool error = false;
    // An allocation failure inside a callback may not unwind through GLU's C frames; it is kept
    // here and thrown again once GLU has returned.
    std::exception_ptr failure;
};

CallbackState state;

std::vector<int32_t>* runningList() {
    if (state.type == GL_TRIANGLE_FAN) return state.fans;
    if (state.type == GL_TRIANGLE_STRIP) return state.strips;
    return nullptr;
}

template <class F>
void guarded(F f) {
    try {
        f();
    } catch (...) {
        if (!state.failure) state.failure = std::current_exception();
        state.error = true;
        state.type = kOutsidePrimitive;  // what follows of this primitive is refused
    }
}

void GLAPIENTRY onBegin(GLenum type) {
    state.type = type;
    if (type == GL_TRIANGLES) return;
    std::vector<int32_t>* list = runningList();
    if (!list) {
        state.error = true;
        return;
    }
    state.header = list->size();
    guarded([list] { list->push_back(0); });
}

void GLAPIENTRY onVertex(void* data) {
    const auto number = static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
    if (state.type == GL_TRIANGLES) {
        guarded([number] { state.triangles->push_back(number); });
    } else if (std::vector<int32_t>* list = runningList()) {
        guarded([list, number] {
            list->push_back(number);
            ++(*list)[state.header];
        });
    } else {
        state.error = true;
    }
}

void GLAPIENTRY onEnd() { state.type = kOutsidePrimitive; }

void GLAPIENTRY onError(GLenum) { state.error = true; }

template <class F>
_GLUfuncptr callback(F* f) {
    return reinterpret_cast<_GLUfuncptr>(f);
}

// Each primitive of the list: its vertex count n, then n vertex numbers. A count that runs past
// the end of the list ends the walk.
template <class Emit>
void forEachPrimitive(const std::vector<int32_t>& list, Emit emit) {
    for (size_t p = 0; p < list.size();) {
        const int32_t n = list[p];
        if (n < 0 || static_cast<size_t>(n) > list.size() - p - 1) return;
        emit(list.data() + p + 1, n);
        p += 1 + static_cast<size_t>(n);
    }
}

}  // namespace

Tessellator::Tessellator() : tess_(gluNewTess()) {
    if (!tess_) throw std::runtime_error("gluNewTess");
    gluTessCallback(tess_, GLU_TESS_BEGIN, callback(onBegin));
    gluTessCallback(tess_, GLU_TESS_VERTEX, callback(onVertex));
    gluTessCallback(tess_, GLU_TESS_END, callback(onEnd));
    gluTessCallback(tess_, GLU_TESS_ERROR, callback(onError));
}

Tessellator::~Tessellator() { gluDeleteTess(tess_); }

bool Tessellator::tessellate(const double* vertices, int count, const std::vector<int32_t>& boundaries,
                             std::vector<int32_t>& triangles, std::vector<int32_t>& fans,
                             std::vector<int32_t>& strips) {
    state = CallbackState();
    state.triangles = &triangles;
    state.fans = &fans;
    state.strips = &strips;
    gluTessBeginPolygon(tess_, nullptr);
    gluTessBeginContour(tess_);
    auto boundary = boundaries.begin();
    for (int j = 0; j < count; ++j) {
        if (boundary != boundaries.end() && *boundary == j) {
            gluTessEndContour(tess_);
            gluTessBeginContour(tess_);
            ++boundary;
        }
        // GLU only reads the coordinates, and keeps pointing at them until the polygon ends.
        gluTessVertex(tess_, const_cast<double*>(vertices + 3 * j), reinterpret_cast<void*>(static_cast<intptr_t>(j)));
    }
    gluTessEndContour(tess_);
    gluTessEndPolygon(tess_);
    const bool failed = state.error;
    const std::exception_ptr failure = state.failure;
    state = CallbackState();
    if (failure) std::rethrow_exception(failure);
    return failed;
}

bool Tessellator::tessellateToTriangles(const double* vertices, int count, const std::vector<int32_t>& boundaries,
                                        std::vector<int32_t>& triangles) {
    std::vector<int32_t> fans, strips;
    const bool failed = tessellate(vertices, count, boundaries, triangles, fans, strips);
    appendAsTriangles(fans, strips, triangles);
    return failed;
}

void Tessellator::appendAsTriangles(const std::vector<int32_t>& fans, const std::vector<int32_t>& strips,
                                    std::vector<int32_t>& triangles) {
    size_t extra = 0;
    auto countTriangles = [&](const int32_t*, int32_t n) {
        if (n > 2) extra += 3 * static_cast<size_t>(n - 2);
    };
    forEachPrimitive(fans, countTriangles);
    forEachPrimitive(strips, countTriangles);
    triangles.reserve(triangles.size() + extra);
    forEachPrimitive(fans, [&](const int32_t* v, int32_t n) {
        for (int32_t k = 2; k < n; ++k) triangles.insert(triangles.end(), {v[0], v[k - 1], v[k]});
    });
    // Every other triangle of a strip runs backwards along it; swapping its first two keeps the winding.
    forEachPrimitive(strips, [&](const int32_t* v, int32_t n) {
        for (int32_t k = 2; k < n; ++k) {
            if (k % 2 == 0) triangles.insert(triangles.end(), {v[k - 2], v[k - 1], v[k]});
            else triangles.insert(triangles.end(), {v[k - 1], v[k - 2], v[k]});
        }
    });
}

}  // namespace graph
