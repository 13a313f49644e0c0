/*
 * Emulates the device side of a framed serial protocol over an in-memory flash. Incoming bytes
 * gather in a buffer until a whole frame with a good checksum is there; its body is answered, and
 * the answer is framed with the same sequence number. Loading an address sets a byte cursor that
 * programming and reading both use and move on, wrapping at the flash size. A mutex covers this
 * state, because a transport thread may feed bytes while another thread asks for the written
 * flash.
 */
#include "Stk500v2Board.h"

#include <algorithm>

namespace avrboard {

namespace {
constexpr uint8_t kStart = 0x1B;
constexpr uint8_t kToken = 0x0E;
constexpr uint8_t kOk = 0x00;
constexpr uint8_t kUnknown = 0xC9;
constexpr size_t kMaxBody = 275;  // a 256-byte page with its command header, with room to spare

constexpr uint8_t kSignOn = 0x01;
constexpr uint8_t kSetParameter = 0x02;
constexpr uint8_t kGetParameter = 0x03;
constexpr uint8_t kLoadAddress = 0x06;
constexpr uint8_t kEnterProgMode = 0x10;
constexpr uint8_t kLeaveProgMode = 0x11;
constexpr uint8_t kChipErase = 0x12;
constexpr uint8_t kProgramFlash = 0x13;
constexpr uint8_t kReadFlash = 0x14;
constexpr uint8_t kReadFuse = 0x18;
constexpr uint8_t kReadLock = 0x1A;
constexpr uint8_t kReadSignature = 0x1B;
constexpr uint8_t kSpiMulti = 0x1D;

constexpr uint8_t kSignature[3] = {0x1E, 0x98, 0x01};       // ATmega2560
constexpr uint8_t kOtherSignature[3] = {0x1E, 0x95, 0x0F};  // ATmega328P

uint8_t parameterValue(uint8_t id) {
    switch (id) {
    case 0x90: return 0x02;  // hardware version
    case 0x91: return 0x02;  // software major
    case 0x92: return 0x0A;  // software minor
    case 0x94: return 50;    // target voltage, tenths of a volt
    default: return 0x00;
    }
}
}  // namespace

std::string frameMessage(uint8_t sequence, const std::vector<uint8_t>& body) {
    std::string out;
    out.push_back(static_cast<char>(kStart));
    out.push_back(static_cast<char>(sequence));
    out.push_back(static_cast<char>(body.size() >> 8));
    out.push_back(static_cast<char>(body.size() & 0xFF));
    out.push_back(static_cast<char>(kToken));
    out.append(body.begin(), body.end());
    uint8_t sum = 0;
    // Sequence 1 with the one-byte body 0x01 gives 1B 01 00 01 0E 01, whose XOR is 0x14.
    for (const char c : out) sum ^= static_cast<uint8_t>(c);
    out.push_back(static_cast<char>(sum));
    return out;
}

Stk500v2Board::Stk500v2Board(Fault fault) : fault_(fault), flash_(kFlashBytes, 0xFF) {}

std::string Stk500v2Board::receive(const char* data, size_t length) {
    const std::lock_guard<std::mutex> lock(mutex_);
    input_.insert(input_.end(), data, data + length);
    std::string out;
    // Resynchronise on the start byte; a frame with a bad token, size or checksum is dropped whole,
    // as the bootloader does, and the host sends it again.
    while (!input_.empty()) {
        const auto start = std::find(input_.begin(), input_.end(), kStart);
        input_.erase(input_.begin(), start);
        if (input_.size() < 5) break;
        const size_t size = (size_t(input_[2]) << 8) | input_[3];
        if (input_[4] != kToken || size == 0 || size > kMaxBody) {
            // Gives up just the start byte, so a real frame beginning inside the rejected bytes
            // can still be found. Refusing size 0 also lets answer read body[0] unchecked.
            input_.erase(input_.begin());
            continue;
        }
        // Five header bytes, the body and the checksum: a one-byte body needs 7 bytes in all. A
        // shorter frame waits in input_ for the next call.
        if (input_.size() < 6 + size) break;
        uint8_t sum = 0;
        for (size_t i = 0; i < 5 + size; ++i) sum ^= input_[i];
        if (sum != input_[5 + size]) {
            input_.erase(input_.begin());
            continue;
        }
        sequence_ = input_[1];
        const std::vector<uint8_t> body(input_.begin() + 5, input_.begin() + 5 + static_cast<long>(size));
        input_.erase(input_.begin(), input_.begin() + 6 + static_cast<long>(size));
        out += handleMessage(body);
    }
    return out;
}

std::string Stk500v2Board::handleMessage(const std::vector<uint8_t>& body) {
    if (fault_ == Fault::Silent) return {};
    return frameMessage(sequence_, answer(body));
}

std::vector<uint8_t> Stk500v2Board::readFlash(size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(flash_[(byteAddress_ + i) % kFlashBytes]);
    // Alters the returned copy and leaves flash_ intact; an erased byte 0xFF would read as 0xA5.
    // The test needs the address before it moves on below.
    if (fault_ == Fault::ReadBackDiffers && byteAddress_ == 0 && !bytes.empty()) bytes[0] ^= 0x5A;
    byteAddress_ = static_cast<uint32_t>((byteAddress_ + count) % kFlashBytes);
    return bytes;
}

std::vector<uint8_t> Stk500v2Board::answer(const std::vector<uint8_t>& body) {
    const uint8_t command = body[0];
    // Missing argument bytes read as 0, so a short body is not indexed past its end.
    const auto at = [&body](size_t i) -> uint8_t { return i < body.size() ? body[i] : 0; };
    switch (command) {
    case kSignOn:
        return {kSignOn, kOk, 8, 'A', 'V', 'R', 'I', 'S', 'P', '_', '2'};
    case kSetParameter:
    case kEnterProgMode:
    case kLeaveProgMode:
    case kChipErase:
        return {command, kOk};
    case kGetParameter:
        return {command, kOk, parameterValue(at(1))};
    case kLoadAddress: {
        // A word address; the top bit only asks for the extended address byte to be sent first.
        const uint32_t word = ((uint32_t(at(1)) << 24) | (uint32_t(at(2)) << 16) | (uint32_t(at(3)) << 8) | at(4)) &
                              0x7FFFFFFFu;
        // Flash is addressed in 16-bit words: word 0x80 becomes byte 0x100. The remainder keeps
        // the cursor inside flash_.
        byteAddress_ = static_cast<uint32_t>((size_t(word) * 2) % kFlashBytes);
        return {command, kOk};
    }
    case kProgramFlash: {
        const size_t count = (size_t(at(1)) << 8) | at(2);
        // Data begins at body[10], after the command, two count bytes and seven bytes that are not
        // used. A body too short for its count is refused before anything is written.
        if (body.size() < 10 + count) return {command, 0xC0};
        for (size_t i = 0; i < count; ++i) {
            const size_t address = (byteAddress_ + i) % kFlashBytes;
            flash_[address] = body[10 + i];
            // Kept one past the highest address, so that it serves directly as a length in
            // writtenFlash.
            highestWritten_ = std::max(highestWritten_, address + 1);
        }
        // A following page continues here without a new load address: 256 bytes from 0 leave the
        // cursor at 256.
        byteAddress_ = static_cast<uint32_t>((byteAddress_ + count) % kFlashBytes);
        return {command, kOk};
    }
    case kReadFlash: {
        std::vector<uint8_t> out{command, kOk};
        const std::vector<uint8_t> bytes = readFlash((size_t(at(1)) << 8) | at(2));
        out.insert(out.end(), bytes.begin(), bytes.end());
        out.push_back(kOk);
        return out;
    }
    case kReadSignature: {
        const uint8_t* signature = fault_ == Fault::WrongSignature ? kOtherSignature : kSignature;
        return {command, kOk, signature[at(4) % 3], kOk};
    }
    case kReadFuse:
    case kReadLock:
        return {command, kOk, 0xFF, kOk};
    case kSpiMulti: {
        std::vector<uint8_t> out{command, kOk};
        // Returns as many zero bytes as the third body byte requests.
        out.insert(out.end(), at(2), 0x00);
        out.push_back(kOk);
        return out;
    }
    default:
        return {command, kUnknown};
    }
}

std::vector<uint8_t> Stk500v2Board::writtenFlash() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<uint8_t>(flash_.begin(), flash_.begin() + static_cast<long>(highestWritten_));
}

}  // namespace avrboard
