#pragma once
// Turns the engine's output into the print file: ".gx" gets a 58-byte header with the preview
// images, the print time, the filament and a summary of the job in front of the G-code; ".svgx" a
// 28-byte header and the images in front of the SVG slices; anything else is a plain copy. The file
// is written under outPath + ".tmp" and renamed only when everything was written whole; the rename
// replaces an earlier print of that name in one step, and a failure leaves that print as it was.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <atomic>
#include <cstdint>

#include "SliceJob.h"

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

    // False when anything could not be opened, read or written whole, the rename failed or the
    // conversion was cancelled; the temporary file is gone then, and outPath too when this
    // conversion had created it.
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
    static qint64 copyBody(QIODevice& device, const QString& path, const std::atomic<bool>* cancel = nullptr);

private:
    bool writeTemp(const QString& tmp, const QString& outPath, const QString& engineOutput, const uint8_t flags[6],
                   const SliceJob& job, const QString& image1Path, const QString& image2Path);

    Estimator estimator_;
    const std::atomic<bool>* cancel_;
};
