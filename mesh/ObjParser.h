#pragma once
// Wavefront OBJ geometry: vertex and face lines are read, everything else (materials, texture
// coordinates, vertex normals, groups) is ignored; writing gives vertices and triangles only.
#include <string>
#include <vector>

#include "Mesh.h"
#include "Progress.h"

class ObjParser {
public:
    explicit ObjParser(void* user = nullptr) : user_(user) {}

    // True when the path ends in ".obj" (any case); otherwise says why.
    bool checkFileType(const std::string& path) const;
    // Reads path into the (empty) mesh; 0 or -1. Faces that name vertices the file does not have
    // are dropped; a non-finite coordinate or a line too long to read whole refuses the file.
    int load(const std::string& path, tvmesh::Mesh& mesh, ProgressCallback cb);
    // Writes the instances, each in place, as one file; 0 or -1.
    int save(const std::string& path, const std::vector<tvmesh::MeshInstance>& instances, ProgressCallback cb);

private:
    void* user_;
};
