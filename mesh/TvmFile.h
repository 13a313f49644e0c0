#pragma once
// TVM, the program's own binary mesh: a 24-byte header (marker, vertex count, index count) and the
// raw vertex and index arrays, little-endian. It is how every mesh reaches the slicing engine.
#include <fstream>
#include <string>
#include <vector>

#include "Mesh.h"
#include "Progress.h"

namespace tvmesh {

class TvmFile {
public:
    // Writes the instances, each in place, as one mesh; 0 or -1.
    int save(const std::string& path, const std::vector<MeshInstance>& instances, ProgressCallback cb,
             void* user);
    // Reads path into mesh (vertices, indices, face normals); 0 or -1. A file whose counts do not
    // fit its size, or whose indices leave the vertex array, is refused before anything is kept.
    int load(Mesh& mesh, const std::string& path, ProgressCallback cb, void* user);

private:
    std::fstream file_;
};

}  // namespace tvmesh
