/*
 * Checks the text form of SliceParams in both directions. Output is compared with a text assembled
 * from the transcribed table, both in memory through formatSliceParams and on disk through
 * writeSliceParams. Input goes through readSliceParams, which forgives bad values but throws on
 * bad syntax. The failure tests use a missing folder, an enum number without a name and FullFile,
 * and also check what is left in the record or the file afterwards.
 */
#include <gtest/gtest.h>

#include <boost/property_tree/ini_parser.hpp>

#include <algorithm>
#include <sstream>

#include "GermanLocale.h"
#include "ParamTestUtil.h"
#include "engine/DiskFile.h"
#include "engine/SliceParamFile.h"

using namespace param_test;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

// The file the engine expects for the defaults, built from the transcribed tables alone.
std::string goldenDefaults() {
    // The section starts out empty, so rows without a section print no header. A header is added
    // whenever the section changes, so the rows of one section must stand together in
    // transcription().
    std::string text, section;
    for (const TableRow& row : transcription()) {
        if (row.section != section) {
            section = row.section;
            text += "\n[" + section + "]\n";
        }
        std::string value = row.def;
        // An enum default is written as "homing" (1): the closing quote is at index 7, so six
        // characters from index 1 give homing.
        if (row.type.rfind("enum", 0) == 0) value = value.substr(1, value.find('"', 1) - 1);
        // The table holds the fraction as text, while the writer prints a float with six
        // significant digits.
        if (value.rfind("1/3", 0) == 0) value = "0.333333";
        // For shell.count this leaves count. A top-level key has no dot, so find returns npos,
        // adding 1 wraps to 0 and the whole key is kept.
        text += row.key.substr(row.key.find('.') + 1) + " = " + value + "\n";
    }
    return text;
}

// The record is not filled from defaults() first, yet keys absent from the text are expected to
// come back with their default values, so supplying those is the reader's task.
SliceParams readText(const std::string& text) {
    std::istringstream in(text);
    SliceParams p{};
    readSliceParams(in, p);
    return p;
}

size_t countLines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A file whose writes fail once `room` bytes have gone out, as on a full disk.
class FullFile : public tvslicer::VirtualFile {
public:
    // room is the total for the object's lifetime: opening the file again does not restore it.
    explicit FullFile(int room) : room_(room) {}
    void open(bool) override { open_ = true; }
    void close() override { open_ = false; }
    void flush() override {}
    // An open file reads as empty, a closed one reports an error.
    int read(char*, int) override { return open_ ? 0 : -1; }
    // Stores what still fits and reports failure if that is less than len. With room for 1000
    // bytes, a write of 1500 keeps the first 1000 and returns -1; after that room_ is 0, so
    // further bytes are refused as well.
    int write(const char* buf, int len) override {
        if (!open_) return -1;
        const int n = std::min(len, room_);
        room_ -= n;
        written.append(buf, static_cast<size_t>(n));
        return n == len ? n : -1;
    }
    int seek(long, int) override { return -1; }
    bool opened() const { return open_; }
    std::string written;

private:
    int room_;
    bool open_ = false;
};

}  // namespace

TEST(SliceParamFile, DefaultsGiveTheGoldenFile) {
    const std::string golden = goldenDefaults();
    EXPECT_EQ(countLines(golden), 322u);  // 256 keys, 33 headers, 33 empty lines
    EXPECT_EQ(formatSliceParams(defaults()), golden);

    TempDir dir;
    const std::string path = dir.file("params.cfg");
    writeSliceParams(std::make_shared<tvslicer::DiskFile>(path), defaults());
    const std::string written = readFile(path);
    EXPECT_EQ(written, golden);
    // Line ends must stay a bare \n on each platform; a text-mode stream on Windows would put a \r
    // before them.
    EXPECT_EQ(written.find('\r'), std::string::npos);
    // The first 16 and last 17 characters show that no empty line comes before the top-level keys
    // and none follows the last key.
    EXPECT_EQ(written.substr(0, 16), "precision = 0.1\n");
    EXPECT_EQ(written.substr(written.size() - 17), "clipMargin = 0.1\n");
}

TEST(SliceParamFile, ShippedBaseFileIsTheGoldenFile) {
    // The shipped file has to match byte for byte, so a changed default in the table needs the
    // same change in default-fdm.cfg.
    EXPECT_EQ(readFile(std::string(MONDREL_ENGINE_DATA_DIR) + "/default-fdm.cfg"), goldenDefaults());
}

TEST(SliceParamFile, RoundTripKeepsTheDefaults) {
    TempDir dir;
    const std::string path = dir.file("params.cfg");
    writeSliceParams(std::make_shared<tvslicer::DiskFile>(path), defaults());
    SliceParams back{};
    readSliceParams(std::make_shared<tvslicer::DiskFile>(path), back);
    // A third printed as 0.333333 reads back as a slightly different float, so this one field
    // needs its own expectation. The other defaults survive six digits unchanged.
    SliceParams expected = defaults();
    expected.waxWallClip.fastRatio = 0.333333f;  // six digits in the file
    EXPECT_EQ(back, expected);
}

TEST(SliceParamFile, WriterClampsACopy) {
    // Precision 0.001 lies below its minimum of 0.01, and vase mode forces the shell count from 2
    // to 1. The text must show the corrected values while the caller's record keeps its own.
    SliceParams p = defaults();
    p.precision = 0.001f;
    p.spiralize.vaseMode = true;
    const std::string text = formatSliceParams(p);
    EXPECT_NE(text.find("precision = 0.01\n"), std::string::npos);
    // The header is part of the search text because a bare count = 1 would not prove which section
    // it stands in.
    EXPECT_NE(text.find("\n[shell]\ncount = 1\n"), std::string::npos);
    EXPECT_NE(text.find("vaseMode = true\n"), std::string::npos);
    EXPECT_EQ(p.precision, 0.001f);
    EXPECT_EQ(p.shell.count, 2);
}

TEST(SliceParamFile, NumberFormats) {
    // Formatting clamps first, so the values chosen here have to lie within their limits;
    // otherwise the text would show the limit instead of the number format.
    SliceParams p = defaults();
    p.dimension.innerOfs = 0.00005f;    // exponent form below 0.0001
    p.dimension.outerOfs = -2.5f;
    p.primeTower.posX = -1000;
    p.shell.startClosestY = 1234.5678f;  // six significant digits
    p.rightTemp = 0;
    const std::string text = formatSliceParams(p);
    EXPECT_NE(text.find("innerOfs = 5e-05\n"), std::string::npos);
    EXPECT_NE(text.find("outerOfs = -2.5\n"), std::string::npos);
    EXPECT_NE(text.find("posX = -1000\n"), std::string::npos);
    EXPECT_NE(text.find("startClosestY = 1234.57\n"), std::string::npos);
    EXPECT_NE(text.find("rightTemp = 0\n"), std::string::npos);
}

TEST(SliceParamFile, ReaderLeniency) {
    // Two outcomes must be kept apart. A value that cannot be read leaves the default, as thin
    // gives 0.18 for layerHeight, while a readable value out of range is clamped, as 99 gives 10
    // for shell.count. A number too big for its type, 1e39 or 99999999999, counts as unreadable
    // and is not clamped to the maximum. The deltaZ row needs the corrections to run after all
    // keys are read, since its cap depends on layerHeight.
    struct Row {
        const char* name;
        const char* text;
        const char* key;
        const char* expected;
    } rows[] = {
        {"only one section", "[shell]\ncount = 99\n", "shell.count", "10"},
        {"others stay default", "[shell]\ncount = 99\n", "precision", "0.1"},
        {"remark after the value", "layerHeight = 0.2 # a remark\n", "layerHeight", "0.2"},
        {"remark right after", "layerHeight = 0.2#x\n", "layerHeight", "0.2"},
        {"only a remark", "layerHeight = # 0.2\n", "layerHeight", "0.18"},
        {"not a number", "layerHeight = thin\n", "layerHeight", "0.18"},
        {"number and junk", "layerHeight = 0.2mm\n", "layerHeight", "0.18"},
        {"nan", "layerHeight = nan\n", "layerHeight", "0.18"},
        {"inf", "layerHeight = inf\n", "layerHeight", "0.18"},
        {"too large for a float", "layerHeight = 1e39\n", "layerHeight", "0.18"},
        {"exponent", "layerHeight = 2e-1\n", "layerHeight", "0.2"},
        {"below the limit", "precision = 0.001\n", "precision", "0.01"},
        {"int with a fraction", "baseSpeed = 80.5\n", "baseSpeed", "80"},
        {"int beyond 32 bits", "baseSpeed = 99999999999\n", "baseSpeed", "80"},
        {"int with plus", "baseSpeed = +100\n", "baseSpeed", "100"},
        {"negative int clamped", "baseSpeed = -5\n", "baseSpeed", "10"},
        {"bool digit", "[raft]\nenable = 1\n", "raft.enable", "0"},
        {"bool word", "[raft]\nenable = true\n", "raft.enable", "1"},
        {"bool capital", "[raft]\nenable = True\n", "raft.enable", "0"},
        {"bool false word", "[bridge]\nenable = false\n", "bridge.enable", "0"},
        {"bool with a remark", "[raft]\nenable = true # on\n", "raft.enable", "1"},
        {"enum capital", "[infill]\nshape = Hexagon\n", "infill.shape", "1"},
        {"enum name", "[infill]\nshape = triangle\n", "infill.shape", "2"},
        {"enum as number", "[infill]\nshape = 0\n", "infill.shape", "1"},
        {"top-level enum", "stopPos = center\n", "stopPos", "0"},
        {"top-level key in a section", "[shell]\nprecision = 0.2\n", "precision", "0.1"},
        {"section key at top level", "count = 5\n", "shell.count", "2"},
        {"comment lines", "; layerHeight = 0.3\n# layerHeight = 0.3\nlayerHeight = 0.25\n", "layerHeight", "0.25"},
        {"unknown keys", "colour = red\n[unknown]\nx = 1\n", "layerHeight", "0.18"},
        {"blanks and CRLF", "  layerHeight   =   0.3  \r\n", "layerHeight", "0.3"},
        {"correction after reading", "layerHeight = 0.1\n[lineSupport]\ndeltaZ = 0.2\n", "lineSupport.deltaZ", "0.15"},
        {"each key on its own", "layerHeight = x\nfirstLayerHeight = 0.3\n", "firstLayerHeight", "0.3"},
        {"byte-order mark", "\xEF\xBB\xBFlayerHeight = 0.3\n", "layerHeight", "0.3"},
        {"byte-order mark before a section", "\xEF\xBB\xBF[shell]\ncount = 3\n", "shell.count", "3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Comparing as text lets one table cover every kind of field; bools and enums appear as
        // their numbers.
        EXPECT_EQ(fieldText(readText(row.text), row.key), row.expected);
    }
}

TEST(SliceParamFile, SyntaxErrorsLeaveTheRecordAlone) {
    const char* texts[] = {
        "layerHeight = 0.2\nlayerHeight = 0.3\n",            // duplicate key
        "[shell]\ncount = 1\n[shell]\nouterMaxSpeed = 50\n",  // duplicate section
        "layerHeight 0.2\n",                                  // no '='
        "[shell\ncount = 1\n",                                // unclosed '['
        "= 0.2\n",                                            // no key
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        SliceParams p = defaults();
        // 0.3 is neither the default 0.18 nor the 0.2 in the first text, so the comparison catches
        // a reader that resets the record to defaults or stores early keys before the syntax error
        // is found.
        p.layerHeight = 0.3f;
        const SliceParams before = p;
        std::istringstream in(text);
        EXPECT_THROW(readSliceParams(in, p), boost::property_tree::ini_parser_error);
        EXPECT_EQ(p, before);
    }
}

TEST(SliceParamFile, ByteOrderMarkOfAFileOnDisk) {
    TempDir dir;
    const std::string path = dir.file("params.cfg");
    testkit::writeFile(path, "\xEF\xBB\xBFlayerHeight = 0.3\n[shell]\ncount = 3\n");
    SliceParams p = defaults();
    // Both values differ from the defaults 0.18 and 2. A mark left in place would become part of
    // the first key's name, and layerHeight would stay at 0.18.
    readSliceParams(std::make_shared<tvslicer::DiskFile>(path), p);
    EXPECT_EQ(p.layerHeight, 0.3f);
    EXPECT_EQ(p.shell.count, 3);
}

TEST(SliceParamFile, OpenFailures) {
    TempDir dir;
    // The parent folder does not exist, so the file can be neither read nor created, and both
    // directions must report the same message with the path.
    const std::string missing = dir.file("no-folder/params.cfg");
    SliceParams p = defaults();
    try {
        readSliceParams(std::make_shared<tvslicer::DiskFile>(missing), p);
        ADD_FAILURE() << "read of a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "fail to open file " + missing);
    }
    try {
        writeSliceParams(std::make_shared<tvslicer::DiskFile>(missing), p);
        ADD_FAILURE() << "write into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "fail to open file " + missing);
    }
}

TEST(SliceParamFile, EnumWithoutNameWritesNothing) {
    TempDir dir;
    const std::string path = dir.file("params.cfg");
    writeFile(path, "old content\n");
    SliceParams p = defaults();
    // The fan states with names run from 0 to 4, and clamping leaves enums alone, so the 9 reaches
    // the name lookup and throws there.
    p.fan.state = 9;
    try {
        writeSliceParams(std::make_shared<tvslicer::DiskFile>(path), p);
        ADD_FAILURE() << "no error for fan.state 9";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "bimap<>: invalid key");
    }
    // The old content survives only if the names are looked up before writing starts.
    EXPECT_EQ(readFile(path), "old content\n");
    // With room for 1,048,576 bytes the fake cannot run full, so the exception can come only from
    // the enum, and the empty text shows that not even the first keys went out.
    auto fake = std::make_shared<FullFile>(1 << 20);
    EXPECT_THROW(writeSliceParams(fake, p), std::out_of_range);
    EXPECT_TRUE(fake->written.empty());
}

TEST(SliceParamFile, FailedWriteThrows) {
    // The 256 key lines alone need more than 1000 bytes, so the room runs out within the text and
    // the error has to reach the caller.
    auto fake = std::make_shared<FullFile>(1000);
    EXPECT_THROW(writeSliceParams(fake, defaults()), std::ios_base::failure);
    EXPECT_EQ(fake->written.size(), 1000u);
}

TEST(SliceParamFile, NumbersIgnoreTheProcessLocale) {
    const std::string golden = goldenDefaults();
    SliceParams p = defaults();
    p.layerHeight = 0.25f;
    // The expected text is formatted before the German locale takes effect; the guard object below
    // then stays in scope for the remaining checks.
    const std::string english = formatSliceParams(p);
    engine_test::GermanLocale german;
    EXPECT_EQ(formatSliceParams(defaults()), golden);
    EXPECT_EQ(formatSliceParams(p), english);
    // A parser bound to a locale with a decimal comma would stop at the point and see only the 0
    // of 0.25.
    const SliceParams back = readText("layerHeight = 0.25\n[infill]\ndensity = 0.5\n");
    EXPECT_EQ(back.layerHeight, 0.25f);
    EXPECT_EQ(back.infill.density, 0.5f);
}
