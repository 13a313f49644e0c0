#pragma once
// Helpers of the support generation tests: fixtures, inputs, progress records and results as
// plain centre lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "mesh/MeshIo.h"
#include "support/SupportGeneratorImpl.h"

namespace support_test {

inline tvmesh::MeshPtr loadFixture(const std::string& file) {
    tvmesh::MeshPtr mesh = tvmesh::loadMesh(std::string(MONDREL_TEST_DATA) + "/support/" + file);
    EXPECT_TRUE(mesh) << file;
    return mesh;
}

// Every mesh in place, with its own box as its bounds.
inline support::SupportInput inputOf(const std::vector<tvmesh::MeshPtr>& meshes) {
    support::SupportInput in;
    for (const tvmesh::MeshPtr& m : meshes) {
        in.meshes.push_back({m, tvmesh::Mat4(), m->bbox});
        in.bounds.merge(m->bbox);
    }
    return in;
}

struct ProgressLog {
    std::vector<unsigned> values;

    static void record(unsigned percent, void* user) { static_cast<ProgressLog*>(user)->values.push_back(percent); }
    bool nonDecreasing() const { return std::is_sorted(values.begin(), values.end()); }
    // Whether the given values appear in this order (other values may lie between them).
    bool containsInOrder(const std::vector<unsigned>& wanted) const {
        auto it = values.begin();
        for (const unsigned w : wanted) {
            it = std::find(it, values.end(), w);
            if (it == values.end()) return false;
            ++it;
        }
        return true;
    }
    friend std::ostream& operator<<(std::ostream& os, const ProgressLog& log) {
        for (const unsigned v : log.values) os << v << ' ';
        return os;
    }
};

// All centre lines of the results, children after their parent.
inline std::vector<std::vector<tvmesh::Vec3>> centreLines(const support::SupportLists& results) {
    std::vector<std::vector<tvmesh::Vec3>> lines;
    std::vector<const support::SupportStructure*> stack;
    for (const auto& list : results)
        for (const auto& s : list) stack.push_back(s.get());
    while (!stack.empty()) {
        const support::SupportStructure* s = stack.back();
        stack.pop_back();
        lines.push_back(s->points);
        for (const auto& c : s->children) stack.push_back(c.get());
    }
    return lines;
}

}  // namespace support_test
