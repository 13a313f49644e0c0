// Each value of the parameter file that acts on a print, changed from the defaults: the print
// differs as the value's name says, measured from the G-code. Rows are grouped by section.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "SliceRun.h"
#include "mesh/Simple3DObject.h"
#include "mesh/TvmFile.h"
#include "testkit/TempDir.h"

namespace {

// One G-code move with its end position. Speed f is in mm per minute, so the checks multiply
// speeds in mm per second by 60. The layer counts from 0 and includes raft and pad layers; it is
// -1 for moves ahead of the first layer marker, such as the prime line.
struct Move {
    double x, y, z, f, e;
    bool travel;
    int tool, layer;
    bool support;
    double de;  // filament change against the tool's previous move
};

// A parsed print kept in two forms: moves for measuring, and the raw lines for commands and
// comments that are no moves. The size of thickness is the number of layers.
struct Print {
    std::vector<Move> moves;
    std::vector<double> thickness;  // per layer marker
    std::vector<std::string> lines;
    // Compares whole lines, so a command followed by further text or preceded by a line number
    // does not match.
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// Reads the text once from top to bottom. Tool, support flag and last filament positions carry
// over from line to line, because a move line does not state them itself.
Print parsePrint(const std::string& text) {
    Print print;
    std::istringstream in(text);
    int tool = 0;
    bool support = false;
    // Filament positions are absolute and kept apart for the two tools, so a change of tool does
    // not show up as a huge feed or retraction. Only T0 and T1 have a place here.
    double lastE[2] = {0, 0};
    for (std::string line; std::getline(in, line);) {
        print.lines.push_back(line);
        // Seven characters make up ";layer:", so the number after it is the layer's thickness.
        // Moves that follow belong to this layer until the next marker.
        if (line.rfind(";layer:", 0) == 0) print.thickness.push_back(std::stod(line.substr(7)));
        if (line.rfind("M108 T", 0) == 0) tool = line[6] - '0';
        // Just these two exact lines switch the flag; any other line leaves it as it was.
        if (line == ";support-start:" || line == ";support-end:") support = line == ";support-start:";
        Move m{};
        // The G number is read but not counted, so 5 means that X, Y, Z, F and E were all found.
        // Lines lacking one of them are no moves here and leave lastE alone. A line starting with
        // a number "N12" does not match either, which is why the lineNumber row compares lines and
        // not moves.
        if (std::sscanf(line.c_str(), "G%*d X%lf Y%lf Z%lf F%lf E%lf", &m.x, &m.y, &m.z, &m.f, &m.e) != 5) continue;
        m.travel = line[1] == '0';
        m.tool = tool;
        // Before the first marker the list is empty and this gives -1; extrusions() therefore uses
        // -2, not -1, for all layers.
        m.layer = int(print.thickness.size()) - 1;
        m.support = support;
        // The difference must be taken before lastE is overwritten. Positive means feeding,
        // negative a retraction, zero a plain travel.
        m.de = m.e - lastE[tool];
        lastE[tool] = m.e;
        print.moves.push_back(m);
    }
    return print;
}

// Extruding moves (with the move before them, for their start) of one layer, or of all with -2.
std::vector<std::pair<Move, Move>> extrusions(const Print& p, int layer) {
    std::vector<std::pair<Move, Move>> out;
    // Starts at 1 because a run needs the move before it as its start; that start may belong to
    // the previous layer. The length test drops primes, which feed filament without moving, so
    // callers may divide by a run's length.
    for (size_t k = 1; k < p.moves.size(); ++k)
        if (p.moves[k].de > 1e-9 && (layer == -2 || p.moves[k].layer == layer) &&
            std::hypot(p.moves[k].x - p.moves[k - 1].x, p.moves[k].y - p.moves[k - 1].y) > 1e-6)
            out.push_back({p.moves[k - 1], p.moves[k]});
    return out;
}

// Includes the retraction that ends the print, which callers looking at travels between parts have
// to leave out themselves.
std::vector<Move> retractions(const Print& p) {
    std::vector<Move> out;
    for (const Move& m : p.moves)
        if (m.de < -1e-9) out.push_back(m);
    return out;
}

// Looks at the ends of the runs, not their starts, and gives 0 for an empty list, so a missing
// feature shows up as an extent far too small.
double maxAbsX(const std::vector<std::pair<Move, Move>>& runs) {
    double x = 0;
    for (const auto& r : runs) x = std::max(x, std::abs(r.second.x));
    return x;
}

// Directions (0..180, whole degrees) of the extrusions longer than minLength in layer k.
std::set<int> angles(const Print& p, int layer, double minLength) {
    // A line printed either way gets the same angle: -135 degrees becomes 225 and then 45. The
    // last modulo is needed after rounding, since 179.8 rounds to 180, which is the same direction
    // as 0.
    std::set<int> out;
    for (const auto& [a, b] : extrusions(p, layer))
        if (std::hypot(b.x - a.x, b.y - a.y) > minLength)
            out.insert(int(std::lround(std::fmod(std::atan2(b.y - a.y, b.x - a.x) * 180 / M_PI + 360, 180))) % 180);
    return out;
}

std::string listed(const std::set<int>& values) {
    std::string text;
    for (int v : values) text += " " + std::to_string(v);
    return text;
}

// Follows the convention of the rows: an empty string is a pass, anything else is the reason.
// Checks can thus be chained by returning the first text that is not empty. A NaN fails the
// comparison and so is reported.
std::string near(double expected, double actual, double tolerance, const std::string& what) {
    if (std::abs(expected - actual) <= tolerance) return {};
    return what + ": expected " + std::to_string(expected) + ", got " + std::to_string(actual);
}

double lengthOf(const std::pair<Move, Move>& run) {
    return std::hypot(run.second.x - run.first.x, run.second.y - run.first.y);
}

// Filament per mm of path. Within one print the ratio of two such values compares the cross
// sections of the paths, so the checks need no filament diameter.
double perMm(const std::pair<Move, Move>& run) { return run.second.de / lengthOf(run); }

// On the block's outer loop: both ends within a path width inside its sides.
bool onOuterLoop(const std::pair<Move, Move>& run) {
    // The block is 10 mm wide about the origin, so its sides lie at 5 and the middle of the outer
    // loop at 4.8 with a 0.4 mm path. The larger of |x| and |y| is the same all the way round a
    // square, so one range covers its four sides.
    const auto out = [](const Move& m) {
        const double reach = std::max(std::abs(m.x), std::abs(m.y));
        return reach > 4.7 && reach < 5;
    };
    return out(run.first) && out(run.second);
}

// Inside the block's shells, where only infill goes.
bool insideShells(const std::pair<Move, Move>& run) {
    // The inner loop runs at 4.4 and is 0.4 wide, so its inner edge is at 4.2; runs with both ends
    // below that are infill.
    const auto in = [](const Move& m) { return std::max(std::abs(m.x), std::abs(m.y)) < 4.2; };
    return in(run.first) && in(run.second);
}

// On the block's first inner loop: both ends within a path width inside the outer loop.
bool onInnerLoop(const std::pair<Move, Move>& run) {
    // The second loop runs one path width inside the first, at 4.8 - 0.4 = 4.4, in the middle of
    // this range.
    const auto in = [](const Move& m) {
        const double reach = std::max(std::abs(m.x), std::abs(m.y));
        return reach > 4.3 && reach < 4.5;
    };
    return in(run.first) && in(run.second);
}

// Travels lifted by liftHeight at travelZSpeed (not the slow rise of a layer's wait) below z.
int liftsBelow(const SliceParams& p, const Print& print, double z) {
    int lifts = 0;
    for (size_t k = 1; k + 1 < print.moves.size(); ++k) {
        const Move &before = print.moves[k - 1], &up = print.moves[k], &next = print.moves[k + 1];
        // A lift is three moves in a row: wherever the nozzle was, a rise on the spot, then a move
        // sideways. Asking for the sideways move leaves out a rise that leads nowhere.
        const bool still = std::abs(up.x - before.x) < 1e-6 && std::abs(up.y - before.y) < 1e-6;
        const bool moves = std::hypot(next.x - up.x, next.y - up.y) > 1e-3;
        // Height and speed must both match the parameters given, so the print must have been made
        // with the same liftHeight and travelZSpeed as p.
        if (up.travel && still && moves && up.z < z && std::abs(up.z - before.z - p.travel.liftHeight) < 1e-3 &&
            std::abs(up.f - p.travelZSpeed * 60.0) < 1e-6)
            ++lifts;
    }
    return lifts;
}

// The travels between the tree columns (below 3 mm) went lifted before and go unlifted after.
std::string liftsBetweenColumnsGone(const SliceParams& p, const Print& before, const Print& after) {
    // Here p holds the changed parameters but measures both prints, so a row using this must not
    // change liftHeight or travelZSpeed. At least five lifts are required before, so that having
    // none after is a real change.
    const int was = liftsBelow(p, before, 3), now = liftsBelow(p, after, 3);
    return was >= 5 && now == 0 ? std::string()
                                : "lifts " + std::to_string(was) + " before, " + std::to_string(now) + " after";
}

// The flow per mm of the last run along y = atY in layer 7 against that of the outer loop; 0 when
// nothing runs there.
double flowAgainstShell(const Print& print, double atY) {
    // The block's or bar's outer loop in the same layer is the yardstick, at a flow of 1. The bar
    // is 10 mm long like the block, so its loop also has corners at 4.8 and onOuterLoop() finds
    // its short ends.
    double along = 0, shell = 0;
    for (const auto& run : extrusions(print, 7)) {
        // Both ends near atY and more than 1 mm between them: this picks the long run through a
        // fin or gap and passes over short joints.
        if (std::abs(run.first.y - atY) < 0.25 && std::abs(run.second.y - atY) < 0.25 && lengthOf(run) > 1)
            along = perMm(run);
        if (onOuterLoop(run)) shell = perMm(run);
    }
    // A wall or gap path goes there and back, so one run holds half its width: a 0.3 mm fin gives
    // 0.3 / 2 / 0.4 = 0.375. Without an outer loop the quotient is not finite, and near() reports
    // it as a mismatch.
    return along / shell;
}

// Counts path length, not filament, over parts and support alike.
double extrudedMm(const Print& print, int layer) {
    double mm = 0;
    for (const auto& run : extrusions(print, layer)) mm += lengthOf(run);
    return mm;
}

// A 10 x 10 x 3 mm block, a cylinder (radius 6, 3 mm high), two such cylinders 16 mm apart, the
// block floating at 2.05 mm over a 2 mm line support block (clear of the layers' middles at 2.0),
// that support standing on a 0.55 mm slab of the part instead of the plate, as line or tree
// support, or the block with a 0.3 mm thin fin 8 mm to one side and a 0.5 mm one to the other; a
// T without support solids: a 16 x 16 x 0.55 mm slab, a 4 x 4 mm stem up to 3.05 mm and a 10 x 10 x
// 0.6 mm cap on it; the block leaning 40 degrees from the vertical towards +x; the floating block
// over two line support blocks 3 mm apart, with a 1 mm post of the part between them at one end; a
// 10 x 2.04 mm bar (its two loops a side leave a gap of 1.1 paths between them), a pin of radius 1,
// the block and its copy 14 mm along x joined by a 0.5 mm thin wall, or the block stretched to 28 mm
// along x at 2.05 mm, its ends held by two 3 mm tree supports 2 mm high, 12 mm to either side.
enum class Fixture { Block, Cylinder, Pair, Overhang, Sandwich, SandwichTree, Fin, Tee, Lean, Gap, Bar, Pin, Dumbbell,
                     TreePair };

// The support extrusions of a layer, or of all with -2.
std::vector<std::pair<Move, Move>> supportRuns(const Print& p, int layer) {
    // The flag of the run's end decides, as the start may still belong to the part.
    std::vector<std::pair<Move, Move>> out;
    for (const auto& run : extrusions(p, layer))
        if (run.second.support) out.push_back(run);
    return out;
}

// The y values (um) of the support rows along x in a layer, between the T's stem and the cap's edge.
std::set<long> teeRows(const Print& print, int layer) {
    // The stem ends at y 2 and the cap at y 5, so the band from 2.8 to 4.6 stays clear of the
    // edges of both. Heights are rounded to whole micrometres so that pieces of one row fall
    // together in the set.
    std::set<long> rowsY;
    for (const auto& [a, b] : supportRuns(print, layer))
        if (std::abs(b.y - a.y) < 1e-6 && b.y > 2.8 && b.y < 4.6 && std::abs(b.x - a.x) > 0.5)
            rowsY.insert(std::lround(b.y * 1000));
    return rowsY;
}

// The layers whose support rows in the T lie a path width apart.
std::set<int> denseTeeLayers(const Print& print, double width) {
    std::set<int> dense;
    for (int layer = 0; layer < int(print.thickness.size()); ++layer) {
        // Measures the two lowest rows of the band: rows at 3000 and 3400 um are 0.4 mm apart, a
        // path width, and mark the layer as dense. A layer with fewer than two rows is passed
        // over.
        const std::set<long> rows = teeRows(print, layer);
        if (rows.size() >= 2 && std::abs((*std::next(rows.begin()) - *rows.begin()) / 1000.0 - width) < 0.01)
            dense.insert(layer);
    }
    return dense;
}

// The nearest any support extrusion's end comes to the T's stem (its square reach from the middle).
double nearestToStem(const Print& print) {
    // The larger of |x| and |y| suits the square stem, whose faces are at 2 in this measure.
    // Without support the result stays at 1e9, which no expected distance matches.
    double nearest = 1e9;
    for (const auto& [a, b] : supportRuns(print, -2))
        for (const Move& m : {a, b}) nearest = std::min(nearest, std::max(std::abs(m.x), std::abs(m.y)));
    return nearest;
}

// Support rows along x (path angle 0) inside the block's outline and the tree's three loops: their
// y values by layer.
std::map<int, std::set<long>> supportRows(const Print& print) {
    std::map<int, std::set<long>> rowsY;
    for (const auto& [a, b] : extrusions(print, -2))
        if (b.support && std::abs(b.y - a.y) < 1e-6 && std::abs(b.y) < 3.5 && std::abs(b.x - a.x) > 0.5)
            rowsY[b.layer].insert(std::lround(b.y * 1000));
    return rowsY;
}

// The support layers whose rows lie a path width apart (dense) and those at pathStep (sparse).
std::string interfaceLayers(const Print& print, double width, double step, const std::set<int>& dense) {
    // Sorts the layers by the spacing of their first two rows. A spacing that is neither dense nor
    // sparse ends the check at once with its layer named.
    std::set<int> gotDense, gotSparse;
    for (const auto& [layer, rows] : supportRows(print)) {
        // One row has no spacing to measure, so such a layer counts neither as dense nor as
        // sparse.
        if (rows.size() < 2) continue;
        const double spacing = (*std::next(rows.begin()) - *rows.begin()) / 1000.0;
        if (std::abs(spacing - width) < 0.01) gotDense.insert(layer);
        else if (std::abs(spacing - step) < 0.01) gotSparse.insert(layer);
        else return "support rows " + std::to_string(spacing) + " apart in layer " + std::to_string(layer);
    }
    // The dense layers must match exactly, one too many being as wrong as one missing. For the
    // sparse ones three are enough, to show that the support between the interfaces was not made
    // solid.
    if (gotDense != dense) return "dense support in layers" + listed(gotDense);
    return gotSparse.size() >= 3 ? std::string() : "sparse support in layers" + listed(gotSparse);
}

// A row changes some parameters and judges the outcome. expect gets the changed parameters, the
// print with the base parameters and the print with the changed ones, and returns an empty string
// or the reason it is not satisfied. The name up to its first ':' also goes into the test's name.
struct Row {
    const char* name;
    Fixture fixture;
    std::function<void(SliceParams&)> change;
    std::function<std::string(const SliceParams&, const Print& before, const Print& after)> expect;
};

// Fixes the layer heights that the layer numbers in the rows rest on. Layer 0 ends at 0.3 mm and
// layer k at 0.3 + 0.2 k, so layer 7 spans 1.5 to 1.7 and a 3 mm block has 14 layers, 0 to 13,
// ending at 2.9. The prime line is off so that the first extrusion is the part's; the row that
// tests it turns it on again.
SliceParams baseParams() {
    SliceParams p;
    defaultSliceParams(p);
    p.layerHeight = 0.2f;
    p.firstLayerHeight = 0.3f;
    p.preExtrude.enable = false;
    return p;
}

// Built on the first call and kept, so the test registration and the tests index the same table.
// The position of a row is its test parameter and ends the test's name: a row put in the middle
// renumbers those after it.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // [raft]
        {"raft.enable: bottom, middle and top layers with their heights under the lifted print", Fixture::Block,
         [](SliceParams& p) { p.raft.enable = true; },
         [](const SliceParams& p, const Print& before, const Print& after) {
             // One bottom, one middle and two top layers make four.
             if (after.thickness.size() != before.thickness.size() + 4) return std::string("not four raft layers more");
             const std::vector<double> heights = {p.raft.bottomHeight, p.raft.middleHeight, p.raft.topHeight,
                                                  p.raft.topHeight};
             for (size_t k = 0; k < heights.size(); ++k)
                 if (std::abs(after.thickness[k] - heights[k]) > 1e-3)
                     return "raft layer " + std::to_string(k) + " height";
             // With the raft in layers 0 to 3, the part starts in layer 4. The literals add up to
             // the raft's own 1.0 mm, so this line depends on the default raft heights, unlike the
             // loop above.
             const double modelZ = extrusions(after, 4).front().second.z;
             return near(0.4 + 0.2 + 0.4 + p.raft.liftHeight + p.firstLayerHeight, modelZ, 1e-3, "first print layer z");
         }},
        {"raft.margin: the raft reaches margin beyond the part", Fixture::Block,
         [](SliceParams& p) { p.raft.enable = true, p.raft.margin = 8; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Extrusions are measured at the middle of the path, so the outermost line lies half
             // its width inside the raft's edge: 5 + 8 less bottomWidth / 2.
             return near(5 + p.raft.margin - p.raft.bottomWidth / 2, maxAbsX(extrusions(after, 0)), 0.6, "raft extent");
         }},
        {"raft.bottomSpeed and bottomWidth: the bottom's speed and line spacing", Fixture::Block,
         [](SliceParams& p) { p.raft.enable = true, p.raft.bottomSpeed = 12, p.raft.bottomDensity = 0.5f; },
         [](const SliceParams& p, const Print&, const Print& after) {
             for (const auto& [a, b] : extrusions(after, 0))
                 if (std::abs(b.f - 12 * 60) > 1e-6) return std::string("raft bottom feed ") + std::to_string(b.f);
             // Lines at 0 degrees, bottomWidth / bottomDensity apart.
             std::set<long> rowsY;
             for (const auto& [a, b] : extrusions(after, 0))
                 if (std::abs(b.y - a.y) < 1e-6) rowsY.insert(std::lround(b.y * 1000));
             if (rowsY.size() < 2) return std::string("no raft rows");
             // At a density of 0.5 the lines stand two widths apart. Checking the first two rows
             // is enough, as the set is sorted by y.
             return near(p.raft.bottomWidth / p.raft.bottomDensity,
                         (*std::next(rowsY.begin()) - *rowsY.begin()) / 1000.0, 0.01, "raft bottom spacing");
         }},
        // [retract]
        {"retract.length and retractSpeed at every retraction", Fixture::Pair,
         [](SliceParams& p) { p.retract.length = 2.5f, p.retract.retractSpeed = 45; },
         [](const SliceParams&, const Print&, const Print& after) {
             // Two separate cylinders are used because the travel between them makes the slicer
             // retract in the middle of the print.
             const std::vector<Move> r = retractions(after);
             if (r.empty()) return std::string("no retraction");
             // A retraction has a negative change, so adding 2.5 gives zero when the length is
             // right; 45 mm/s is F2700.
             for (const Move& m : r)
                 if (std::abs(m.de + 2.5) > 1e-4 || std::abs(m.f - 45 * 60) > 1e-6)
                     return "retraction of " + std::to_string(m.de) + " at F" + std::to_string(m.f);
             return std::string();
         }},
        {"retract.extraExtrude: every prime feeds the retraction and the extra", Fixture::Pair,
         [](SliceParams& p) { p.retract.extraExtrude = 0.4f; },
         [](const SliceParams& p, const Print&, const Print& after) {
             int primes = 0;
             for (size_t k = 1; k < after.moves.size(); ++k) {
                 const Move& m = after.moves[k];
                 // A prime feeds filament on the spot. The coordinates can be compared exactly, as
                 // equal positions are written with the same text and parse to the same number.
                 if (m.de > 1e-9 && m.x == after.moves[k - 1].x && m.y == after.moves[k - 1].y) {
                     ++primes;
                     if (std::abs(m.de - p.retract.length - 0.4) > 1e-4) return "prime of " + std::to_string(m.de);
                 }
             }
             return primes > 0 ? std::string() : std::string("no prime");
         }},
        // [delay]
        {"delay.delayMM2 and maxDelayMsec: a smaller layer waits longer, lifted off it, before the next", Fixture::Block,
         [](SliceParams& p) { p.delay.delayMM2 = 200, p.delay.maxDelayMsec = 4000; },
         [](const SliceParams& p, const Print& before, const Print& after) {
             // 100 of 200 mm2: half the longest wait, rising by the travel lift over 2 s.
             const double feed = p.travel.liftHeight * 60 / 2.0;
             // Waits are told from other travels by their slow feed. Each one found must rise
             // straight up by the lift height, right after a retraction.
             int waits = 0;
             for (size_t k = 1; k < after.moves.size(); ++k) {
                 const Move &from = after.moves[k - 1], &m = after.moves[k];
                 if (!m.travel || std::abs(m.f - feed) > 1e-3) continue;
                 if (std::abs(m.z - from.z - p.travel.liftHeight) > 1e-6 || m.x != from.x || m.y != from.y)
                     return std::string("the wait moves more than up");
                 if (from.de >= 0) return std::string("the wait is not retracted");
                 ++waits;
             }
             // A wait stands between two layers, so there is one less than there are layers: 13
             // for the block's 14. The count comes from the unchanged print.
             return waits + 1 == int(before.thickness.size()) ? std::string() : "waits: " + std::to_string(waits);
         }},
        // [travel]
        {"travel.travelLift alwaysOn: every retracted travel goes liftHeight up", Fixture::Pair,
         [](SliceParams& p) { p.travel.travelLift = 0, p.travel.liftHeight = 0.7f; },
         [](const SliceParams&, const Print&, const Print& after) {
             int lifts = 0;
             // The last retraction ends the print with its own lift.
             for (size_t k = 1; k + 4 < after.moves.size(); ++k)
                 if (after.moves[k].de < 0 && after.moves[k + 1].travel) {
                     // The lift is the travel right after the retraction, so its rise is the
                     // difference of the two heights. The 7 below is the default travelZSpeed in
                     // mm/s, which this row leaves alone.
                     const double up = after.moves[k + 1].z - after.moves[k].z;
                     if (std::abs(up - 0.7) > 1e-4) return "lift of " + std::to_string(up);
                     if (std::abs(after.moves[k + 1].f - 7 * 60) > 1e-6) return std::string("lift not at travelZSpeed");
                     ++lifts;
                 }
             return lifts ? std::string() : std::string("no lift");
         }},
        {"travel.minCrossOutlineSpan: travel leaves each part where it is nearest the other", Fixture::Pair,
         [](SliceParams& p) { p.travel.minCrossOutlineSpan = true; },
         [](const SliceParams&, const Print&, const Print& after) {
             // Cylinders of radius 6 at x 0 and 16: 4 mm apart. The last retraction ends the print.
             const std::vector<Move> r = retractions(after);
             // The middle of the other cylinder is at x 16 or 0, depending on which one the nozzle
             // is leaving. Leaving the first at (5.8, 0) gives 16 - 5.8 - 6 = 4.2 mm, under the
             // limit; leaving from its far side would give well over 10.
             for (size_t k = 0; k + 1 < r.size(); ++k) {
                 const double other = std::hypot(r[k].x, r[k].y) < 6.5 ? 16 : 0;
                 const double gap = std::hypot(r[k].x - other, r[k].y) - 6;
                 if (r[k].layer >= 0 && gap > 4.5) return "left a part " + std::to_string(gap) + " mm from the other";
             }
             // More than two retractions are needed, or the loop above would have next to nothing
             // to look at.
             return r.size() > 2 ? std::string() : std::string("no travel between the parts");
         }},
        {"travel.traveInsideThinwall: travel between the parts of an island runs along the thin wall joining "
         "them, unretracted",
         Fixture::Dumbbell, [](SliceParams& p) { p.travel.traveInsideThinwall = true; },
         [](const SliceParams&, const Print& before, const Print& after) {
             // Travel along the joining wall stays inside the island and needs no retraction, so
             // the count must drop, and by more than ten, so that a few chance differences do not
             // pass.
             const size_t was = retractions(before).size(), now = retractions(after).size();
             return now + 10 < was ? std::string()
                                   : "retractions " + std::to_string(was) + " before, " + std::to_string(now) + " after";
         }},
        {"travel.minLiftDist: tree supports' lifted travels are at least that long", Fixture::TreePair,
         [](SliceParams& p) { p.travel.minLiftDist = 30; },
         // The columns stand 24 mm apart: the travel between them lifts by default, not past 30 mm.
         liftsBetweenColumnsGone},
        // [brim]
        {"brim.enable and margin: loops out to the margin on the first layer only", Fixture::Block,
         [](SliceParams& p) { p.brim.enable = true, p.brim.margin = 3.2f; },
         [](const SliceParams& p, const Print& before, const Print& after) {
             // The outermost loop's middle is half a path inside the margin: 5 + 3.2 - 0.2 = 8 mm.
             const std::string first =
                 near(5 + p.brim.margin - p.pathWidth / 2, maxAbsX(extrusions(after, 0)), 0.05, "brim extent");
             if (!first.empty()) return first;
             // The same extent as without a brim shows that no loop was added above the first
             // layer.
             return near(maxAbsX(extrusions(before, 1)), maxAbsX(extrusions(after, 1)), 1e-6, "second layer extent");
         }},
        // [shell]
        {"shell.startClosestX and startClosestY: every outer loop starts nearest that point", Fixture::Cylinder,
         [](SliceParams& p) { p.shell.startMode = 0, p.shell.startClosestX = 100, p.shell.startClosestY = 0; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // The outer loop is each layer's first extrusion; its nearest point to (100, 0) is (5.8, 0).
             int layer = -1;
             for (size_t k = 1; k < after.moves.size(); ++k) {
                 const Move& from = after.moves[k - 1];
                 // The first feeding move of a layer is either the prime on the spot or the first
                 // stretch of the loop; in both cases the move before it stands at the loop's
                 // start.
                 if (after.moves[k].de <= 0 || after.moves[k].layer == layer) continue;
                 layer = after.moves[k].layer;
                 if (std::hypot(from.x - (6 - p.pathWidth / 2), from.y) > 1.0)
                     return "layer " + std::to_string(layer) + " starts at " + std::to_string(from.x) + ", " +
                            std::to_string(from.y);
             }
             // The last layer seen must be above 10, so that the loop cannot pass by finding
             // nothing.
             return layer > 10 ? std::string() : std::string("too few layers");
         }},
        {"shell and infill decSpeedAreaThreshold: a small island's shells and infill slow down by its area",
         Fixture::Block,
         [](SliceParams& p) {
             // The ramp at the start of a run is turned off, as it would lower speeds as well and
             // mix with the effect of the area.
             p.shell.decSpeedAreaThreshold = 200, p.infill.decSpeedAreaThreshold = 400, p.speed.accelerateStart = false;
         },
         [](const SliceParams& p, const Print&, const Print& after) {
             // The outer loop encloses 9.6 x 9.6 mm.
             const double area = 9.6 * 9.6;
             // Takes the fastest run of each kind, so pieces slowed for another reason, such as
             // the seam, do not count.
             double shell = 0, fill = 0;
             for (const auto& run : extrusions(after, 7)) {
                 if (onOuterLoop(run)) shell = std::max(shell, run.second.f);
                 if (insideShells(run)) fill = std::max(fill, run.second.f);
             }
             const double outer = std::min<double>(p.shell.outerMaxSpeed, p.baseSpeed * p.shell.outerSpeedRatio);
             // The area is 92.16 mm2, so the outer loop runs at 92.16 / 200 = 0.46 of its normal
             // speed and the infill at 92.16 / 400 = 0.23 of the base speed. Two different
             // thresholds show that each role uses its own.
             const std::string text = near(outer * area / 200 * 60, shell, 0.5, "outer loop feed");
             return text.empty() ? near(p.baseSpeed * area / 400 * 60, fill, 0.5, "infill feed") : text;
         }},
        {"shell.minThinwallRatio and maxThinwallRatio: walls between them print as a loop of half their width",
         Fixture::Fin, [](SliceParams& p) { p.shell.minThinwallRatio = 0.8f, p.shell.maxThinwallRatio = 1.1f; },
         [](const SliceParams& p, const Print& before, const Print& after) {
             // The fins are 0.75 and 1.25 widths wide: between the default ratios, outside the changed ones.
             std::string text = near(0.3 / 2 / p.pathWidth, flowAgainstShell(before, 8), 0.03, "the thin fin's flow");
             // The wide fin at y -8 gives 0.5 / 2 / 0.4 = 0.625. Each later check runs only while
             // the text is still empty, so the first mismatch is the one reported.
             if (text.empty()) text = near(0.5 / 2 / p.pathWidth, flowAgainstShell(before, -8), 0.05, "the wide fin's flow");
             // Thinner than the least wall: nothing. Wider than the widest, the fin is no thin wall but
             // a part too narrow for the outer loops on both sides, which prints at its own width too.
             if (text.empty()) text = near(0, flowAgainstShell(after, 8), 1e-9, "the thin fin's flow after");
             return text.empty() ? near(0.5 / 2 / p.pathWidth, flowAgainstShell(after, -8), 0.05, "the wide fin's flow after")
                                 : text;
         }},
        {"shell.visibleInnerSpeedRatio and invisibleInnerSpeedRatio: inner loops on the top print at the one, "
         "those inside at the other",
         Fixture::Block,
         [](SliceParams& p) {
             // The ramp at the start of a run is off, so a loop reaches the plain speed of its
             // role.
             p.shell.visibleInnerSpeedRatio = 0.3f, p.shell.invisibleInnerSpeedRatio = 0.9f, p.speed.accelerateStart = false;
         },
         [](const SliceParams& p, const Print&, const Print& after) {
             // The highest feed on the inner loop of a layer, or 0 if there is none, which then
             // differs from the expected speed.
             const auto innerFeed = [&](int layer) {
                 double feed = 0;
                 for (const auto& run : extrusions(after, layer))
                     if (onInnerLoop(run)) feed = std::max(feed, run.second.f);
                 return feed;
             };
             const int top = int(after.thickness.size()) - 1;
             const std::string text = near(p.baseSpeed * 0.3 * 60, innerFeed(top), 1, "top inner loop feed");
             return text.empty() ? near(p.baseSpeed * 0.9 * 60, innerFeed(7), 1, "inner loop feed inside") : text;
         }},
        {"shell.innerOverlapRatio: a gap between loops fills with the widest path overlapping them by at most that",
         Fixture::Bar, [](SliceParams& p) { p.shell.innerOverlapRatio = 0; },
         [](const SliceParams& p, const Print& before, const Print& after) {
             // The gap is 1.1 paths wide: 1.21 paths fit with the default 0.3 overlap, only 0.71 without.
             const std::string text = near(1.21 / 2, flowAgainstShell(before, 0), 0.02, "the gap's flow");
             // Widths are tried from wide to narrow. With no overlap allowed the limit is the gap
             // itself, 1.1 paths, which 1.21 exceeds, so the next width, 0.71, is taken, and one
             // pass of it has 0.355 of the shell's flow.
             return text.empty() ? near(0.71 / 2, flowAgainstShell(after, 0), 0.02, "the gap's flow after") : text;
         }},
        {"shell.fragThresholdRatio: gaps shorter than that many paths are left out", Fixture::Bar,
         [](SliceParams& p) { p.shell.fragThresholdRatio = 30; },
         [](const SliceParams&, const Print& before, const Print& after) {
             // The gap runs 8.8 mm, 22 paths.
             return flowAgainstShell(before, 0) > 0 ? near(0, flowAgainstShell(after, 0), 1e-9, "the gap's flow after")
                                                    : std::string("no gap fill before");
         }},
        {"shell.minInnerShellRatio: inner loops shorter than that many paths are left out", Fixture::Pin,
         [](SliceParams& p) { p.shell.minInnerShellRatio = 8; },
         [](const SliceParams&, const Print& before, const Print& after) {
             // The pin's inner loop runs round radius 0.4 mm, 2.5 mm (6.3 paths) or less on a coarse outline.
             return near(2.2, extrudedMm(before, 7) - extrudedMm(after, 7), 0.4, "path left out");
         }},
        {"shell.fixedThicknessPart: thin walls print at the path width, not at their own", Fixture::Fin,
         [](SliceParams& p) { p.shell.fixedThicknessPart = true; },
         [](const SliceParams&, const Print&, const Print& after) {
             // Both fins must give 0.5, one of two passes that together make a full path width. By
             // their own widths they would give 0.375 and 0.625, so the tolerance of 0.02 tells
             // the cases apart.
             const std::string text = near(0.5, flowAgainstShell(after, 8), 0.02, "the thin fin's flow");
             return text.empty() ? near(0.5, flowAgainstShell(after, -8), 0.02, "the wide fin's flow") : text;
         }},
        {"shell.seamSpeedRatio and seamDecelerateDist: each outer loop slows down into its seam", Fixture::Block,
         [](SliceParams& p) {
             // Again without the ramp at the start, which would add slow pieces of its own at the
             // other end of the loop.
             p.shell.seamSpeedRatio = 0.3f, p.shell.seamDecelerateDist = 5, p.speed.accelerateStart = false;
         },
         [](const SliceParams& p, const Print&, const Print& after) {
             // The last piece (at most 2 mm) runs between 0.3 and 0.3 + 0.7 / 5 of the outer speed.
             double slowest = 1e9;
             for (const auto& [a, b] : extrusions(after, 7)) slowest = std::min(slowest, b.f);
             const double outer = std::min<double>(p.shell.outerMaxSpeed, p.baseSpeed * p.shell.outerSpeedRatio) * 60;
             // The lower bound matters as much as the upper: nothing may go slower than the seam's
             // ratio, and 0.3 + 0.14 = 0.44 is the most the last piece may have.
             return slowest >= 0.3 * outer && slowest <= 0.44 * outer ? std::string()
                                                                      : "slowest feed " + std::to_string(slowest);
         }},
        // [infill]: thin parts
        {"infill.maxThinwallRatio: gaps up to that many paths wide fill with paths of their own, wider ones are "
         "the infill's",
         Fixture::Bar, [](SliceParams& p) { p.infill.maxThinwallRatio = 1; },
         [](const SliceParams&, const Print&, const Print& after) {
             // The gap of 1.1 paths, less the infill's overlap, holds no row of infill.
             return near(0, flowAgainstShell(after, 0), 1e-9, "the gap's flow");
         }},
        {"infill.thinwallRatioStep: a gap's path widths step down by it", Fixture::Bar,
         [](SliceParams& p) { p.infill.thinwallRatioStep = 0.3f; },
         [](const SliceParams&, const Print&, const Print& after) {
             // 1.71, 1.41 and 1.11 paths: 1.11 is the widest within the gap and the overlap.
             return near(1.11 / 2, flowAgainstShell(after, 0), 0.02, "the gap's flow");
         }},
        {"infill.thinwallStepCnt: with one width, a gap narrower than it less the overlap is left out", Fixture::Bar,
         [](SliceParams& p) { p.infill.thinwallStepCnt = 1; },
         [](const SliceParams&, const Print&, const Print& after) {
             // The single width is the widest, 1.71 paths. Less the overlap of 0.3 it still needs
             // 1.41 paths, and the gap has 1.1, so nothing is printed there.
             return near(0, flowAgainstShell(after, 0), 1e-9, "the gap's flow");
         }},
        // [treeSupport]
        {"treeSupport.liftTravel off: travel between tree supports goes unlifted", Fixture::TreePair,
         [](SliceParams& p) { p.treeSupport.liftTravel = false; },
         liftsBetweenColumnsGone},
        // [wall]
        {"wall.enable, count and distance: loops at distance around the part on every layer", Fixture::Block,
         [](SliceParams& p) { p.wall.enable = true, p.wall.count = 2, p.wall.distance = 3; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Bottom, middle and top layer of the 14. The outer of the two loops has its middle
             // at 5 + 3 + 0.8 - 0.2 = 8.6 mm.
             for (int layer : {0, 7, 13}) {
                 const std::string text =
                     near(5 + 3 + 2 * p.pathWidth - p.pathWidth / 2, maxAbsX(extrusions(after, layer)), 0.05,
                          "wall extent in layer " + std::to_string(layer));
                 if (!text.empty()) return text;
             }
             return std::string();
         }},
        // [primeTower]
        {"primeTower.enable and position: a tower ring at posX, posY on every layer", Fixture::Block,
         [](SliceParams& p) { p.primeTower.enable = true, p.primeTower.posX = 40, p.primeTower.posY = 0; },
         [](const SliceParams& p, const Print& before, const Print& after) {
             for (int layer = 0; layer < int(before.thickness.size()); ++layer) {
                 double reach = 0;
                 // The block ends at x 5, so anything beyond 20 belongs to the tower at 40.
                 // Distances are taken from the tower's middle; a layer without a tower leaves
                 // reach at 0 and is reported.
                 for (const auto& [a, b] : extrusions(after, layer))
                     if (b.x > 20) reach = std::max(reach, std::max(std::abs(b.x - 40), std::abs(b.y)));
                 const std::string text = near(p.primeTower.outerSize / 2 - p.pathWidth / 2, reach, 0.01,
                                               "tower size in layer " + std::to_string(layer));
                 if (!text.empty()) return text;
             }
             return std::string();
         }},
        // [lineSupport]
        {"lineSupport.deltaZ: the support ends the gap below the part", Fixture::Overhang,
         [](SliceParams& p) { p.lineSupport.deltaZ = 0.4f; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Heights from the extrusions: a layer's marker may span a skipped empty layer below it.
             double supportTop = 0, partBottom = 1e9;
             // An extrusion's z is the top of its layer. That is the support's upper face
             // directly, while the part's lower face is one layer height further down.
             for (const auto& [a, b] : extrusions(after, -2)) {
                 if (b.support)
                     supportTop = std::max(supportTop, b.z);
                 else
                     partBottom = std::min(partBottom, b.z - p.layerHeight);
             }
             // Starting lower than a layer below the block's 2.05 mm would mean that something
             // other than the floating block was measured as its underside.
             if (partBottom < 2.05 - p.layerHeight) return "the part starts at " + std::to_string(partBottom);
             return partBottom - supportTop >= p.lineSupport.deltaZ - 1e-6
                        ? std::string()
                        : "gap " + std::to_string(partBottom - supportTop);
         }},
        {"lineSupport.pathStep and topSolidCnt: sparse support lines, solid under the part", Fixture::Overhang,
         [](SliceParams& p) { p.lineSupport.pathStep = 3, p.lineSupport.pathAngle = 0, p.lineSupport.topSolidCnt = 1; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Rows of support along x inside the outline: 3 mm apart low down, a path width in the top layer.
             std::map<int, std::set<long>> rowsY;
             for (const auto& [a, b] : extrusions(after, -2))
                 if (b.support && std::abs(b.y - a.y) < 1e-6 && std::abs(b.y) < 4.5 && std::abs(b.x - a.x) > 0.5)
                     rowsY[b.layer].insert(std::lround(b.y * 1000));
             // Indexing the map creates an empty set for a layer without rows, so the sizes have
             // to be checked before the first two rows are read.
             if (rowsY[2].size() < 2 || rowsY[8].size() < 2) return std::string("no support rows");
             // Layer 2 lies low in the support, where rows are 3 mm apart; layer 8 is the last one
             // under the gap, where topSolidCnt makes them touch at a path width.
             const double low = (*std::next(rowsY[2].begin()) - *rowsY[2].begin()) / 1000.0;
             const double top = (*std::next(rowsY[8].begin()) - *rowsY[8].begin()) / 1000.0;
             const std::string text = near(3.0, low, 0.01, "support spacing");
             return text.empty() ? near(p.pathWidth, top, 0.01, "interface spacing") : text;
         }},
        {"lineSupport.separateInterface, topIntfcCnt and bottomIntfcCnt: dense layers under and over the part",
         Fixture::Sandwich,
         [](SliceParams& p) {
             // The slab is 0.55 mm high: the middle of layer 1 is at 0.4, inside it, that of layer
             // 2 at 0.6, above it. Support thus runs from layer 2 to 8; two dense layers at each
             // end leave 4, 5 and 6 sparse, just the three that interfaceLayers() asks for.
             p.lineSupport.separateInterface = true, p.lineSupport.topIntfcCnt = 2, p.lineSupport.bottomIntfcCnt = 2;
             p.lineSupport.pathStep = 3, p.lineSupport.pathAngle = 0;
         },
         [](const SliceParams& p, const Print&, const Print& after) {
             // The slab ends in layer 1, the support's last layer under the part's gap is 8.
             return interfaceLayers(after, p.pathWidth, 3, {2, 3, 7, 8});
         }},
        {"lineSupport.deltaRaft: the first support layer fills the raft's gap down to deltaRaft", Fixture::Overhang,
         [](SliceParams& p) { p.raft.enable = true, p.lineSupport.deltaRaft = 0.1f; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Layers 0 to 3 are the raft; 4 stands liftHeight over it and is firstLayerHeight thick.
             double first = 0, second = 0;
             // Later runs overwrite earlier ones, so first holds the last long run of layer 4 and
             // second that of the highest support layer, which has the normal height. With equal
             // widths their flows compare as their heights.
             for (const auto& run : extrusions(after, -2))
                 if (run.second.support && lengthOf(run) > 1) (run.second.layer == 4 ? first : second) = perMm(run);
             // Layer 4 would be 0.3 mm thick standing liftHeight above the raft; it grows
             // downwards until 0.1 mm is left, and is compared with a layer of 0.2.
             return near((p.firstLayerHeight + p.raft.liftHeight - 0.1) / p.layerHeight, first / second, 0.01,
                         "first support layer's flow against the next");
         }},
        {"lineSupport.areaUnionMaxDist: supports closer than it print as one region, still clear of the part",
         Fixture::Gap, [](SliceParams& p) { p.lineSupport.areaUnionMaxDist = 2; },
         [](const SliceParams& p, const Print& before, const Print& after) {
             // Under the default 4 mm the 3 mm gap between the blocks fills, except round the post.
             const auto spans = [](const std::pair<Move, Move>& run) {
                 // The support blocks end at x -1.5 and 1.5. A run reaching from one side of the
                 // gap to the other can exist only if the two were joined.
                 return std::min(run.first.x, run.second.x) < -1.4 && std::max(run.first.x, run.second.x) > 1.4;
             };
             bool filled = false;
             // The post covers x -0.5 to 0.5 and y 3 to 5. Joining the supports must not override
             // the distance to the part, so no run may end within deltaXY of it, with 0.05 mm
             // allowed for rounding.
             for (const auto& run : supportRuns(before, 5)) {
                 for (const Move& m : {run.first, run.second})
                     if (std::abs(m.x) < 0.5 + p.lineSupport.deltaXY - 0.05 && m.y > 3 - p.lineSupport.deltaXY + 0.05)
                         return "merged support in the post at " + std::to_string(m.x) + "," + std::to_string(m.y);
                 filled = filled || spans(run);
             }
             if (!filled) return std::string("the gap between the supports is not filled");
             // The changed print is searched in all its layers, as one joined layer would already
             // be wrong.
             for (const auto& run : supportRuns(after, -2))
                 if (spans(run)) return std::string("support across the gap under 2 mm");
             return std::string();
         }},
        // [treeSupport]
        {"treeSupport.separateInterface, topIntfcCnt and bottomIntfcCnt: dense layers under and over the part",
         Fixture::SandwichTree,
         [](SliceParams& p) {
             // Path step and angle are set in lineSupport, though this is tree support: the rows
             // measured below follow these values.
             p.treeSupport.separateInterface = true, p.treeSupport.topIntfcCnt = 1, p.treeSupport.bottomIntfcCnt = 3;
             p.lineSupport.pathStep = 3, p.lineSupport.pathAngle = 0;
         },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Three dense layers over the slab are 2, 3 and 4, and one under the part is 8.
             // Layers 5, 6 and 7 stay sparse, which meets the minimum of three.
             return interfaceLayers(after, p.pathWidth, 3, {2, 3, 4, 8});
         }},
        // [fullSupport]
        {"fullSupport.enable, margin and deltaXY: support under the cap out to margin, on the slab, clear of the stem",
         Fixture::Tee, [](SliceParams& p) { p.fullSupport.enable = true, p.fullSupport.margin = 2, p.fullSupport.deltaXY = 0.5f; },
         [](const SliceParams& p, const Print& before, const Print& after) {
             // Full support is off in the base parameters, so support found here would make the
             // rest of the row meaningless.
             if (!supportRuns(before, -2).empty()) return std::string("support without the section");
             // The slab fills layers 0 and 1; under the cap the gap starts over layer 13, past it the
             // margin reaches up to the cap.
             std::set<int> layers;
             for (const auto& run : supportRuns(after, -2)) layers.insert(run.second.layer);
             if (layers != std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) return "support in layers" + listed(layers);
             // Lowest and highest layer under the cap; the support's outer path runs at 5 + 2 -
             // 0.2 = 6.8 mm in both.
             for (int layer : {2, 13}) {
                 const std::string text = near(5 + 2 - p.pathWidth / 2, maxAbsX(supportRuns(after, layer)), 0.05,
                                               "support reach in layer " + std::to_string(layer));
                 if (!text.empty()) return text;
             }
             // The stem's face is at 2, the gap is 0.5, and the path's middle is half a width
             // further out: 2.7 mm.
             return near(2 + 0.5 + p.pathWidth / 2, nearestToStem(after), 0.05, "support nearest the stem");
         }},
        {"fullSupport.enable: a side leaning 40 degrees from the vertical stands without support at 45", Fixture::Lean,
         [](SliceParams& p) { p.fullSupport.enable = true; },
         [](const SliceParams&, const Print&, const Print& after) {
             // The lean of 40 degrees stays below the default limit of 45. The next row lowers the
             // limit to 35 on the same shape, and the two together show on which side of the angle
             // support begins.
             const size_t runs = supportRuns(after, -2).size();
             return runs == 0 ? std::string() : std::to_string(runs) + " support extrusions";
         }},
        {"fullSupport.overhangAngle: a side leaning 40 degrees from the vertical gets support under 35", Fixture::Lean,
         [](SliceParams& p) { p.fullSupport.enable = true, p.fullSupport.overhangAngle = 35; },
         [](const SliceParams&, const Print&, const Print& after) {
             const auto runs = supportRuns(after, -2);
             // Ten runs are asked for, so that the position check below has support to look at.
             // The leaning side starts at x 5 on the plate and moves outwards as it rises, so
             // support belongs beyond 4.
             if (runs.size() < 10) return std::string("no support under the leaning side");
             for (const auto& [a, b] : runs)
                 if (a.x < 4 || b.x < 4) return "support off the leaning side at x " + std::to_string(std::min(a.x, b.x));
             return std::string();
         }},
        {"fullSupport.density and pathAngle: sparse lines pathWidth / density apart along the angle", Fixture::Tee,
         [](SliceParams& p) { p.fullSupport.enable = true, p.fullSupport.density = 0.4f, p.fullSupport.pathAngle = 0; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Layer 5 is well away from both the slab and the cap. At a density of 0.4 the rows
             // stand 0.4 / 0.4 = 1 mm apart.
             const std::set<long> rows = teeRows(after, 5);
             if (rows.size() < 2) return std::string("no support rows along x");
             return near(p.pathWidth / 0.4, (*std::next(rows.begin()) - *rows.begin()) / 1000.0, 0.01, "row spacing");
         }},
        {"fullSupport.topSolidCnt: that many dense layers under the cap", Fixture::Tee,
         [](SliceParams& p) { p.fullSupport.enable = true, p.fullSupport.topSolidCnt = 2, p.fullSupport.pathAngle = 0; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Layer 13 is the last under the cap's gap, so two dense layers are 12 and 13. The
             // support of layer 14 lies past the cap's edge, outside the band that teeRows() looks
             // at.
             const std::set<int> dense = denseTeeLayers(after, p.pathWidth);
             return dense == std::set<int>{12, 13} ? std::string() : "dense support in layers" + listed(dense);
         }},
        {"fullSupport.separateInterface, topIntfcCnt and bottomIntfcCnt: dense layers under the cap and over the slab",
         Fixture::Tee,
         [](SliceParams& p) {
             p.fullSupport.enable = true, p.fullSupport.pathAngle = 0, p.fullSupport.separateInterface = true;
             p.fullSupport.topIntfcCnt = 1, p.fullSupport.bottomIntfcCnt = 3;
         },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Three dense layers on the slab are 2, 3 and 4; the one under the cap is 13.
             const std::set<int> dense = denseTeeLayers(after, p.pathWidth);
             return dense == std::set<int>{2, 3, 4, 13} ? std::string() : "dense support in layers" + listed(dense);
         }},
        {"fullSupport.extruderId and speedRatio: support by the left tool at speedRatio of the base speed", Fixture::Tee,
         [](SliceParams& p) { p.fullSupport.enable = true, p.fullSupport.extruderId = 1, p.fullSupport.speedRatio = 0.5f; },
         [](const SliceParams& p, const Print&, const Print& after) {
             double fastest = 0;
             // The tool is checked in all layers, the speed from layer 5 up, so the lowest layers
             // do not influence the fastest feed.
             for (const auto& [a, b] : supportRuns(after, -2)) {
                 if (b.tool != 1) return std::string("support by the right tool");
                 if (b.layer >= 5) fastest = std::max(fastest, b.f);
             }
             return near(p.baseSpeed * 0.5 * 60, fastest, 1e-6, "support feed");
         }},
        {"fullSupport.stackAngle and maxStackArea: a stack under maxStackArea widens downwards at stackAngle",
         Fixture::Tee,
         [](SliceParams& p) {
             // With no margin the support under the cap starts at the cap's own outline, so any
             // growth further down comes from the stack angle. The area limit must be larger than
             // the support's, or the stack is not widened.
             p.fullSupport.enable = true, p.fullSupport.margin = 0, p.fullSupport.stackAngle = 45;
             p.fullSupport.maxStackArea = 500;
         },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Layer 13 has widened once, layer 2 twelve times, by a layer's height each.
             const double spread = maxAbsX(supportRuns(after, 2)) - maxAbsX(supportRuns(after, 13));
             // At 45 degrees a layer widens by its own height, 0.2 mm. Between layers 13 and 2
             // there are 11 such steps, 2.2 mm in all, and taking the difference cancels the width
             // the two share.
             return near(11 * p.layerHeight, spread, 0.05, "widening from layer 13 down to 2");
         }},
        // [bridge]
        {"bridge.speedRatio: the first layer over air prints at the bridge speed", Fixture::Overhang,
         [](SliceParams& p) { p.bridge.speedRatio = 0.5f; },
         [](const SliceParams& p, const Print&, const Print& after) {
             const double solid = std::min<double>(p.infill.topMaxSpeed, p.baseSpeed * p.infill.solidSpeedRatio);
             // One run at half the solid infill's speed in the first layers above 2.05 mm is
             // enough; the loops of the same layers may run at other speeds.
             for (const auto& [a, b] : extrusions(after, -2))
                 if (b.z > 2.05 && b.z < 2.05 + 2 * p.layerHeight && std::abs(b.f - solid * 0.5 * 60) < 1e-6)
                     return std::string();
             return std::string("no extrusion at the bridge speed");
         }},
        // [preExtrude]
        {"preExtrude.enable and length: a prime line of that length before the first layer", Fixture::Block,
         [](SliceParams& p) { p.preExtrude.enable = true, p.preExtrude.length = 60; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // The prime line comes before the first layer marker, so its moves carry layer -1.
             // Its pieces are added up, since it need not be a single stroke.
             double length = 0;
             for (const auto& [a, b] : extrusions(after, -1)) length += std::hypot(b.x - a.x, b.y - a.y);
             return near(p.preExtrude.length, length, 1.0, "prime line length");
         }},
        // [fan]
        {"fan.state alwaysOff: no fan at all", Fixture::Block, [](SliceParams& p) { p.fan.state = 1; },
         [](const SliceParams&, const Print& before, const Print& after) {
             // The command must occur in the unchanged print, or its absence afterwards would
             // prove nothing.
             if (!before.has("M106 S255")) return std::string("the default print has no fan");
             return after.has("M106 S255") ? std::string("fan turned on") : std::string();
         }},
        {"fan.state toPresetHeight: on from turnOnHeight", Fixture::Block,
         [](SliceParams& p) { p.fan.state = 3, p.fan.turnOnHeight = 1.5f; },
         [](const SliceParams&, const Print&, const Print& after) {
             // Tracks the lower and upper edge of the current layer by adding up the thicknesses
             // in the markers.
             double top = 0, bottom = 0;
             for (const std::string& line : after.lines) {
                 // The first command to turn the fan on decides. The layer it stands in must begin
                 // within one layer height of 1.5 mm; layer 7, for example, begins at 0.3 + 6 *
                 // 0.2 = 1.5.
                 if (line == "M106 S255") return near(1.5, bottom, 0.2 + 1e-6, "fan height");
                 // The old top becomes the new layer's bottom before the new thickness is added;
                 // the order of the two steps matters.
                 if (line.rfind(";layer:", 0) == 0) bottom = top, top += std::stod(line.substr(7));
             }
             return std::string("fan never on");
         }},
        // [spiralize]
        {"spiralize.vaseMode: one rising path a layer above the bottom", Fixture::Cylinder,
         [](SliceParams& p) { p.spiralize.vaseMode = true, p.shell.count = 1, p.infill.density = 0; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // Skips the solid bottom with the layer after it, and the last layer, where the path
             // need not rise evenly.
             for (int layer = p.infill.bottomSolidCnt + 1; layer + 1 < int(after.thickness.size()); ++layer) {
                 double lastZ = -1;
                 int travels = 0;
                 for (const Move& m : after.moves) {
                     if (m.layer != layer) continue;
                     // Height is compared between feeding moves alone, so a travel in between does
                     // not count as going down. The small allowance covers rounding.
                     if (m.de > 0 && m.z + 1e-9 < lastZ) return "layer " + std::to_string(layer) + " goes down";
                     if (m.de > 0) lastZ = m.z;
                     // Retractions and primes are not counted, as their filament changes. One
                     // travel is allowed per layer; separate loops would need more.
                     travels += m.travel && m.de == 0;
                 }
                 if (travels > 1)
                     return "layer " + std::to_string(layer) + " travels " + std::to_string(travels) + " times";
             }
             return std::string();
         }},
        // [infill]
        {"infill.shape line: two directions crossing a layer apart", Fixture::Block,
         [](SliceParams& p) { p.infill.shape = 0; },
         [](const SliceParams&, const Print&, const Print& after) {
             // The shells run at 0 and 90 degrees; layer 7's lines cross the default 45.
             return angles(after, 7, 1.0) == std::set<int>{0, 90, 135} ? std::string()
                                                                       : "lines at" + listed(angles(after, 7, 1.0));
         }},
        {"infill.shape hexagon: cell walls at 0, 60 and 120 degrees from the start angle", Fixture::Block,
         [](SliceParams& p) { p.infill.shape = 1, p.infill.startAngle = 0; },
         [](const SliceParams&, const Print&, const Print& after) {
             // The 90 comes from the shells, as no cell wall runs that way with a start angle of
             // 0. The length limit is below the 1 mm of the other rows, so that the short cell
             // walls are included.
             const std::set<int> got = angles(after, 7, 0.9);
             return got == std::set<int>{0, 60, 90, 120} ? std::string() : "cell walls at" + listed(got);
         }},
        {"infill.shape triangle: three line sets 60 degrees apart in every layer", Fixture::Block,
         [](SliceParams& p) { p.infill.shape = 2, p.infill.startAngle = 30; },
         [](const SliceParams&, const Print&, const Print& after) {
             // From 30 degrees the three sets run at 30, 90 and 150; the shells add 0 and 90. Two
             // neighbouring layers are checked because lines that took turns by layer would show
             // fewer angles in each.
             const std::set<int> expected{0, 30, 90, 150};
             for (int layer : {7, 8})
                 if (angles(after, layer, 1.0) != expected) return "lines at" + listed(angles(after, layer, 1.0));
             return std::string();
         }},
        {"infill.sparseCombineCnt and minCombineLayerArea: sparse infill once a window of layers, as thick as it",
         Fixture::Block,
         [](SliceParams& p) {
             p.infill.sparseCombineCnt = 3, p.infill.minCombineLayerArea = 20, p.infill.shape = 1,
             p.infill.startAngle = 0;
         },
         [](const SliceParams&, const Print&, const Print& after) {
             // Layers 3 to 10 are sparse; windows 3-5 and 6-8 print on 5 and 8; 9-11 reaches the top skin.
             const std::set<int> expected{5, 8, 9, 10};
             std::set<int> got;
             double cellPerMm = 0, shellPerMm = 0;
             for (const auto& [a, b] : extrusions(after, -2)) {
                 const double length = std::hypot(b.x - a.x, b.y - a.y),
                              angle = std::atan2(b.y - a.y, b.x - a.x) * 180 / M_PI;
                 // Recognises walls at 60 and 120 degrees, both 30 away from 90. Walls at 0 are
                 // left out, since they cannot be told from the shells along x.
                 const bool cellWall = length > 0.9 && std::abs(std::abs(std::fmod(angle + 360, 180) - 90) - 30) < 1;
                 if (cellWall && b.layer >= 3 && b.layer <= 10) got.insert(b.layer);
                 if (cellWall && b.layer == 5) cellPerMm = b.de / length;
                 // Shells are not combined, so one at the block's side in the same layer carries
                 // the flow of a single layer. Against it the infill of a window of three must
                 // come out at 3.
                 if (!cellWall && b.layer == 5 && std::abs(b.x) > 4.7) shellPerMm = b.de / length;
             }
             if (got != expected) return "cell walls in layers" + listed(got);
             return near(3.0, cellPerMm / shellPerMm, 0.01, "flow of the window's infill against a shell");
         }},
        {"infill.solidCombineCnt: solid infill inside the part once a window of layers, as thick as it",
         Fixture::Block,
         [](SliceParams& p) { p.infill.solidCombineCnt = 2, p.infill.topSolidCnt = 4, p.infill.bottomSolidCnt = 4; },
         [](const SliceParams&, const Print&, const Print& after) {
             // 14 layers: solid are 0-3 and 10-13, 0 and 13 are the visible faces; windows 2-3 and
             // 10-11 print on 3 and 11, 1 and 12 print alone.
             if (after.thickness.size() != 14) return "layers: " + std::to_string(after.thickness.size());
             for (int layer : {2, 10})
                 for (const auto& run : extrusions(after, layer))
                     if (insideShells(run)) return "infill in layer " + std::to_string(layer);
             for (int layer : {1, 3, 11, 12}) {
                 double fill = 0, shell = 0;
                 for (const auto& run : extrusions(after, layer)) {
                     // Runs over 1 mm long are used, since the flow of tiny joints is too coarse
                     // after rounding. The shell prints in every layer and is the measure for one
                     // layer's thickness.
                     if (insideShells(run) && lengthOf(run) > 1) fill = perMm(run);
                     if (onOuterLoop(run)) shell = perMm(run);
                 }
                 // Layers 3 and 11 close a window of two and carry double flow; 1 and 12 print
                 // alone with single flow.
                 const std::string text = near(layer == 3 || layer == 11 ? 2.0 : 1.0, fill / shell, 0.01,
                                               "solid flow against a shell in layer " + std::to_string(layer));
                 if (!text.empty()) return text;
             }
             return std::string();
         }},
        // [liningShell]
        {"liningShell: the outer loops by the lining's tool, away from the bottom and top thicknesses", Fixture::Block,
         [](SliceParams& p) {
             p.liningShell.enable = true, p.liningShell.extruderId = 1, p.liningShell.bottomDisableThickness = 1,
             p.liningShell.topDisableThickness = 0.6f;
         },
         [](const SliceParams& p, const Print&, const Print& after) {
             double top = 0;
             for (double t : after.thickness) top += t;
             double bottom = 0;
             int lined = 0;
             for (int layer = 0; layer < int(after.thickness.size()); ++layer) {
                 const double layerTop = bottom + after.thickness[size_t(layer)];
                 // A layer is lined if it lies completely between the two disabled thicknesses,
                 // judged by its lower edge at the bottom and its upper edge at the top.
                 const bool lining = bottom >= p.liningShell.bottomDisableThickness - 1e-6 &&
                                     layerTop <= top - p.liningShell.topDisableThickness + 1e-6;
                 bottom = layerTop;
                 lined += lining;
                 // Tool 1 may print the outer loop of a lined layer and nothing else: inner loops,
                 // infill and the layers outside the range all stay with tool 0.
                 for (const auto& run : extrusions(after, layer))
                     if (run.second.tool != (lining && onOuterLoop(run) ? 1 : 0))
                         return "tool " + std::to_string(run.second.tool) + " in layer " + std::to_string(layer);
             }
             // The part ends at 2.9, so lining must end by 2.3. Layer 5 is the first to begin
             // above 1.0, at 1.1, and layer 10 ends at 2.3: 5 to 10 are six layers. The count
             // keeps the loop from passing with no lining.
             return lined == 6 ? std::string() : "lined layers: " + std::to_string(lined);
         }},
        // [calPad]
        {"calPad: one pad layer of its height, margin, line spacing and speed under the print", Fixture::Block,
         [](SliceParams& p) {
             p.calPad.enable = true, p.calPad.layerHeight = 0.25f, p.calPad.margin = 4, p.calPad.density = 0.5f,
             p.calPad.speed = 15;
         },
         [](const SliceParams& p, const Print& before, const Print& after) {
             if (after.thickness.size() != before.thickness.size() + 1) return std::string("not one layer more");
             std::string text = near(0.25, after.thickness[0], 1e-6, "pad height");
             std::set<long> columns;
             double reach = 0;  // the lines run along y, out to the pad's edge
             // The pad is layer 0 and pushes the print up to layer 1. Its lines run along y, so
             // their ends give the extent and their x values the spacing.
             for (const auto& [a, b] : extrusions(after, 0)) {
                 reach = std::max(reach, std::abs(b.y));
                 if (std::abs(b.f - 15 * 60) > 1e-6) return "pad feed " + std::to_string(b.f);
                 if (std::abs(b.x - a.x) < 1e-6) columns.insert(std::lround(b.x * 1000));
             }
             if (columns.size() < 2) return std::string("no pad lines");
             // The lines end half a path inside the pad's edge, at 5 + 4 - 0.2 = 8.8 mm; at a
             // density of 0.5 they stand 0.4 / 0.5 = 0.8 mm apart.
             if (text.empty()) text = near(5 + 4 - p.pathWidth / 2, reach, 0.05, "pad extent");
             if (text.empty())
                 text = near(p.pathWidth / 0.5, (*std::next(columns.begin()) - *columns.begin()) / 1000.0, 0.01,
                             "pad line spacing");
             // The part stands directly on the pad, with no gap: 0.25 + 0.3 = 0.55 mm for the top
             // of its first layer.
             return text.empty() ? near(0.25 + 0.3, extrusions(after, 1).front().second.z, 1e-6, "print on the pad")
                                 : text;
         }},
        // [vibrate]
        {"vibrate: pieces up to maxTurnDist into or out of a turn over maxTurnDelta no faster than maxSpeed",
         Fixture::Block,
         [](SliceParams& p) {
             p.vibrate.enable = true, p.vibrate.maxSpeed = 15, p.vibrate.maxTurnDist = 1.5f, p.vibrate.maxTurnDelta = 0.2f;
         },
         [](const SliceParams&, const Print& before, const Print& after) {
             // The fastest piece of the given lengths out of a turn: joints of fill rows and the rows after them.
             const auto fastestOutOfTurn = [](const Print& print, double shortest, double longest) {
                 double fastest = 0;
                 for (size_t k = 2; k < print.moves.size(); ++k) {
                     // Three moves in a row: the piece from a to b gives the old direction, the
                     // one from b to c is the piece whose speed is judged.
                     const Move &a = print.moves[k - 2], &b = print.moves[k - 1], &c = print.moves[k];
                     const double ab = std::hypot(b.x - a.x, b.y - a.y), bc = std::hypot(c.x - b.x, c.y - b.y);
                     // Both pieces must feed filament, and the first layer is left out. A piece ab
                     // of no length has no direction and would divide by zero below.
                     if (b.de <= 0 || c.de <= 0 || c.layer < 1 || bc < shortest || bc > longest || ab < 1e-6) continue;
                     // The distance between c and the point reached by going straight on from b
                     // for the same length. A right-angled turn with a piece of 0.4 mm gives 0.4 *
                     // 1.41 = 0.57, over the limit of 0.3; going straight on gives 0.
                     const double off = std::hypot(c.x - b.x - (b.x - a.x) * bc / ab, c.y - b.y - (b.y - a.y) * bc / ab);
                     if (off > 0.3) fastest = std::max(fastest, c.f);
                 }
                 return fastest;
             };
             // The unchanged print must have short pieces faster than the limit, or there would be
             // nothing to slow down.
             if (fastestOutOfTurn(before, 0, 1) <= 15 * 60) return std::string("no fast turn to slow down");
             const double fastest = fastestOutOfTurn(after, 0, 1);
             // A result of 0 means that no such turn was found, which must not pass as slow
             // enough.
             if (fastest == 0 || fastest > 15 * 60) return "out of a turn at F" + std::to_string(fastest);
             // Longer than maxTurnDist: the speed of the role.
             return fastestOutOfTurn(after, 2, 5) > 15 * 60 ? std::string() : std::string("longer pieces slowed too");
         }},
        // [extrusionOfs]
        {"extrusionOfs: the start's first ofsLen mm feed maxOfsRatio more, stepping down", Fixture::Block,
         [](SliceParams& p) {
             p.extrusionOfs.enable = true, p.extrusionOfs.ofsLen = 20, p.extrusionOfs.maxOfsRatio = 2,
             p.extrusionOfs.stepCnt = 4;
         },
         [](const SliceParams&, const Print& before, const Print& after) {
             // The first extrusion lies within the first 5 mm step, where the flow is raised the
             // most, and is the same stretch in both prints.
             const auto first = extrusions(before, 0).front(), boosted = extrusions(after, 0).front();
             std::string text = near(2.0, perMm(boosted) / perMm(first), 1e-3, "first extrusion's flow ratio");
             // Four steps of 5 mm at 2, 1.75, 1.5 and 1.25: 12.5 mm worth of filament more in all.
             if (text.empty())
                 text = near(12.5 * perMm(first), after.moves.back().e - before.moves.back().e, 1e-3, "extra filament");
             // Filament positions add up over the print, so the two final ones differ by the whole
             // extra: 5 mm at each of 1, 0.75, 0.5 and 0.25 over normal is 12.5 mm worth.
             return text;
         }},
        // [speed]
        {"speed.accelerateStart: every run after a retracted travel or a change of layer starts at startSpeedRatio of its speed", Fixture::Block,
         [](SliceParams& p) {
             p.speed.accelerateStart = true, p.speed.startSpeedRatio = 0.5f, p.speed.accelerateDist = 20;
             // Turns off the slowing into the seam, which could otherwise be the slowest piece and
             // hide the start's speed.
             p.shell.seamSpeedRatio = 1;
         },
         [](const SliceParams& p, const Print&, const Print& after) {
             double slowest = 1e9;
             for (const auto& [a, b] : extrusions(after, 7)) slowest = std::min(slowest, b.f);
             const double outer = std::min<double>(p.shell.outerMaxSpeed, p.baseSpeed * p.shell.outerSpeedRatio) * 60;
             // The outer loop starts at half its speed, and no other run in the layer may be
             // slower than that.
             return near(0.5 * outer, slowest, 1e-6, "slowest feed");
         }},
        {"speed.firstLayerMax caps every first-layer extrusion", Fixture::Block,
         [](SliceParams& p) { p.speed.firstLayerMax = 13; },
         [](const SliceParams&, const Print&, const Print& after) {
             double fastest = 0;
             for (const auto& [a, b] : extrusions(after, 0)) fastest = std::max(fastest, b.f);
             // The fastest feed must equal the cap, F780, and not just stay below it, which shows
             // that the cap is what limits the layer.
             return near(13 * 60, fastest, 1e-6, "first layer feed");
         }},
        // [dittoPrint]
        {"dittoPrint mirror: both carriages print, mirrored", Fixture::Block,
         [](SliceParams& p) { p.dittoPrint.enable = true, p.dittoPrint.mirror = true; },
         [](const SliceParams&, const Print&, const Print& after) {
             // Judged by the command that selects the mode: T1 stands for mirrored and T0, in the
             // next row, for duplicated.
             return after.has("M109 T1") ? std::string() : std::string("no mirror mode");
         }},
        {"dittoPrint duplicate: both carriages print the same", Fixture::Block,
         [](SliceParams& p) { p.dittoPrint.enable = true, p.dittoPrint.mirror = false; },
         [](const SliceParams&, const Print&, const Print& after) {
             return after.has("M109 T0") ? std::string() : std::string("no duplicate mode");
         }},
        // top level
        {"lineNumber: every command line numbered from 1, the print otherwise the same", Fixture::Block,
         [](SliceParams& p) { p.lineNumber = true; },
         [](const SliceParams&, const Print& before, const Print& after) {
             if (after.lines.size() != before.lines.size()) return std::string("line count differs");
             long number = 0;
             for (size_t k = 0; k < after.lines.size(); ++k) {
                 const std::string& line = after.lines[k];
                 std::string expected = before.lines[k];
                 // Empty lines and comments get no number and do not advance the count, so the
                 // numbers of the commands follow each other without a gap.
                 if (!expected.empty() && expected[0] != ';') expected = "N" + std::to_string(++number) + " " + expected;
                 if (line != expected) return "line " + std::to_string(k + 1) + ": " + line;
             }
             // The check above would also hold for a print without commands; more than 100 show
             // that there was something to number.
             return number > 100 ? std::string() : std::string("too few commands");
         }},
        {"stopPos center: the print ends above the middle, retracted and lifted at travelZSpeed", Fixture::Block,
         [](SliceParams& p) { p.stopPos = 0; },
         [](const SliceParams& p, const Print&, const Print& after) {
             // The end of the print is its last three moves: retract, lift, and travel to the stop
             // position.
             const Move& last = after.moves.back();
             if (std::abs(last.x) > 1e-6 || std::abs(last.y) > 1e-6) return std::string("not at the centre");
             const Move& lift = after.moves[after.moves.size() - 2];
             const Move& retract = after.moves[after.moves.size() - 3];
             if (retract.de >= 0) return std::string("no retraction at the end");
             return near(p.travelZSpeed * 60.0, lift.f, 1e-6, "end lift feed");
         }},
    };
    return table;
}

// The parameter is an index into rows(), not the row itself, so gtest has a plain number to print
// and pass on.
class ParamEffect : public ::testing::TestWithParam<size_t> {
protected:
    // Builds the fixture's model files, slices them in this process and returns the G-code as
    // text. Nothing is shared between calls but the parameters handed in.
    static std::string slice(Fixture fixture, const SliceParams& p) {
        // Must live until the output has been read at the end, as the models and the G-code are
        // all stored in it.
        testkit::TempDir dir;
        // Fixtures with a block start from the 10 mm cube, the others from a cylinder. Scaling by
        // 0.3 in z makes the cube 3 mm high; the cylinder is made at that height already.
        const bool block = fixture != Fixture::Cylinder && fixture != Fixture::Pair && fixture != Fixture::Pin;
        const tvmesh::MeshPtr mesh = block ? Simple3DObject::makeCube(10) : Simple3DObject::makeCylinder(6, 3, 96);
        const tvmesh::Mat4 m = block ? tvmesh::Mat4::scaling({1, 1, 0.3f}) : tvmesh::Mat4();
        tvslicer::Options o;
        o.outPath = dir.file("out.gcode");
        o.sizeX = o.sizeY = o.sizeZ = 200;
        tvmesh::TvmFile file;
        EXPECT_EQ(0, file.save(dir.file("m.tvm"), {{mesh, m}}, nullptr, nullptr));
        // Most fixtures below keep this entry and merely save another shape under the same file
        // name, so their save must come before runSlice. Support goes into a second file, because
        // the role belongs to a file and not to a mesh.
        o.models.push_back({dir.file("m.tvm"), 0, tvslicer::ModelRole::Model, false});
        if (fixture == Fixture::Overhang) {
            o.models.clear();
            // The scaling is applied first and the shift after it, so the block floats at the full
            // 2.05 mm. The other way round the shift would shrink to 0.3 * 2.05 = 0.615 mm.
            EXPECT_EQ(0, file.save(dir.file("m.tvm"), {{mesh, tvmesh::Mat4::translation({0, 0, 2.05f}).mul(m)}},
                                   nullptr, nullptr));
            o.models.push_back({dir.file("m.tvm"), 0, tvslicer::ModelRole::Model, false});
            const tvmesh::Mat4 low = tvmesh::Mat4::scaling({1, 1, 0.2f});
            EXPECT_EQ(0, file.save(dir.file("s.tvm"), {{Simple3DObject::makeCube(10), low}}, nullptr, nullptr));
            o.models.push_back({dir.file("s.tvm"), 0, tvslicer::ModelRole::LineSupport, false});
        }
        if (fixture == Fixture::Sandwich || fixture == Fixture::SandwichTree) {
            const auto cube = Simple3DObject::makeCube(10);
            // Block and slab are saved as two meshes of one model, so the slab counts as the part
            // and the support has to keep its distance from it as well. The slab is 10 * 0.055 =
            // 0.55 mm high.
            EXPECT_EQ(0, file.save(dir.file("m.tvm"),
                                   {{mesh, tvmesh::Mat4::translation({0, 0, 2.05f}).mul(m)},
                                    {cube, tvmesh::Mat4::scaling({1, 1, 0.055f})}},
                                   nullptr, nullptr));
            o.models = {{dir.file("m.tvm"), 0, tvslicer::ModelRole::Model, false}};
            // Starts at the slab's top and is 1.45 mm high, so it ends at 2.0, just like the
            // support of the Overhang fixture.
            const tvmesh::Mat4 standing = tvmesh::Mat4::translation({0, 0, 0.55f}).mul(tvmesh::Mat4::scaling({1, 1, 0.145f}));
            EXPECT_EQ(0, file.save(dir.file("s.tvm"), {{cube, standing}}, nullptr, nullptr));
            // The two sandwiches have the same shapes and differ in the role alone.
            const auto role = fixture == Fixture::Sandwich ? tvslicer::ModelRole::LineSupport : tvslicer::ModelRole::TreeSupport;
            o.models.push_back({dir.file("s.tvm"), 0, role, false});
        }
        if (fixture == Fixture::Fin) {
            // A fin as long and as high as the block. The cube is 10 mm wide, so dividing the
            // wanted width by 10 gives its scale.
            const auto fin = [](float y, float width) {
                return tvmesh::Mat4::translation({0, y, 0}).mul(tvmesh::Mat4::scaling({1, width / 10, 0.3f}));
            };
            const auto cube = Simple3DObject::makeCube(10);
            EXPECT_EQ(0, file.save(dir.file("m.tvm"), {{mesh, m}, {cube, fin(8, 0.3f)}, {cube, fin(-8, 0.5f)}}, nullptr,
                                   nullptr));
        }
        if (fixture == Fixture::Tee) {
            const auto cube = Simple3DObject::makeCube(10);
            // The cap is shifted to 3.05 mm, where the stem ends, so the three meshes form one T
            // without a gap between them.
            EXPECT_EQ(0, file.save(dir.file("m.tvm"),
                                   {{cube, tvmesh::Mat4::scaling({1.6f, 1.6f, 0.055f})},
                                    {cube, tvmesh::Mat4::scaling({0.4f, 0.4f, 0.305f})},
                                    {cube, tvmesh::Mat4::translation({0, 0, 3.05f}).mul(tvmesh::Mat4::scaling({1, 1, 0.06f}))}},
                                   nullptr, nullptr));
        }
        if (fixture == Fixture::Lean) {
            const tvmesh::MeshPtr lean = Simple3DObject::makeCube(10);
            // The height must be scaled first, as the sideways shift is worked out from the final
            // z. The top edge at 3 mm moves by 3 * tan 40 = 2.5 mm, which gives the 40 degrees;
            // shifting first would lean the side much further.
            for (tvmesh::Vec3& v : lean->vertices) v.z *= 0.3f, v.x += v.z * std::tan(40 * float(M_PI) / 180);
            // The vertices were changed directly, so the box computed for the upright cube no
            // longer fits.
            lean->updateBBox();
            EXPECT_EQ(0, file.save(dir.file("m.tvm"), {{lean, tvmesh::Mat4()}}, nullptr, nullptr));
        }
        if (fixture == Fixture::Gap) {
            const auto cube = Simple3DObject::makeCube(10);
            // The post is 1 by 2 mm about y 4 and reaches 2.1 mm, slightly into the block at 2.05,
            // so that the two are one part.
            const tvmesh::Mat4 post = tvmesh::Mat4::translation({0, 4, 0}).mul(tvmesh::Mat4::scaling({0.1f, 0.2f, 0.21f}));
            EXPECT_EQ(0, file.save(dir.file("m.tvm"), {{mesh, tvmesh::Mat4::translation({0, 0, 2.05f}).mul(m)}, {cube, post}},
                                   nullptr, nullptr));
            const auto side = [](float x) {
                // Each block is 3.5 mm wide about 3.25, from 1.5 to 5, which leaves the 3 mm gap
                // in the middle.
                return tvmesh::Mat4::translation({x, 0, 0}).mul(tvmesh::Mat4::scaling({0.35f, 1, 0.2f}));
            };
            EXPECT_EQ(0, file.save(dir.file("s.tvm"), {{cube, side(-3.25f)}, {cube, side(3.25f)}}, nullptr, nullptr));
            o.models.push_back({dir.file("s.tvm"), 0, tvslicer::ModelRole::LineSupport, false});
        }
        if (fixture == Fixture::Bar) {
            // The bar is 2.04 mm wide. Two loops on each side take 4 * 0.4 = 1.6 mm and leave
            // 0.44, which is the 1.1 paths that the rows on gaps reckon with.
            const tvmesh::Mat4 bar = tvmesh::Mat4::scaling({1, 0.204f, 0.3f});
            EXPECT_EQ(0, file.save(dir.file("m.tvm"), {{mesh, bar}}, nullptr, nullptr));
        }
        if (fixture == Fixture::Pin) {
            // Replaces the cylinder of radius 6 with one of radius 1, left where it is by the
            // default matrix.
            EXPECT_EQ(0, file.save(dir.file("m.tvm"), {{Simple3DObject::makeCylinder(1, 3, 48), {}}}, nullptr, nullptr));
        }
        if (fixture == Fixture::Dumbbell) {
            const auto cube = Simple3DObject::makeCube(10);
            const tvmesh::Mat4 copy = tvmesh::Mat4::translation({14, 0, 0}).mul(m);
            // The blocks end at x 5 and begin again at x 9. The joint is 5 mm long about 7, from
            // 4.5 to 9.5, and so reaches half a millimetre into both; it is 0.5 mm thick.
            const tvmesh::Mat4 joint = tvmesh::Mat4::translation({7, 0, 0}).mul(tvmesh::Mat4::scaling({0.5f, 0.05f, 0.3f}));
            EXPECT_EQ(0, file.save(dir.file("m.tvm"), {{mesh, m}, {cube, copy}, {cube, joint}}, nullptr, nullptr));
        }
        if (fixture == Fixture::TreePair) {
            // Together with m this gives a block of 28 by 10 by 3 mm. It reaches 14 mm to either
            // side, so both columns at 12 stand under it.
            const tvmesh::Mat4 wide = tvmesh::Mat4::translation({0, 0, 2.05f}).mul(tvmesh::Mat4::scaling({2.8f, 1, 1}));
            EXPECT_EQ(0, file.save(dir.file("m.tvm"), {{mesh, wide.mul(m)}}, nullptr, nullptr));
            const auto column = [](float x) {
                return tvmesh::Mat4::translation({x, 0, 0}).mul(tvmesh::Mat4::scaling({0.3f, 0.3f, 0.2f}));
            };
            const auto cube = Simple3DObject::makeCube(10);
            EXPECT_EQ(0, file.save(dir.file("s.tvm"), {{cube, column(-12)}, {cube, column(12)}}, nullptr, nullptr));
            o.models.push_back({dir.file("s.tvm"), 0, tvslicer::ModelRole::TreeSupport, false});
        }
        if (fixture == Fixture::Pair) {
            // Travel between the two leaves an island: that is where retractions go.
            const tvmesh::Mat4 aside = tvmesh::Mat4::translation({16, 0, 0});
            EXPECT_EQ(
                0, file.save(dir.file("b.tvm"), {{Simple3DObject::makeCylinder(6, 3, 96), aside}}, nullptr, nullptr));
            // The second cylinder is a model of its own in a second file, next to the first one at
            // the origin.
            o.models.push_back({dir.file("b.tvm"), 0, tvslicer::ModelRole::Model, false});
        }
        // The two callbacks are required but do nothing, as these tests look at the output file
        // alone.
        tvslicer::runSlice(o, p, {[](double) {}, [](const char*) {}});
        return testkit::readFile(o.outPath);
    }
};

TEST_P(ParamEffect, ChangesThePrintAsNamed) {
    const Row& row = rows()[GetParam()];
    SCOPED_TRACE(row.name);
    SliceParams changed = baseParams();
    row.change(changed);
    // Both prints come from the same fixture and the same base parameters, so a difference between
    // them comes from the row's change.
    const Print before = parsePrint(slice(row.fixture, baseParams()));
    const Print after = parsePrint(slice(row.fixture, changed));
    // The row gets the changed parameters, also for judging the first print. The text it returns
    // becomes the failure message.
    EXPECT_EQ("", row.expect(changed, before, after)) << row.name;
}

// One test for each row. The range follows the table's size, so a new row needs no registration.
INSTANTIATE_TEST_SUITE_P(Sections, ParamEffect, ::testing::Range<size_t>(0, rows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = rows()[info.param].name;
                             // Keeps what stands before the first ':'; a name without one is kept
                             // whole, as find() then gives npos.
                             name = name.substr(0, name.find(':'));
                             // Test names may hold letters, digits and underscores only, so other
                             // characters are replaced. The cast is needed because isalnum is
                             // undefined for negative values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             // The index keeps names apart that are equal after shortening: the
                             // second row becomes "raft_margin_1".
                             return name + "_" + std::to_string(info.param);
                         });

}  // namespace
