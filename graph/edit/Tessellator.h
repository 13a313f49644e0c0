#pragma once
// Polygons with holes turned into triangles by the GLU tessellator of the system's GLU library. It
// needs no OpenGL context, so it also runs on threads that never draw.
//
// GLU's defaults hold: the odd winding rule (a point is inside when a ray from it crosses the
// contours an odd number of times, so holes need no particular direction) and a normal that GLU
// computes from the contours; the triangles wind counter-clockwise around that normal. No combine
// callback is given, so contours that cross one another, which would need new vertices, make GLU
// report an error instead of triangles; vertices that merely coincide are fine.
//
// The callbacks collect into one state shared by the whole process: only one tessellation may run
// at a time, whichever Tessellator runs it. Every run starts from a clean error flag.
#include <cstdint>
#include <vector>

class GLUtesselator;

namespace graph {

class Tessellator {
public:
    // Throws std::runtime_error("gluNewTess") when GLU cannot make a tessellator.
    Tessellator();
    ~Tessellator();
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;

    // One polygon of `count` points, three doubles (x, y, z) each. A new contour begins at every
    // vertex number listed in `boundaries` (ascending; numbers at or past `count` are ignored).
    // What GLU delivers is appended, as vertex numbers: plain triangles three by three to
    // `triangles`; each fan to `fans` and each strip to `strips` as its vertex count n followed by
    // its n vertex numbers. True when GLU reported an error during this call.
    bool tessellate(const double* vertices, int count, const std::vector<int32_t>& boundaries,
                    std::vector<int32_t>& triangles, std::vector<int32_t>& fans, std::vector<int32_t>& strips);

    // The same, with every fan and then every strip turned into triangles of the same winding,
    // appended after GLU's plain triangles.
    bool tessellateToTriangles(const double* vertices, int count, const std::vector<int32_t>& boundaries,
                               std::vector<int32_t>& triangles);

    // Appends the triangles of every fan, then of every strip, as `tessellate` lists them: a fan
    // v0 v1 v2 v3 gives (v0 v1 v2) (v0 v2 v3); a strip v0 v1 v2 v3 gives (v0 v1 v2) (v2 v1 v3).
    static void appendAsTriangles(const std::vector<int32_t>& fans, const std::vector<int32_t>& strips,
                                  std::vector<int32_t>& triangles);

private:
    GLUtesselator* tess_;
};

}  // namespace graph
