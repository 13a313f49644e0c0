#pragma once
// Reads the G-code dialect the slicing engine writes (absolute G0/G1 moves, G92, the tool change
// M108, the extruder mode M109, the machine box M118, and comment markers for layers, support
// regions and extrusion ratios) into moves for the layer preview and the estimate. A ".gx" file is
// the same G-code behind a binary header that also carries the print time and filament lengths.
#include <atomic>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "GcodeMoves.h"
#include "graph/PrintPreview.h"
#include "mesh/Progress.h"

namespace graph {

class GcodeReader {
public:
    GcodeReader() { reset(); }

    // Everything but the extruder mode, which only a new reader starts at 0.
    void reset();

    // One command line without its comment; moves are appended to the current run.
    void parseCommand(std::string_view line, std::vector<GcodeMove>& moves);
    void parseMove(std::string_view words, std::vector<GcodeMove>& moves);
    void setPosition(std::string_view words);
    void parseMachineBox(std::string_view words);
    void parseExtruderMode(std::string_view words);

    // The move the reader stands at: position and extrusion with their offsets added.
    GcodeMove currentMove() const;
    // Position without offsets, as the last axis words gave it.
    float x() const { return pos_[0]; }
    float y() const { return pos_[1]; }
    float z() const { return pos_[2]; }
    double extrusion() const { return extrusion_[extruderIndex_]; }

    int toolChangeCount() const { return toolChanges_; }
    int extruderMode() const { return extruderMode_; }
    const GcodeInfo& headerValues() const { return info_; }
    GcodeInfo& headerValues() { return info_; }
    float headerMinutes() const { return headerMinutes_; }
    // 2 gives extruder 2, any other value extruder 1.
    double headerFilament(int extruder) const { return extruder == 2 ? headerFilament2_ : headerFilament1_; }
    void setGxHeader(float minutes, double filament2, double filament1);
    // 0 inside a support region, 1 on model paths.
    void setModelFlag(unsigned char model) { model_ = model; }
    // True when any component of the last M118 box exceeds 0.001 in magnitude.
    bool machineBox(float out[3]) const;

private:
    float pos_[3];
    float offset_[3];
    bool seen_[3];
    unsigned char model_;
    double extrusion_[2];
    double extrusionOffset_[2];
    int extruderIndex_;
    bool seenFeed_;
    float feed_;
    float headerMinutes_;
    double headerFilament2_;
    double headerFilament1_;
    float box_[3];
    int extruderMode_ = 0;
    int toolChanges_;
    GcodeInfo info_;
};

// Reads a "gcode", "g" or "gx" file into one MoveLayer per layer marker (plus what precedes the
// first). 0 when read; -1 after printing why not. `layers` is cleared first. A set *cancel ends
// the reading within a few thousand lines, as a failure.
int readGcodeFile(GcodeReader& reader, const std::string& path, std::vector<MoveLayer>& layers,
                  ProgressCallback progress, void* user, const std::atomic<bool>* cancel = nullptr);
// The same moves, run by run, given to the stream as they are read and not kept: memory stays
// bounded whatever the file's size.
int readGcodeFile(GcodeReader& reader, const std::string& path, MoveStream& stream, ProgressCallback progress,
                  void* user, const std::atomic<bool>* cancel = nullptr);

// A ";key:value" header comment; other comments are ignored.
void parseGcodeHeader(GcodeReader& reader, std::string_view comment);

// Reads the 58-byte gx header and moves the stream to the G-code it points at. False when the file
// is shorter than the header or the G-code offset lies past its end.
bool readGxHeader(GcodeReader& reader, std::istream& in);

// Lines from the current position to the end that fit the line buffer; -1 once *cancel is set. With a
// callback, reports 0 % every 65,536 lines, which gives its caller the chance to stop a long count.
int countLines(std::istream& in, ProgressCallback progress = nullptr, void* user = nullptr,
               const std::atomic<bool>* cancel = nullptr);

}  // namespace graph
