// The print file writer: header bytes and offsets of ".gx" and ".svgx" with and without images,
// plain copies, the estimate in the header, and failures that must never leave a print file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <sstream>

#include "engine/TVConverter.h"
#include "testkit/LongNames.h"
#include "testkit/TempDir.h"

namespace {

// Header numbers are stored with the low byte first. Reading them through Qt gives the same result
// on any host and at any alignment, but the offset is not checked: four bytes must follow it.
uint32_t u32(const std::string& bytes, size_t offset) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.data() + offset));
}
uint16_t u16(const std::string& bytes, size_t offset) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.data() + offset));
}

// Files a conversion left beside its print file under a temporary name.
QStringList temporaryFiles(const testkit::TempDir& dir) {
    // Hidden files are included because a temporary name may begin with a dot, and the listing
    // would otherwise leave it out.
    return QDir(QString::fromStdString(dir.path().string())).entryList({"*.tmp", "*.part*"}, QDir::Files | QDir::Hidden);
}

// The values differ from one another so that a header field written to the wrong place shows up.
// Only the right material code is set; the byte after it in the header is then expected to be 255.
SliceJob sampleJob() {
    SliceJob job;
    defaultSliceParams(job.params);
    job.params.layerHeight = 0.18f;
    job.params.infill.density = 0.15f;
    job.params.shell.count = 3;
    job.params.baseSpeed = 60;
    job.params.platTemp = 70;
    job.params.rightTemp = 210;
    job.params.leftTemp = 230;
    job.materialCodeR = 1;
    return job;
}

// Stands in for reading the print file, so the header numbers are known beforehand: 12.5 must be
// stored as 750, 3.25 as 3250 and 0.5 as 500.
bool fixedEstimate(const QString&, float, const std::atomic<bool>*, TVConverter::Estimate& out) {
    out = {12.5f, 3.25f, 0.5f};
    return true;
}

// A header size of 0 means a plain copy, for which the offsets are not looked at. Otherwise they
// give the start of the first image, the second image and the body. A missing image takes no
// space, so its offset equals the next one.
struct Layout {
    const char* name;
    const char* outName;
    int image1Size;  // -1: no image
    int image2Size;
    size_t headerSize;
    uint32_t offsets[3];
};

class ConverterLayout : public testing::TestWithParam<Layout> {};

TEST_P(ConverterLayout, HeaderOffsetsAndBody) {
    const Layout& row = GetParam();
    testkit::TempDir dir;
    const std::string body = ";layer:0.2\nG1 X0 Y0 Z0.2 F1200 E1\n";
    testkit::writeFile(dir.file("engine.out"), body);
    QString images[2];
    for (int k = 0; k < 2; ++k) {
        const int size = k ? row.image2Size : row.image1Size;
        // Without an image the path stays empty, which is how convert is told that there is none.
        if (size < 0) continue;
        testkit::writeFile(dir.file("image" + std::to_string(k)), std::string(size_t(size), char('a' + k)));
        images[k] = QString::fromStdString(dir.file("image" + std::to_string(k)));
    }
    // Entry k sets bit k of the header field: entries 0, 2 and 3 give 1 + 4 + 8 = 13, the 0b1101
    // expected below.
    const uint8_t flags[6] = {1, 0, 1, 1, 0, 0};
    TVConverter converter(fixedEstimate);
    const QString out = QString::fromStdString(dir.file(row.outName));
    ASSERT_TRUE(converter.convert(out, QString::fromStdString(dir.file("engine.out")), flags, sampleJob(), images[0],
                                  images[1]));
    EXPECT_TRUE(temporaryFiles(dir).isEmpty()) << temporaryFiles(dir).join(" ").toStdString();
    const std::string file = testkit::readFile(out.toStdString());
    if (row.headerSize == 0) {
        EXPECT_EQ(body, file);
        return;
    }
    // The length of 16 has to be given, because a string built from the bare literal would end at
    // the first of the five zero bytes.
    const std::string magic = row.headerSize == 58 ? std::string("xgcode 1.0\n\0\0\0\0\0", 16)
                                                   : std::string("DLP-II 1.0\n\0\0\0\0\0", 16);
    EXPECT_EQ(magic, file.substr(0, 16));
    // The three offsets lie one after the other at bytes 16, 20 and 24.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(row.offsets[k], u32(file, 16 + 4 * k)) << k;
    EXPECT_EQ(body, file.substr(row.offsets[2]));
    // The images are filled with different letters, so a swap would be seen. The size -1 counts as
    // 0 here, and the piece between two equal offsets is empty.
    EXPECT_EQ(std::string(size_t(std::max(row.image1Size, 0)), 'a'), file.substr(row.offsets[0], row.offsets[1] - row.offsets[0]));
    // The shorter header ends right after the offsets, 16 + 12 = 28 bytes, so the fields below
    // exist only in the long one.
    if (row.headerSize != 58) return;
    // The first estimate is stored times 60 and the other two times 1000.
    EXPECT_EQ(750u, u32(file, 28));
    EXPECT_EQ(3250u, u32(file, 32));
    EXPECT_EQ(500u, u32(file, 36));
    EXPECT_EQ(0b1101, u16(file, 40));
    // The layer height is stored in thousandths: 0.18 becomes 180.
    EXPECT_EQ(180, u16(file, 42));
    EXPECT_EQ(0, u16(file, 44));  // 0.15 truncated before scaling
    EXPECT_EQ(3, u16(file, 46));
    EXPECT_EQ(60, u16(file, 48));
    EXPECT_EQ(70, u16(file, 50));
    EXPECT_EQ(210, u16(file, 52));
    EXPECT_EQ(230, u16(file, 54));
    EXPECT_EQ(1, uint8_t(file[56]));
    EXPECT_EQ(255, uint8_t(file[57]));
}

// The suffix decides the form, in upper case as well as in lower case. The plain G-code row passes
// an image on purpose: it must not turn up in the copy.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConverterLayout,
    testing::Values(Layout{"GxNoImages", "a.gx", -1, -1, 58, {58, 58, 58}},
                    Layout{"GxOnlyImage2", "a.gx", -1, 500, 58, {58, 58, 558}},
                    Layout{"GxTwoImages", "a.gx", 1000, 2000, 58, {58, 1058, 3058}},
                    Layout{"GxUpperCase", "A.GX", 1000, 2000, 58, {58, 1058, 3058}},
                    Layout{"SvgxNoImages", "a.svgx", -1, -1, 28, {28, 28, 28}},
                    Layout{"SvgxTwoImages", "a.SVGX", 1000, 2000, 28, {28, 1028, 3028}},
                    Layout{"PlainGcode", "a.gcode", 1000, -1, 0, {}},
                    Layout{"PlainX3g", "a.x3g", -1, -1, 0, {}}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST(Converter, DensityAndLayerHeightFields) {
    SliceJob job = sampleJob();
    job.params.infill.density = 1.0f;
    // The header is built alone, without any file. The conversion to std::string keeps zero bytes,
    // so the offsets stay valid.
    const QByteArray h = TVConverter::writeGxHeader(job, 0, 0, 0);
    EXPECT_EQ(100, u16(h.toStdString(), 44));
    EXPECT_EQ(180, u16(h.toStdString(), 42));
}

TEST(Converter, EstimateIsClampedIntoTheFields) {
    QByteArray h = TVConverter::writeGxHeader(sampleJob(), 0, 0, 0);
    // The estimate is written into a finished header, at bytes 28, 32 and 36. A negative value and
    // one that is no number become 0, and one too large becomes the highest 32-bit number.
    // Converting such floats to an integer without limits is undefined in C++.
    TVConverter::patchGxHeader(h, {-5.0f, 1e12f, std::nanf("")});
    EXPECT_EQ(0u, u32(h.toStdString(), 28));
    EXPECT_EQ(0xffffffffu, u32(h.toStdString(), 32));
    EXPECT_EQ(0u, u32(h.toStdString(), 36));
}

struct Failure {
    const char* name;
    bool engineOutput;  // the engine wrote its file
    // Has a meaning only if the engine wrote its file at all; an empty file must be refused just
    // like a missing one.
    bool emptyOutput;
    bool missingImage;
    bool outputExists;  // a file already holds the final name
};

class ConverterFailure : public testing::TestWithParam<Failure> {};

TEST_P(ConverterFailure, LeavesNoPrintFileAndKeepsWhatWasThere) {
    const Failure& row = GetParam();
    testkit::TempDir dir;
    if (row.engineOutput) testkit::writeFile(dir.file("engine.out"), row.emptyOutput ? "" : "G1 X1\n");
    if (row.outputExists) testkit::writeFile(dir.file("a.gx"), "old print");
    // Names a file that is never created, so reading the image has to fail although the engine's
    // output is good.
    const QString image = row.missingImage ? QString::fromStdString(dir.file("gone.bmp")) : QString();
    const uint8_t flags[6] = {};
    const QString out = QString::fromStdString(dir.file("a.gx"));
    EXPECT_FALSE(TVConverter().convert(out, QString::fromStdString(dir.file("engine.out")), flags, sampleJob(), image, {}));
    EXPECT_TRUE(temporaryFiles(dir).isEmpty()) << temporaryFiles(dir).join(" ").toStdString();
    // The name must be taken afterwards exactly if it was before. The content is compared as well,
    // since an old file that was cut short or rewritten would still exist.
    EXPECT_EQ(row.outputExists, QFile::exists(out));
    if (row.outputExists) {
        EXPECT_EQ("old print", testkit::readFile(out.toStdString()));
    }
}

// The last two rows repeat earlier failures with a print already under the name, to show that it
// is not touched before the new one is complete.
INSTANTIATE_TEST_SUITE_P(Rows, ConverterFailure,
                         testing::Values(Failure{"NoEngineOutput", false, false, false, false},
                                         Failure{"EmptyEngineOutput", true, true, false, false},
                                         Failure{"MissingImage", true, false, true, false},
                                         Failure{"NoEngineOutputOverAnEarlierPrint", false, false, false, true},
                                         Failure{"MissingImageOverAnEarlierPrint", true, false, true, true}),
                         [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// Slicing again under the name of an earlier print replaces it, once the new file is complete.
TEST(Converter, ACompleteFileReplacesAnEarlierPrintOfItsName) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("engine.out"), ";layer:0.2\nG1 X0 Y0 Z0.2 F1200 E1\n");
    testkit::writeFile(dir.file("a.gcode"), "old print");
    const uint8_t flags[6] = {};
    const QString out = QString::fromStdString(dir.file("a.gcode"));
    ASSERT_TRUE(TVConverter().convert(out, QString::fromStdString(dir.file("engine.out")), flags, sampleJob(), {}, {}));
    // The suffix asks for no header, so the new file must equal the engine's output byte for byte.
    EXPECT_EQ(";layer:0.2\nG1 X0 Y0 Z0.2 F1200 E1\n", testkit::readFile(out.toStdString()));
    EXPECT_TRUE(temporaryFiles(dir).isEmpty()) << temporaryFiles(dir).join(" ").toStdString();
}

// A print file named up to the file system's limit is written under its name, with or without the
// header, and leaves no temporary file beside it.
TEST(Converter, NamesUpToTheLimitAreWritten) {
    // The engine's output gets a folder of its own, so that the other one holds nothing but the
    // print file and can be compared with a single name.
    testkit::TempDir engine, dir;
    const std::string body = ";layer:0.2\nG1 X0 Y0 Z0.2 F1200 E1\n";
    testkit::writeFile(engine.file("engine.out"), body);
    const uint8_t header[6] = {1, 0, 1, 1, 0, 0}, plain[6] = {};
    for (const char* suffix : {".gx", ".gcode"}) {
        for (const testkit::LongName& row : testkit::longFileNames(suffix)) {
            SCOPED_TRACE(row.label + " " + suffix);
            const std::string out = dir.file(row.name);
            const bool written = TVConverter(fixedEstimate).convert(QString::fromStdString(out),
                                                                    QString::fromStdString(engine.file("engine.out")),
                                                                    std::string(suffix) == ".gx" ? header : plain, sampleJob(), {}, {});
            EXPECT_TRUE(written);
            // A name that fails is reported and passed over, so the remaining names are still
            // tried.
            if (!written) continue;
            EXPECT_EQ(testkit::namesIn(dir.path()), std::vector<std::string>{row.name});
            const std::string file = testkit::readFile(out);
            // Compares only the end of the file, as one of the two suffixes puts a header before
            // the body. The smaller of the two sizes keeps the start from wrapping below zero when
            // the file is shorter than the body.
            EXPECT_EQ(file.substr(file.size() - std::min(file.size(), body.size())), body);
            // Clears the folder for the next name, which expects to find only itself there.
            std::filesystem::remove(out);
        }
    }
}

// An abort that arrives while the print file is written or its estimate read: the conversion ends
// at its next step without a print file, and an earlier print of the name stays as it was.
std::atomic<bool> abortRequest{false};

// Checks that the converter hands on the very flag it was given, then raises it and still reports
// success. The conversion can therefore fail only if the converter looks at the flag again after
// the estimate.
bool abortingEstimate(const QString&, float, const std::atomic<bool>* cancel, TVConverter::Estimate& out) {
    EXPECT_EQ(&abortRequest, cancel);
    abortRequest = true;
    out = {1, 1, 1};
    return true;
}

// A print file being written that receives the abort with its first block.
class AbortingBuffer : public std::stringbuf {
public:
    int blocks = 0;

protected:
    // Raises the flag but still stores the block, so the copy sees no write error and has only the
    // flag as a reason to stop.
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        ++blocks;
        abortRequest = true;
        return std::stringbuf::xsputn(data, size);
    }
};

TEST(Converter, AnAbortDuringTheEstimateLeavesNoPrintFile) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("engine.out"), ";layer:0.2\nG1 X0 Y0 Z0.2 F1200 E1\n");
    testkit::writeFile(dir.file("a.gx"), "old print");
    // The flag is shared by several tests and stays raised after one of them, so each must lower
    // it before it begins. Otherwise the conversion could end before it reaches the estimate.
    abortRequest = false;
    const uint8_t flags[6] = {};
    const QString out = QString::fromStdString(dir.file("a.gx"));
    EXPECT_FALSE(TVConverter(abortingEstimate, &abortRequest)
                     .convert(out, QString::fromStdString(dir.file("engine.out")), flags, sampleJob(), {}, {}));
    EXPECT_EQ("old print", testkit::readFile(out.toStdString()));
    EXPECT_TRUE(temporaryFiles(dir).isEmpty()) << temporaryFiles(dir).join(" ").toStdString();
}

TEST(Converter, AnAbortWhileCopyingStopsAtTheNextBlock) {
    testkit::TempDir dir;
    // Far more than one block, so that a copy that went on after the abort would show as a higher
    // count.
    testkit::writeFile(dir.file("big"), std::string(4096 * 10, 'x'));
    abortRequest = false;
    AbortingBuffer buffer;
    std::ostream out(&buffer);
    EXPECT_EQ(-1, TVConverter::copyBody(out, QString::fromStdString(dir.file("big")), &abortRequest));
    // Exactly one write: the flag went up during the first block and was noticed before the
    // second.
    EXPECT_EQ(1, buffer.blocks);
}

TEST(Converter, CopyBodyCountsEveryByte) {
    testkit::TempDir dir;
    // The 17 extra bytes make the last block a partial one, which must be counted and copied at
    // its real size. No abort flag is passed here, and a file that cannot be opened gives -1 in
    // place of a count.
    testkit::writeFile(dir.file("big"), std::string(4096 * 3 + 17, 'x'));
    std::ostringstream out;
    EXPECT_EQ(4096 * 3 + 17, TVConverter::copyBody(out, QString::fromStdString(dir.file("big"))));
    EXPECT_EQ(std::string(4096 * 3 + 17, 'x'), out.str());
    EXPECT_EQ(-1, TVConverter::copyBody(out, QString::fromStdString(dir.file("none"))));
}

TEST(Converter, ExtruderFlagsPackSixBytes) {
    // Any value but 0 sets its bit: entries 1, 3 and 5 give 2 + 8 + 32 = 42, which is 0b101010.
    // The 7 and the 255 must not spill into neighbouring bits.
    const uint8_t flags[6] = {0, 7, 0, 1, 0, 255};
    EXPECT_EQ(0b101010, TVConverter::extruderFlags(flags));
}

}  // namespace
