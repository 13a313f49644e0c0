#pragma once
// A mesh model as the support slicer cuts it: its triangles in world micrometres, with the faces
// that share each edge, built once per slicing run.
#include <cstdint>
#include <optional>
#include <vector>

#include "SupportRecords.h"

namespace support {

// Millimetres to micrometres as support generation rounds them: in single precision, plus 0.5,
// truncated toward zero. Empty for values that no integer coordinate can hold (non-finite, or so
// large that differences of two coordinates would leave 32 bits).
std::optional<int64_t> toMicrons(float mm);

class SliceMesh {
public:
    static constexpr int32_t kNoNeighbour = 2147483647;

    struct Vertex {
        int32_t x, y, z;
    };
    struct Face {
        int32_t v[3];  // corners in the mesh's winding order
        // Faces met across an edge, in the order they were found, not one per edge.
        int32_t neighbours[3] = {kNoNeighbour, kNoNeighbour, kNoNeighbour};
    };

    // index: the entry's position among the mesh entries; it becomes the model index.
    SliceMesh(const MeshEntry& entry, int index);

    int index;
    int32_t top = INT32_MIN;  // highest converted z
    std::vector<Vertex> vertices;
    std::vector<Face> faces;

private:
    void linkFaces();
};

}  // namespace support
