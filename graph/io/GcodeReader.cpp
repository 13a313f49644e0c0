#include "GcodeReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "LargeBuffer.h"
#include "base/FileUtil.h"
#include "base/NumberText.h"

namespace graph {

namespace {

// Lines of this length or more do not fit and are dropped whole.
constexpr int LINE_BUFFER = 1024;
constexpr int GX_HEADER_SIZE = 58;
// 512 MB of moves.
constexpr size_t MAX_RESERVED_MOVES = size_t(1) << 24;
// Lines read between two looks at the cancel flag.
constexpr unsigned CANCEL_STRIDE = 4096;

bool cancelledAt(unsigned line, const std::atomic<bool>* cancel) {
    return line % CANCEL_STRIDE == 0 && cancel && cancel->load(std::memory_order_relaxed);
}
// Lines counted between reports of 0 %: the count of a file of gigabytes takes seconds, in which the
// caller may want to stop it.
constexpr uint32_t COUNT_REPORT_LINES = 1 << 16;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

float floatValue(std::string_view text) {
    float v = 0;
    base::parseFloatPrefix(text, v);
    return v;
}

double doubleValue(std::string_view text) {
    double v = 0;
    base::parseDoublePrefix(text, v);
    return v;
}

// As atoi reads in the C locale: blanks, a sign, digits; 0 when there is no number.
int intValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int v = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), v);
    return negative ? -v : v;
}

// The value behind the first occurrence of a word's letter; false when the letter is absent.
bool wordValue(std::string_view words, char letter, float& value) {
    const size_t at = words.find(letter);
    if (at == std::string_view::npos) return false;
    value = floatValue(words.substr(at + 1));
    return true;
}

uint32_t readU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

enum class LineStatus { Line, Discarded, End, Error };

// One line up to '\n' (a '\r' before it stays part of the line).
LineStatus readLine(std::istream& in, char* buffer, std::string_view& line) {
    in.getline(buffer, LINE_BUFFER);
    if (in.bad()) return LineStatus::Error;
    const std::streamsize n = in.gcount();
    if (in.fail()) {
        if (n == 0 && in.eof()) return LineStatus::End;
        // Too long: drop the rest of it as well.
        in.clear();
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        return in.bad() ? LineStatus::Error : LineStatus::Discarded;
    }
    line = std::string_view(buffer, static_cast<size_t>(in.eof() ? n : n - 1));
    return LineStatus::Line;
}

// The layers being filled while the lines of a file go by, or, given a stream, the runs passed on
// as they are read and let go of.
class LayerBuilder {
public:
    // A file without layer markers puts every move into its first run: that run is given room
    // for one move per line up front (up to a bound, past which it grows), instead of being
    // copied as it grows.
    LayerBuilder(GcodeReader& reader, std::vector<MoveLayer>& layers, MoveStream* stream, int lineCount)
        : reader_(reader),
          layers_(layers),
          stream_(stream),
          firstRunSize_(stream ? 0 : std::min<size_t>(static_cast<size_t>(lineCount), MAX_RESERVED_MOVES)) {}

    void layerMarker(float height) {
        height_ = height;
        if (first_ || current_.empty()) {
            beginRun(MoveRun{height_ * ratio_, {}});
        } else {
            if (!current_.back().moves.empty()) saved_ = current_.back().moves.back();
            if (stream_) {
                send(false);
                current_.clear();
            } else {
                layers_.push_back(std::move(current_));
                current_ = MoveLayer();
            }
            ++layersDone_;
        }
        first_ = false;
    }

    // A new run of the new thickness that starts where the reader stands.
    void ratioMarker(float ratio) {
        ratio_ = ratio;
        saved_ = reader_.currentMove();
        beginRun(MoveRun{height_ * ratio_, {saved_}});
    }

    void command(std::string_view text) {
        if (current_.empty()) {
            beginRun(MoveRun{height_ * ratio_, {}});
            reserveLarge(current_.back().moves, firstRunSize_);
            firstRunSize_ = 0;
        }
        text = text.substr(0, text.find(';'));
        std::vector<GcodeMove>& moves = current_.back().moves;
        const float e0 = static_cast<float>(reader_.extrusion());
        reader_.parseCommand(text, moves);
        // The first extruding move of a layer is drawn from where the previous layer ended.
        const bool extruded = std::fabs(static_cast<float>(reader_.extrusion()) - e0) > 0.001f;
        const bool moved = std::fabs(saved_.x - reader_.x()) > 0.001f || std::fabs(saved_.y - reader_.y()) > 0.001f ||
                           std::fabs(saved_.z - reader_.z()) > 0.001f;
        if (layersDone_ > 0 && sent_ + moves.size() == 1 && extruded && moved) moves.insert(moves.begin(), saved_);
        // Once the run has two moves none is put in front of them any more.
        if (moves.size() >= SEND_BATCH) send(true);
    }

    void finish() {
        if (stream_) {
            send(false);
            return;
        }
        layers_.push_back(std::move(current_));
        // Files with markers leave most of the first run's room unused.
        for (MoveRun& run : layers_.front()) {
            if (run.moves.capacity() - run.moves.size() > run.moves.size() / 8) run.moves.shrink_to_fit();
        }
    }

private:
    // Moves a stream is given at a time.
    static constexpr size_t SEND_BATCH = 4096;

    void beginRun(MoveRun run) {
        send(false);
        current_.push_back(std::move(run));
        sent_ = 0;
        if (stream_) stream_->startRun();
    }

    // The current run's moves to the stream, but for the last one when it is to be kept (the next
    // layer may start from it).
    void send(bool keepLast) {
        if (!stream_ || current_.empty()) return;
        std::vector<GcodeMove>& moves = current_.back().moves;
        const size_t n = moves.size() - (keepLast && !moves.empty() ? 1 : 0);
        for (size_t i = 0; i < n; ++i) stream_->addMove(moves[i]);
        moves.erase(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(n));
        sent_ += n;
    }

    GcodeReader& reader_;
    std::vector<MoveLayer>& layers_;
    MoveStream* const stream_;
    MoveLayer current_;
    bool first_ = true;
    size_t layersDone_ = 0;
    size_t sent_ = 0;  // moves of the current run already given to the stream
    float height_ = 0.2f;
    float ratio_ = 1.0f;
    GcodeMove saved_;
    size_t firstRunSize_;
};

void dispatchLine(LayerBuilder& builder, GcodeReader& reader, std::string_view line) {
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (startsWith(line, ";layer:")) {
        builder.layerMarker(floatValue(line.substr(7)));
    } else if (startsWith(line, ";support-start:")) {
        reader.setModelFlag(0);
    } else if (startsWith(line, ";support-end:")) {
        reader.setModelFlag(1);
    } else if (startsWith(line, ";extrude_ratio:")) {
        builder.ratioMarker(floatValue(line.substr(15)));
    } else if (startsWith(line, ";")) {
        parseGcodeHeader(reader, line);
    } else {
        builder.command(line);
    }
}

}  // namespace

void GcodeReader::reset() {
    for (int i = 0; i < 3; ++i) {
        pos_[i] = 0;
        offset_[i] = 0;
        seen_[i] = false;
        box_[i] = 0;
    }
    model_ = 1;
    extrusion_[0] = extrusion_[1] = 0;
    extrusionOffset_[0] = extrusionOffset_[1] = 0;
    extruderIndex_ = 0;
    seenFeed_ = false;
    feed_ = 0;
    headerMinutes_ = 0;
    headerFilament2_ = headerFilament1_ = 0;
    toolChanges_ = 0;
    info_ = GcodeInfo();
}

void GcodeReader::setGxHeader(float minutes, double filament2, double filament1) {
    headerMinutes_ = minutes;
    headerFilament2_ = filament2;
    headerFilament1_ = filament1;
}

bool GcodeReader::machineBox(float out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = box_[i];
    return std::fabs(box_[0]) > 0.001f || std::fabs(box_[1]) > 0.001f || std::fabs(box_[2]) > 0.001f;
}

GcodeMove GcodeReader::currentMove() const {
    GcodeMove m;
    m.x = pos_[0] + offset_[0];
    m.y = pos_[1] + offset_[1];
    m.z = pos_[2] + offset_[2];
    m.feed = feed_;
    m.extrusion = extrusion_[extruderIndex_] + extrusionOffset_[extruderIndex_];
    m.extruder = extruderIndex_ == 0 ? 2 : 1;
    m.model = model_;
    return m;
}

void GcodeReader::parseCommand(std::string_view line, std::vector<GcodeMove>& moves) {
    if (startsWith(line, "N")) {
        // A line number without a blank behind it has no end: the line is dropped.
        const size_t blank = line.find_first_of(" \t");
        if (blank == std::string_view::npos) return;
        line.remove_prefix(blank + 1);
    }
    if (line.size() >= 2 && line[0] == 'G' && (line[1] == '0' || line[1] == '1')) {
        parseMove(line.substr(2), moves);
    } else if (startsWith(line, "G92")) {
        setPosition(line.substr(3));
    } else if (startsWith(line, "M108")) {
        const std::string_view words = line.substr(4);
        const size_t t = words.find('T');
        if (t != std::string_view::npos && t + 1 < words.size()) {
            const int index = words[t + 1] == '1' ? 1 : 0;
            if (index != extruderIndex_ && toolChanges_ < std::numeric_limits<int>::max()) ++toolChanges_;
            extruderIndex_ = index;
        } else {
            extruderIndex_ = 0;
        }
    } else if (startsWith(line, "M118")) {
        parseMachineBox(line.substr(4));
    } else if (startsWith(line, "M109")) {
        parseExtruderMode(line.substr(4));
    }
}

void GcodeReader::parseMove(std::string_view words, std::vector<GcodeMove>& moves) {
    static const char axes[3] = {'X', 'Y', 'Z'};
    for (int i = 0; i < 3; ++i)
        if (wordValue(words, axes[i], pos_[i])) seen_[i] = true;
    if (wordValue(words, 'F', feed_)) seenFeed_ = true;
    if (!(seen_[0] && seen_[1] && seen_[2] && seenFeed_)) return;
    const size_t e = words.find('E');
    if (e != std::string_view::npos) extrusion_[extruderIndex_] = doubleValue(words.substr(e + 1));
    moves.push_back(currentMove());
}

void GcodeReader::setPosition(std::string_view words) {
    static const char axes[3] = {'X', 'Y', 'Z'};
    for (int i = 0; i < 3; ++i) {
        float given = 0;
        if (!wordValue(words, axes[i], given)) continue;
        offset_[i] += pos_[i] - given;
        pos_[i] = given;
    }
    const size_t e = words.find('E');
    if (e == std::string_view::npos) return;
    const double given = doubleValue(words.substr(e + 1));
    extrusionOffset_[extruderIndex_] += extrusion_[extruderIndex_] - given;
    extrusion_[extruderIndex_] = given;
}

void GcodeReader::parseMachineBox(std::string_view words) {
    wordValue(words, 'X', box_[0]);
    wordValue(words, 'Y', box_[1]);
    wordValue(words, 'Z', box_[2]);
}

void GcodeReader::parseExtruderMode(std::string_view words) {
    const size_t t = words.find('T');
    if (t != std::string_view::npos && t + 1 < words.size()) extruderMode_ = words[t + 1] == '1' ? 2 : 1;
}

void parseGcodeHeader(GcodeReader& reader, std::string_view comment) {
    GcodeInfo& info = reader.headerValues();
    struct IntKey {
        std::string_view key;
        int GcodeInfo::*field;
    };
    static const IntKey intKeys[] = {
        {";perimeter_shells:", &GcodeInfo::perimeterShells},
        {";top_solid_layers:", &GcodeInfo::topSolidLayers},
        {";bottom_solid_layers:", &GcodeInfo::bottomSolidLayers},
        {";base_print_speed:", &GcodeInfo::basePrintSpeed},
        {";travel_speed:", &GcodeInfo::travelSpeed},
        {";right_extruder_temperature:", &GcodeInfo::rightExtruderTemperature},
        {";left_extruder_temperature:", &GcodeInfo::leftExtruderTemperature},
        {";platform_temperature:", &GcodeInfo::platformTemperature},
    };
    for (const IntKey& k : intKeys) {
        if (startsWith(comment, k.key)) {
            info.*k.field = intValue(comment.substr(k.key.size()));
            return;
        }
    }
    constexpr std::string_view layerHeight = ";layer_height:", fillDensity = ";fill_density:",
                               fillPattern = ";fill_pattern:";
    if (startsWith(comment, layerHeight))
        info.layerHeight = floatValue(comment.substr(layerHeight.size()));
    else if (startsWith(comment, fillDensity))
        info.fillDensity = floatValue(comment.substr(fillDensity.size())) * 0.01f;
    else if (startsWith(comment, fillPattern))
        info.fillPattern = std::string(comment.substr(fillPattern.size()));
}

bool readGxHeader(GcodeReader& reader, std::istream& in) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    unsigned char header[GX_HEADER_SIZE] = {};
    in.read(reinterpret_cast<char*>(header), GX_HEADER_SIZE);
    if (in.gcount() < GX_HEADER_SIZE) return false;
    const uint32_t offset = readU32(header + 24);
    if (size < 0 || offset > static_cast<uint64_t>(size)) return false;
    reader.setGxHeader(static_cast<float>(readU32(header + 28)) / 60.0f, readU32(header + 32) * 0.001,
                       readU32(header + 36) * 0.001);
    in.seekg(offset);
    return static_cast<bool>(in);
}

int countLines(std::istream& in, ProgressCallback progress, void* user, const std::atomic<bool>* cancel) {
    char buffer[LINE_BUFFER];
    std::string_view line;
    int count = 0;
    for (uint32_t read = 1;; ++read) {
        if (cancelledAt(read, cancel)) return -1;
        const LineStatus s = readLine(in, buffer, line);
        if (s == LineStatus::End || s == LineStatus::Error) return count;
        // A file of more lines than an int holds (2 GB of line ends) stops counting there.
        if (s == LineStatus::Line && count < std::numeric_limits<int>::max()) ++count;
        if (progress && read % COUNT_REPORT_LINES == 0) progress(0, user);
    }
}

namespace {

int readLines(GcodeReader& reader, const std::string& path, std::vector<MoveLayer>& layers, MoveStream* stream,
              ProgressCallback progress, void* user, const std::atomic<bool>* cancel) {
    reader.reset();
    layers.clear();
    std::fstream in;
    if (!base::openFileStream(in, path, true, false)) {
        std::printf("Fail To Open Gcode File(%s)!\n", path.c_str());
        return -1;
    }
    const auto fail = [&path] {
        std::printf("Fail To Load Gcode File(%s)!\n", path.c_str());
        return -1;
    };
    if (base::fileSuffix(path) == "gx" && !readGxHeader(reader, in)) return fail();
    const std::streampos start = in.tellg();
    const int lineCount = countLines(in, progress, user, cancel);
    if (lineCount <= 0) return fail();
    in.clear();
    in.seekg(start);

    LayerBuilder builder(reader, layers, stream, lineCount);
    tvmesh::ProgressReporter reporter(progress, user);
    const double step = 100.0 / lineCount;
    char buffer[LINE_BUFFER];
    std::string_view line;
    for (unsigned read = 0;; ++read) {
        if (cancelledAt(read, cancel)) return fail();
        const LineStatus s = readLine(in, buffer, line);
        if (s == LineStatus::Error) return fail();
        if (s == LineStatus::End) break;
        if (s == LineStatus::Line) dispatchLine(builder, reader, line);
        reporter.advance(step);
    }
    builder.finish();
    reporter.finish();
    return 0;
}

}  // namespace

int readGcodeFile(GcodeReader& reader, const std::string& path, std::vector<MoveLayer>& layers,
                  ProgressCallback progress, void* user, const std::atomic<bool>* cancel) {
    return readLines(reader, path, layers, nullptr, progress, user, cancel);
}

int readGcodeFile(GcodeReader& reader, const std::string& path, MoveStream& stream, ProgressCallback progress,
                  void* user, const std::atomic<bool>* cancel) {
    std::vector<MoveLayer> none;
    return readLines(reader, path, none, &stream, progress, user, cancel);
}

}  // namespace graph
