#pragma once
// Pure text helpers of the printer protocol: reply parsing, number text, checksums. Numbers are
// parsed and printed the same whatever the process locale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace com {

// As atoi: leading white space, a sign, digits up to the first other character; no number gives 0.
// Too many digits saturate instead of overflowing.
int parseIntPrefix(std::string_view text);
// As atof (through float): no number gives 0.
float parseFloatText(std::string_view text);
// As printf("%.3f").
std::string formatFixed3(float value);
// True when text holds no control character (below 0x20, or 0x7F): such bytes in a name or path
// would end the command line early and smuggle further commands to the printer.
bool isSafeCommandText(std::string_view text);

struct PrinterInfo {
    std::string type, name, firmware, serialNumber;
    float sizeX = 0, sizeY = 0, sizeZ = 0;
    int toolCount = 0;
    std::string macAddress;
};
// One key line of the M115 reply.
void applyInfoLine(const std::string& line, PrinterInfo& info);

struct PrinterStatus {
    int x = -1, y = -1, z = -1;
    std::string machineStatus, moveMode;
    int s = -1, l = -1, j = -1, f = -1;
};
// One key line of the M119 reply; false for a "Status" line without its four numbers.
bool applyStatusLine(const std::string& line, PrinterStatus& status);

// Data lines of the one-line queries; false when the line cannot be parsed. Outputs are not cleared.
bool parsePosLine(const std::string& line, float out[6]);         // M114: x, x2, y, z, a, b
bool parseTempLine(const std::string& line, int out[6]);          // M105: T0, T1, bed (current/target)
bool parsePrintInfoLine(const std::string& line, int* done, int* total);  // M27
bool parseExtruderDistLine(const std::string& line, float* x, float* y);  // M650

// Whether line acknowledges the Wi-Fi upload packet with this sequence number.
bool isPacketAck(const std::string& line, uint32_t sequence);

// Dallas/Maxim CRC-8 (reflected 0x8C, initial 0) of the binary packets.
uint8_t crc8Maxim(const unsigned char* data, size_t length);

}  // namespace com
