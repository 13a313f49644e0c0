#pragma once
// How long a test waits for a window to be shown or activated. On a loaded machine (two busy cores,
// tests and builds beside each other) the X server and the first OpenGL frame can take many seconds;
// Qt's default of 5 s then failed a test now and then. A window that never shows still ends the wait.
namespace testkit {

constexpr int kWindowShownTimeoutMs = 60000;

}  // namespace testkit
