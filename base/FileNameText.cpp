/*
 * Converts file names between bytes and UTF-16 text, and into a readable form. decodeFileName()
 * and shownFileName() both walk the bytes with utf8CharAt() and differ in what they do with bytes
 * it rejects: one maps them to lone surrogates, the other writes them as escapes. encodeFileName()
 * turns those surrogates back into the bytes, so its ranges must stay in step with kEscapeBase.
 */
#include "FileNameText.h"

#include <cstdio>

namespace base {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // a byte b >= 0x80 that is no part of UTF-8 is U+DC00 + b

struct Utf8Char {
    char32_t code = 0;
    size_t size = 0;  // bytes taken; 0 when the bytes here are not valid UTF-8
};

// The second byte's range after a lead byte: it rules out overlong forms, the surrogates
// (ED A0..ED BF) and code points past U+10FFFF at once.
void secondByteRange(unsigned char lead, unsigned char* low, unsigned char* high) {
    *low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    *high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
}

// Needs at < bytes.size(), as the lead byte is read unchecked; both callers' loops see to that.
Utf8Char utf8CharAt(std::string_view bytes, size_t at) {
    const auto byteAt = [bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byteAt(at);
    if (lead < 0x80) return {lead, 1};
    size_t size = 0;
    char32_t code = 0;
    // Leads 0x80..0xC1 and 0xF5..0xFF match no branch: they are continuation bytes, starts of
    // overlong forms, or beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) size = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) size = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) size = 4, code = lead & 0x07u;
    else return {};
    unsigned char low = 0x80, high = 0xBF;
    secondByteRange(lead, &low, &high);
    for (size_t i = 1; i < size; ++i) {
        // The name ends in the middle of a character.
        if (at + i == bytes.size()) return {};
        const unsigned char next = byteAt(at + i);
        if (next < low || next > high) return {};
        // Only the second byte has a narrowed range; later ones may be any continuation byte.
        low = 0x80, high = 0xBF;
        // E2 84 83 gives 0x2, then 0x84, then 0x2103.
        code = (code << 6) | (next & 0x3Fu);
    }
    return {code, size};
}

void appendUtf16(std::u16string& text, char32_t code) {
    if (code < 0x10000) {
        text += static_cast<char16_t>(code);
        return;
    }
    // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200: the pair D83D DE00.
    code -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (code >> 10));
    text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

void appendUtf8(std::string& bytes, char32_t code) {
    const auto add = [&bytes](char32_t value) { bytes += static_cast<char>(value); };
    if (code < 0x80) {
        add(code);
    } else if (code < 0x800) {
        add(0xC0 | (code >> 6)), add(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        add(0xE0 | (code >> 12)), add(0x80 | ((code >> 6) & 0x3F)), add(0x80 | (code & 0x3F));
    } else {
        add(0xF0 | (code >> 18)), add(0x80 | ((code >> 12) & 0x3F)), add(0x80 | ((code >> 6) & 0x3F)),
            add(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::u16string decodeFileName(std::string_view bytes) {
    std::u16string text;
    // Enough for any name, since no byte yields more than one unit: four bytes make at most a
    // pair.
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const Utf8Char c = utf8CharAt(bytes, at);
        if (c.size == 0) {
            // Steps over one byte only, so a valid character right after a broken lead byte is
            // still decoded: E2 41 becomes U+DCE2 and "A".
            text += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at++]));
            continue;
        }
        appendUtf16(text, c.code);
        at += c.size;
    }
    return text;
}

std::string encodeFileName(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t code = unit;
        // Pairs are tested before escapes, because the low half of a real pair can lie in the
        // escape range: D83D DC80 is U+1F480, not a stray byte 0x80.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            code = 0x10000 + ((unit - 0xD800u) << 10) + (text[++i] - 0xDC00u);
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(unit - kEscapeBase);
            continue;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            code = '?';
        }
        appendUtf8(bytes, code);
    }
    return bytes;
}

std::string shownFileName(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const Utf8Char c = utf8CharAt(bytes, at);
        if (c.size != 0 && !isControl(c.code)) {
            shown.append(bytes.substr(at, c.size));
            at += c.size;
            continue;
        }
        // A rejected byte is escaped alone, a control character with all its bytes: U+0085 is
        // shown as \xc2\x85.
        for (const size_t end = at + (c.size == 0 ? 1 : c.size); at < end; ++at) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(bytes[at]));
            shown += escape;
        }
    }
    return shown;
}

}  // namespace base
