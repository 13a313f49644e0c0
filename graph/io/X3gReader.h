#pragma once
// Reads an ".x3g" print file, a binary stream of s3g/x3g printer commands (a command byte, then a
// fixed-size little-endian payload), into moves for the layer preview and the estimate. Only the
// extended-point move is interpreted; tool changes and the display-message texts that carry the
// layer, extrusion-ratio and support markers steer it; every other command is stepped over.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "GcodeMoves.h"
#include "mesh/Progress.h"

namespace graph {

class X3gReader {
public:
    // Payload length of a command or tool action that the reader does not know.
    static constexpr uint8_t UNKNOWN = 255;

    X3gReader();

    // Starts a new run (in a new layer when asked) that continues from the last point.
    void startRun(bool newLayer);
    // False for an unknown command; a payload cut off by the end of the file is dropped.
    bool readCommand(std::istream& in, uint8_t code);

private:
    friend int readX3gFile(X3gReader&, const std::string&, std::vector<MoveLayer>&, ProgressCallback, void*);

    void readMove(std::istream& in);
    void readMessage(std::istream& in, bool markers);

    float positionA_ = 0;  // filament fed on the two extruder axes, mm
    float positionB_ = 0;
    float layerHeight_ = 0.2f;
    float ratio_ = 1.0f;
    int tool_ = 0;
    uint8_t model_ = 1;
    std::vector<MoveLayer>* out_ = nullptr;
    uint8_t commandLengths_[256];
    uint8_t toolActionLengths_[256];
};

// 0 when read (also when the file ends inside a command); -1 for a file that cannot be opened
// (with a message) or holds an unknown command. `layers` is cleared first.
int readX3gFile(X3gReader& reader, const std::string& path, std::vector<MoveLayer>& layers, ProgressCallback progress,
                void* user);

}  // namespace graph
