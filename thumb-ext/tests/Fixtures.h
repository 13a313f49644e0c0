#pragma once
// Files for the provider tests: BMPs made by our own small writer, by ImageMagick and by Python's
// PIL, wrapped in the headers of the program's print and project files.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ComAbi.h"
#include "testkit/TempDir.h"

namespace thumbtest {

inline void putU32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
inline void putU16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v);
    s[at + 1] = static_cast<char>(v >> 8);
}

// A BMP of width by height at 24 or 32 bits, bottom-up, every pixel a colour made from its position.
inline std::string makeBmp(int width, int height, int bits, std::uint32_t compression = 0) {
    const std::uint32_t stride = (width * bits + 31) / 32 * 4;
    const std::uint32_t pixels = stride * height;
    std::string s(54 + pixels, '\0');
    s[0] = 'B', s[1] = 'M';
    putU32(s, 2, 54 + pixels);
    putU32(s, 10, 54);
    putU32(s, 14, 40);
    putU32(s, 18, width);
    putU32(s, 22, height);
    putU16(s, 26, 1);
    putU16(s, 28, static_cast<std::uint16_t>(bits));
    putU32(s, 30, compression);
    putU32(s, 34, pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char* p = &s[54 + y * stride + x * (bits / 8)];
            p[0] = static_cast<char>(x * 40), p[1] = static_cast<char>(y * 40), p[2] = static_cast<char>(x + y * 7);
            if (bits == 32) p[3] = static_cast<char>(0xFF);
        }
    return s;
}

// A print file: header of the size with the marker and the offsets of image 1, image 2 and the body.
inline std::string makePrintFile(std::size_t headerSize, const char* marker, const std::string& image1,
                                 const std::string& image2, const std::string& body) {
    std::string h(headerSize, '\0');
    h.replace(0, std::strlen(marker), marker);
    const auto size = static_cast<std::uint32_t>(headerSize);
    putU32(h, 16, size);
    putU32(h, 20, static_cast<std::uint32_t>(size + image1.size()));
    putU32(h, 24, static_cast<std::uint32_t>(size + image1.size() + image2.size()));
    return h + image1 + image2 + body;
}

// ".gx": 58-byte header ("xgcode 1.0\n" and five zeros), image 1, image 2, then G-code text.
inline std::string makeGx(const std::string& image1, const std::string& image2, const char* marker = "xgcode 1.0\n") {
    return makePrintFile(58, marker, image1, image2, "G28\nG1 X10 Y10\n");
}

// ".svgx": 28-byte header ("DLP-II 1.0\n" and five zeros), image 1, image 2, then the SVG body.
inline std::string makeSvgx(const std::string& image1, const std::string& image2, const char* marker = "DLP-II 1.0\n") {
    return makePrintFile(28, marker, image1, image2, "<svg/>");
}

// ".svp": 76-byte header (marker text, level count, the two preview sizes), then the previews.
inline std::string makeSvp(const std::string& preview1, const std::string& preview2,
                           const char* marker = "#Strativ40 Project File: 20261212 11:04:21") {
    std::string h(76, '\0');
    h.replace(0, std::strlen(marker), marker);
    putU32(h, 64, 1);
    putU32(h, 68, static_cast<std::uint32_t>(preview1.size()));
    putU32(h, 72, static_cast<std::uint32_t>(preview2.size()));
    return h + preview1 + preview2 + std::string(4, '\0');
}

// A BMP written by an outside program from a command line; empty when the program failed.
inline std::string bmpFromCommand(const std::string& command, const std::string& path) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) return {};
    return testkit::readFile(path);
}

// The BMP as Qt decodes it, compared in 32-bit ARGB.
inline QImage qtDecoding(const std::string& bmp) {
    return QImage::fromData(reinterpret_cast<const uchar*>(bmp.data()), static_cast<int>(bmp.size()), "BMP")
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace thumbtest
