#pragma once
// Decoding the uncompressed BMP files that the program embeds in its print and project files.
#include <cstdint>

#include "ComAbi.h"
#include "StreamReader.h"

namespace thumb {

// Reads the BMP that starts at the offset and returns it as a new section that belongs to the
// caller, with WTSAT_ARGB for 32 bits per pixel and WTSAT_RGB otherwise. Raises "unsupported format"
// (compressed, or 8 bits per pixel or fewer), "out of range" (pixel bytes beyond the stream) or
// "CreateDIBSection falied" (a size no section can have).
HBITMAP decodeBmp(StreamReader& reader, std::int64_t start, WTS_ALPHATYPE* alpha);

}  // namespace thumb
