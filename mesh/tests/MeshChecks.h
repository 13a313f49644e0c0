#pragma once
// Invariants that every closed mesh made or read by the mesh library should keep, and a check of
// written files by admesh, an independent program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "mesh/Mesh.h"

namespace mesh_checks {

// Every edge of a closed, consistently wound mesh is used once in each direction.
inline void expectClosedAndConsistent(const tvmesh::Mesh& m) {
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t < m.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) ++edges[{m.indices[3 * t + k], m.indices[3 * t + (k + 1) % 3]}];
    for (const auto& [e, n] : edges) {
        EXPECT_EQ(n, 1) << e.first << "-" << e.second;
        EXPECT_EQ(edges.count({e.second, e.first}), 1u) << e.first << "-" << e.second;
    }
}

// Positive for an outward-wound closed mesh.
inline double signedVolume(const tvmesh::Mesh& m) {
    double v = 0;
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        const tvmesh::Vec3 a = m.vertices[m.indices[3 * t]], b = m.vertices[m.indices[3 * t + 1]],
                           c = m.vertices[m.indices[3 * t + 2]];
        v += a.dot(b.cross(c)) / 6.0;
    }
    return v;
}

// What a shell command prints on standard output; empty when it cannot run.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
    return out;
}

// admesh's report on an STL file; empty when admesh is not installed.
inline std::string admeshReport(const std::string& stlPath) { return commandOutput("admesh '" + stlPath + "'"); }

// The first number after a label of admesh's report ("Backwards edges", "Number of parts"...); -1 if absent.
inline double admeshValue(const std::string& report, const std::string& label) {
    const size_t at = report.find(label);
    if (at == std::string::npos) return -1;
    const size_t colon = report.find(':', at);
    return colon == std::string::npos ? -1 : std::atof(report.c_str() + colon + 1);
}

// A little-endian value at a byte offset of a file's contents.
template <typename T>
T valueAt(const std::string& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

}  // namespace mesh_checks
