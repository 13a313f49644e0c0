/*
 * Allocates a bitmap record and its zeroed pixel rows as one block, so that a single std::free
 * releases both.
 */
#include "DibSection.h"

#include <cstdlib>
#include <cstring>

namespace thumb {

DibSection* createDibSection(std::int32_t width, std::int32_t height, int bitsPerPixel) {
    // INT32_MIN is refused because its row count has no positive 32-bit counterpart.
    if (width <= 0 || height == 0 || height == INT32_MIN) return nullptr;
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
    const std::uint64_t stride = dibStride(width, bitsPerPixel);
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -std::int64_t(height) : height);
    // Dividing the limit avoids a product that could wrap; a positive width makes the stride at
    // least 4. At 24 bits, 100 pixels give a stride of 300 and at most 223696 rows.
    if (stride > MAX_DIB_BYTES || rows > MAX_DIB_BYTES / stride) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(stride * rows);
    // The pixels start at a multiple of 16 after the record, so that rows may be read as words.
    const std::size_t head = (sizeof(DibSection) + 15) / 16 * 16;
    // A 24-byte record, for example, puts the pixels at offset 32.
    void* block = std::calloc(1, head + bytes);
    if (!block) return nullptr;
    auto* dib = static_cast<DibSection*>(block);
    dib->width = width;
    dib->height = height;
    dib->bitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel);
    dib->stride = static_cast<std::uint32_t>(stride);
    dib->pixels = static_cast<unsigned char*>(block) + head;
    return dib;
}

}  // namespace thumb
