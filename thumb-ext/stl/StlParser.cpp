#include "StlParser.h"

#include <charconv>
#include <cstring>

#include "DibSection.h"

namespace thumb {

namespace {

const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}
bool startsWith(const char* p, const char* word) { return std::strncmp(p, word, std::strlen(word)) == 0; }

// A number as the C library reads it in any locale: leading white space and a plus sign skipped,
// text that is no number giving 0.
const char* number(const char* p, float* out) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    if (*p == '+') ++p;
    double value = 0;
    const auto [end, ec] = std::from_chars(p, p + std::strlen(p), value);
    *out = ec == std::errc() ? static_cast<float>(value) : 0.0f;
    return end;
}

// Three numbers after a keyword; each after the first starts at the next blank or tab.
void threeNumbers(const char* p, float* out) {
    number(p, &out[0]);
    for (int i = 1; i < 3; ++i) {
        p = skipBlanks(p);
        while (*p && *p != ' ' && *p != '\t') ++p;
        number(p, &out[i]);
    }
}

std::vector<StlTriangle> parseAscii(StreamReader& reader) {
    std::vector<StlTriangle> triangles;
    reader.seek(0);
    while (!reader.atEnd()) {
        reader.readLine();
        const char* line = skipBlanks(reader.line());
        if (!startsWith(line, "facet normal")) continue;
        StlTriangle t{};
        threeNumbers(line + 12, t.v);
        int vertices = 0;
        while (vertices < 3 && !reader.atEnd()) {
            reader.readLine();
            const char* l = skipBlanks(reader.line());
            if (startsWith(l, "vertex")) threeNumbers(l + 6, t.v + 3 + 3 * vertices++);
        }
        if (vertices == 3) triangles.push_back(t);
    }
    return triangles;
}

std::vector<StlTriangle> parseBinary(StreamReader& reader) {
    reader.seek(80);
    unsigned char countBytes[4];
    reader.read(countBytes, 4);
    const std::uint64_t count = countBytes[0] | countBytes[1] << 8 | countBytes[2] << 16 | std::uint64_t(countBytes[3]) << 24;
    if (count * 50 > reader.remaining()) throw ThumbError("out of range");
    // Reserved, not sized: each triangle's memory is then written once, not zeroed first.
    std::vector<StlTriangle> triangles;
    triangles.reserve(static_cast<std::size_t>(count));
    unsigned char record[50];
    for (std::uint64_t i = 0; i < count; ++i) {
        reader.read(record, 50);
        StlTriangle& t = triangles.emplace_back();
        std::memcpy(t.v, record, 48);  // little-endian floats on this machine
    }
    return triangles;
}

}  // namespace

std::vector<StlTriangle> parseStl(StreamReader& reader) {
    reader.seek(0);
    reader.readLine();
    bool ascii = false;
    if (startsWith(skipBlanks(reader.line()), "solid")) {
        reader.readLine();
        ascii = startsWith(skipBlanks(reader.line()), "facet");
    }
    std::vector<StlTriangle> triangles = ascii ? parseAscii(reader) : parseBinary(reader);
    if (triangles.empty()) throw ThumbError("stl error.");
    return triangles;
}

}  // namespace thumb
