#pragma once
// Moves as the print-file readers produce them, for tests of the readers, the estimate and the
// preview.
#include <vector>

#include "graph/io/GcodeMoves.h"

namespace graph_test {

inline graph::GcodeMove makeMove(float x, float y, float z, double extrusion = 0, uint8_t extruder = 2,
                                 uint8_t model = 1, float feed = 1200) {
    graph::GcodeMove m;
    m.x = x;
    m.y = y;
    m.z = z;
    m.feed = feed;
    m.extrusion = extrusion;
    m.extruder = extruder;
    m.model = model;
    return m;
}

// Every move of every run, in order.
inline std::vector<graph::GcodeMove> allMoves(const std::vector<graph::MoveLayer>& layers) {
    std::vector<graph::GcodeMove> out;
    for (const graph::MoveLayer& l : layers)
        for (const graph::MoveRun& r : l) out.insert(out.end(), r.moves.begin(), r.moves.end());
    return out;
}

}  // namespace graph_test
