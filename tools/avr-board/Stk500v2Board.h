#pragma once
// A stand-in for an ATmega2560 board whose bootloader speaks STK500 version 2 (sign-on, parameters,
// programming mode, signature, load address, program and read flash), as avrdude's "stk500v2"
// programmer talks to it. Framing: 0x1B, sequence, size (two bytes, big-endian), 0x0E, body, and
// the XOR of all bytes before it; answers repeat the sequence number.
//
// The board knows nothing of its transport: a transport feeds it the host's bytes and sends out what
// it answers (PtyBoard). Faults can be chosen before the host starts talking.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace avrboard {

enum class Fault {
    None,
    Silent,          // never answers anything
    WrongSignature,  // reports the signature of another chip
    ReadBackDiffers, // flash reads return one byte changed
};

class Stk500v2Board {
public:
    static constexpr size_t kFlashBytes = 256 * 1024;

    explicit Stk500v2Board(Fault fault = Fault::None);

    // Takes bytes from the host; returns the bytes to answer (possibly none).
    std::string receive(const char* data, size_t length);

    // The flash contents up to the highest byte written (erased flash reads 0xFF).
    std::vector<uint8_t> writtenFlash() const;

private:
    std::string handleMessage(const std::vector<uint8_t>& body);
    std::vector<uint8_t> answer(const std::vector<uint8_t>& body);
    std::vector<uint8_t> readFlash(size_t count);

    const Fault fault_;
    mutable std::mutex mutex_;
    std::vector<uint8_t> input_;
    std::vector<uint8_t> flash_;
    size_t highestWritten_ = 0;
    uint32_t byteAddress_ = 0;
    uint8_t sequence_ = 0;
};

// One framed message (for the board's answers and for tests that play the host).
std::string frameMessage(uint8_t sequence, const std::vector<uint8_t>& body);

}  // namespace avrboard
