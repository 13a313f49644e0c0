#pragma once
// The one triangle mesh of the system, the slice-contour data of SLC parts, and placed meshes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"

namespace tvmesh {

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
};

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
