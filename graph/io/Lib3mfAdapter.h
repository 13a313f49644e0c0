#pragma once
// The one place that talks to lib3mf, through its 1.x flat interface: reads a 3MF file into mesh
// models, writes placed meshes as a 3MF file, and runs lib3mf's manifold-and-oriented test, which is
// the program's mesh check. One adapter serves one job; nothing survives from one job to the next.
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graph/Model.h"
#include "mesh/Mesh.h"

namespace graph {

class Lib3mfAdapter {
public:
    // Results of readModels.
    static constexpr int READ_OK = 0;
    static constexpr int READ_NO_LIBRARY = 1;
    static constexpr int READ_NOT_PARSED = 2;
    static constexpr int READ_NO_MODEL = 3;
    // Results of writeInstances.
    static constexpr int WRITE_OK = 0;
    static constexpr int WRITE_NO_LIBRARY = 1;
    static constexpr int WRITE_NOT_BUILT = 2;
    static constexpr int WRITE_NOT_WRITTEN = 3;
    // Results of checkMesh.
    static constexpr int CHECK_DONE = 0;
    static constexpr int CHECK_NO_LIBRARY = 1;
    static constexpr int CHECK_NO_MODEL = 2;
    static constexpr int CHECK_REFUSED = 3;

    // One mesh model per mesh object reached from the build items, its base matrix the placement
    // in millimetres, its mesh check state set. On failure `out` may hold part of the models.
    int readModels(ModelPtrs& out, const QString& path);
    // One mesh object per distinct mesh, one build item per instance; the target is replaced only
    // by a completely written file.
    int writeInstances(const std::vector<tvmesh::MeshInstance>& instances, const QString& path);
    // valid: manifold and consistently oriented. It stays true when the library cannot be used.
    int checkMesh(const tvmesh::MeshPtr& mesh, bool& valid);

    // Millimetres per unit of a 3MF unit code (0 micron .. 5 metre); 1 for another code.
    static float unitScale(unsigned unit);
    // The unit scale applied after the item transform, so the translation is converted as well.
    static tvmesh::Mat4 unitMatrix(const tvmesh::Mat4& itemTransform, unsigned unit);

private:
    // lib3mf's opaque object pointer.
    using Handle = void**;
    // Releases a lib3mf object when the step that took it ends, also when an exception leaves it.
    class HandleGuard {
    public:
        HandleGuard() = default;
        ~HandleGuard();
        HandleGuard(const HandleGuard&) = delete;
        HandleGuard& operator=(const HandleGuard&) = delete;
        // For a library call to fill; a handle held before is released first.
        Handle* out();
        Handle get() const { return handle_; }

    private:
        Handle handle_ = nullptr;
    };
    struct CachedMesh {
        tvmesh::MeshPtr mesh;
        bool manifold = true;
    };
    // Outcome of reading one object: a refusal (unusable geometry, hostile nesting) ends the read.
    enum class ObjectRead { Done, Failed, Refused };

    static bool ensureLibrary();
    static void releaseHandle(Handle handle);
    static bool openModel(HandleGuard& model, const QString& path);
    bool readBuildItems(Handle model, ModelPtrs& out);
    ObjectRead readObject(Handle object, const tvmesh::Mat4& matrix, int depth, ModelPtrs& out);
    bool readMesh(Handle meshObject, CachedMesh& out);
    bool buildModel(HandleGuard& model, const std::vector<tvmesh::MeshInstance>& instances);
    static int saveModel(Handle model, const QString& path);
    // The library's status word.
    int addMeshObject(Handle model, const tvmesh::Mesh& mesh, bool filter, HandleGuard& meshObject);
    const float* vertexBuffer(const tvmesh::Mesh& mesh, bool filter);
    const uint32_t* triangleBuffer(const tvmesh::Mesh& mesh, bool filter, uint32_t& triangleCount);

    std::vector<float> vertexBuffer_;
    std::vector<uint32_t> triangleBuffer_;
    std::unordered_set<int> rejectedVertices_;
    std::unordered_map<uint32_t, CachedMesh> meshCache_;
    size_t objectsVisited_ = 0;
};

}  // namespace graph
