#include "MeshIo.h"

#include <cstdio>

#include "FileUtil.h"
#include "StlFile.h"

namespace tvmesh {

MeshPtr loadMesh(const std::string& path, ProgressCallback cb, void* user) {
    const std::string suffix = fileSuffix(path);
    auto mesh = std::make_shared<Mesh>(path);
    int result;
    if (suffix == "stl") {
        StlFile file(user);
        result = file.LoadMesh(*mesh, path, cb);
    } else {
        return nullptr;
    }
    if (result != 0) return nullptr;
    if (mesh->indices.empty()) {
        std::printf("File (%s) holds no triangles\n", path.c_str());
        return nullptr;
    }
    mesh->updateBBox();
    return mesh;
}

int saveMesh(const std::string& path, const std::vector<MeshInstance>& instances, bool binary,
             ProgressCallback cb, void* user) {
    if (path.empty() || instances.empty()) return 0;
    const std::string suffix = fileSuffix(path);
    if (suffix == "stl") {
        StlFile file(user);
        return file.save(path, instances, binary, cb);
    }
    std::printf("File(%s) Is Not STL/OBJ File!", path.c_str());
    return -1;
}

}  // namespace tvmesh
