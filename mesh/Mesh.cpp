/*
 * Keeps a mesh's arrays, normals and box in step when asked. Nothing is refreshed by itself: after
 * vertices change, computeFaceNormals() must precede triangle(), and updateBBox() must precede
 * dropToFloor(). Copies take the geometry but not the renderer's state.
 */
#include "Mesh.h"

#include "LargeArray.h"

namespace tvmesh {

Mesh::Mesh(const Mesh& o)
    : name(o.name), bbox(o.bbox), vertices(o.vertices), normals(o.normals), indices(o.indices),
      basePlane(o.basePlane) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this != &o) {
        name = o.name;
        bbox = o.bbox;
        vertices = o.vertices;
        normals = o.normals;
        indices = o.indices;
        basePlane = o.basePlane;
    }
    return *this;
}

Mesh::~Mesh() {
    // The arrays and display list numbers are still alive here, but parts of a derived class are
    // already gone.
    if (destroyCallback) destroyCallback(this);
}

void Mesh::releaseArrays() {
    // Swapping with an empty vector frees the storage, which clear() would keep.
    std::vector<Vec3>().swap(vertices);
    std::vector<uint32_t>().swap(indices);
    std::vector<Vec3>().swap(normals);
}

void Mesh::computeFaceNormals() {
    const size_t n = indices.size() / 3;
    normals.clear();
    reserveLarge(normals, n);
    for (size_t i = 0; i < n; ++i) {  // appended, so each new page is written once
        const Vec3& a = vertices[indices[3 * i]];
        const Vec3& b = vertices[indices[3 * i + 1]];
        const Vec3& c = vertices[indices[3 * i + 2]];
        // Points towards the side from which the corners run counter-clockwise.
        Vec3 nrm = (b - a).cross(c - a);
        nrm.normalize();
        normals.push_back(nrm);
    }
}

Triangle Mesh::triangle(size_t i) const {
    return {normals[i], vertices[indices[3 * i]], vertices[indices[3 * i + 1]], vertices[indices[3 * i + 2]]};
}

void Mesh::updateBBox() {
    bbox = BBox::EMPTY;
    for (const Vec3& v : vertices) bbox.merge(v);
}

void Mesh::dropToFloor() {
    // A box from -2 to 3 becomes 0 to 5; normals are unaffected by a shift.
    const float dz = bbox.min.z;
    for (Vec3& v : vertices) v.z -= dz;
    bbox.min.z -= dz;
    bbox.max.z -= dz;
}

std::vector<Vec3> transformPoints(const std::vector<Vec3>& vertices, const Mat4& m) {
    std::vector<Vec3> out;
    out.reserve(vertices.size());
    for (const Vec3& v : vertices) out.push_back(m.transformPoint(v));
    return out;
}

}  // namespace tvmesh
