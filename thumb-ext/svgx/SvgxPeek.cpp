// SvgxPeek: the thumbnail of a ".svgx" file is the preview the program embedded in it.
#include "Module.h"
#include "PreviewExtractors.h"

namespace thumb {

const ProviderInfo THIS_PROVIDER{{0x49FADCEF, 0xEAB8, 0x48AF, {0xB3, 0x5C, 0xCE, 0x83, 0xD4, 0x7F, 0x8C, 0xEF}},
                                 "{49FADCEF-EAB8-48AF-B35C-CE83D47F8CEF}",
                                 "GxPeekThumbnailHandler.ThumbnailProvider Class",
                                 ".svgx",
                                 4096,
                                 2048};

bool prepareProvider() { return true; }
void releaseProvider() {}

// The preview keeps its own size: the host scales a larger bitmap down.
HBITMAP makeThumbnail(StreamReader& reader, std::uint32_t, WTS_ALPHATYPE* alpha) { return findSvgxImage(reader, alpha); }

}  // namespace thumb
