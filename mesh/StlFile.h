#pragma once
// STL files, ASCII and binary (told apart by content). Reading merges coincident vertices into an
// indexed mesh; writing puts every instance in place as one file.
#include <fstream>
#include <string>
#include <vector>

#include "Mesh.h"
#include "Progress.h"

namespace tvmesh {

class StlFile {
public:
    explicit StlFile(void* user = nullptr) : user_(user) {}

    // Reads path (which must end in ".stl") into mesh; 0 or -1. A binary file shorter than its
    // triangle count promises and an ASCII vertex line without three numbers are refused.
    int LoadMesh(Mesh& mesh, const std::string& path, ProgressCallback cb);
    // ASCII exactly when line 1 starts with "solid" and line 2 with "facet" (blanks trimmed).
    bool isBinary(const std::string& path);
    // Writes the instances as one file; -1 for a path that does not end in ".stl" or on failure.
    int save(const std::string& path, const std::vector<MeshInstance>& instances, bool binary,
             ProgressCallback cb);

    // Read or write the open file.
    int readAscii(Mesh& mesh, ProgressCallback cb);
    int readBinary(Mesh& mesh, ProgressCallback cb);
    int writeAscii(const std::vector<MeshInstance>& instances, ProgressCallback cb);
    int writeBinary(const std::vector<MeshInstance>& instances, ProgressCallback cb);

    std::fstream& stream() { return file_; }

private:
    std::fstream file_;
    void* user_;
};

}  // namespace tvmesh
