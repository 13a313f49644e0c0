#pragma once
// The drawable form of one mesh: its triangles compiled into OpenGL display lists, plus the two
// geometric questions picking asks (the sorted hits of a ray, whether the projection meets a screen
// rectangle). The list ids live in the mesh itself, so every render mesh, model, support and copy
// that shares a mesh shares its lists, and the mesh's destroy callback deletes them with it.
#include <vector>

#include "mesh/Mesh.h"

namespace graph {

// One ray hit: parameter along the ray, triangle index, point in the mesh frame, stored normal.
struct MeshHit {
    float t = 0;
    int triangle = 0;
    tvmesh::Vec3 point;
    tvmesh::Vec3 normal;
};

class RenderMesh {
public:
    // Triangles per display list after the first, which holds one more.
    static constexpr int TRIANGLES_PER_LIST = 10000;

    RenderMesh() = default;
    // Builds the mesh's display lists unless another render mesh already did; may throw
    // std::bad_alloc when OpenGL runs out of memory.
    explicit RenderMesh(tvmesh::MeshPtr mesh);

    void setMesh(tvmesh::MeshPtr mesh);
    const tvmesh::MeshPtr& mesh() const { return mesh_; }
    bool hasRenderError() const { return renderError_; }

    // 0 on success, 1 when no list could be generated, otherwise the OpenGL error code; throws
    // std::bad_alloc on GL_OUT_OF_MEMORY after deleting every list of the failed build.
    int buildDisplayLists();
    // Calls the mesh's lists; a mesh without lists gets them built and is drawn from the next call.
    void draw();
    // Hits of a ray in the mesh frame on triangles that face it, nearest first.
    bool pick(const tvmesh::Ray& ray, std::vector<MeshHit>& hits) const;
    // Whether the mesh's projection meets the window rectangle spanned by two corners (any order).
    bool intersectsRect(const tvmesh::Mat4& modelView, const double projection[16], const int viewport[4],
                        const float corner1[2], const float corner2[2]) const;

    // The mesh's destroy callback: deletes its lists and empties the id vector, but only while an
    // OpenGL context is current (a mesh may die on a thread without one, or at exit).
    static void deleteDisplayLists(tvmesh::Mesh* mesh);

private:
    bool renderError_ = false;
    tvmesh::MeshPtr mesh_;
};

// A render mesh placed in its owner's frame.
struct RenderMeshInstance {
    RenderMesh renderMesh;
    tvmesh::Mat4 matrix;
};

}  // namespace graph
