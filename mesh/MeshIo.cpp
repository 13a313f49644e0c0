/*
 * Picks a reader or writer by comparing the path's suffix with fixed lower-case names, and passes
 * the progress callback and its user pointer on to it. The format objects live only for one call,
 * so no state is kept between calls. Mesh loading adds its own checks after the reader returns,
 * while saving hands back the writer's result unchanged.
 */
#include "MeshIo.h"

#include <cstdio>

#include "base/FileUtil.h"
#include "ObjParser.h"
#include "SlcFile.h"
#include "StlFile.h"
#include "TvmFile.h"

namespace tvmesh {

MeshPtr loadMesh(const std::string& path, ProgressCallback cb, void* user) {
    const std::string suffix = base::fileSuffix(path);
    auto mesh = std::make_shared<Mesh>(path);
    int result;
    if (suffix == "stl") {
        StlFile file(user);
        result = file.LoadMesh(*mesh, path, cb);
    } else if (suffix == "obj") {
        ObjParser parser(user);
        result = parser.load(path, *mesh, cb);
    } else if (suffix == "tvm") {
        TvmFile file;
        result = file.load(*mesh, path, cb, user);
    } else {
        return nullptr;
    }
    if (result != 0) return nullptr;
    // A reader can succeed and still leave no triangles: an OBJ whose faces all name absent
    // vertices drops them and returns 0.
    if (mesh->indices.empty()) {
        std::printf("File (%s) holds no triangles\n", path.c_str());
        return nullptr;
    }
    // Needs the final vertices, so it runs after the reader; ObjParser::load, for one, computes
    // face normals but no box.
    mesh->updateBBox();
    return mesh;
}

int saveMesh(const std::string& path, const std::vector<MeshInstance>& instances, bool binary,
             ProgressCallback cb, void* user) {
    // Tested before the suffix, so an empty list gives 0 even for an unknown format.
    if (path.empty() || instances.empty()) return 0;
    const std::string suffix = base::fileSuffix(path);
    if (suffix == "stl") {
        StlFile file(user);
        return file.save(path, instances, binary, cb);
    }
    if (suffix == "obj") {
        ObjParser parser(user);
        // The binary flag reaches only the STL writer.
        return parser.save(path, instances, cb);
    }
    if (suffix == "tvm") {
        TvmFile file;
        return file.save(path, instances, cb, user);
    }
    std::printf("File(%s) Is Not STL/OBJ File!", path.c_str());
    return -1;
}

SlcDataPtr loadSlc(const std::string& path, ProgressCallback cb, void* user) {
    const std::string suffix = base::fileSuffix(path);
    if (suffix != "slc") {
        std::printf("Unsupport slc file ext (%s)\n", suffix.c_str());
        return nullptr;
    }
    auto data = std::make_shared<slc_data_t>();
    SlcFile file;
    if (file.load(*data, path, cb, user) != SlcFile::kOk) {
        std::printf("load slc model fail!\n");
        return nullptr;
    }
    return data;
}

int saveSlc(const SlcDataPtr& data, const std::string& path, const Mat4& matrix, ProgressCallback cb, void* user) {
    const std::string suffix = base::fileSuffix(path);
    if (suffix != "slc") {
        std::printf("Unsupport slc file ext (%s)\n", suffix.c_str());
        return -1;
    }
    SlcFile file;
    // The pointer is dereferenced here, so callers must pass one that holds data.
    return file.save(path, *data, matrix, cb, user);
}

}  // namespace tvmesh
