#pragma once
// Making the bitmaps that providers hand out (the record of ComAbi.h in one std::malloc block).
#include <cstdint>
#include <stdexcept>

#include "ComAbi.h"

namespace thumb {

// Largest pixel block a provider makes. Embedded previews are a few hundred pixels wide and rendered
// thumbnails at most 256 square; a header claiming more is hostile or broken, and must not make the
// host allocate gigabytes.
constexpr std::uint64_t MAX_DIB_BYTES = 64u << 20;

// Bytes per row of a width at a bit depth, padded to four bytes; 64-bit so that no product wraps.
constexpr std::uint64_t dibStride(std::int64_t width, int bitsPerPixel) {
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 * 4;
}

// A zeroed section of width by height (negative: top-down) at 16, 24 or 32 bits per pixel, or null
// when the size is not positive, the depth is none of those, or the pixels exceed MAX_DIB_BYTES.
DibSection* createDibSection(std::int32_t width, std::int32_t height, int bitsPerPixel);

// Byte count of a section's pixel rows.
inline std::uint64_t dibBytes(const DibSection& dib) {
    return std::uint64_t(dib.stride) * static_cast<std::uint64_t>(dib.height < 0 ? -std::int64_t(dib.height) : dib.height);
}

// Every failure inside a thumbnail request is raised as this, with a short text, and ends as E_FAIL.
struct ThumbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace thumb
