#include "PreviewBitmap.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace graph {

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes;

template <typename T>
void put(std::string& out, size_t offset, T value) {
    std::memcpy(&out[offset], &value, sizeof value);
}

}  // namespace

std::string previewBitmap(const QImage& image) {
    if (image.isNull() || image.sizeInBytes() < 1) return {};
    // In memory ARGB32 lies as blue, green, red, alpha and BGR888 as blue, green, red: the order
    // of the bitmap's pixels.
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    const uint32_t bytesPerPixel = alpha ? 4 : 3;
    const uint64_t width = static_cast<uint64_t>(pixels.width()), height = static_cast<uint64_t>(pixels.height());
    const uint64_t usedRowBytes = width * bytesPerPixel;
    const uint64_t rowBytes = (usedRowBytes + 3) / 4 * 4;
    const uint64_t pixelBytes = rowBytes * height;
    if (pixelBytes + kPixelOffset > INT32_MAX) throw std::length_error("preview picture too large for a project file");

    std::string out(kPixelOffset + pixelBytes, '\0');
    put<uint16_t>(out, 0, 0x4D42);
    put<uint32_t>(out, 2, static_cast<uint32_t>(out.size()));
    put<uint32_t>(out, 10, kPixelOffset);
    put<uint32_t>(out, 14, kInfoHeaderBytes);
    put<int32_t>(out, 18, static_cast<int32_t>(width));
    put<int32_t>(out, 22, static_cast<int32_t>(height));  // positive: rows stored bottom-up
    put<uint16_t>(out, 26, 1);
    put<uint16_t>(out, 28, static_cast<uint16_t>(8 * bytesPerPixel));
    put<uint32_t>(out, 34, static_cast<uint32_t>(pixelBytes));
    put<int32_t>(out, 38, pixels.dotsPerMeterX());
    put<int32_t>(out, 42, pixels.dotsPerMeterY());
    // Row by row, so that the padding is zero whatever the image keeps there.
    for (uint64_t row = 0; row < height; ++row)
        std::memcpy(&out[kPixelOffset + row * rowBytes], pixels.constScanLine(static_cast<int>(height - 1 - row)),
                    usedRowBytes);
    return out;
}

}  // namespace graph
