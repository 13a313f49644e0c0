#pragma once
// Loading and saving mesh and slice-contour files, the format chosen by the lower-cased suffix.
#include <string>
#include <vector>

#include "Mesh.h"
#include "Progress.h"

namespace tvmesh {

// An empty pointer when the suffix is unknown (silently) or the file could not be read (the reader
// says why). A loaded mesh has triangles, face normals and a current bounding box.
MeshPtr loadMesh(const std::string& path, ProgressCallback cb = nullptr, void* user = nullptr);

// 0 on success, and 0 without writing anything for an empty path or list; -1 on failure.
int saveMesh(const std::string& path, const std::vector<MeshInstance>& instances, bool binary,
             ProgressCallback cb = nullptr, void* user = nullptr);

// Slice-contour data from an ".slc" file; an empty pointer when the suffix is another or the file
// is refused (both said on standard output). A file that ends early throws std::ios_base::failure.
SlcDataPtr loadSlc(const std::string& path, ProgressCallback cb = nullptr, void* user = nullptr);

// Writes the data through the matrix to an ".slc" file; 0 or -1. A write error throws.
int saveSlc(const SlcDataPtr& data, const std::string& path, const Mat4& matrix, ProgressCallback cb = nullptr,
            void* user = nullptr);

}  // namespace tvmesh
