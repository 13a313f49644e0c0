/*
 * Assembles a print file from the engine's output, up to two preview images and a little-endian
 * header chosen by the suffix of the output name. write opens the replacing file and lets
 * writeWhole fill it in order: header, images, engine output. For .gx the header goes out first
 * without the estimate and is written again at the end, when the G-code has been read. A failure
 * or a set cancel flag on the way yields null, so nothing is committed.
 */
#include "TVConverter.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Single-precision products truncated toward zero, clamped into the field before the unsigned
// conversion: a negative or huge estimate must not wrap around into a plausible number.
uint32_t clampU32(float value) {
    // Written as a negation so that NaN, which fails every comparison, also ends up as 0.
    if (!(value > 0)) return 0;
    // As a float this limit is 4294967296, one more than the field holds. Anything below it fits,
    // so the cast that follows is defined.
    if (value >= 4294967295.0f) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

uint16_t clampU16(float value) {
    if (!(value > 0)) return 0;
    if (value >= 65535.0f) return 65535;
    return static_cast<uint16_t>(value);
}

void put32(QByteArray& bytes, int offset, uint32_t value) {
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar*>(bytes.data() + offset));
}

void put16(QByteArray& bytes, int offset, uint16_t value) {
    qToLittleEndian<quint16>(value, reinterpret_cast<uchar*>(bytes.data() + offset));
}

qint64 sizeOf(const QString& path) { return path.isEmpty() ? 0 : QFileInfo(path).size(); }

bool endsWith(const QString& path, const char* suffix) { return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive); }

}  // namespace

uint16_t TVConverter::extruderFlags(const uint8_t flags[6]) {
    // Example: flags {1, 0, 0, 1, 0, 0} give 1 + 8 = 9.
    uint16_t word = 0;
    for (int i = 0; i < 6; ++i)
        if (flags[i]) word |= uint16_t(1u << i);
    return word;
}

QByteArray TVConverter::writeGxHeader(const SliceJob& job, qint64 image1Size, qint64 image2Size, uint16_t flags) {
    // Zero filled, so bytes 28 to 39 read as 0 until patchGxHeader sets them. Offsets 16, 20 and
    // 24 hold where the first image, the second image and the G-code start: images of 1000 and
    // 2000 bytes give 58, 1058 and 3058.
    QByteArray h(kGxHeaderSize, '\0');
    memcpy(h.data(), "xgcode 1.0\n", 11);
    put32(h, 16, kGxHeaderSize);
    put32(h, 20, uint32_t(kGxHeaderSize + image1Size));
    put32(h, 24, uint32_t(kGxHeaderSize + image1Size + image2Size));
    put16(h, 40, flags);
    const SliceParams& p = job.params;
    put16(h, 42, clampU16(p.layerHeight * 1000.0f));
    // The fraction truncated, then scaled: 0 below full density, 100 at full density.
    put16(h, 44, uint16_t(clampU16(p.infill.density) * 100));
    put16(h, 46, uint16_t(p.shell.count));
    put16(h, 48, uint16_t(p.baseSpeed));
    put16(h, 50, uint16_t(p.platTemp));
    put16(h, 52, uint16_t(p.rightTemp));
    put16(h, 54, uint16_t(p.leftTemp));
    // Only the low byte of each material code is kept: 300 is stored as 44.
    h[56] = char(job.materialCodeR & 0xff);
    h[57] = char(job.materialCodeL & 0xff);
    return h;
}

QByteArray TVConverter::writeSvgxHeader(qint64 image1Size, qint64 image2Size) {
    QByteArray h(kSvgxHeaderSize, '\0');
    memcpy(h.data(), "DLP-II 1.0\n", 11);
    put32(h, 16, kSvgxHeaderSize);
    put32(h, 20, uint32_t(kSvgxHeaderSize + image1Size));
    put32(h, 24, uint32_t(kSvgxHeaderSize + image1Size + image2Size));
    return h;
}

void TVConverter::patchGxHeader(QByteArray& header, const Estimate& e) {
    // Minutes become whole seconds, 90.5 giving 5430; the filament figures are stored in
    // thousandths. The header must already have its full size, as put32 does not extend it.
    put32(header, 28, clampU32(e.minutes * 60.0f));
    put32(header, 32, clampU32(e.filament1 * 1000.0f));
    put32(header, 36, clampU32(e.filament2 * 1000.0f));
}

qint64 TVConverter::copyBody(std::ostream& out, const QString& path, const std::atomic<bool>* cancel) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return -1;
    // The size at opening is compared with the bytes copied, so a file that shrinks or grows
    // meanwhile counts as a failure. Blocks already written stay in out, which the caller must
    // then discard.
    const qint64 expected = in.size();
    qint64 total = 0;
    char block[4096];
    for (;;) {
        if (cancel && *cancel) return -1;
        const qint64 n = in.read(block, sizeof block);
        if (n < 0) return -1;
        if (n == 0) break;
        if (!out.write(block, n)) return -1;
        total += n;
    }
    return total == expected ? total : -1;
}

bool TVConverter::writeWhole(std::ostream& out, const QString& outPath, const QString& engineOutput,
                             const uint8_t flags[6], const SliceJob& job, const QString& image1Path,
                             const QString& image2Path) {
    // At most one of the two is true: ".svgx" does not end in ".gx", because the dot has to match
    // too.
    const bool gx = endsWith(outPath, ".gx"), svgx = endsWith(outPath, ".svgx");
    // A missing or empty engine output is a failed run, never an empty print file.
    if (!QFileInfo(engineOutput).isFile() || QFileInfo(engineOutput).size() == 0) return false;
    // Checked before the sizes are taken: a missing image would count as 0 bytes and shift the
    // offsets in the header. This holds for plain copies too, though they leave the images out.
    for (const QString& image : {image1Path, image2Path})
        if (!image.isEmpty() && !QFileInfo(image).isFile()) return false;
    const qint64 size1 = sizeOf(image1Path), size2 = sizeOf(image2Path);
    QByteArray header;
    if (gx) header = writeGxHeader(job, size1, size2, extruderFlags(flags));
    else if (svgx) header = writeSvgxHeader(size1, size2);
    if (!out.write(header.constData(), header.size())) return false;
    if (gx || svgx)
        for (const QString& image : {image1Path, image2Path})
            if (!image.isEmpty() && copyBody(out, image, cancel_) < 0) return false;
    if (copyBody(out, engineOutput, cancel_) < 0) return false;
    if (gx) {
        Estimate estimate;
        // The result is not checked: when the estimator returns false the estimate stays at zero
        // and the file is still completed.
        if (estimator_) estimator_(engineOutput, job.toolChangeTime, cancel_, estimate);
        // A cancelled estimator also just returns false, so the flag is read again to keep a
        // stopped run from passing as a finished one.
        if (cancel_ && *cancel_) return false;
        patchGxHeader(header, estimate);
        // The header keeps its 58 bytes, so writing it again from the start leaves the images and
        // G-code behind it untouched.
        if (!out.seekp(0) || !out.write(header.constData(), header.size())) return false;
    }
    // Flushing here brings out a write error still hidden in the buffer before anyone can commit
    // the file.
    return static_cast<bool>(out.flush());
}

std::unique_ptr<base::ReplacingFile> TVConverter::write(const QString& outPath, const QString& engineOutput,
                                                        const uint8_t flags[6], const SliceJob& job,
                                                        const QString& image1Path, const QString& image2Path) {
    try {
        // On any path but the return inside the try block the object is destroyed uncommitted,
        // which removes the temporary file.
        auto file = std::make_unique<base::ReplacingFile>(QFile::encodeName(outPath).toStdString(), true);
        if (file->isOpen() && writeWhole(file->stream(), outPath, engineOutput, flags, job, image1Path, image2Path))
            return file;
    } catch (...) {
        std::printf("[%s, %d]: Unknown Exception!\n", __FILE__, __LINE__);
    }
    return nullptr;
}

bool TVConverter::convert(const QString& outPath, const QString& engineOutput, const uint8_t flags[6],
                          const SliceJob& job, const QString& image1Path, const QString& image2Path) {
    const std::unique_ptr<base::ReplacingFile> file = write(outPath, engineOutput, flags, job, image1Path, image2Path);
    return file && file->commit();
}
