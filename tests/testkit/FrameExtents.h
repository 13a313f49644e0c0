#pragma once
// The one part of a window manager that the window tests need on a bare X server: telling each
// window the frame around it (_NET_FRAME_EXTENTS, as a window manager sets it), so that the window's
// frame geometry holds a title bar and borders as on a desktop. No frame is drawn and nothing is
// moved: the window lies where it asks to lie, its frame reaching around it. (Tests of where a
// window manager puts windows run a real one: OwnWindowManager.)
namespace testkit {

// Says on the root window of DISPLAY that frame extents are reported; false without a display.
bool announceFrameExtents();

// Reports a frame of those widths around the X window.
bool setFrameExtents(unsigned long window, int left, int right, int top, int bottom);

}  // namespace testkit
