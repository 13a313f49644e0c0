#pragma once
// The pictures stored in project files: a whole Windows bitmap file (54 header bytes, then the
// pixel rows bottom-up, each padded to a multiple of 4 bytes), so that a thumbnail reader can hand
// it on unchanged.
#include <QImage>

#include <string>

namespace graph {

// Blue, green, red bytes at 24 bits per pixel, or blue, green, red, alpha at 32 for an image with
// an alpha channel; empty for an image without pixels. Throws std::length_error for a picture too
// large for the 32-bit sizes of the file.
std::string previewBitmap(const QImage& image);

}  // namespace graph
