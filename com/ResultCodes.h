#pragma once
// Result codes of every printer link operation (plain int, 0 is success) and their message texts.

namespace com {

enum : int {
    kSuccess = 0,
    kUnknownError = 1,
    kInvalidArguments = 2,
    kInitLibFailure = 3,
    kListDevicesFailure = 4,
    kConnectFailure = 5,
    kInvalidInfo = 6,
    kUnknownUsbDevice = 7,
    kAccessFailure = 8,
    kTimeout = 9,
    kDisconnected = 10,
    kEndpointHalted = 11,
    kOverflow = 12,
    kCommandFailure = 13,
    kFileFailure = 14,
    kCancelled = 15,
    kOutOfSpace = 16,
};

constexpr int kResultCount = 17;
extern const char* const resultTexts[kResultCount];

}  // namespace com
