// Truncated, garbage and oversized print files through the preview loaders: each either fails or
// loads what it holds, without a crash or a hang (the sanitizer build runs these). A file that
// leaves nothing to draw (no move, or none that feeds filament) fails: it is no print file.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "graph/GcodePreview.h"
#include "graph/SvgxPreview.h"
#include "graph/io/PreviewLoaders.h"
#include "testkit/TempDir.h"

using testkit::dataFile;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes in every
// run and a failing row can be repeated.
std::string garbage(size_t bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(bytes, '\0');
    for (char& c : s) c = static_cast<char>(random() & 0xff);
    return s;
}

// Partial: some layers.
enum class Outcome { Fails, Partial };

// Layers of a loaded preview (0 for a resin one without layers); -1 when the loader gave none.
long load(const std::string& path) {
    // The extension alone picks the loader: svgx and x3g have their own, while gcode, g and gx
    // share the G-code one.
    const std::string suffix = path.substr(path.rfind('.') + 1);
    // Keeps the loaders' messages out of the test log. Only one capture may be active at a time,
    // so the function must reach the matching GetCapturedStdout before the next call.
    testing::internal::CaptureStdout();
    // Stays -1 when the loader returns null, which keeps a refused file apart from a preview with
    // 0 layers.
    long layers = -1;
    if (suffix == "svgx") {
        std::unique_ptr<graph::SvgxPreview> p(graph::loadSvgxPreview(path, nullptr, nullptr));
        if (p) layers = static_cast<long>(p->layerCount());
    } else {
        int mode = 0;
        std::unique_ptr<graph::GcodePreview> p(
            suffix == "x3g" ? graph::loadX3gPreview(path, nullptr, nullptr)
                            : graph::loadGcodePreview(path, nullptr, nullptr, graph::ESTIMATE_UNLESS_GX, mode));
        if (p) {
            layers = static_cast<long>(p->layerCount());
            // Damaged numbers must not leak into the estimate as NaN or infinity. The check does
            // not stop the function, so the capture is still closed.
            EXPECT_TRUE(std::isfinite(p->printTime()));
        }
    }
    testing::internal::GetCapturedStdout();
    return layers;
}

// An x3g extended-point move (command 155) in absolute mode; the A axis counts filament fed negative.
std::string x3gMove(int32_t x, int32_t y, int32_t z, int32_t a) {
    // The command is 32 bytes long: the code, six 32-bit integers with the low byte first, and
    // seven closing bytes. An x of 941 (0x3AD) is written as AD 03 00 00.
    std::string bytes(1, static_cast<char>(155));
    // The cast to unsigned makes the shifts well defined for negative coordinates too.
    for (const int32_t v : {x, y, z, a, 0, 0})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
    bytes += std::string(1, '\0') + std::string(4, '\0') + std::string("\x20\x03", 2);
    return bytes;
}

}  // namespace

// Damaged inputs are cut from or spliced into intact sample files, so a Partial row still starts
// with content its loader can read.
TEST(BadPrintFiles, FailOrLoadWhatTheyHold) {
    const std::string gcode = readFile(dataFile("gcode/prusa-box.gcode"));
    const std::string gx = readFile(dataFile("gcode/prusa-box.gx"));
    const std::string x3g = readFile(dataFile("gcode/prusa-box.x3g"));
    const std::string svgx = readFile(dataFile("gcode/resin-ramp.svgx"));
    struct Row {
        const char* name;
        const char* file;
        // A std::string and not a C string, because random bytes and binary headers contain zeros
        // that would end the text early.
        std::string bytes;
        Outcome outcome;
    };
    // The cuts add a few bytes to a half or take a few off the end so that they fall inside a
    // line, command or element. The spliced 4 MB line starts at byte 20000 and ends with its own
    // newline, so the G-code after it can still be read. In the x3g row the A values rise from 100
    // to 300, which is filament drawn back because feeding counts negative.
    const Row rows[] = {
        {"G-code cut in the middle of a line", "a.gcode", gcode.substr(0, gcode.size() / 2 + 7), Outcome::Partial},
        {"G-code of random bytes", "a.gcode", garbage(200000, 1), Outcome::Fails},
        {"G-code of one line of 4 MB", "a.gcode", std::string(4 << 20, 'G'), Outcome::Fails},
        {"G-code with a 4 MB line in it", "a.g",
         gcode.substr(0, 20000) + std::string(4 << 20, 'X') + "\n" + gcode.substr(20000), Outcome::Partial},
        {"G-code of only blank lines", "a.gcode", std::string(100000, '\n'), Outcome::Fails},
        {"a text without a move", "a.g", "; notes\nM104 S200\nG21\nG90\nM84\n", Outcome::Fails},
        {"moves that go nowhere", "a.gcode", "G1 X0 Y0 Z0\nG1 F1800\nG0 X0\n", Outcome::Fails},
        {"one travel move", "a.gcode", "G1 X0 Y0 Z0.2 F1800\nG0 X10 Y10\n", Outcome::Fails},
        {"filament only drawn back", "a.gcode",
         "G1 X0 Y0 Z0.2 F1800 E5\nG1 X10 Y0 E4\nG1 X10 Y10 E3\n;layer:0.2\nG1 X0 Y10 Z0.4 E2\nG1 X0 Y0 E1\n",
         Outcome::Fails},
        {"filament fed only in place", "a.gcode", "G1 X0 Y0 Z0.2 F1800\nG1 E5\nG0 X10 Y10\nG1 E9\n",
         Outcome::Fails},
        {"machine box and travel only", "a.gcode", "M118 X100 Y75 Z150\nG1 X0 Y0 Z0.2 F1800\nG0 X10 Y10 E0\n",
         Outcome::Fails},
        {"gx cut inside its header", "a.gx", gx.substr(0, 30), Outcome::Fails},
        {"gx cut before its G-code", "a.gx", gx.substr(0, 100), Outcome::Fails},
        {"gx cut in its G-code", "a.gx", gx.substr(0, gx.size() / 3), Outcome::Partial},
        {"gx of random bytes", "a.gx", garbage(200000, 2), Outcome::Fails},
        {"x3g cut inside a command", "a.x3g", x3g.substr(0, x3g.size() / 2 + 3), Outcome::Partial},
        {"x3g whose filament is only drawn back", "a.x3g",
         x3gMove(0, 0, 80, 100) + x3gMove(941, 0, 80, 200) + x3gMove(941, 941, 80, 300), Outcome::Fails},
        {"x3g of random bytes", "a.x3g", garbage(200000, 3), Outcome::Fails},
        {"svgx cut in its SVG", "a.svgx", svgx.substr(0, svgx.size() - 40), Outcome::Fails},
        {"svgx of random bytes", "a.svgx", garbage(200000, 4), Outcome::Fails},
        {"empty G-code", "a.gcode", "", Outcome::Fails},
        {"empty x3g", "a.x3g", "", Outcome::Fails},
        {"empty svgx", "a.svgx", "", Outcome::Fails},
    };
    TempDir dir;
    // Rows share file names such as a.gcode, so each write has to replace the previous row's bytes
    // before the load.
    for (const Row& row : rows) {
        // All rows run through the same two expectations; the trace tells which one failed.
        SCOPED_TRACE(row.name);
        const std::string path = dir.file(row.file);
        writeFile(path, row.bytes);
        const long layers = load(path);
        // Fails demands exactly -1, so a preview that loads with 0 layers does not pass as a
        // refusal, and Partial wants at least one layer. Neither expectation aborts the loop, so
        // one bad row does not hide the rest.
        switch (row.outcome) {
        case Outcome::Fails:
            EXPECT_EQ(layers, -1);
            break;
        case Outcome::Partial:
            EXPECT_GT(layers, 0);
            break;
        }
    }
}
