#pragma once
// Pictures, parameter records and solid checks shared by the relief tests.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "graph/ReliefParams.h"
#include "mesh/Mesh.h"
#include "testkit/TempDir.h"

inline void PrintTo(ReliefShape shape, std::ostream* out) { *out << "shape " << static_cast<int>(shape); }

namespace relief_test {

// Runs f with standard output captured (the builders and the repair print their steps there) and
// returns what it printed.
template <class F>
std::string quietly(F&& f) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

inline QImage greyPicture(int w, int h, int grey) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(grey, grey, grey));
    return image;
}

// Black on the left to white on the right.
inline QImage gradientPicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int g = w > 1 ? 255 * x / (w - 1) : 0;
            image.setPixel(x, y, qRgb(g, g, g));
        }
    return image;
}

inline QImage fixture(const std::string& name) { return QImage(QString::fromStdString(testkit::dataFile("relief/" + name))); }

// The dialog's usual values for every field, with the shape set.
inline ReliefParams params(ReliefShape shape) {
    ReliefParams p;
    p.shape = static_cast<int>(shape);
    p.width = 40;
    p.depth = 30;
    p.height = 20;
    p.reliefDepth = 2;
    p.patternThickness = 1;
    p.baseThickness = 1;
    p.topThickness = 2;
    p.bottomThickness = 2;
    p.sampleStep = 0.2f;
    p.topDiameter = 20;
    p.bottomDiameter = 20;
    p.equatorialRadius = 10;
    p.ellipsoidMode = 0;
    p.darkerIsThicker = true;
    return p;
}

inline tvmesh::Vec3 corner(const tvmesh::Mesh& m, size_t t, int k) { return m.vertices[m.indices[3 * t + k]]; }

// Signed volume of the triangles [first, last): positive when they enclose space wound outward.
inline double signedVolume(const tvmesh::Mesh& m, size_t first = 0, size_t last = size_t(-1)) {
    double v = 0;
    for (size_t t = first; t < std::min(last, m.triangleCount()); ++t)
        v += corner(m, t, 0).dot(corner(m, t, 1).cross(corner(m, t, 2))) / 6.0;
    return v;
}

// Every edge used exactly twice, once in each direction, after mapping each vertex through `same`
// (vertices that stand for one another, like a cylinder's seam points).
inline testing::AssertionResult closedThroughVertices(const tvmesh::Mesh& m,
                                                      const std::map<uint32_t, uint32_t>& same = {}) {
    const auto id = [&same](uint32_t v) {
        const auto it = same.find(v);
        return it == same.end() ? v : it->second;
    };
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (size_t t = 0; t < m.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) ++directed[{id(m.indices[3 * t + k]), id(m.indices[3 * t + (k + 1) % 3])}];
    for (const auto& [e, n] : directed) {
        if (n != 1) return testing::AssertionFailure() << "edge " << e.first << "-" << e.second << " used " << n << " times";
        if (!directed.count({e.second, e.first}))
            return testing::AssertionFailure() << "edge " << e.first << "-" << e.second << " has no partner";
    }
    return testing::AssertionSuccess();
}

}  // namespace relief_test
