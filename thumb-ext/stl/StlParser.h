#pragma once
// Reading the triangles of an ASCII or binary STL file from a provider's stream.
#include <vector>

#include "StreamReader.h"

namespace thumb {

// Normal, then the three vertices: the order of a binary STL facet record without its attribute.
struct StlTriangle {
    float v[12];
};

// Raises "stl error." when the file holds no triangle, "out of range" when a binary file's count
// needs more bytes than the stream holds (checked before anything is reserved).
std::vector<StlTriangle> parseStl(StreamReader& reader);

}  // namespace thumb
