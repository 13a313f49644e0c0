#pragma once
// Turns the engine's output into the print file: ".gx" gets a 58-byte header with the preview
// images, the print time, the filament and a summary of the job in front of the G-code; ".svgx" a
// 28-byte header and the images in front of the SVG slices; anything else is a plain copy. The file
// is written beside outPath under a temporary name and takes its name only when it is committed:
// that replaces an earlier print of the name in one step, and until then that print stays as it was.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>

#include "SliceJob.h"
#include "base/FileUtil.h"

class TVConverter {
public:
    static constexpr int kGxHeaderSize = 58;
    static constexpr int kSvgxHeaderSize = 28;

    struct Estimate {
        float minutes = 0;
        float filament1 = 0;
        float filament2 = 0;
    };
    // Reads a G-code file with the tool-change time in seconds, giving up as soon as *cancel is set;
    // returns false (and leaves out alone) when it cannot.
    using Estimator = bool (*)(const QString& gcodePath, float toolChangeSeconds, const std::atomic<bool>* cancel,
                               Estimate& out);

    // Setting *cancel (from any thread) makes a running conversion fail at its next block.
    explicit TVConverter(Estimator estimator = nullptr, const std::atomic<bool>* cancel = nullptr)
        : estimator_(estimator), cancel_(cancel) {}

    // The whole print file under its temporary name, for the caller to commit when the slice has
    // finished (dropping it removes it). Null when anything could not be opened, read or written
    // whole, or the conversion was cancelled.
    std::unique_ptr<base::ReplacingFile> write(const QString& outPath, const QString& engineOutput,
                                               const uint8_t flags[6], const SliceJob& job, const QString& image1Path,
                                               const QString& image2Path);
    // write and commit at once. False when either failed; outPath is then as it was.
    bool convert(const QString& outPath, const QString& engineOutput, const uint8_t flags[6], const SliceJob& job,
                 const QString& image1Path, const QString& image2Path);

    // Bits 0 to 5 from the six flag bytes (set when not zero).
    static uint16_t extruderFlags(const uint8_t flags[6]);
    // Image sizes are the current sizes of the files (0 for an empty path).
    static QByteArray writeGxHeader(const SliceJob& job, qint64 image1Size, qint64 image2Size, uint16_t flags);
    static QByteArray writeSvgxHeader(qint64 image1Size, qint64 image2Size);
    // Puts the estimate at offsets 28, 32 and 36 of a gx header.
    static void patchGxHeader(QByteArray& header, const Estimate& estimate);
    // Appends the whole file in blocks of 4096 bytes; the bytes written, or -1 when the file could
    // not be opened, read or written whole, or *cancel was set.
    static qint64 copyBody(std::ostream& out, const QString& path, const std::atomic<bool>* cancel = nullptr);

private:
    bool writeWhole(std::ostream& out, const QString& outPath, const QString& engineOutput, const uint8_t flags[6],
                    const SliceJob& job, const QString& image1Path, const QString& image2Path);

    Estimator estimator_;
    const std::atomic<bool>* cancel_;
};
