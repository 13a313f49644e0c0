#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "FaceWinding.h"
#include "mesh/Simple3DObject.h"

namespace {

// Cubes of the given edges at the given places, each face wound outward, in one mesh.
tvmesh::Mesh cubes(const std::vector<std::pair<float, tvmesh::Vec3>>& placed) {
    tvmesh::Mesh mesh;
    for (const auto& [edge, at] : placed) {
        const tvmesh::MeshPtr cube = Simple3DObject::makeCube(edge);
        const auto first = uint32_t(mesh.vertices.size());
        for (const tvmesh::Vec3& v : cube->vertices) mesh.vertices.push_back({v.x + at.x, v.y + at.y, v.z + at.z});
        for (const uint32_t i : cube->indices) mesh.indices.push_back(first + i);
    }
    return mesh;
}

void reverse(tvmesh::Mesh& mesh, size_t face) { std::swap(mesh.indices[3 * face + 1], mesh.indices[3 * face + 2]); }

TEST(FaceWinding, TurnsTheFacesWoundAgainstTheirShell) {
    const struct {
        const char* name;
        std::function<tvmesh::Mesh()> make;
        std::set<size_t> turned;
    } rows[] = {
        {"consistent cube", [] { return cubes({{10, {0, 0, 0}}}); }, {}},
        {"one face reversed", [] { auto m = cubes({{10, {0, 0, 0}}}); reverse(m, 4); return m; }, {4}},
        {"inside out throughout",
         [] {
             auto m = cubes({{10, {0, 0, 0}}});
             for (size_t f = 0; f < 12; ++f) reverse(m, f);
             return m;
         },
         {}},
        // Six faces of equal area each way: the shell turns to enclose a positive volume.
        {"every second face reversed",
         [] {
             auto m = cubes({{10, {0, 0, 0}}});
             for (size_t f = 0; f < 12; f += 2) reverse(m, f);
             return m;
         },
         {0, 2, 4, 6, 8, 10}},
        {"one face reversed, each corner its own vertex",
         [] {
             auto m = cubes({{10, {0, 0, 0}}});
             reverse(m, 7);
             tvmesh::Mesh copies;
             for (const uint32_t i : m.indices) {
                 copies.indices.push_back(uint32_t(copies.vertices.size()));
                 copies.vertices.push_back(m.vertices[i]);
             }
             return copies;
         },
         {7}},
        // The cavity's shell is wound inward, as its outer shell's material needs it, and stays so.
        {"a face of a cavity reversed",
         [] {
             auto m = cubes({{20, {0, 0, 0}}, {10, {0, 0, 5}}});
             for (size_t f = 12; f < 24; ++f) reverse(m, f);
             reverse(m, 15);
             return m;
         },
         {15}},
        // The shared edge belongs to four faces: the cubes are two shells, each wound on its own.
        {"cubes touching along an edge",
         [] {
             auto m = cubes({{10, {0, 0, 0}}, {10, {10, 10, 0}}});
             reverse(m, 2);
             reverse(m, 12 + 9);
             return m;
         },
         {2, 21}},
        {"an open cube",
         [] {
             auto m = cubes({{10, {0, 0, 0}}});
             m.indices.resize(3 * 11);
             reverse(m, 1);
             return m;
         },
         {1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const tvmesh::Mesh mesh = row.make();
        const tvslicer::Rewinding winding = tvslicer::facesToTurn(mesh);
        std::set<size_t> turned;
        for (size_t f = 0; f < winding.turned.size(); ++f)
            if (winding.turned[f]) turned.insert(f);
        EXPECT_EQ(row.turned, turned);
        EXPECT_EQ(row.turned.size(), winding.count);
    }
}

}  // namespace
