#pragma once
// Closing the display unloads the OpenGL driver and the libraries it pulled in, before the leak
// checker of sanitizer builds looks at the process: memory that the driver's globals still point to
// then looks leaked. Keeping every library loaded so far mapped until the process ends leaves that
// memory reachable, as it really is. Call it once the last window is gone, before the display
// connection closes.
namespace base {

void keepLoadedLibrariesMapped();

}  // namespace base
