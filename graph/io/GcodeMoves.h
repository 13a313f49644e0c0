#pragma once
// The moves that the print-file readers hand to the layer preview and the print-time estimate.
#include <cstdint>
#include <vector>

namespace graph {

struct GcodeMove {
    float x = 0, y = 0, z = 0;  // end point in mm, the reader's position offsets already added
    float feed = 0;             // mm/min
    double extrusion = 0;       // running filament total of the move's extruder at its end, mm
    // 1 or 2: the file's extruder index 0 (T0, the x3g A axis) is extruder 2, index 1 extruder 1.
    uint8_t extruder = 2;
    uint8_t model = 1;  // 1 on a model path, 0 inside a support region
};

struct MoveRun {
    float thickness = 0;  // mm: layer height times extrusion ratio, the height of the drawn bars
    std::vector<GcodeMove> moves;
};

// One layer marker's worth of runs.
using MoveLayer = std::vector<MoveRun>;

// Takes a file's moves as a reader reads them, instead of keeping them: each run begins with
// startRun, and its moves follow in order.
class MoveStream {
public:
    virtual ~MoveStream() = default;
    virtual void startRun() = 0;
    virtual void addMove(const GcodeMove& move) = 0;
};

}  // namespace graph
