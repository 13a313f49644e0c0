// The printer commands of the text protocol: request line, acknowledgement, data lines, "ok".
#include <cstdio>

#include "Com.h"
#include "ReplyParser.h"

namespace com {

namespace {
constexpr size_t kFixedLine = 128;  // the printer's line buffer for the short fixed commands

// "~M104 S200 T0\r\n" -> "M104"
std::string codeOf(const std::string& line) {
    // The search starts at 1 to pass the leading "~", so end - 1 is the length of the code: in
    // "~M104 S200 T0\r\n" the first blank is at 5 and substr(1, 4) gives "M104". The line must not
    // be empty, because substr throws when it starts past the end.
    const size_t end = line.find_first_of(" \r\n", 1);
    return line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

// Formats with fewer than four conversions ignore the surplus arguments, so one helper serves them
// all. Text past 127 characters would be cut, line end included; the longest line made here, M146
// with a ten-digit negative F value, takes 35.
std::string fixedLine(const char* format, int a = 0, int b = 0, int c = 0, int d = 0) {
    char buffer[kFixedLine];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return buffer;
}

// Words come out in label order. A value whose flag is false is not looked at, so callers may pass
// anything there.
std::string axisWords(const char* const labels[], const bool* has, const float* values, int count) {
    std::string words;
    for (int i = 0; i < count; ++i)
        if (has[i]) words += labels[i] + formatFixed3(values[i]);
    return words;
}

std::string jogLine(const bool has[5], const float values[5]) {
    static const char* const labels[5] = {" X", " Y", " Z", " E", " F"};
    return "~G1" + axisWords(labels, has, values, 5) + "\r\n";
}

// A null pointer means that the caller does not want this value.
template <typename T>
void put(T* out, const T& value) {
    if (out) *out = value;
}
}  // namespace

// Later lines of the failed exchange may still arrive; left in the input, they would be taken for
// the reply to the next command. The result of clearing is dropped in favour of kCommandFailure.
int Com::wrongReply() {
    clearBuffer(timing_.clearMs);
    return kCommandFailure;
}

// A read failure is passed on unchanged; only a line that arrived but differs counts as a wrong
// reply and clears the input.
int Com::expect(const char* expected, int timeoutMs) {
    std::string line;
    const int rc = readReply(line, timeoutMs);
    if (rc != kSuccess) return rc;
    return line == expected ? kSuccess : wrongReply();
}

// Compares no more than the prefix length, so longer lines pass, while a shorter or empty line
// differs and ends in wrongReply().
int Com::expectPrefix(const char* prefix, int timeoutMs) {
    std::string line;
    const int rc = readReply(line, timeoutMs);
    if (rc != kSuccess) return rc;
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0 ? kSuccess : wrongReply();
}

// The expected acknowledgement is built from the request itself: "~M104 S200 T0\r\n" must be
// answered by "CMD M104 Received." and then "ok". Each of the three steps gets the full timeoutMs,
// so the whole call can last about three times as long.
int Com::plain(const std::string& line, int timeoutMs) {
    int rc = sendText(line, timeoutMs);
    if (rc == kSuccess) rc = expect(("CMD " + codeOf(line) + " Received.").c_str(), timeoutMs);
    if (rc == kSuccess) rc = expect("ok", timeoutMs);
    return rc;
}

// Exactly one data line stands between the acknowledgement and "ok". It is parsed before "ok" is
// read, so out can hold new values even though the call returns a failure.
int Com::query(const std::string& line, int timeoutMs, bool (*parse)(const std::string&, void*), void* out) {
    int rc = sendText(line, timeoutMs);
    if (rc == kSuccess) rc = expect(("CMD " + codeOf(line) + " Received.").c_str(), timeoutMs);
    if (rc != kSuccess) return rc;
    std::string data;
    rc = readReply(data, timeoutMs);
    if (rc != kSuccess) return rc;
    if (!parse(data, out)) return wrongReply();
    return expect("ok", timeoutMs);
}

// For replies with a varying number of data lines: each goes to apply until "ok" ends the loop,
// and a false from apply ends it with kUnknownError.
int Com::keyLines(const std::string& line, int timeoutMs, bool (*apply)(const std::string&, void*), void* out) {
    const int64_t start = tickCount();
    int rc = sendText(line, timeoutMs);
    if (rc == kSuccess) rc = expect(("CMD " + codeOf(line) + " Received.").c_str(), timeoutMs);
    while (rc == kSuccess) {
        std::string reply;
        rc = readReply(reply, timeoutMs);
        if (rc != kSuccess || reply == "ok") break;
        if (!apply(reply, out)) return kUnknownError;
        // Each readReply has a time-out of its own, so a printer that keeps sending lines would
        // hold the loop forever without this limit on the total. With 1000 ms, a line handled at
        // 900 ms goes on and one at 1100 ms ends the call. An "ok" leaves the loop before this
        // test, so a late one still succeeds.
        if (tickCount() - start > timeoutMs) return kTimeout;
    }
    return rc;
}

// These commands take no parameters; plain() derives the acknowledgement from the code in the
// text, so a changed code needs no second edit.
int Com::abortPrint(int timeoutMs) { return plain("~M26\r\n", timeoutMs); }
int Com::continuePrint(int timeoutMs) { return plain("~M24\r\n", timeoutMs); }
int Com::pausePrint(int timeoutMs) { return plain("~M25\r\n", timeoutMs); }
int Com::stopJog(int timeoutMs) { return plain("~M112\r\n", timeoutMs); }
int Com::enableMotors(int timeoutMs) { return plain("~M17\r\n", timeoutMs); }
int Com::disableMotors(int timeoutMs) { return plain("~M18\r\n", timeoutMs); }
int Com::turnFanOn(int timeoutMs) { return plain("~M106\r\n", timeoutMs); }
int Com::turnFanOff(int timeoutMs) { return plain("~M107\r\n", timeoutMs); }
int Com::turnServoOn(int timeoutMs) { return plain("~M116\r\n", timeoutMs); }
int Com::turnServoOff(int timeoutMs) { return plain("~M117\r\n", timeoutMs); }

int Com::homing(bool x, bool y, bool z, int timeoutMs) {
    // With x and z set the line is "~G28 X Z\r\n"; with no axis set it is a bare "~G28\r\n".
    return plain(std::string("~G28") + (x ? " X" : "") + (y ? " Y" : "") + (z ? " Z" : "") + "\r\n", timeoutMs);
}

// Does not set the coordinate mode: the printer takes the numbers as absolute or relative
// according to the last G90 or G91 it received.
int Com::jog(bool hasX, bool hasY, bool hasZ, bool hasE, bool hasF, float x, float y, float z, float e, float f,
             int timeoutMs) {
    const bool has[5] = {hasX, hasY, hasZ, hasE, hasF};
    const float values[5] = {x, y, z, e, f};
    return plain(jogLine(has, values), timeoutMs);
}

int Com::jogTo(bool hasX, bool hasY, bool hasZ, bool hasE, bool hasF, float x, float y, float z, float e, float f,
               int timeoutMs) {
    // The absolute mode must be acknowledged before the move goes out, or the target could be
    // taken as a distance.
    int rc = setCoordMode(true, timeoutMs);
    if (rc != kSuccess) return rc;
    const bool has[5] = {hasX, hasY, hasZ, hasE, hasF};
    const float values[5] = {x, y, z, e, f};
    // Sent here and not through plain(), so that a failed send can be told from a failed reply.
    rc = sendText(jogLine(has, values), timeoutMs);
    if (rc != kSuccess) {
        // Relative mode is requested again although the move failed to go out; if that fails too,
        // its code replaces the send error.
        const int back = setCoordMode(false, timeoutMs);
        return back != kSuccess ? back : rc;
    }
    rc = expect("CMD G1 Received.", timeoutMs);
    if (rc == kSuccess) rc = expect("ok", timeoutMs);
    // A successful jogTo leaves the printer in relative mode, whatever mode it was in before.
    return rc == kSuccess ? setCoordMode(false, timeoutMs) : rc;
}

int Com::setCoord(bool hasX, bool hasY, bool hasZ, bool hasE, float x, float y, float z, float e, int timeoutMs) {
    static const char* const labels[4] = {" X", " Y", " Z", " E"};
    const bool has[4] = {hasX, hasY, hasZ, hasE};
    const float values[4] = {x, y, z, e};
    return plain("~G92" + axisWords(labels, has, values, 4) + "\r\n", timeoutMs);
}

int Com::setCoordMode(bool absolute, int timeoutMs) { return plain(absolute ? "~G90\r\n" : "~G91\r\n", timeoutMs); }

int Com::setExtruder(bool first, int timeoutMs) { return plain(first ? "~M108 T0\r\n" : "~M108 T1\r\n", timeoutMs); }

int Com::setExtruderTemp(bool first, int temperature, int timeoutMs) {
    return plain(fixedLine(first ? "~M104 S%d T0\r\n" : "~M104 S%d T1\r\n", temperature), timeoutMs);
}

int Com::setPlatformTemp(int temperature, int timeoutMs) { return plain(fixedLine("~M140 S%d\r\n", temperature), timeoutMs); }

int Com::setLedColor(unsigned char r, unsigned char g, unsigned char b, int f, int timeoutMs) {
    // The colour bytes widen to int as arguments, which is what %d expects.
    return plain(fixedLine("~M146 r%d g%d b%d F%d\r\n", r, g, b, f), timeoutMs);
}

int Com::setExtruderDist(bool hasX, bool hasY, float x, float y, int timeoutMs) {
    static const char* const labels[2] = {" X", " Y"};
    const bool has[2] = {hasX, hasY};
    const float values[2] = {x, y};
    return plain("~M612" + axisWords(labels, has, values, 2) + "\r\n", timeoutMs);
}

int Com::setName(const std::string& name, int timeoutMs) {
    // The limit covers the whole line: "~M610 " and the line end take 8 bytes, so a name may have
    // up to 119 (127 in all). Both checks come before anything is sent.
    const std::string line = "~M610 " + name + "\r\n";
    if (!isSafeCommandText(name) || line.size() >= kFixedLine) return kInvalidArguments;
    int rc = sendText(line, timeoutMs);
    if (rc != kSuccess) {
        // The result of clearing is ignored so that the caller sees the send error.
        clearBuffer(timing_.clearMs);
        return rc;
    }
    rc = expect("CMD M610 Received.", timeoutMs);
    return rc == kSuccess ? expect("ok", timeoutMs) : rc;
}

int Com::getInfo(std::string* type, std::string* name, std::string* firmware, std::string* serialNumber,
                 float* sizeX, float* sizeY, float* sizeZ, int* toolCount, std::string* macAddress, int timeoutMs) {
    PrinterInfo info;
    // Returning true for each line means that no data line can end the exchange early. The lambda
    // captures nothing, since it has to convert to a plain function pointer; info travels through
    // the void pointer.
    const int rc = keyLines("~M115\r\n", timeoutMs, [](const std::string& line, void* out) {
        applyInfoLine(line, *static_cast<PrinterInfo*>(out));
        return true;
    }, &info);
    put(type, info.type);
    put(name, info.name);
    put(firmware, info.firmware);
    put(serialNumber, info.serialNumber);
    put(sizeX, info.sizeX);
    put(sizeY, info.sizeY);
    put(sizeZ, info.sizeZ);
    put(toolCount, info.toolCount);
    put(macAddress, info.macAddress);
    return rc;
}

int Com::getStatus(int* x, int* y, int* z, std::string* machineStatus, std::string* moveMode, int* s, int* l, int* j,
                   int* f, int timeoutMs) {
    PrinterStatus status;
    const int rc = keyLines("~M119\r\n", timeoutMs, [](const std::string& line, void* out) {
        // Unlike in getInfo, the parser's verdict counts: a line it refuses stops the reading with
        // kUnknownError.
        return applyStatusLine(line, *static_cast<PrinterStatus*>(out));
    }, &status);
    // Written on failure too, so fields from lines read before the error reach the caller; check
    // the result code first.
    put(x, status.x);
    put(y, status.y);
    put(z, status.z);
    put(machineStatus, status.machineStatus);
    put(moveMode, status.moveMode);
    put(s, status.s);
    put(l, status.l);
    put(j, status.j);
    put(f, status.f);
    return rc;
}

int Com::getPos(float* x, float* x2, float* y, float* z, float* a, float* b, int timeoutMs) {
    float values[6] = {0, 0, 0, 0, 0, 0};
    const int rc = query("~M114\r\n", timeoutMs, [](const std::string& line, void* out) {
        return parsePosLine(line, static_cast<float*>(out));
    }, values);
    float* outs[6] = {x, x2, y, z, a, b};
    // Outputs are overwritten whatever the result: they become 0 when the exchange fails before
    // its data line is parsed.
    for (int i = 0; i < 6; ++i) put(outs[i], values[i]);
    return rc;
}

int Com::getTemp(int* t0, int* t0Target, int* t1, int* t1Target, int* bed, int* bedTarget, int timeoutMs) {
    int values[6] = {0, 0, 0, 0, 0, 0};
    const int rc = query("~M105\r\n", timeoutMs, [](const std::string& line, void* out) {
        // The cast must match the array handed to query(), six ints here, because the void pointer
        // carries neither type nor size.
        return parseTempLine(line, static_cast<int*>(out));
    }, values);
    int* outs[6] = {t0, t0Target, t1, t1Target, bed, bedTarget};
    for (int i = 0; i < 6; ++i) put(outs[i], values[i]);
    return rc;
}

int Com::getPrintInfo(int* done, int* total, int timeoutMs) {
    int values[2] = {0, 0};
    const int rc = query("~M27\r\n", timeoutMs, [](const std::string& line, void* out) {
        auto* v = static_cast<int*>(out);
        return parsePrintInfoLine(line, &v[0], &v[1]);
    }, values);
    // Here a failure leaves the caller's variables untouched, unlike in the other queries.
    if (rc == kSuccess) {
        put(done, values[0]);
        put(total, values[1]);
    }
    return rc;
}

int Com::getExtruderDist(float* x, float* y, int timeoutMs) {
    float values[2] = {0, 0};
    const int rc = query("~M650\r\n", timeoutMs, [](const std::string& line, void* out) {
        auto* v = static_cast<float*>(out);
        return parseExtruderDistLine(line, &v[0], &v[1]);
    }, values);
    // Written even on failure, as in getPos.
    put(x, values[0]);
    put(y, values[1]);
    return rc;
}

}  // namespace com
