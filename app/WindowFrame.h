#pragma once
// A window's place on the screen, its frame included: the title bar and borders that the window
// system puts around the window lie within the screen's free area too. The geometry of it, for
// ScreenFit (which holds the main window so) and for a stored window rectangle.
#include <QMargins>
#include <QRect>
#include <QSize>

// A window's rectangle (without its frame) placed so that its frame, of the given margins around
// it, lies within the available area: the size grown to the minimum (held to what the area leaves
// inside the frame), moved into the area first, and only then made smaller where it still does not
// fit.
QRect holdFrameWithin(const QRect& window, const QMargins& frame, const QSize& minimum, const QRect& area);
