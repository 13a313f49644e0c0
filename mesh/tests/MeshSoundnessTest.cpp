/*
 * Table-driven checks of provesClosedAndOriented. Small meshes are built from one tetrahedron,
 * either glued to a second by shared vertex numbers or altered by a lambda, and each row states
 * whether the proof should succeed. The rows separate faults of connectivity from faults of the
 * data, such as an index out of range or a coordinate that is huge or not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "mesh/MeshSoundness.h"
#include "mesh/Simple3DObject.h"

using namespace tvmesh;

namespace {

// A closed tetrahedron wound outward, its first corner at `origin`.
Mesh tetrahedron(const Vec3& origin = Vec3::ZERO) {
    Mesh m;
    m.vertices = {origin, origin + Vec3(1, 0, 0), origin + Vec3(0, 1, 0), origin + Vec3(0, 0, 1)};
    // Each edge appears once each way: 0-2-1 walks 1 to 0, for instance, and 0-1-3 walks 0 to 1.
    // The edits below rely on this order.
    m.indices = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    return m;
}

// The triangles of `b` appended to `a`, b's vertex i becoming `map[i]` (new vertices where -1).
Mesh joined(Mesh a, const Mesh& b, const std::vector<int>& map) {
    // Maps b's vertex numbers to numbers in the result. A mapped corner takes a's position, so b's
    // own coordinates for it are dropped.
    std::vector<uint32_t> number(b.vertices.size());
    for (size_t i = 0; i < b.vertices.size(); ++i) {
        if (map[i] >= 0) {
            number[i] = static_cast<uint32_t>(map[i]);
        } else {
            number[i] = static_cast<uint32_t>(a.vertices.size());
            a.vertices.push_back(b.vertices[i]);
        }
    }
    for (uint32_t i : b.indices) a.indices.push_back(number[i]);
    return a;
}

// Takes the mesh by value, so every row starts from an unaltered tetrahedron.
Mesh edited(Mesh m, const std::function<void(Mesh&)>& edit) {
    edit(m);
    return m;
}

}  // namespace

TEST(MeshSoundness, ProvesOnlyMeshesWhoseEdgesAreWalkedOnceEachWay) {
    const Mesh tet = tetrahedron();
    // A second tetrahedron placed so that it can share corners of the first.
    const Mesh other = tetrahedron({-1, -1, -1});
    struct Case {
        const char* name;
        Mesh mesh;
        bool proven;
    };
    // With corners 0 and 1 shared, both solids walk 0 to 1 and 1 to 0, so each direction occurs
    // twice and the proof fails. One shared corner repeats no edge.
    const Case cases[] = {
        {"closed tetrahedron", tet, true},
        {"closed cube", *Simple3DObject::makeCube(10), true},
        {"closed sphere", *Simple3DObject::makeSphere(5, 40, 21), true},
        // Edges alone are the test: two solids that touch at one corner pass.
        {"two tetrahedra sharing one corner", joined(tet, other, {0, -1, -1, -1}), true},
        {"two tetrahedra sharing one edge", joined(tet, other, {0, 1, -1, -1}), false},
        {"one face reversed", edited(tet, [](Mesh& m) { std::swap(m.indices[4], m.indices[5]); }), false},
        {"one face missing", edited(tet, [](Mesh& m) { m.indices.resize(9); }), false},
        {"every face twice", edited(tet, [](Mesh& m) { m.indices.insert(m.indices.end(), m.indices.begin(), m.indices.end()); }), false},
        {"two triangles", edited(tet, [](Mesh& m) { m.indices.resize(6); }), false},
        {"repeated corner", edited(tet, [](Mesh& m) { m.indices[1] = m.indices[0]; }), false},
        {"index past the vertices", edited(tet, [](Mesh& m) { m.indices[2] = 9; }), false},
        {"coordinate beyond 1e9", edited(tet, [](Mesh& m) { m.vertices[3].z = 2e9f; }), false},
        {"coordinate not a number", edited(tet, [](Mesh& m) { m.vertices[3].z = std::nanf(""); }), false},
        {"infinite coordinate", edited(tet, [](Mesh& m) { m.vertices[3].x = std::numeric_limits<float>::infinity(); }), false},
        {"no triangles", edited(tet, [](Mesh& m) { m.indices.clear(); }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(provesClosedAndOriented(c.mesh), c.proven);
    }
}

TEST(MeshSoundness, TrailingIndicesOfNoWholeTriangleAreIgnored) {
    Mesh m = tetrahedron();
    // Thirteen indices make four whole triangles and one left over.
    m.indices.push_back(0);
    EXPECT_TRUE(provesClosedAndOriented(m));
}
