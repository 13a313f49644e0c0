#include "PreviewExtractors.h"

#include <cstring>

#include "BmpDecoder.h"
#include "DibSection.h"

namespace thumb {

namespace {
std::uint32_t u32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }

// Print files: image 1, image 2 and the body follow each other, so an image is present exactly when
// its offset differs from the next one. The second (larger) preview wins.
HBITMAP findPrintFileImage(StreamReader& reader, int headerSize, const char* marker, WTS_ALPHATYPE* alpha) {
    unsigned char header[58];
    reader.seek(0);
    reader.read(header, headerSize);
    if (std::memcmp(header, marker, std::strlen(marker)) != 0) throw ThumbError("unsupported format");
    const std::uint32_t image1 = u32(header + 16), image2 = u32(header + 20), body = u32(header + 24);
    if (image2 != body) return decodeBmp(reader, image2, alpha);
    if (image1 != image2) return decodeBmp(reader, image1, alpha);
    throw ThumbError("find no image");
}
}  // namespace

HBITMAP findGxImage(StreamReader& reader, WTS_ALPHATYPE* alpha) {
    return findPrintFileImage(reader, 58, "xgcode 1.0", alpha);
}

// Any minor version of the resin format keeps this header.
HBITMAP findSvgxImage(StreamReader& reader, WTS_ALPHATYPE* alpha) {
    return findPrintFileImage(reader, 28, "DLP-II 1.", alpha);
}

HBITMAP findSvpImage(StreamReader& reader, WTS_ALPHATYPE* alpha) {
    unsigned char header[77];
    reader.seek(0);
    reader.read(header, 76);
    header[76] = 0;  // the marker field is zero-padded, but a hostile header need not be
    // Project files from "#Strativ37" on keep the previews right after the header; older markers
    // sort before it.
    if (std::strcmp(reinterpret_cast<const char*>(header), "#Strativ37") < 0) throw ThumbError("unsupported format");
    const auto size1 = static_cast<std::int32_t>(u32(header + 68));
    const auto size2 = static_cast<std::int32_t>(u32(header + 72));
    if (size1 != 0 || size2 != 0) return decodeBmp(reader, 76, alpha);
    throw ThumbError("find no image");
}

}  // namespace thumb
