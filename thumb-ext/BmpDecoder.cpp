/*
 * Turns an uncompressed BMP lying somewhere inside a larger stream into a bitmap section. The two
 * headers are read first, then the format is checked, the section allocated and the claimed pixel
 * range compared with the stream, and only after that are pixels copied. Failures leave as
 * ThumbError, so the alpha type is set only on success.
 */
#include "BmpDecoder.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "DibSection.h"

namespace thumb {

namespace {
// The top byte is widened before its shift: as a plain int, a value of 128 or more moved by 24
// would overflow the sign bit.
std::uint32_t u32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct FreeDib {
    void operator()(DibSection* dib) const { std::free(dib); }
};
}  // namespace

HBITMAP decodeBmp(StreamReader& reader, std::int64_t start, WTS_ALPHATYPE* alpha) {
    unsigned char fileHeader[14];
    unsigned char info[40];
    reader.seek(start);
    reader.read(fileHeader, sizeof fileHeader);
    reader.read(info, sizeof info);
    const std::uint32_t pixelOffset = u32(fileHeader + 10);
    const auto width = static_cast<std::int32_t>(u32(info + 4));
    const auto height = static_cast<std::int32_t>(u32(info + 8));
    const int bitsPerPixel = u16(info + 14);
    const std::uint32_t compression = u32(info + 16);
    const std::uint32_t imageSize = u32(info + 20);

    // Eight bits or fewer need the colour table, which the program never writes.
    if (compression != 0 || bitsPerPixel <= 8) throw ThumbError("unsupported format");
    // The owner frees the section if a later check throws; release() at the end passes it to the
    // caller.
    std::unique_ptr<DibSection, FreeDib> dib(createDibSection(width, height, bitsPerPixel));
    if (!dib) throw ThumbError("CreateDIBSection falied");

    // Every size is checked before anything is read: the claimed pixel bytes must lie in the stream.
    const std::int64_t pixelStart = start + static_cast<std::int64_t>(pixelOffset);
    // The offset in the file header counts from the BMP's own first byte, hence the added start.
    if (static_cast<std::uint64_t>(pixelStart) + imageSize > reader.length()) throw ThumbError("out of range");
    // The smaller size wins, so a large claim cannot overrun the section. At 24 bits, 2 by 2
    // pixels take two rows of 8 bytes: a claimed 18 copies 16.
    const std::uint64_t take = imageSize < dibBytes(*dib) ? imageSize : dibBytes(*dib);
    if (take > 0) {
        reader.seek(pixelStart);
        reader.read(dib->pixels, static_cast<std::int32_t>(take));
    }
    *alpha = bitsPerPixel == 32 ? WTSAT_ARGB : WTSAT_RGB;
    return dib.release();
}

}  // namespace thumb
