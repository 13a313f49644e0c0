#pragma once
// Small meshes and checks shared by the repair tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mesh/Vec.h"
#include "mesh/repair/MeshRepair.h"
#include "mesh/repair/ModelRepairData.h"

namespace repair_test {

using tvmesh::Vec3;
using tvrepair::MeshArrays;

inline MeshArrays makeArrays(const std::vector<Vec3>& points, const std::vector<uint32_t>& indices) {
    MeshArrays a;
    for (const Vec3& p : points) a.vertexCoords.insert(a.vertexCoords.end(), {p.x, p.y, p.z});
    a.indices = indices;
    a.faceNormals.assign(indices.size(), 0.0f);
    return a;
}

// The unit cube, every face wound outward; vertex 4 + k is the top corner above vertex k.
inline std::vector<Vec3> cubePoints(Vec3 offset = {}) {
    std::vector<Vec3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (Vec3& v : p) v += offset;
    return p;
}
inline std::vector<uint32_t> cubeIndices(uint32_t base = 0) {
    std::vector<uint32_t> idx = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    for (uint32_t& i : idx) i += base;
    return idx;
}

// The cube without its top square (the two faces on vertices 4 to 7): ten faces.
inline std::vector<uint32_t> openCubeIndices(uint32_t base = 0) {
    std::vector<uint32_t> idx = cubeIndices(base);
    idx.erase(idx.begin() + 6, idx.begin() + 12);
    return idx;
}

// Builds the repair data, failing the test when that fails.
inline tvrepair::RepairDataPtr build(const MeshArrays& a) {
    testing::internal::CaptureStdout();
    tvrepair::RepairDataPtr d = tvrepair::createRepairData(a);
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(d);
    return d;
}

// Runs f with standard output captured and returns what it printed.
template <class F>
std::string captured(F&& f) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

inline std::vector<int> liveFaces(const tvrepair::ModelRepairData& d) {
    std::vector<int> ids;
    for (const tvrepair::RepairFace* f : d.faceNodes)
        if (!f->isDeleted()) ids.push_back(static_cast<int>(f->id));
    return ids;
}

// Every edge used by exactly two faces, once in each direction.
inline ::testing::AssertionResult closedAndConsistent(const std::vector<uint32_t>& idx) {
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int k = 0; k < 3; ++k) ++directed[{idx[t + k], idx[t + (k + 1) % 3]}];
    for (const auto& [e, n] : directed) {
        if (n != 1) return ::testing::AssertionFailure() << "edge " << e.first << "-" << e.second << " used " << n << " times";
        if (!directed.count({e.second, e.first}))
            return ::testing::AssertionFailure() << "edge " << e.first << "-" << e.second << " has no opposite";
    }
    return ::testing::AssertionSuccess();
}

inline double signedVolume(const MeshArrays& m) {
    auto p = [&](uint32_t i) { return Vec3{m.vertexCoords[3 * i], m.vertexCoords[3 * i + 1], m.vertexCoords[3 * i + 2]}; };
    double v = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        v += p(m.indices[t]).dot(p(m.indices[t + 1]).cross(p(m.indices[t + 2]))) / 6.0;
    return v;
}

}  // namespace repair_test
