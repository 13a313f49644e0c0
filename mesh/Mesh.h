#pragma once
// The one triangle mesh of the system, the slice-contour data of SLC parts, and placed meshes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"

namespace tvmesh {

// A flat face a mesh could rest on, with its area in mm^2.
struct PlaneCandidate {
    Plane plane;
    float area = 0;
};

// Per triangle, the consistently wound neighbours in the order they were found.
using FaceAdjacency = std::vector<std::array<uint32_t, 3>>;
constexpr uint32_t NO_NEIGHBOUR = 2147483647u;

class Mesh {
public:
    using DestroyCallback = void (*)(Mesh*);

    std::string name;  // the path the mesh was loaded from, or empty
    BBox bbox;         // valid only after updateBBox
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;     // one unit normal per triangle
    std::vector<uint32_t> indices; // three per triangle
    // Display lists the renderer caches on the mesh; the mesh itself never calls OpenGL.
    std::vector<uint32_t> displayLists;
    DestroyCallback destroyCallback = nullptr;
    Plane basePlane;

    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
    // A copy shares geometry only: display lists and the destroy callback stay with the original,
    // which alone deletes them. An assigned-to mesh keeps its own lists, which its renderer must rebuild.
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);
    virtual ~Mesh();

    size_t triangleCount() const { return indices.size() / 3; }
    void releaseArrays();
    void computeFaceNormals();
    Triangle triangle(size_t i) const;
    bool isValid() const { return !vertices.empty() && !normals.empty() && !indices.empty(); }
    void updateBBox();
    // Moves the mesh so that its lowest point is at z = 0; uses the stored box.
    void dropToFloor();
    void setDestroyCallback(DestroyCallback cb) { destroyCallback = cb; }
    void setBasePlane(const Plane& p) {
        basePlane.normal = p.normal;
        basePlane.d = p.d;
    }

    // The lay-flat search: the largest flat face on the hull, preferring faces that already
    // point down. True with the face's outward plane in `out`; false (out untouched) when none.
    // Needs current face normals and indices within the vertex array.
    bool findBasePlane(Plane& out) const;
    // Links only triangles that walk their shared edge in opposite directions.
    FaceAdjacency buildFaceAdjacency() const;
    // Flat regions grown over the adjacency; each through its largest triangle, with its area.
    std::vector<PlaneCandidate> collectPlanarRegions(const FaceAdjacency& adjacency) const;
};

// Regions smaller than this are too small to rest on: 1 % of the total area up to 2500 mm^2,
// 25 mm^2 up to 12500 mm^2, 0.2 % above.
float smallRegionThreshold(float totalArea);
// Orders candidates by area, largest first, except that within 5 % of area the face pointing
// more downwards comes first. That relation is not a strict weak ordering, so this is a stable
// insertion sort, well defined for any input.
void sortRestingOrder(std::vector<PlaneCandidate>& candidates);

using MeshPtr = std::shared_ptr<Mesh>;

struct MeshInstance {
    MeshPtr mesh;
    Mat4 matrix;  // mesh-to-world
};

using Contour = std::vector<Vec2>;
using SlcLayer = std::vector<Contour>;

// Layer i lies at z = minZ + i * layerThickness; contours are closed, in the order read.
struct slc_data_t {
    float minZ = 0;
    float layerThickness = 0;
    std::vector<SlcLayer> layers;
};

using SlcDataPtr = std::shared_ptr<slc_data_t>;

// Every vertex transformed as a point (divided by w).
std::vector<Vec3> transformPoints(const std::vector<Vec3>& vertices, const Mat4& m);

}  // namespace tvmesh
