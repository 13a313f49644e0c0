/*
 * Turns a binary x3g stream into layers of move runs. The loop in readX3gFile takes one command
 * byte at a time and hands it to readCommand, which has to consume that command's whole payload,
 * because the next byte is taken as the next command. Moves go to the last run of the last layer,
 * so a run must exist before the first move. Marker texts change the layer height, ratio or model
 * flag, and the first two also open a new run. The extruder positions carry over from move to
 * move.
 */
#include "X3gReader.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/FileUtil.h"
#include "base/NumberText.h"

namespace graph {

namespace {

constexpr uint8_t CHANGE_TOOL = 134;
constexpr uint8_t TOOL_ACTION = 136;
constexpr uint8_t DISPLAY_MESSAGE = 149;
constexpr uint8_t BUILD_START = 153;
constexpr uint8_t EXTENDED_POINT = 155;
constexpr int MOVE_PAYLOAD = 31;
// A message text is read up to its zero byte, but never more than this.
constexpr int MAX_MESSAGE = 64;

// Steps per mm of the axes (the Replicator's): x and y, z, and the two extruders.
constexpr float STEPS_XY = 94.1397f;
constexpr float STEPS_Z = 400.0f;
constexpr float STEPS_EXTRUDER = 96.2752f;
// The feed field is mm/s times 64; as mm/min that is value x 60 / 64.
constexpr float FEED_UNIT = 0.9375f;

int32_t readI32(const unsigned char* p) {
    // Each byte is widened to unsigned before its shift, so a top byte of 128 or more cannot
    // overflow a signed int. Bytes 38 FF FF FF (hex) give -200, which on the z axis is -0.5 mm.
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// True when all n bytes were there; the buffer is zeroed first.
bool readBytes(std::istream& in, unsigned char* buffer, int n) {
    std::memset(buffer, 0, static_cast<size_t>(n));
    in.read(reinterpret_cast<char*>(buffer), n);
    return in.gcount() == n;
}

bool skipBytes(std::istream& in, int n) {
    in.ignore(n);
    // A zero length succeeds too. Callers ignore a short skip, because the main loop then meets
    // the end of the file.
    return in.gcount() == n;
}

float numberAfter(const char* text, size_t prefix) {
    float v = 0;
    // substr throws when the prefix is longer than the text; callers have already matched a prefix
    // of this length.
    base::parseFloatPrefix(std::string_view(text).substr(prefix), v);
    return v;
}

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

X3gReader::X3gReader() {
    // Codes absent from the tables below keep UNKNOWN and are refused. Zero cannot serve as that
    // mark, being a real length, as for command 1.
    std::memset(commandLengths_, UNKNOWN, sizeof commandLengths_);
    std::memset(toolActionLengths_, UNKNOWN, sizeof toolActionLengths_);
    static const uint8_t commands[][2] = {
        {0, 2},   {1, 0},   {4, 0},   {7, 0},   {8, 0},    {11, 0},   {12, 3},  {15, 0},   {17, 0},
        {18, 1},  {20, 2},  {22, 1},  {25, 0},  {129, 16}, {130, 12}, {131, 7}, {132, 7},  {133, 4},
        {134, 1}, {135, 5}, {136, 2}, {137, 1}, {139, 24}, {140, 20}, {141, 5}, {142, 25}, {143, 1},
        {144, 1}, {145, 2}, {149, 4}, {150, 2}, {151, 1},  {153, 4},  {154, 1}, {155, 31}, {156, 1}};
    for (const auto& c : commands) commandLengths_[c[0]] = c[1];
    static const uint8_t actions[][2] = {{3, 3},  {4, 2},  {5, 2},  {6, 5},  {7, 5},  {10, 2}, {11, 2},
                                         {12, 2}, {13, 2}, {14, 2}, {15, 2}, {27, 2}, {31, 3}};
    for (const auto& a : actions) toolActionLengths_[a[0]] = a[1];
}

void X3gReader::startRun(bool newLayer) {
    std::vector<MoveLayer>& out = *out_;
    const GcodeMove* last = nullptr;
    if (out.empty())
        out.emplace_back();
    else if (!out.back().empty() && !out.back().back().moves.empty())
        last = &out.back().back().moves.back();
    // Taken by value, because growing the vectors below may invalidate the pointer.
    const GcodeMove continued = last ? *last : GcodeMove();
    // On an empty list this is the second layer added: layer 0 stays empty and the first run goes
    // into layer 1.
    if (newLayer) out.emplace_back();
    out.back().push_back(MoveRun{ratio_ * layerHeight_, {}});
    if (last) out.back().back().moves.push_back(continued);
}

bool X3gReader::readCommand(std::istream& in, uint8_t code) {
    unsigned char payload[256];
    switch (code) {
    case CHANGE_TOOL:
        if (readBytes(in, payload, 1)) tool_ = payload[0];
        return true;
    case TOOL_ACTION: {
        if (!readBytes(in, payload, 2)) return true;
        // The table counts the bytes after the two just read: action 3 skips 3 more, so that
        // command takes 6 bytes with its code.
        const uint8_t n = toolActionLengths_[payload[1]];
        if (n == UNKNOWN) return false;
        skipBytes(in, n);
        return true;
    }
    case DISPLAY_MESSAGE:
        readMessage(in, true);
        return true;
    case BUILD_START:
        readMessage(in, false);
        return true;
    case EXTENDED_POINT:
        readMove(in);
        return true;
    default:
        if (commandLengths_[code] == UNKNOWN) return false;
        skipBytes(in, commandLengths_[code]);
        return true;
    }
}

void X3gReader::readMessage(std::istream& in, bool markers) {
    unsigned char head[4];
    if (!readBytes(in, head, 4)) return;
    // The extra zero ends the text even when all MAX_MESSAGE characters are used.
    char text[MAX_MESSAGE + 1] = {};
    for (int i = 0; i < MAX_MESSAGE; ++i) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) return;  // cut off: the message is dropped
        text[i] = static_cast<char>(c);
        if (c == 0) break;
    }
    if (!markers) return;
    if (startsWith(text, "layer:")) {
        layerHeight_ = numberAfter(text, 6);
        // The height must be stored first, since startRun multiplies it by the ratio for the new
        // run.
        startRun(true);
    } else if (startsWith(text, "e_ratio:")) {
        ratio_ = numberAfter(text, 8);
        startRun(false);
    } else if (startsWith(text, ";support-start")) {
        model_ = 0;
    } else if (startsWith(text, ";support-end")) {
        model_ = 1;
    }
}

void X3gReader::readMove(std::istream& in) {
    unsigned char p[MOVE_PAYLOAD];
    if (!readBytes(in, p, MOVE_PAYLOAD)) return;
    GcodeMove m;
    m.x = static_cast<float>(readI32(p)) / STEPS_XY;
    m.y = static_cast<float>(readI32(p + 4)) / STEPS_XY;
    m.z = static_cast<float>(readI32(p + 8)) / STEPS_Z;
    const float a = static_cast<float>(readI32(p + 12)) / STEPS_EXTRUDER;
    const float b = static_cast<float>(readI32(p + 16)) / STEPS_EXTRUDER;
    const uint8_t relative = p[24];
    // A field of 3840 gives 3600 mm/min, which is 60 mm/s.
    m.feed = static_cast<float>(uint16_t(p[29]) | uint16_t(p[30]) << 8) * FEED_UNIT;
    // The extruder axes count filament fed as negative steps.
    int extruder = 0;
    // Either bit makes both extruder values increments. With 10 mm fed, a relative a of -0.5 and
    // an absolute a of -10.5 both lead to 10.5.
    if (relative & 0x18) {
        if (a != 0) {
            positionA_ -= a;
            extruder = 2;
        } else if (b != 0) {
            positionB_ -= b;
            extruder = 1;
        }
    } else if (-a != positionA_) {
        positionA_ = -a;
        extruder = 2;
    } else if (-b != positionB_) {
        positionB_ = -b;
        extruder = 1;
    }
    // A move that feeds nothing belongs to the selected tool; tool 0 is axis a, numbered 2.
    if (extruder == 0) extruder = tool_ == 0 ? 2 : 1;
    m.extruder = static_cast<uint8_t>(extruder);
    m.extrusion = extruder == 2 ? positionA_ : positionB_;
    m.model = model_;
    out_->back().back().moves.push_back(m);
}

int readX3gFile(X3gReader& reader, const std::string& path, std::vector<MoveLayer>& layers, ProgressCallback progress,
                void* user) {
    layers.clear();
    std::fstream in;
    if (!base::openFileStream(in, path, true, false)) {
        std::printf("Fail To Open x3g File(%s)!\n", path.c_str());
        return -1;
    }
    // A read error throws to the caller instead of passing for the end of the file, which does not
    // set badbit.
    in.exceptions(std::ios::badbit);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);

    reader.positionA_ = reader.positionB_ = 0;
    reader.layerHeight_ = 0.2f;
    reader.ratio_ = 1.0f;
    reader.tool_ = 0;
    reader.out_ = &layers;
    // Needs the fields set above, and gives moves that precede any marker a run to go into.
    reader.startRun(true);
    int reported = 0;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        // Layers read before the unknown command stay in the caller's list.
        if (!reader.readCommand(in, static_cast<uint8_t>(c))) return -1;
        // At the end of the file tellg may give -1, so the position is asked for only while the
        // stream is good.
        if (progress && in.good() && size > 0) {
            const int percent = static_cast<int>(static_cast<std::streamoff>(in.tellg()) * 100 / size);
            if (percent > reported) {
                reported = percent;
                progress(static_cast<unsigned>(percent), user);
            }
        }
    }
    return 0;
}

}  // namespace graph
