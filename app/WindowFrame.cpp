/*
 * Fits a window's size and then its position into the area left inside the frame margins.
 */
#include "WindowFrame.h"

#include <algorithm>

QRect holdFrameWithin(const QRect& window, const QMargins& frame, const QSize& minimum, const QRect& area) {
    const QRect inside = area.marginsRemoved(frame);
    const QSize size = window.size().expandedTo(minimum.boundedTo(inside.size())).boundedTo(inside.size());
    // With inside from 0, 1000 wide, a 400 wide window at 800 moves to 600.
    const int x = std::clamp(window.x(), inside.left(), inside.left() + inside.width() - size.width());
    const int y = std::clamp(window.y(), inside.top(), inside.top() + inside.height() - size.height());
    return QRect(QPoint(x, y), size);
}
