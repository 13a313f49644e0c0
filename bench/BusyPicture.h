#pragma once
// A picture with detail everywhere, so that no decoder, scaling or relief step can take a shortcut.
#include <QImage>

namespace bench {

inline QImage busyPicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int g = (x * 7 + y * 13 + (x * y) % 31) & 255;
            line[x] = qRgb(g, g, g);
        }
    }
    return image;
}

}  // namespace bench
