#pragma once
// Finding the preview the program embedded in a print file (".gx", ".svgx") or a project file
// (".svp"): each checks the file's marker, picks the stored BMP from the header and decodes it.
// Raises "unsupported format" for a wrong marker and "find no image" when the file has no preview.
#include "ComAbi.h"
#include "StreamReader.h"

namespace thumb {

HBITMAP findGxImage(StreamReader& reader, WTS_ALPHATYPE* alpha);
HBITMAP findSvgxImage(StreamReader& reader, WTS_ALPHATYPE* alpha);
HBITMAP findSvpImage(StreamReader& reader, WTS_ALPHATYPE* alpha);

}  // namespace thumb
