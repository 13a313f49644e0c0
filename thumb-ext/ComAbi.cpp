/*
 * Converts class ids to their braced text form and back. Reading walks one pointer through the
 * text with small helpers that each consume a piece, and the first mismatch ends the walk.
 */
#include "ComAbi.h"

#include <cctype>
#include <cstdio>

namespace thumb {

// The 39 bytes are 32 digits, four hyphens, two braces and the terminating zero.
void guidToString(const GUID& id, char out[39]) {
    std::snprintf(out, 39, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(id.data1),
                  unsigned(id.data2), unsigned(id.data3), id.data4[0], id.data4[1], id.data4[2], id.data4[3],
                  id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
}

namespace {
// The terminating zero is no hex digit, so a short text stops here instead of being read past its
// end. Twelve digits, the longest run used, need 48 of the 64 bits.
bool hexRun(const char*& p, int digits, std::uint64_t* value) {
    std::uint64_t v = 0;
    for (int i = 0; i < digits; ++i, ++p) {
        const int c = static_cast<unsigned char>(*p);
        if (!std::isxdigit(c)) return false;
        v = v * 16 + static_cast<std::uint64_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    *value = v;
    return true;
}
bool literal(const char*& p, char c) { return *p++ == c; }
}  // namespace

bool guidFromString(const char* text, GUID* out) {
    const char* p = text;
    std::uint64_t a, b, c, d, e;
    if (!(literal(p, '{') && hexRun(p, 8, &a) && literal(p, '-') && hexRun(p, 4, &b) && literal(p, '-') &&
          hexRun(p, 4, &c) && literal(p, '-') && hexRun(p, 4, &d) && literal(p, '-') && hexRun(p, 12, &e) &&
          literal(p, '}') && *p == '\0'))
        return false;
    // Nothing is stored until the whole text has matched, so a refused text leaves the caller's id
    // unchanged.
    out->data1 = static_cast<std::uint32_t>(a);
    out->data2 = static_cast<std::uint16_t>(b);
    out->data3 = static_cast<std::uint16_t>(c);
    // The fourth group is stored in reading order: 748A becomes 0x74, then 0x8A.
    out->data4[0] = static_cast<std::uint8_t>(d >> 8);
    out->data4[1] = static_cast<std::uint8_t>(d);
    for (int i = 0; i < 6; ++i) out->data4[2 + i] = static_cast<std::uint8_t>(e >> (40 - 8 * i));
    return true;
}

}  // namespace thumb
