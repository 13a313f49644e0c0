/*
 * Turns single reply lines of the printer into numbers and text, and supplies the checks and
 * checksums that commands and packets need. The line parsers find fixed labels and hand the text
 * between them to parseIntPrefix or parseFloatText, which tolerate blanks and trailing text. They
 * write into the caller's fields and leave those alone whose label is absent, so the caller sets
 * the defaults beforehand. Nothing is kept between calls except the compiled regular expressions.
 */
#include "ReplyParser.h"

#include <boost/regex.hpp>
#include <charconv>
#include <climits>

#include "base/NumberText.h"

namespace com {

namespace {

// The white space of the C locale, spelled out so that the process locale has no say.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Removes blanks and tabs only; a carriage return or line feed would stay.
std::string trimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(0, end));
}

// Splits "key: value" at the first ':'; the value starts after the blanks that follow it.
bool splitKey(const std::string& line, std::string_view& key, std::string_view& value) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    size_t start = colon + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    // Both views point into line, which must outlive them. Later colons stay in the value: "SN:
    // A:B" gives the key "SN" and the value "A:B".
    key = std::string_view(line).substr(0, colon);
    value = std::string_view(line).substr(start);
    return true;
}

// The text between the end of label `from` (searched from pos) and the next label `to`; false when
// `to` is missing or follows `from` directly. pos moves past `to`.
bool between(const std::string& line, size_t& pos, const char* to, std::string_view& out) {
    const size_t at = line.find(to, pos);
    // On failure pos and out keep their values, so an empty field such as "X1:X2:" is reported and
    // not read as 0.
    if (at == std::string::npos || at == pos) return false;
    out = std::string_view(line).substr(pos, at - pos);
    pos = at + std::char_traits<char>::length(to);
    return true;
}

// Taking the address of the first character needs a group that matched at least one, which the \d+
// groups guarantee after a successful search.
int parseMatch(const boost::smatch& m, int group) { return parseIntPrefix(std::string_view(&*m[group].first, m[group].length())); }

}  // namespace

int parseIntPrefix(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at 2147483648, one above INT_MAX, so that the minus sign can still give INT_MIN
        // exactly: "-99999999999" becomes -2147483648, and without the sign the check below makes
        // it 2147483647. The cap also keeps the next multiplication by 10 far from overflowing.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

float parseFloatText(std::string_view text) {
    // Starts at 0, the result for text without a number; the parser's return value is not looked
    // at.
    float value = 0;
    base::parseFloatPrefix(text, value);
    return value;
}

std::string formatFixed3(float value) {
    // The longest finite float takes 44 characters: a sign, 39 digits, the point and 3 decimals.
    // The conversion therefore cannot run out of room, and its error code needs no check.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 3);
    return std::string(buffer, r.ptr);
}

bool isSafeCommandText(std::string_view text) {
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // refused as control characters; this way UTF-8 names pass.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

// Lines without a colon and unknown keys are ignored, so a whole reply can be fed through line by
// line.
void applyInfoLine(const std::string& line, PrinterInfo& info) {
    std::string_view key, value;
    if (!splitKey(line, key, value)) return;
    if (key == "Machine Type") info.type = trimRight(value);
    else if (key == "Machine Name") info.name = trimRight(value);
    else if (key == "Firmware") info.firmware = trimRight(value);
    else if (key == "SN") info.serialNumber = trimRight(value);
    else if (key == "Tool Count") info.toolCount = parseIntPrefix(value);
    else if (key == "Mac Address") info.macAddress = std::string(value);
    else if (key == "X") {
        // The first label is already split off: "X: 280 Y: 250 Z: 300" leaves "280 Y: 250 Z: 300".
        // Each size is stored once the next label has been found, so a line without "Z:" sets
        // sizeX but not sizeY.
        const std::string rest(value);
        size_t pos = 0;
        std::string_view part;
        if (!between(rest, pos, "Y:", part)) return;
        info.sizeX = parseFloatText(part);
        if (pos >= rest.size()) return;
        if (!between(rest, pos, "Z:", part)) return;
        info.sizeY = parseFloatText(part);
        if (pos < rest.size()) info.sizeZ = parseFloatText(std::string_view(rest).substr(pos));
    }
}

bool applyStatusLine(const std::string& line, PrinterStatus& status) {
    // Static, so the expressions are compiled on the first call only.
    static const boost::regex axes[3] = {boost::regex("X-(max|min):\\s*(\\d+)"), boost::regex("Y-(max|min):\\s*(\\d+)"),
                                         boost::regex("Z-(max|min):\\s*(\\d+)")};
    static const boost::regex numbers("S:(\\d+)\\s*L:(\\d+)\\s*J:(\\d+)\\s*F:(\\d+)");
    std::string_view key, value;
    // A line without a colon carries no status and is no error.
    if (!splitKey(line, key, value)) return true;
    boost::smatch m;
    if (key == "Endstop") {
        int* out[3] = {&status.x, &status.y, &status.z};
        for (int a = 0; a < 3; ++a)
            if (boost::regex_search(line, m, axes[a])) *out[a] = parseMatch(m, 2);
    } else if (key == "MachineStatus") {
        status.machineStatus = trimRight(value);
    } else if (key == "MoveMode") {
        status.moveMode = trimRight(value);
    } else if (key == "Status") {
        // All four numbers must be there in this order, else none of them is stored.
        if (!boost::regex_search(line, m, numbers)) return false;
        status.s = parseMatch(m, 1);
        status.l = parseMatch(m, 2);
        status.j = parseMatch(m, 3);
        status.f = parseMatch(m, 4);
    }
    return true;
}

// The slots are fixed whatever the form of the line: "X:10 Y:20 Z:30 A:40 B:50" fills out[0] and
// out[2] to out[5], and out[1] is touched only by the X1/X2 form. Values are stored as they are
// found, so a false result may leave some slots already changed.
bool parsePosLine(const std::string& line, float out[6]) {
    size_t pos = line.find("X1:");
    std::string_view part;
    if (pos != std::string::npos) {
        pos += 3;
        if (!between(line, pos, "X2:", part)) return false;
        out[0] = parseFloatText(part);
        if (!between(line, pos, "Y:", part)) return false;
        out[1] = parseFloatText(part);
    } else {
        pos = line.find("X:");
        if (pos == std::string::npos) return false;
        pos += 2;
        if (!between(line, pos, "Y:", part)) return false;
        out[0] = parseFloatText(part);
    }
    if (!between(line, pos, "Z:", part)) return false;
    out[2] = parseFloatText(part);
    if (!between(line, pos, "A:", part)) return false;
    out[3] = parseFloatText(part);
    if (pos >= line.size()) return false;
    // Without "B:" the rest of the line belongs to A and out[5] stays as it was.
    if (line.find("B:", pos) != std::string::npos) {
        if (!between(line, pos, "B:", part)) return false;
        out[4] = parseFloatText(part);
        if (pos < line.size()) out[5] = parseFloatText(std::string_view(line).substr(pos));
    } else {
        out[4] = parseFloatText(std::string_view(line).substr(pos));
    }
    return true;
}

// "T0:210/220 T1:0/0 B:60/65" gives 210, 220, 0, 0, 60, 65. T0 and the bed are required; without
// T1, out[2] and out[3] keep their values.
bool parseTempLine(const std::string& line, int out[6]) {
    // current/target after a label; false when the "/" is missing.
    const auto pair = [&line](size_t label, int* current, int* target) {
        const size_t slash = line.find('/', label);
        if (slash == std::string::npos) return false;
        *current = parseIntPrefix(std::string_view(line).substr(label, slash - label));
        *target = parseIntPrefix(std::string_view(line).substr(slash + 1));
        return true;
    };
    const size_t t0 = line.find("T0:");
    if (t0 == std::string::npos) return false;
    // Searched from behind "T0:", so a "B:" earlier in the line is not taken for the bed.
    const size_t bed = line.find("B:", t0 + 3);
    if (bed == std::string::npos) return false;
    if (!pair(t0 + 3, &out[0], &out[1])) return false;
    const size_t t1 = line.find("T1:");
    if (t1 != std::string::npos && !pair(t1 + 3, &out[2], &out[3])) return false;
    return pair(bed + 2, &out[4], &out[5]);
}

bool parsePrintInfoLine(const std::string& line, int* done, int* total) {
    static const char label[] = "SD printing byte";
    const size_t at = line.find(label);
    if (at == std::string::npos) return false;
    // The size of the array includes the terminating zero, hence the minus one. In "SD printing
    // byte 1234/5678" the blank before 1234 is skipped by the number parser.
    const size_t end = at + sizeof label - 1;
    // The count ends at the first "/" after the label; a "/" before it cannot delimit the numbers.
    const size_t slash = line.find('/', end);
    if (slash == std::string::npos) return false;
    *done = parseIntPrefix(std::string_view(line).substr(end, slash - end));
    *total = parseIntPrefix(std::string_view(line).substr(slash + 1));
    return true;
}

bool parseExtruderDistLine(const std::string& line, float* x, float* y) {
    size_t pos = line.find("X:");
    if (pos == std::string::npos) return false;
    pos += 2;
    std::string_view part;
    if (!between(line, pos, "Y:", part)) return false;
    // Both checks come before the first store, so x and y are set together or not at all.
    if (pos >= line.size()) return false;
    *x = parseFloatText(part);
    *y = parseFloatText(std::string_view(line).substr(pos));
    return true;
}

bool isPacketAck(const std::string& line, uint32_t sequence) {
    static const boost::regex ack("N(\\d+)\\s+(ok|error)");
    boost::smatch m;
    if (!boost::regex_search(line, m, ack) || m[2].str() != "ok") return false;
    // Wider than the sequence, so that a number beyond 32 bits does not wrap round to a match:
    // "N4294967296 ok" does not acknowledge packet 0. Numbers too large even for 64 bits fail
    // through the error code.
    uint64_t number = 0;
    const auto r = std::from_chars(&*m[1].first, &*m[1].first + m[1].length(), number);
    return r.ec == std::errc() && number == sequence;
}

// Works bit by bit from the lowest bit and needs no table. The single byte 0x01 gives 0x5E, and
// empty data gives 0.
uint8_t crc8Maxim(const unsigned char* data, size_t length) {
    uint8_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint8_t>((crc >> 1) ^ 0x8C) : static_cast<uint8_t>(crc >> 1);
    }
    return crc;
}

}  // namespace com
