/*
 * Turns a host's bytes into queued replies. receive() appends to one buffer, and process() takes
 * complete units off its front, with mode_ choosing between command lines, raw file bytes and
 * packets. A request runs through command(), answer() and reply() to emit(), which queues output
 * for a transport to fetch with takeOutput(). M28 opens an upload and picks the mode, the data
 * collect in files_ under uploadPath_, and M29 closes it; only then can M23 start a print from it.
 * After construction, public methods lock the mutex around the shared state and the private
 * helpers rely on it being held.
 */
#include "Printer.h"

#include <boost/uuid/detail/md5.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace printersim {

namespace {

// The nozzle distance line ("X:34.5 Y:0.25") with the axes that an M612's words ("X35.000 Y0.300")
// give replaced.
std::string keptNozzleDistance(const std::string& line, const std::string& words) {
    double x = 0, y = 0;
    // An axis that the line doesn't yield stays 0.
    std::sscanf(line.c_str(), "X:%lf Y:%lf", &x, &y);
    std::istringstream in(words);
    std::string word;
    while (in >> word) {
        // A bare axis letter has no value, so that axis keeps its old one.
        if (word.size() < 2) continue;
        const double value = std::atof(word.c_str() + 1);
        if (word[0] == 'X') x = value;
        if (word[0] == 'Y') y = value;
    }
    char out[64];
    // %g drops trailing zeros: "X:34.5 Y:0.25" with the words "X35.000" becomes "X:35 Y:0.25".
    std::snprintf(out, sizeof out, "X:%g Y:%g", x, y);
    return out;
}
// A 16-byte header (magic, sequence, length, CRC-32, four bytes each) and the 4096-byte payload
// area.
constexpr size_t kPacketSize = 4112;
constexpr size_t kPacketPayload = 4096;
constexpr uint32_t kPacketMagic = 0x5A5AA5A5u;
constexpr size_t kMaxLine = 4096;  // the firmware's line buffer: longer garbage is thrown away

uint32_t bigEndian(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // The cast keeps bytes from 0x80 up from being sign-extended into the higher bits. Bytes 00 00
    // 10 00 give 4096. The caller must make sure that four bytes exist from the given position.
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Uses up one of a fault's remaining occurrences and tells whether there was one; zero or less
// means the fault is off and the counter stays as it is.
bool consume(int& counter) {
    if (counter <= 0) return false;
    --counter;
    return true;
}
}  // namespace

void waitUntilDue(const Output& out) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point due = out.made + std::chrono::milliseconds(out.delayMs);
    const auto spin = std::chrono::microseconds(400);
    // An output due in 1 ms sleeps about 0.6 ms and spins the rest; one that is already due passes
    // straight through.
    if (due - Clock::now() > spin) std::this_thread::sleep_for(due - Clock::now() - spin);
    while (Clock::now() < due) {
    }
}

Printer::Printer(Framing framing) : framing_(framing) {
    // The array member has no initializer of its own, so without this the settings memory would
    // start with indeterminate bytes.
    eeprom_.fill(0);
    state_.reset(data_, pace_);
}

// Works from the lowest bit up, starting at 0, with no final inversion. The single byte 0x01 gives
// 0x5E, and no bytes at all give 0.
uint8_t Printer::crc8(const unsigned char* data, size_t length) {
    uint8_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = data[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = ((crc ^ byte) & 1) != 0;
            crc >>= 1;
            if (mix) crc ^= 0x8C;
            byte >>= 1;
        }
    }
    return crc;
}

uint32_t Printer::crc32(const unsigned char* data, size_t length) {
    // Built once, on the first call; the language makes that initialization safe between threads.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // The subtraction yields all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in without a branch.
            for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::string Printer::md5Hex(const std::string& data) {
    boost::uuids::detail::md5 hash;
    hash.process_bytes(data.data(), data.size());
    boost::uuids::detail::md5::digest_type digest;
    hash.get_digest(digest);
    // 32 hex digits and the terminating NUL. The digits are lower case, which matters because M29
    // compares the host's checksum as plain text.
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", digest[0], digest[1], digest[2], digest[3]);
    return text;
}

void Printer::receive(const char* data, size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Bytes may arrive cut at any point; whatever is not yet a whole unit waits in input_ for the
    // next call.
    input_.append(data, length);
    process();
}

void Printer::receiveFileData(const char* data, size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    // These bytes bypass input_ and mode_, so commands can still be read from the other stream
    // meanwhile. Without an open upload they are dropped.
    if (!uploadPath_.empty()) appendUpload(data, length);
}

void Printer::connectionReset() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only unprocessed input goes. The mode, the open upload, the expected sequence number and the
    // queued output all survive the reset.
    input_.clear();
}

bool Printer::takeOutput(Output& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (output_.empty()) return false;
    out = std::move(output_.front());
    output_.pop_front();
    return true;
}

bool Printer::hasOutput() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !output_.empty();
}

void Printer::setFaults(const Faults& faults) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_ = faults;
    // Both chatter limits count from the moment the faults are set, so a new set of faults starts
    // its own count.
    repliedSinceFaults_ = false;
    chatterSent_ = 0;
}

bool Printer::takeChatter(std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (faults_.chatterEveryMs <= 0 || now - lastChatter_ <= std::chrono::milliseconds(faults_.chatterEveryMs))
        return false;
    // With chatterLines at 0 nothing is ever sent; a negative value skips the limit.
    if ((faults_.chatterAfterReply && !repliedSinceFaults_) ||
        (faults_.chatterLines >= 0 && chatterSent_ >= faults_.chatterLines))
        return false;
    lastChatter_ = now;
    ++chatterSent_;
    text = faults_.chatter;
    return true;
}

int Printer::chatterSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return chatterSent_;
}

Faults Printer::faults() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return faults_;
}

void Printer::setData(const PrinterData& data) {
    std::lock_guard<std::mutex> lock(mutex_);
    data_ = data;
    // Must follow the assignment, since the state takes its starting values from data_.
    state_.reset(data_, pace_);
}

void Printer::setPace(const Pace& pace) {
    std::lock_guard<std::mutex> lock(mutex_);
    pace_ = pace;
    // The state receives its pace only through reset(), so changing the pace also restarts
    // temperatures, position and the rest from the data.
    state_.reset(data_, pace_);
}

void Printer::forceStatusWords(const std::string& machineStatus, const std::string& moveMode) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.forceStatusWords(machineStatus, moveMode);
}

void Printer::setEndstops(int x, int y, int z) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.setEndstops(x, y, z);
}

void Printer::setFilament(bool loaded) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.setFilament(loaded);
}

void Printer::setTranscript(std::function<void(const std::string&)> transcript) {
    std::lock_guard<std::mutex> lock(mutex_);
    transcript_ = std::move(transcript);
}

std::vector<std::string> Printer::commands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

std::map<std::string, StoredFile> Printer::files() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_;
}

std::vector<uint32_t> Printer::packetSequences() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sequences_;
}

std::vector<std::string> Printer::binaryFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

std::array<uint8_t, 512> Printer::eeprom() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return eeprom_;
}

std::string Printer::machineName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // 14 is the length of the prefix "Machine Name: ". The name is read from the info lines, so a
    // rename by M610 shows here too.
    for (const auto& line : data_.infoLines)
        if (line.rfind("Machine Name: ", 0) == 0) return line.substr(14);
    return {};
}

int Printer::packetAcks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return packetAcks_;
}

void Printer::emit(const std::string& bytes, int delayMs, bool drop) {
    // A reply that drops the connection stays whole, because the drop flag must go with its last
    // byte. Otherwise only the first piece carries the delay: 10 bytes split by 4 go out as 4, 4
    // and 2.
    if (faults_.splitBytes > 0 && !drop) {
        const size_t step = static_cast<size_t>(faults_.splitBytes);
        for (size_t at = 0; at < bytes.size(); at += step)
            output_.push_back({bytes.substr(at, step), at == 0 ? delayMs : 0, false, std::chrono::steady_clock::now()});
    } else {
        output_.push_back({bytes, delayMs, drop, std::chrono::steady_clock::now()});
    }
}

void Printer::process() {
    // The mode is looked at afresh for each unit, because one buffer may hold an M28 line and the
    // first file data behind it. A handler returns false when it needs more bytes, which ends the
    // loop.
    for (;;) {
        bool progressed = false;
        switch (mode_) {
        case Mode::Lines:
            // 0xD5 marks a binary frame only as the first byte of a unit; inside a line it is
            // ordinary text.
            progressed = !input_.empty() && static_cast<unsigned char>(input_[0]) == 0xD5 ? processBinary() : processLine();
            break;
        case Mode::RawData:
            progressed = processRawData();
            break;
        case Mode::Packets:
            progressed = processPacket();
            break;
        }
        if (!progressed) return;
    }
}

bool Printer::processLine() {
    const size_t lf = input_.find('\n');
    if (lf == std::string::npos) {
        // The limit applies only while no line feed has come, so that endless garbage can't grow
        // the buffer.
        if (input_.size() > kMaxLine) input_.clear();
        return false;
    }
    std::string line = input_.substr(0, lf);
    input_.erase(0, lf + 1);
    // Lines that don't start with '~' are swallowed without a reply.
    if (!line.empty() && line[0] == '~') command(line);
    return true;
}

bool Printer::processBinary() {
    if (input_.size() < 2) return false;
    const size_t length = static_cast<unsigned char>(input_[1]);
    // A frame is the 0xD5 mark, a length byte, the payload and a CRC over the payload alone, hence
    // three bytes more than the length.
    if (input_.size() < length + 3) return false;
    const std::string frame = input_.substr(0, length + 3);
    input_.erase(0, length + 3);
    frames_.push_back(frame);
    const auto* payload = reinterpret_cast<const unsigned char*>(frame.data()) + 2;
    uint8_t code = 0x81;  // done
    // An empty payload has to be refused here, as the next branch reads its first byte.
    if (crc8(payload, length) != static_cast<unsigned char>(frame[length + 2]) || length == 0) {
        code = 0x83;  // corrupted request
    } else if (payload[0] == 13 && length >= 3) {
        // Write settings memory: address (little-endian), then the bytes.
        const size_t address = payload[1] | (payload[2] << 8);
        for (size_t i = 3; i < length; ++i)
            if (address + i - 3 < eeprom_.size()) eeprom_[address + i - 3] = payload[i];
    }
    // The write above has already taken effect; only the answer is withheld.
    if (consume(faults_.silentBinaryPackets)) return true;
    std::string answer = faults_.chatter;
    const unsigned char body[1] = {code};
    answer += '\xD5';
    answer += '\x01';
    answer += static_cast<char>(code);
    // Flipping some bits with a nonzero value guarantees a CRC that doesn't match. An unspoilt
    // "done" is D5 01 81 D2.
    answer += static_cast<char>(crc8(body, 1) ^ (consume(faults_.badBinaryReplies) ? 0x5A : 0));
    emit(answer);
    return true;
}

bool Printer::processRawData() {
    if (input_.empty()) return false;
    auto& file = files_[uploadPath_];
    // Takes no more than the file still lacks, so a command that follows the data in the same
    // buffer is left for line mode.
    const size_t take = std::min(input_.size(), static_cast<size_t>(file.announcedSize) - file.data.size());
    appendUpload(input_.data(), take);
    input_.erase(0, take);
    return true;
}

void Printer::appendUpload(const char* data, size_t length) {
    auto& file = files_[uploadPath_];
    file.data.append(data, length);
    // Reaching the announced size ends the raw data by itself; on the separate endpoint the mode
    // is already Lines and this changes nothing.
    if (static_cast<int64_t>(file.data.size()) >= file.announcedSize) mode_ = Mode::Lines;
}

bool Printer::processPacket() {
    // A host that gives up on an upload goes straight on with its next command line.
    if (!input_.empty() && input_[0] == '~') {
        mode_ = Mode::Lines;
        return true;
    }
    if (input_.size() < kPacketSize) return false;
    const std::string packet = input_.substr(0, kPacketSize);
    input_.erase(0, kPacketSize);
    const uint32_t sequence = bigEndian(packet, 4);
    const uint32_t length = bigEndian(packet, 8);
    sequences_.push_back(sequence);
    // The length is checked before the CRC is computed over it, which keeps the read inside the
    // packet.
    const bool sound = bigEndian(packet, 0) == kPacketMagic && length >= 1 && length <= kPacketPayload &&
                       crc32(reinterpret_cast<const unsigned char*>(packet.data()) + 16, length) == bigEndian(packet, 12);
    // Returning before the packet is stored leaves nextSequence_ alone, so the host's resend
    // counts as new.
    if (consume(faults_.silentPackets)) return true;
    const bool spoilt = consume(faults_.errorPackets);
    // Besides the expected packet, the one just before it is accepted, for a host that missed the
    // acknowledgement. With 5 expected, 4 and 5 are good and 6 gets an error.
    const bool good = sound && !spoilt && (sequence == nextSequence_ || sequence + 1 == nextSequence_);
    if (good && sequence == nextSequence_) {
        // A resent packet that was already taken is acknowledged again but not stored twice.
        ++nextSequence_;
        auto& file = files_[uploadPath_];
        file.data.append(packet, 16, length);
        if (static_cast<int64_t>(file.data.size()) >= file.announcedSize) mode_ = Mode::Lines;
    }
    const uint32_t acked = consume(faults_.wrongSequenceAcks) ? sequence + 1 : sequence;
    const std::string ack = "N" + std::to_string(acked) + (good ? " ok\r\n" : " error\r\n");
    if (good) ++packetAcks_;
    // packetAcks_ runs on across uploads and includes repeated packets. Setting the fault to -1
    // afterwards makes the drop happen once.
    const bool drop = good && faults_.dropAfterPackets >= 0 && packetAcks_ == faults_.dropAfterPackets;
    if (drop) faults_.dropAfterPackets = -1;
    emit(ack, faults_.ackDelayMs, drop);
    return true;
}

void Printer::command(const std::string& raw) {
    commands_.push_back(raw);
    // Runs under the lock, so the callback must not call back into this printer's locking methods:
    // the mutex is not recursive.
    if (transcript_) transcript_(raw);
    const std::string line = !raw.empty() && raw.back() == '\r' ? raw.substr(0, raw.size() - 1) : raw;
    const size_t blank = line.find(' ');
    // Skips the '~' and stops at the first blank: "~M28 10 a.bin" gives the code "M28" and the
    // arguments "10 a.bin".
    const std::string code = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    const std::string args = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    const bool spoil = faults_.onlyCode.empty() || faults_.onlyCode == code;
    // A silenced command is recorded but not carried out, since answer() is never called. The
    // faults in reply() spoil only the text of a command that has already taken effect.
    if (spoil && consume(faults_.silentCommands)) return;
    reply(code, answer(code, args), spoil);
}

void Printer::reply(const std::string& code, const std::vector<std::string>& data, bool spoil) {
    const std::string& end = faults_.lineEnd;
    std::string out;
    if (spoil && consume(faults_.overlongLines)) out += std::string(200, 'x') + end;
    // The check of spoil comes before consume(), so commands of other codes don't use up the
    // counter.
    out += "CMD " + code + (spoil && consume(faults_.wrongAcks) ? " Received" : " Received.") + end;
    for (const auto& line : data) out += line + end;
    if (!(spoil && consume(faults_.missingOks))) out += "ok" + end;
    repliedSinceFaults_ = true;
    // The whole reply is queued as one output unless splitBytes cuts it up.
    emit(out);
}

std::vector<std::string> Printer::answer(const std::string& code, const std::string& args) {
    if (code == "M601") return {"Control Success."};
    if (code == "M602") return {"Control Release."};
    if (code == "M115") return data_.infoLines;
    const auto now = MachineState::Clock::now();
    if (code == "M119") return state_.statusLines(data_.statusLines, now);
    // The state answers only once it has something of its own to say; until then the configured
    // line goes out unchanged.
    if (code == "M114") return {state_.positionLine(now).value_or(data_.positionLine)};
    if (code == "M105") return {state_.temperatureLine(now).value_or(data_.temperatureLine)};
    if (code == "M27") return {state_.printInfoLine(now).value_or(data_.printInfoLine)};
    // Codes that the state handles end here with a bare acknowledgement and "ok"; those tested
    // below are reached only when it declines them.
    if (state_.apply(code, args, now)) return {};
    if (code == "M650") return {data_.nozzleDistanceLine};
    if (code == "M612") {
        // Changes the stored line itself, so a later M650 reports the new distance.
        data_.nozzleDistanceLine = keptNozzleDistance(data_.nozzleDistanceLine, args);
        return {};
    }
    if (code == "M600") return {"succeed"};
    if (code == "M610") {
        for (auto& info : data_.infoLines)
            if (info.rfind("Machine Name: ", 0) == 0) info = "Machine Name: " + args;
        return {};
    }
    if (code == "M28") {
        if (faults_.outOfSpace) return {"out of space"};
        const size_t blank = args.find(' ');
        int64_t size = -1;
        std::from_chars(args.data(), args.data() + (blank == std::string::npos ? args.size() : blank), size);
        // The size stays -1 when the arguments don't start with a number. The path is everything
        // after the first blank, so it may contain blanks itself.
        if (size < 0 || blank == std::string::npos) return {"open failed, File: " + args};
        uploadPath_ = args.substr(blank + 1);
        // Replaces an earlier file of the same path at once, so its old content is gone even if
        // this upload is never finished.
        files_[uploadPath_] = StoredFile{std::string(), size, false, std::string()};
        nextSequence_ = 0;
        // An empty file expects no data, so the mode stays Lines and M29 can follow directly. The
        // USB framing stays in Lines for any size.
        if (size > 0 && framing_ == Framing::SerialStream) mode_ = Mode::RawData;
        if (size > 0 && framing_ == Framing::TcpPackets) mode_ = Mode::Packets;
        return {"Writing to file: " + uploadPath_};
    }
    if (code == "M29") {
        mode_ = Mode::Lines;
        if (uploadPath_.empty()) return {"Done saving file."};
        auto& file = files_[uploadPath_];
        file.checksum = args;
        // Completeness is a matter of size alone; a differing checksum affects the reply below.
        file.complete = static_cast<int64_t>(file.data.size()) == file.announcedSize;
        if (transcript_)
            transcript_("# stored " + uploadPath_ + " " + std::to_string(file.data.size()) + " " + md5Hex(file.data));
        // From here on endpoint data are ignored again. The file reference stays valid, as it
        // refers to the map entry and not to the path.
        uploadPath_.clear();
        if (!args.empty() && args != md5Hex(file.data)) return {"checksum error"};
        return {"Done saving file."};
    }
    if (code == "M23") {
        const auto found = files_.find(args);
        // The path must match the one given to M28 exactly, and an upload that M29 hasn't closed
        // at its full size can't be opened.
        if (found == files_.end() || !found->second.complete) return {"open failed, File: " + args};
        state_.startPrint(static_cast<int64_t>(found->second.data.size()), now);
        return {"File opened: " + args + " Size: " + std::to_string(found->second.data.size()), "File selected"};
    }
    // An unknown code is not an error: the host gets the acknowledgement and "ok" with no data
    // lines.
    return {};
}

}  // namespace printersim
